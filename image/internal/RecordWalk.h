// The walk over a plain image's records, as a template over its visitor: the passes of a load
// instantiate it with their own final visitor types, so that no record costs a virtual call.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "ByteIo.h"
#include "ImageSteps.h"

namespace td::walk {

inline constexpr size_t MaxSectorSize = SectorSize(NoDataSizeCode - 1);

// Reads the image header and, when present, the comment block.
template <class Visitor>
ImageError WalkHeader(ByteReader& reader, unsigned flags, Visitor& visitor) {
  auto headerBytes = reader.take(ImageHeaderSize);
  if (!headerBytes) return ImageBadSignature;
  const ImageHeader header = ParseImageHeader(headerBytes->first<ImageHeaderSize>());
  if (header.signature != PlainSignature) {
    return header.signature == PackedSignature ? ImagePacked : ImageBadSignature;
  }
  if ((flags & LoadCheckCrc) && HeaderCrc(header) != header.crc) return ImageBadCrc;
  if ((header.stepping & StepComment) == 0) {
    visitor.Header(header, nullptr, {});
    return ImageOk;
  }
  auto commentBytes = reader.take(CommentHeaderSize);
  if (!commentBytes) return ImageBadSignature;
  const CommentHeader comment = ParseCommentHeader(commentBytes->first<CommentHeaderSize>());
  auto text = reader.take(comment.length);
  if (!text) return ImageBadSignature;
  visitor.Header(header, &comment, *text);
  return ImageOk;
}

template <class Visitor>
class Walk {
 public:
  Walk(ByteReader& reader, unsigned flags, Visitor& visitor) : reader_(reader), flags_(flags), visitor_(visitor) {}

  // Reads the tracks up to the end record, a sector numbered 101 or the end of the bytes.
  ImageError Tracks() {
    while (!reader_.atEnd()) {
      const size_t offset = reader_.position();
      auto headerBytes = reader_.take(TrackHeaderSize);
      if (!headerBytes) break;  // a cut track header ends the image like the end of the bytes
      const TrackRecord track{ParseTrackHeader(headerBytes->first<TrackHeaderSize>()), offset};
      if (track.header.sectorCount == EndOfImageMark) return Ended(true);
      if ((flags_ & LoadCheckCrc) && TrackCrc(track.header) != track.header.crc) {
        return Fault(ImageBadCrc, offset, nullptr, nullptr);
      }
      // Cylinder 255 would make a count that does not fit the geometry fields; sides run to 127.
      if (track.header.cylinder == 255) return Fault(ImageBadSectorHeader, offset, nullptr, nullptr);
      visitor_.Track(track);
      bool endMark = false;
      if (ImageError error = Sectors(track, endMark); error != ImageOk || stopped_) return error;
      if (endMark) return Ended(true);
      visitor_.TrackEnd(track);
    }
    return Ended(false);
  }

 private:
  ImageError Ended(bool endMark) {
    visitor_.End(endMark);
    return ImageOk;
  }

  // A damaged or cut record: the visitor ends the walk there (`stopped_`), or it fails with `error`.
  ImageError Fault(ImageError error, size_t offset, const TrackRecord* track, const SectorRecord* sector) {
    if (!visitor_.Fault({error, offset}, track, sector)) return error;
    stopped_ = true;
    return Ended(false);
  }

  // Reads one track's sector records; `endMark` is set when a sector numbered 101 ends the image.
  // Bytes that end before the track's last sector record is complete, or before a header the
  // track still owes, are a cut file.
  ImageError Sectors(const TrackRecord& track, bool& endMark) {
    for (unsigned i = 0; i < track.header.sectorCount; ++i) {
      SectorRecord sector;
      sector.offset = reader_.position();
      auto headerBytes = reader_.take(SectorHeaderSize);
      if (!headerBytes) return Fault(ImageTruncated, sector.offset, &track, nullptr);
      sector.header = ParseSectorHeader(headerBytes->first<SectorHeaderSize>());
      // The ID's cylinder and head are the format's own (logical) numbers: a sector is placed by
      // its track's physical position, whatever its ID says.
      if (sector.header.sectorNumber == EndSectorNumber) {
        endMark = true;
        return ImageOk;
      }
      sector.hasData = HasDataBlock(sector.header);
      if (sector.hasData) {
        auto blockLength = reader_.le16();
        auto block = blockLength ? reader_.take(*blockLength) : std::nullopt;
        if (!block) return Fault(ImageTruncated, sector.offset, &track, &sector);
        sector.block = *block;
      }
      if (ImageError error = Hand(track, sector); error != ImageOk) return Fault(error, sector.offset, &track, &sector);
    }
    return ImageOk;
  }

  // Hands one sector record to the visitor, decoded and checked first when it asks for the data.
  ImageError Hand(const TrackRecord& track, const SectorRecord& sector) {
    if (!sector.hasData || !visitor_.WantsData(track, sector)) {
      visitor_.Sector(track, sector, {});
      return ImageOk;
    }
    const size_t size = SectorSize(sector.header.sizeCode);
    if (!RepeatsLast(sector.block, size)) {
      if (ImageError error = Decode(sector.block, size); error != ImageOk) return error;
    }
    if (flags_ & LoadCheckCrc) {
      if (!lastCrc_) lastCrc_ = SectorCrc(last_.data);
      if (*lastCrc_ != sector.header.crc) return ImageBadCrc;
    }
    visitor_.Sector(track, sector, last_.data);
    return ImageOk;
  }

  // Whether the block is the last one decoded, byte for byte, for a sector of the same size: a
  // formatted disk's sectors repeat one block, and its bytes and their CRC are already known.
  bool RepeatsLast(std::span<const uint8_t> block, size_t size) const {
    return last_.data.size() == size && last_.block.size() == block.size() &&
           std::equal(block.begin(), block.end(), last_.block.begin());
  }

  // Decodes a sector's block as the last one. A stored block that fills the sector is its data as
  // it stands; any other starts from zeros, so a short block leaves nothing of an earlier sector.
  ImageError Decode(std::span<const uint8_t> block, size_t size) {
    last_ = {};
    lastCrc_.reset();
    if (block.size() > size && block[0] == EncodingRaw) {
      last_ = {block, block.subspan(1, size)};
      return ImageOk;
    }
    if (work_.empty()) work_.resize(MaxSectorSize);
    const std::span<uint8_t> data(work_.data(), size);
    std::fill(data.begin(), data.end(), uint8_t{0});
    if (ImageError error = DecodeSectorBlock(block, data); error != ImageOk) return error;
    last_ = {block, data};
    return ImageOk;
  }

  // The last block decoded and its sector's bytes (in the image or in `work_`).
  struct Decoded {
    std::span<const uint8_t> block;
    std::span<const uint8_t> data;
  };

  ByteReader& reader_;
  unsigned flags_;
  Visitor& visitor_;
  std::vector<uint8_t> work_;       // one decoded sector
  Decoded last_;                    // none before the first sector decoded and after a failed one
  std::optional<uint8_t> lastCrc_;  // the last sector's CRC, once computed
  bool stopped_ = false;            // the visitor ended the walk at a fault
};

}  // namespace td::walk

namespace td {

template <class Visitor>
ImageError WalkRecordsWith(std::span<const uint8_t> image, unsigned flags, Visitor& visitor) {
  ByteReader reader(image);
  if (ImageError error = walk::WalkHeader(reader, flags, visitor); error != ImageOk) return error;
  return walk::Walk<Visitor>(reader, flags, visitor).Tracks();
}

}  // namespace td
