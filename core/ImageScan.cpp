// The two passes over a plain image's records: the geometry pass fills ImageInfo, the placement
// pass decodes every sector into its slot of the raw image and counts what does not fit.
#include <algorithm>
#include <cstring>

#include "RecordWalk.h"

namespace td {
namespace {

// Where a sector's data lands (PlaceOf), inline for the placement pass's loop.
inline SectorPlace Place(const ImageInfo& info, const TrackHeader& track, const SectorRecord& sector) {
  if (!sector.hasData) return {};
  const uint8_t number = sector.header.sectorNumber;
  if (number == 0 || !sector.Numbered(track)) return {std::nullopt, 0, SectorLoss::NumberedOutside};
  // Only a slot of the counted geometry receives the sector.
  if (track.cylinder >= info.cylinders || track.head >= info.heads || number > info.sectors) {
    return {std::nullopt, 0, SectorLoss::OutsideGeometry};
  }
  const uint64_t slot =
      ((uint64_t{track.cylinder} * info.heads + track.head) * info.sectors + (number - 1u)) * info.sectorSize;
  if (slot >= info.imageSize) return {std::nullopt, 0, SectorLoss::OutsideGeometry};
  const size_t size = SectorSize(sector.header.sizeCode);
  const size_t count = std::min({size, size_t{info.sectorSize}, static_cast<size_t>(info.imageSize - slot)});
  return {static_cast<size_t>(slot), count, size == info.sectorSize ? SectorLoss::None : SectorLoss::OtherSize};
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

// The disk's geometry: heads and cylinders from the tracks read to their end, the sector count
// from the highest number within its track's count, the size from the last sector with data.
class GeometryPass final : public RecordVisitor {
 public:
  explicit GeometryPass(ImageInfo& info) : info_(info) {}

  void Header(const ImageHeader&, const CommentHeader* comment, std::span<const uint8_t> text) override {
    KeepComment(info_, comment, text);
  }
  void Sector(const TrackRecord& track, const SectorRecord& sector, std::span<const uint8_t>) override {
    if (!sector.hasData) return;
    info_.sectorSize = static_cast<uint16_t>(SectorSize(sector.header.sizeCode));
    if (sector.Numbered(track.header)) info_.sectors = std::max(info_.sectors, sector.header.sectorNumber);
  }
  void TrackEnd(const TrackRecord& track) override {
    info_.cylinders = std::max<uint8_t>(info_.cylinders, track.header.cylinder + 1);
    info_.heads = std::max<uint8_t>(info_.heads, track.header.head + 1);
  }
  void End(bool endMark) override { info_.endRecordSeen = endMark; }

 private:
  ImageInfo& info_;
};

// Copies each numbered sector's data into its slot and counts, by reason, the real sectors that
// do not land there as they are.
class PlacementPass final : public RecordVisitor {
 public:
  PlacementPass(ImageInfo& info, std::span<uint8_t> raw) : info_(info), raw_(raw) {}

  void Header(const ImageHeader&, const CommentHeader* comment, std::span<const uint8_t> text) override {
    KeepComment(info_, comment, text);
  }
  // Only a numbered sector can land in a slot; its block is decoded and checked first.
  bool WantsData(const TrackRecord& track, const SectorRecord& sector) override {
    return sector.Numbered(track.header);
  }
  void Sector(const TrackRecord& track, const SectorRecord& sector, std::span<const uint8_t> data) override {
    if (!sector.hasData) return;
    const SectorPlace place = Place(info_, track.header, sector);
    if (place.offset && *place.offset + place.count <= raw_.size()) {
      std::memcpy(raw_.data() + *place.offset, data.data(), place.count);
    }
    if (HasIdField(sector.header)) Count(place.loss);
  }
  void End(bool endMark) override { info_.endRecordSeen = endMark; }

 private:
  void Count(SectorLoss loss) {
    LossCounts& losses = info_.losses;
    switch (loss) {
      case SectorLoss::NumberedOutside: ++losses.numberedOutside; break;
      case SectorLoss::OutsideGeometry: ++losses.outsideGeometry; break;
      case SectorLoss::OtherSize: ++losses.otherSize; break;
      case SectorLoss::None: break;
    }
  }

  ImageInfo& info_;
  std::span<uint8_t> raw_;
};

}  // namespace

SectorPlace PlaceOf(const ImageInfo& info, const TrackHeader& track, const SectorRecord& sector) {
  return Place(info, track, sector);
}

ImageError ScanImage(std::span<const uint8_t> image, std::optional<std::span<uint8_t>> raw, ImageInfo& info,
                     unsigned flags) {
  if (raw) {
    info.losses = {};
    info.endRecordSeen = false;
    PlacementPass pass(info, *raw);
    return WalkRecordsWith(image, flags, pass);
  }
  info = ImageInfo{};
  GeometryPass pass(info);
  if (ImageError error = WalkRecordsWith(image, flags, pass); error != ImageOk) return error;
  const uint64_t size = uint64_t{info.heads} * info.cylinders * info.sectors * info.sectorSize;
  if (size > UINT32_MAX) return ImageBadSectorHeader;
  info.imageSize = static_cast<uint32_t>(size);
  return ImageOk;
}

ImageError ScanGeometry(std::span<const uint8_t> image, ImageInfo& info, unsigned flags) {
  return ScanImage(image, std::nullopt, info, flags);
}

}  // namespace td
