// Shared type declarations of the image core and the decoder.
#pragma once

#include <array>
#include <cstdint>

namespace td {

// Decoder input: fills `buffer` with up to `wanted` bytes and reports how many in `got`;
// 0 means the input is exhausted.
using ByteSource = void (*)(uint8_t* buffer, uint16_t wanted, uint16_t& got);
// Decoder output: takes `count` bytes and reports how many were taken in `taken`.
using ByteSink = void (*)(const uint8_t* bytes, uint16_t count, uint16_t& taken);

constexpr int MaxCommentBytes = 1024;

// Why a sector with data does not land in the raw image as it is.
enum class SectorLoss : uint8_t {
  None = 0,
  NumberedOutside,  // numbered 0 or above its track's sector count: no slot is its own
  OutsideGeometry,  // its track lies outside the counted geometry (the tracks before an end mark)
  OtherSize,        // placed, but of another size than the image's sectors (padded or cut)
};

// The sectors with data and a real ID field that the raw image cannot hold as they are, by reason.
struct LossCounts {
  uint32_t numberedOutside = 0;
  uint32_t outsideGeometry = 0;
  uint32_t otherSize = 0;
  // The sectors left out of the raw image.
  uint32_t Unplaced() const { return numberedOutside + outsideGeometry; }
  bool Any() const { return Unplaced() != 0 || otherSize != 0; }
  friend bool operator==(const LossCounts&, const LossCounts&) = default;
};

// Description of a loaded image, filled by the geometry pass; the placement pass adds the counts
// of the sectors that the raw image cannot hold as they are. Both passes note an end mark.
struct ImageInfo {
  uint8_t heads = 0;
  uint8_t cylinders = 0;
  uint8_t sectors = 0;
  uint16_t sectorSize = 0;
  uint32_t imageSize = 0;
  uint16_t commentLength = 0;
  uint16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  std::array<uint8_t, MaxCommentBytes> comment{};
  LossCounts losses;           // placement pass
  bool endRecordSeen = false;  // the tracks ended at an end mark, not at the end of the bytes (a cut file)
};

enum class ImageError : int {
  ImageOk = 0,
  ImagePacked = 1,
  ImageBadSignature = 2,
  ImageBadCrc = 3,
  ImageBadSectorHeader = 4,
  ImageBadEncoding = 5,
  ImageBadRunLength = 6,
  ImageFileError = 7,
  ImageNoMemory = 8,
};
using enum ImageError;

// Bits of the load flags, combined by OR.
enum LoadFlags : unsigned {
  LoadRawOnly = 1,
  LoadKeepPacked = 2,
  LoadCheckCrc = 4,
};

}  // namespace td
