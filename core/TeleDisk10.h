// The TeleDisk image core: record layouts, CRC-16, image reading, saving and block packing.
// Nothing here writes to the console; every failure is an ImageError.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "UTypes.h"

namespace td {

constexpr size_t ImageHeaderSize = 12;
constexpr size_t CommentHeaderSize = 10;
constexpr size_t TrackHeaderSize = 4;
constexpr size_t SectorHeaderSize = 6;

constexpr uint8_t EndOfImageMark = 255;  // TrackHeader.sectorCount of the end record
constexpr uint8_t EndSectorNumber = 101;  // a sector numbered so ends the image
constexpr uint8_t NoDataMask = 0x30;  // SectorHeader.flags bits meaning "no data block"
constexpr uint8_t NoDataSizeCode = 8;  // size codes from here on mean "no data block"
constexpr uint8_t StepComment = 0x80;  // ImageHeader.stepping bit: a comment block follows

constexpr uint8_t EncodingRaw = 0;
constexpr uint8_t EncodingRepeat = 1;
constexpr uint8_t EncodingRuns = 2;

struct ImageHeader {
  std::array<uint8_t, 2> signature{};
  uint8_t volumeSequence = 0;
  uint8_t checkByte = 0;
  uint8_t version = 0;
  uint8_t dataRate = 0;
  uint8_t driveType = 0;
  uint8_t stepping = 0;
  uint8_t allocationFlag = 0;
  uint8_t sides = 0;
  uint16_t crc = 0;
};

struct CommentHeader {
  uint16_t crc = 0;
  uint16_t length = 0;
  uint8_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
};

struct TrackHeader {
  uint8_t sectorCount = 0;
  uint8_t cylinder = 0;
  uint8_t head = 0;
  uint8_t crc = 0;
};

struct SectorHeader {
  uint8_t cylinder = 0;
  uint8_t head = 0;
  uint8_t sectorNumber = 0;
  uint8_t sizeCode = 0;
  uint8_t flags = 0;
  uint8_t crc = 0;
};

inline constexpr std::array<uint8_t, 2> PlainSignature{0x54, 0x44};   // "TD"
inline constexpr std::array<uint8_t, 2> PackedSignature{0x74, 0x64};  // "td"

// Record parsing and serialising, field by field in file order.
ImageHeader ParseImageHeader(std::span<const uint8_t, ImageHeaderSize> bytes);
CommentHeader ParseCommentHeader(std::span<const uint8_t, CommentHeaderSize> bytes);
TrackHeader ParseTrackHeader(std::span<const uint8_t, TrackHeaderSize> bytes);
SectorHeader ParseSectorHeader(std::span<const uint8_t, SectorHeaderSize> bytes);
std::array<uint8_t, ImageHeaderSize> ToBytes(const ImageHeader& header);
std::array<uint8_t, CommentHeaderSize> ToBytes(const CommentHeader& header);
std::array<uint8_t, TrackHeaderSize> ToBytes(const TrackHeader& header);
std::array<uint8_t, SectorHeaderSize> ToBytes(const SectorHeader& header);

// CRC-16 with polynomial 0xA097, initial value 0, no reflection, no final XOR.
void Crc16Update(uint16_t& crc, std::span<const uint8_t> data);
uint16_t Crc16(std::span<const uint8_t> data);

// Reads a whole image file. With a "td" signature the image is unwrapped into its plain form
// unless LoadKeepPacked (or LoadRawOnly) is given. On error `buffer` is left empty.
ImageError ReadImageFile(const std::string& fileName, std::vector<uint8_t>& buffer, unsigned flags);

// Walks the records of a plain image. Without `raw` it is the geometry pass, which fills `info`;
// with `raw` it is the placement pass, which decodes every sector into its slot using `info`.
ImageError ScanImage(std::span<const uint8_t> image, std::optional<std::span<uint8_t>> raw,
                     ImageInfo& info, unsigned flags);
ImageError ScanGeometry(std::span<const uint8_t> image, ImageInfo& info, unsigned flags);

// Decodes one data block (`block` starts at its encoding byte and holds blockLength bytes) into
// `destination`, writing at most destination.size() bytes.
ImageError DecodeSectorBlock(std::span<const uint8_t> block, std::span<uint8_t> destination);

// Reads, scans and places a whole image. `raw` receives the raw image (also after a placement
// error); it is left empty when the geometry pass fails or the image holds no countable sector.
ImageError LoadImage(const std::string& fileName, ImageInfo& info, std::vector<uint8_t>& raw,
                     unsigned flags);

// Writes `data` to `fileName` through a temporary file renamed over the target when complete,
// so a failure never leaves a partial or damaged file behind.
ImageError SaveRawImage(std::span<const uint8_t> data, const std::string& fileName);

// Releases a buffer handed out by the core.
void FreeImageData(std::vector<uint8_t>& buffer);

// Unwrapping of an advanced-compression image held in memory: the decoder's source and sink
// over the unwrap state, and the step that replaces `fileBuffer` with the plain image.
void ReadPackedBytes(uint8_t* buffer, uint16_t wanted, uint16_t& got);
void AppendPlainBytes(const uint8_t* bytes, uint16_t count, uint16_t& taken);
void UnwrapPackedImage(std::vector<uint8_t>& fileBuffer);

// Packs one sector for writing: encoding 1 when the sector is one repeated two-byte pattern,
// else encoding 0. `destination` holds at least source.size() + 1 bytes. Returns the block length.
int32_t PackSectorBlock(std::span<const uint8_t> source, std::span<uint8_t> destination);

}  // namespace td
