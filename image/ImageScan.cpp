// The two passes over a plain image's records: the geometry pass fills ImageInfo, the placement
// pass places every sector in its slot of the raw image and counts what does not fit.
#include <algorithm>
#include <vector>

#include "RawImageBuilder.h"
#include "RecordWalk.h"

namespace td {
namespace {

// Where a sector's data lands in a raw image of `info`'s geometry: its slot's offset and the
// bytes it fills there (none when it has no slot), and why it does not land as it is. This is the
// slot alone: repeated sectors and TeleDisk's own are the placement pass's to judge.
struct SectorPlace {
  std::optional<size_t> offset;
  size_t count = 0;
  SectorLoss loss = SectorLoss::None;
};
// The number of a sector's slot in the raw image, counted in cylinder, head, sector order: none
// when its track lies outside the counted geometry or its number past the track's slots.
std::optional<size_t> SlotIndex(const ImageInfo& info, const TrackHeader& track, uint8_t number) {
  const uint8_t side = SideOf(track);
  if (track.cylinder < info.firstCylinder || side < info.firstHead || number < info.firstSector) return std::nullopt;
  const unsigned cylinder = track.cylinder - info.firstCylinder;
  const unsigned head = side - info.firstHead;
  const unsigned index = number - info.firstSector;
  if (cylinder >= info.cylinders || head >= info.heads || index >= info.sectors) return std::nullopt;
  const uint64_t slot = (uint64_t{cylinder} * info.heads + head) * info.sectors + index;
  if (slot * info.sectorSize >= info.imageSize) return std::nullopt;
  return static_cast<size_t>(slot);
}

SectorPlace Place(const ImageInfo& info, const TrackHeader& track, const SectorRecord& sector) {
  if (!sector.hasData) return {};
  const uint8_t number = sector.header.sectorNumber;
  if (!sector.Numbered(track) || number < info.firstSector) return {std::nullopt, 0, SectorLoss::NumberedOutside};
  // Only a slot of the counted geometry receives the sector.
  const std::optional<size_t> index = SlotIndex(info, track, number);
  if (!index) return {std::nullopt, 0, SectorLoss::OutsideGeometry};
  const uint64_t slot = uint64_t{*index} * info.sectorSize;
  const size_t size = SectorSize(sector.header.sizeCode);
  const size_t count = std::min({size, size_t{info.sectorSize}, static_cast<size_t>(info.imageSize - slot)});
  return {static_cast<size_t>(slot), count, size == info.sectorSize ? SectorLoss::None : SectorLoss::OtherSize};
}

// Whether a pass has a sector's data decoded and checked: only a numbered sector of a chosen
// track can land in a slot, so only its block can make a load fail.
bool ChecksData(bool taken, const TrackRecord& track, const SectorRecord& sector) {
  return taken && sector.Numbered(track.header);
}

// Takes the comment into `info`: its length and date, and the first MaxCommentBytes of its text.
void KeepComment(ImageInfo& info, const CommentHeader* comment, std::span<const uint8_t> text) {
  if (comment == nullptr) return;
  const size_t kept = std::min<size_t>(text.size(), MaxCommentBytes);
  std::copy_n(text.begin(), kept, info.comment.begin());
  info.year = static_cast<uint16_t>(comment->year + 1900);
  info.month = static_cast<uint8_t>(comment->month + 1);
  info.day = comment->day;
  info.hour = comment->hour;
  info.minute = comment->minute;
  info.second = comment->second;
  info.commentLength = comment->length;
}

// The disk's geometry, from the chosen tracks where the layout does not fix it: heads and
// cylinders from the tracks read to their end, the sector size from the last sector with data,
// the slots from the highest number within its track's count, numbered from 0 when every track
// with real sectors holds one numbered 0, else from 1.
class GeometryPass final : public RecordVisitor {
 public:
  GeometryPass(ImageInfo& info, const LayoutChoice& layout, bool salvage)
      : info_(info), layout_(layout), salvage_(salvage) {}

  void Header(const ImageHeader&, const CommentHeader* comment, std::span<const uint8_t> text) override {
    KeepComment(info_, comment, text);
  }
  void Track(const TrackRecord& track) override {
    taken_ = layout_.Takes(track.header);
    trackHasData_ = trackHasZero_ = false;
  }
  void Sector(const TrackRecord& track, const SectorRecord& sector, std::span<const uint8_t>) override {
    if (!taken_ || !sector.hasData) return;
    lastSize_ = static_cast<uint16_t>(SectorSize(sector.header.sizeCode));
    if (sector.Numbered(track.header)) highest_ = std::max<int>(highest_, sector.header.sectorNumber);
    if (HasIdField(sector.header)) {
      trackHasData_ = true;
      trackHasZero_ = trackHasZero_ || sector.header.sectorNumber == 0;
    }
  }
  void TrackEnd(const TrackRecord& track) override {
    if (!taken_) return;
    cylinders_ = std::max(cylinders_, track.header.cylinder + 1);
    sides_ = std::max(sides_, SideOf(track.header) + 1);
    tracksWithData_ += trackHasData_ ? 1 : 0;
    tracksWithZero_ += trackHasData_ && trackHasZero_ ? 1 : 0;
  }
  void End(bool endMark) override { info_.endRecordSeen = endMark; }
  // A salvage stops where the placement pass would fail, so it checks the same sectors' data.
  bool WantsData(const TrackRecord& track, const SectorRecord& sector) override {
    return salvage_ && ChecksData(taken_, track, sector);
  }
  // The records before the fault make the geometry: the track being read counts with the sectors
  // read of it, the damaged sector does not.
  bool Fault(const RecordFault& fault, const TrackRecord* track, const SectorRecord*) override {
    info_.fault = fault;
    if (!salvage_) return false;
    info_.salvaged = true;
    if (track != nullptr) TrackEnd(*track);
    return true;
  }

  // Sets the geometry from what the walk found and what the layout fixes.
  void Finish() {
    info_.firstSector = layout_.firstSector.value_or(tracksWithData_ > 0 && tracksWithZero_ == tracksWithData_ ? 0 : 1);
    info_.firstCylinder = layout_.firstCylinder.value_or(0);
    info_.firstHead = layout_.head.value_or(0);
    info_.sectorSize = layout_.sectorSize.value_or(lastSize_);
    info_.sectors = layout_.sectors.value_or(highest_ >= info_.firstSector ? highest_ - info_.firstSector + 1 : 0);
    info_.heads = layout_.head ? 1 : static_cast<uint8_t>(sides_);
    info_.cylinders = layout_.lastCylinder ? static_cast<uint8_t>(*layout_.lastCylinder - info_.firstCylinder + 1)
                                           : static_cast<uint8_t>(cylinders_);
  }

 private:
  ImageInfo& info_;
  const LayoutChoice& layout_;
  bool salvage_;
  bool taken_ = false;
  bool trackHasData_ = false;
  bool trackHasZero_ = false;
  uint16_t lastSize_ = 0;
  int highest_ = -1;  // the highest number within its track's count, of a sector with data
  int cylinders_ = 0;
  int sides_ = 0;
  unsigned tracksWithData_ = 0;
  unsigned tracksWithZero_ = 0;
};

// Places each numbered sector's data in its slot, the first copy of a sector of a physical track
// (cylinder and side) only, whichever track record holds it, and counts (and lists, when asked)
// what it found of every record.
class PlacementPass final : public RecordVisitor {
 public:
  PlacementPass(ImageInfo& info, RawImageBuilder& raw, const LayoutChoice& layout, ImageListing* listing, bool salvage)
      : info_(info), raw_(raw), layout_(layout), listing_(listing), salvage_(salvage) {}

  void Header(const ImageHeader&, const CommentHeader* comment, std::span<const uint8_t> text) override {
    KeepComment(info_, comment, text);
  }
  void Track(const TrackRecord& track) override {
    taken_ = layout_.Takes(track.header);
    if (!taken_) return;
    ++info_.counts.tracks;
    if (listing_ != nullptr) listing_->tracks.push_back({track.header, {}});
  }
  // Only a numbered sector can land in a slot; its block is decoded and checked first.
  bool WantsData(const TrackRecord& track, const SectorRecord& sector) override {
    return ChecksData(taken_, track, sector);
  }
  void Sector(const TrackRecord& track, const SectorRecord& sector, std::span<const uint8_t> data) override {
    if (!taken_) return;
    Name(track.header, sector.header.sectorNumber);
    SectorPlace place = sector.hasData ? Place(info_, track.header, sector) : SectorPlace{{}, 0, SectorLoss::NoData};
    const bool filled = place.offset && Land(place, sector, data);
    // TeleDisk's own sectors are listed as such wherever they do not land as they are.
    if (!HasIdField(sector.header) && place.loss != SectorLoss::None) place.loss = SectorLoss::MadeUp;
    Count(sector.header, place, filled);
    if (listing_ != nullptr) listing_->tracks.back().sectors.push_back({sector.header, place.offset, place.loss});
  }
  void End(bool endMark) override { info_.endRecordSeen = endMark; }
  // A salvage keeps what came before the fault; a damaged sector whose header was read is counted
  // and listed as missing, its data unused.
  bool Fault(const RecordFault& fault, const TrackRecord* track, const SectorRecord* sector) override {
    info_.fault = fault;
    if (!salvage_) return false;
    info_.salvaged = true;
    if (track == nullptr || sector == nullptr || !taken_) return true;
    Name(track->header, sector->header.sectorNumber);
    const std::optional<size_t> index = SlotIndex(info_, track->header, sector->header.sectorNumber);
    const std::optional<size_t> offset = index ? std::optional(*index * info_.sectorSize) : std::nullopt;
    ++info_.counts.missing;  // not a sector record read: it was not read whole or not checked
    if (listing_ != nullptr) listing_->tracks.back().sectors.push_back({sector->header, offset, SectorLoss::Missing});
    return true;
  }

  // After a salvage, or a salvaging load of a file that ends without its end record (cut between
  // records): every slot that no record read names is missing, and listed in its track.
  void ListMissing() {
    if (!salvage_ || (!info_.salvaged && info_.endRecordSeen)) return;
    SizeNamed();
    const size_t perCylinder = size_t{info_.heads} * info_.sectors;
    for (size_t index = 0; index < named_.size(); ++index) {
      if (named_[index]) continue;
      ++info_.counts.missing;
      if (listing_ == nullptr) continue;
      const auto cylinder = static_cast<uint8_t>(info_.firstCylinder + index / perCylinder);
      const auto side = static_cast<uint8_t>(info_.firstHead + index / info_.sectors % info_.heads);
      const auto number = static_cast<uint8_t>(info_.firstSector + index % info_.sectors);
      const SectorHeader header{cylinder, side, number, SizeCodeOf(info_.sectorSize), 0, 0};
      ListedTrack& track = MissingTrack(cylinder, side);
      track.sectors.push_back({header, index * info_.sectorSize, SectorLoss::Missing, false});
    }
  }

 private:
  // Notes that a record read names the slot of `number` in the track, for a salvage.
  void Name(const TrackHeader& track, uint8_t number) {
    if (!salvage_) return;
    SizeNamed();
    if (const std::optional<size_t> index = SlotIndex(info_, track, number)) named_[*index] = true;
  }

  void SizeNamed() {
    if (named_.empty() && info_.sectorSize != 0) named_.resize(info_.imageSize / info_.sectorSize);
  }

  static uint8_t SizeCodeOf(uint16_t size) {
    uint8_t code = 0;
    while (code < MaxWrittenSizeCode && SectorSize(code) < size) ++code;
    return code;
  }

  // The last listed track of that cylinder and side, or a new one that was not read.
  ListedTrack& MissingTrack(uint8_t cylinder, uint8_t side) {
    for (auto track = listing_->tracks.rbegin(); track != listing_->tracks.rend(); ++track) {
      if (track->header.cylinder == cylinder && SideOf(track->header) == side) return *track;
    }
    return listing_->tracks.emplace_back(ListedTrack{{0, cylinder, side, 0}, {}, false});
  }

  // Places the data in its slot and says whether it filled one; a later copy for a slot already
  // filled, from this track record or another of the same track, is compared instead, and lands
  // nowhere when its data differs.
  bool Land(SectorPlace& place, const SectorRecord& sector, std::span<const uint8_t> data) {
    if (*place.offset + place.count > info_.imageSize) {
      place = {{}, 0, SectorLoss::OutsideGeometry};
      return false;
    }
    const size_t slot = *place.offset / info_.sectorSize;
    if (!raw_.Filled(slot)) {
      raw_.Fill(slot, sector.block, sector.header.sizeCode, place.count);
      return true;
    }
    if (!raw_.Holds(slot, data.first(place.count))) place = {{}, 0, SectorLoss::Repeated};
    return false;
  }

  // A slot counts as placed once: a second copy with the same data lands where the first did.
  void Count(const SectorHeader& header, const SectorPlace& place, bool filled) {
    SectorCounts& counts = info_.counts;
    ++counts.sectors;
    if (header.flags & DeletedDataFlag) ++counts.deleted;
    if (filled) {
      ++counts.placed;
      if (header.flags & CrcErrorFlag) ++counts.crcError;
    }
    switch (place.loss) {
      case SectorLoss::NumberedOutside: ++counts.numberedOutside; break;
      case SectorLoss::OutsideGeometry: ++counts.outsideGeometry; break;
      case SectorLoss::OtherSize: ++counts.otherSize; break;
      case SectorLoss::Repeated: ++counts.repeated; break;
      case SectorLoss::NoData: ++counts.noData; break;
      case SectorLoss::MadeUp: ++counts.madeUp; break;
      case SectorLoss::Missing: break;
      case SectorLoss::None: break;
    }
  }

  ImageInfo& info_;
  RawImageBuilder& raw_;
  const LayoutChoice& layout_;
  ImageListing* listing_;
  bool salvage_;
  std::vector<bool> named_;  // salvage: the slots that a record read names
  bool taken_ = false;       // the current track is one of the chosen
};

}  // namespace

ImageError ScanImage(std::span<const uint8_t> image, RawImageBuilder* raw, ImageInfo& info, unsigned flags,
                     const LayoutChoice& layout, ImageListing* listing) {
  const bool salvage = (flags & LoadSalvage) != 0;
  if (raw != nullptr) {
    info.counts = {};
    info.endRecordSeen = false;
    info.fault = {};
    info.salvaged = false;
    PlacementPass pass(info, *raw, layout, listing, salvage);
    if (ImageError error = WalkRecordsWith(image, flags, pass); error != ImageOk) return error;
    pass.ListMissing();
    return ImageOk;
  }
  info = ImageInfo{};
  GeometryPass pass(info, layout, salvage);
  if (ImageError error = WalkRecordsWith(image, flags, pass); error != ImageOk) return error;
  pass.Finish();
  const uint64_t size = uint64_t{info.heads} * info.cylinders * info.sectors * info.sectorSize;
  if (size > UINT32_MAX) return ImageBadSectorHeader;
  info.imageSize = static_cast<uint32_t>(size);
  return ImageOk;
}

ImageError ScanGeometry(std::span<const uint8_t> image, ImageInfo& info, unsigned flags, const LayoutChoice& layout) {
  return ScanImage(image, nullptr, info, flags, layout);
}

}  // namespace td
