// Writing a plain image's records as an ImageDisk file: a walk that merges the records of each
// physical track, drops what the disk never had or the file holds already, and lists what became
// of every sector.
#include <limits>

#include "ImageDiskRecords.h"
#include "RecordWalk.h"

namespace td {
namespace {

// Where a listed sector's record went: the IMD track and its place there.
struct Written {
  size_t listedTrack = 0;
  size_t listedSector = 0;
  size_t track = 0;
  size_t sector = 0;
};

constexpr size_t NoTrack = std::numeric_limits<size_t>::max();

class ImageDiskPass final : public RecordVisitor {
 public:
  ImageDiskPass(ImdImage& out, bool salvage)
      : out_(out), trackOf_(size_t{MaxCylinders} * MaxSides, NoTrack), salvage_(salvage) {}

  void Header(const ImageHeader& header, const CommentHeader*, std::span<const uint8_t> text) override {
    header_ = header;
    comment_.assign(text.begin(), text.end());
    out_.listing.fileHeader = header;
  }
  void Track(const TrackRecord& track) override {
    const uint8_t side = SideOf(track.header);
    if (side > MaxImdSide) Limit(ImdLimit::Side, track.header);
    out_.listing.tracks.push_back({track.header, {}});
    size_t& index = trackOf_[size_t{track.header.cylinder} * MaxSides + side];
    if (index == NoTrack) {
      // A track recorded again keeps the mode of its first record.
      index = tracks_.size();
      const bool fm = IsFm(track.header) || (header_.dataRate & FmDiskFlag) != 0;
      tracks_.push_back({imd::ModeOf(header_.dataRate, fm), track.header.cylinder, side, {}});
    }
    current_ = index;
  }
  // Every data block is decoded and, under LoadCheckCrc, checked: TeleDisk's own too, as a raw
  // slot would take it.
  bool WantsData(const TrackRecord&, const SectorRecord&) override { return true; }
  void Sector(const TrackRecord&, const SectorRecord& sector, std::span<const uint8_t> data) override {
    ++out_.counts.sectors;
    ListedTrack& listed = out_.listing.tracks.back();
    listed.sectors.push_back({sector.header, std::nullopt, SectorLoss::None});
    const Written where{out_.listing.tracks.size() - 1, listed.sectors.size() - 1, current_, 0};
    if (!HasIdField(sector.header)) {
      // TeleDisk's own sector: the disk never had it.
      ++out_.counts.madeUp;
      listed.sectors.back().reason = SectorLoss::MadeUp;
      return;
    }
    const SectorHeader& h = sector.header;
    imd::Sector record{h.sectorNumber, h.cylinder, h.head, h.sizeCode, imd::TypeOf(h), {}};
    if (record.type != imd::TypeUnavailable) record.data.assign(data.begin(), data.end());
    Add(std::move(record), where);
  }
  void End(bool endMark) override { out_.endMark = endMark; }
  // A salvage keeps the records before the fault; a damaged sector whose header was read is
  // listed as missing, its data unused.
  bool Fault(const RecordFault& fault, const TrackRecord* track, const SectorRecord* sector) override {
    out_.fault = fault;
    if (!salvage_) return false;
    out_.salvaged = true;
    if (track == nullptr || sector == nullptr || out_.listing.tracks.empty()) return true;
    ++out_.counts.missing;
    out_.listing.tracks.back().sectors.push_back({sector->header, std::nullopt, SectorLoss::Missing});
    return true;
  }

  // The file's bytes and every written sector's offset, unless a limit was met.
  void Finish(const ImdStamp& stamp) {
    if (out_.limit != ImdLimit::None) return;
    imd::AppendHeader(out_.bytes, stamp, comment_);
    std::vector<std::vector<size_t>> offsets(tracks_.size());
    for (size_t t = 0; t < tracks_.size(); ++t) imd::AppendTrack(out_.bytes, tracks_[t], offsets[t]);
    for (const Written& w : written_) {
      out_.listing.tracks[w.listedTrack].sectors[w.listedSector].offset = offsets[w.track][w.sector];
    }
    out_.counts.tracks = static_cast<uint32_t>(tracks_.size());
  }

 private:
  void Limit(ImdLimit limit, const TrackHeader& track) {
    if (out_.limit != ImdLimit::None) return;
    out_.limit = limit;
    out_.limitTrack = track;
  }

  // Adds a sector to its physical track, unless one of the same number and ID is there: the
  // first copy is kept, and a later one that differs is counted as repeated.
  void Add(imd::Sector record, Written where) {
    auto& sectors = tracks_[current_].sectors;
    for (size_t i = 0; i < sectors.size(); ++i) {
      const imd::Sector& kept = sectors[i];
      if (kept.number != record.number || kept.cylinder != record.cylinder || kept.head != record.head) continue;
      ListedSector& listed = out_.listing.tracks[where.listedTrack].sectors[where.listedSector];
      if (imd::TableSize(kept.sizeCode) == imd::TableSize(record.sizeCode) && kept.type == record.type &&
          kept.data == record.data) {
        ++out_.counts.sameCopies;
        where.sector = i;
        written_.push_back(where);
      } else {
        ++out_.counts.repeated;
        listed.reason = SectorLoss::Repeated;
      }
      return;
    }
    if (sectors.size() == MaxImdSectors) {
      Limit(ImdLimit::Sectors, out_.listing.tracks[where.listedTrack].header);
      return;
    }
    ++out_.counts.written;
    if (record.type == imd::TypeUnavailable) ++out_.counts.noData;
    if (record.type == imd::TypeCrcError || record.type == imd::TypeDeletedCrcError) ++out_.counts.crcError;
    if (record.type == imd::TypeDeleted || record.type == imd::TypeDeletedCrcError) ++out_.counts.deleted;
    where.sector = sectors.size();
    written_.push_back(where);
    sectors.push_back(std::move(record));
  }

  ImdImage& out_;
  ImageHeader header_;
  std::vector<uint8_t> comment_;
  std::vector<imd::Track> tracks_;  // in the order the image first records them
  std::vector<size_t> trackOf_;     // the index in tracks_ of each cylinder and side
  size_t current_ = 0;
  std::vector<Written> written_;
  bool salvage_;
};

}  // namespace

ImageError WriteImageDisk(std::span<const uint8_t> plainImage, const ImdStamp& stamp, unsigned flags, ImdImage& out) {
  out = ImdImage{};
  ImageDiskPass pass(out, (flags & LoadSalvage) != 0);
  if (ImageError error = WalkRecordsWith(plainImage, flags, pass); error != ImageOk) return error;
  pass.Finish(stamp);
  return ImageOk;
}

}  // namespace td
