// Walking the records of a plain image: the geometry pass and the placement pass.
#include <algorithm>
#include <cstring>

#include "ByteIo.h"
#include "ImageSteps.h"

namespace td {
namespace {

constexpr size_t MaxSectorSize = SectorSize(NoDataSizeCode - 1);

bool HasDataBlock(const SectorHeader& sector) {
  return (sector.flags & NoDataMask) == 0 && sector.sizeCode < NoDataSizeCode;
}

// Reads the image header and, when present, the comment block into `info`.
ImageError ScanHeader(ByteReader& reader, ImageInfo& info, unsigned flags) {
  auto headerBytes = reader.take(ImageHeaderSize);
  if (!headerBytes) return ImageBadSignature;
  const ImageHeader header = ParseImageHeader(headerBytes->first<ImageHeaderSize>());
  if (header.signature != PlainSignature) {
    return header.signature == PackedSignature ? ImagePacked : ImageBadSignature;
  }
  if ((flags & LoadCheckCrc) && HeaderCrc(header) != header.crc) return ImageBadCrc;
  if ((header.stepping & StepComment) == 0) return ImageOk;

  auto commentBytes = reader.take(CommentHeaderSize);
  if (!commentBytes) return ImageBadSignature;
  const CommentHeader comment = ParseCommentHeader(commentBytes->first<CommentHeaderSize>());
  auto text = reader.take(comment.length);
  if (!text) return ImageBadSignature;
  const size_t kept = std::min<size_t>(comment.length, MaxCommentBytes);
  std::copy_n(text->begin(), kept, info.comment.begin());
  info.year = static_cast<uint16_t>(comment.year + 1900);
  info.month = static_cast<uint8_t>(comment.month + 1);
  info.day = comment.day;
  info.hour = comment.hour;
  info.minute = comment.minute;
  info.second = comment.second;
  info.commentLength = comment.length;
  return ImageOk;
}

// State of one pass over the tracks.
struct Pass {
  ImageInfo& info;
  std::optional<std::span<uint8_t>> raw;
  unsigned flags;
  std::vector<uint8_t> work;  // one decoded sector, placement pass only
};

// A sector the disk really had: TeleDisk's own dummy sectors carry data but no ID field.
bool HasIdField(const SectorHeader& sector) { return (sector.flags & NoIdFieldFlag) == 0; }

// Decodes one sector's block, checks its CRC and copies it into its slot of the raw image.
// A real sector without a slot, or placed with another size, is counted.
ImageError PlaceSector(Pass& pass, const TrackHeader& track, const SectorHeader& sector,
                       std::span<const uint8_t> block) {
  ImageInfo& info = pass.info;
  const size_t size = SectorSize(sector.sizeCode);
  std::span<uint8_t> work(pass.work.data(), size);
  std::fill(work.begin(), work.end(), uint8_t{0});
  if (ImageError error = DecodeSectorBlock(block, work); error != ImageOk) return error;
  if ((pass.flags & LoadCheckCrc) && SectorCrc(work) != sector.crc) return ImageBadCrc;

  // Only a slot of the counted geometry receives the sector.
  const bool real = HasIdField(sector);
  const bool inGeometry = sector.sectorNumber != 0 && track.cylinder < info.cylinders && track.head < info.heads &&
                          sector.sectorNumber <= info.sectors;
  const uint64_t slot =
      inGeometry ? ((uint64_t{track.cylinder} * info.heads + track.head) * info.sectors + (sector.sectorNumber - 1u)) *
                       info.sectorSize
                 : 0;
  std::span<uint8_t> raw = *pass.raw;
  if (!inGeometry || slot >= raw.size()) {
    if (real) ++info.unplacedSectors;
    return ImageOk;
  }
  if (real && size != info.sectorSize) ++info.resizedSectors;
  const size_t count = std::min({size, size_t{info.sectorSize}, raw.size() - size_t(slot)});
  std::memcpy(raw.data() + slot, work.data(), count);
  return ImageOk;
}

// Reads one track's sector records. Notes the end mark when a sector numbered 101 ends the image.
ImageError ScanSectors(Pass& pass, ByteReader& reader, const TrackHeader& track) {
  for (unsigned i = 0; i < track.sectorCount; ++i) {
    auto headerBytes = reader.take(SectorHeaderSize);
    if (!headerBytes) return ImageBadSectorHeader;
    const SectorHeader sector = ParseSectorHeader(headerBytes->first<SectorHeaderSize>());
    const bool numbered = sector.sectorNumber <= track.sectorCount;
    // Generated dummy sectors carry another track's ID; only numbered sectors must match.
    if (numbered && (sector.cylinder != track.cylinder || sector.head != track.head)) {
      return ImageBadSectorHeader;
    }
    if (sector.sectorNumber == EndSectorNumber) {
      pass.info.endRecordSeen = true;
      return ImageOk;
    }
    if (!HasDataBlock(sector)) continue;

    if (!pass.raw) {
      pass.info.sectorSize = static_cast<uint16_t>(SectorSize(sector.sizeCode));
      if (numbered && sector.sectorNumber > pass.info.sectors) pass.info.sectors = sector.sectorNumber;
    }
    auto blockLength = reader.le16();
    if (!blockLength) return ImageBadEncoding;
    auto block = reader.take(*blockLength);
    if (!block) return ImageBadEncoding;
    if (pass.raw && numbered) {
      if (ImageError error = PlaceSector(pass, track, sector, *block); error != ImageOk) return error;
    } else if (pass.raw && HasIdField(sector)) {
      ++pass.info.unplacedSectors;  // numbered above its track's count: no slot for it
    }
  }
  return ImageOk;
}

ImageError ScanTracks(Pass& pass, ByteReader& reader) {
  while (!reader.atEnd()) {
    auto headerBytes = reader.take(TrackHeaderSize);
    if (!headerBytes) return ImageOk;  // a cut track header ends the image like the end of the bytes
    const TrackHeader track = ParseTrackHeader(headerBytes->first<TrackHeaderSize>());
    if (track.sectorCount == EndOfImageMark) {
      pass.info.endRecordSeen = true;
      return ImageOk;
    }
    if ((pass.flags & LoadCheckCrc) && TrackCrc(track) != track.crc) return ImageBadCrc;
    // Cylinder or head 255 would make a count that does not fit the geometry fields.
    if (track.cylinder == 255 || track.head == 255) return ImageBadSectorHeader;

    if (ImageError error = ScanSectors(pass, reader, track); error != ImageOk) return error;
    if (pass.info.endRecordSeen) return ImageOk;
    if (!pass.raw) {
      pass.info.cylinders = std::max<uint8_t>(pass.info.cylinders, track.cylinder + 1);
      pass.info.heads = std::max<uint8_t>(pass.info.heads, track.head + 1);
    }
  }
  return ImageOk;
}

}  // namespace

ImageError ScanImage(std::span<const uint8_t> image, std::optional<std::span<uint8_t>> raw, ImageInfo& info,
                     unsigned flags) {
  if (!raw) info = ImageInfo{};
  ByteReader reader(image);
  if (ImageError error = ScanHeader(reader, info, flags); error != ImageOk) return error;

  if (raw) {
    info.unplacedSectors = info.resizedSectors = 0;
    info.endRecordSeen = false;
  }
  Pass pass{info, raw, flags, {}};
  if (raw) pass.work.resize(MaxSectorSize);
  if (ImageError error = ScanTracks(pass, reader); error != ImageOk) return error;

  if (!raw) {
    const uint64_t size = uint64_t{info.heads} * info.cylinders * info.sectors * info.sectorSize;
    if (size > UINT32_MAX) return ImageBadSectorHeader;
    info.imageSize = static_cast<uint32_t>(size);
  }
  return ImageOk;
}

ImageError ScanGeometry(std::span<const uint8_t> image, ImageInfo& info, unsigned flags) {
  return ScanImage(image, std::nullopt, info, flags);
}

}  // namespace td
