// Parsing and serialising of the fixed-size image records, byte by byte in file order, and the
// CRCs they carry.
#include "ByteIo.h"
#include "TeleDisk10.h"

namespace td {

// The fixed-extent span carries the length rule, so the indexing needs no check; signature and CRC
// are taken as they stand and judged in IsTeleDiskHeader.
ImageHeader ParseImageHeader(std::span<const uint8_t, ImageHeaderSize> b) {
  ImageHeader h;
  h.signature = {b[0], b[1]};
  h.volumeSequence = b[2];
  h.checkByte = b[3];
  h.version = b[4];
  h.dataRate = b[5];
  h.driveType = b[6];
  h.stepping = b[7];
  h.allocationFlag = b[8];
  h.sides = b[9];
  h.crc = GetLe16(b, 10);
  return h;
}

// Writes h.crc as given, so after changing a field set it from HeaderCrc first.
std::array<uint8_t, ImageHeaderSize> ToBytes(const ImageHeader& h) {
  std::array<uint8_t, ImageHeaderSize> b{h.signature[0], h.signature[1], h.volumeSequence, h.checkByte,      h.version,
                                         h.dataRate,     h.driveType,    h.stepping,       h.allocationFlag, h.sides};
  PutLe16(b, 10, h.crc);
  return b;
}

CommentHeader ParseCommentHeader(std::span<const uint8_t, CommentHeaderSize> b) {
  CommentHeader h;
  h.crc = GetLe16(b, 0);
  h.length = GetLe16(b, 2);
  h.year = b[4];
  h.month = b[5];
  h.day = b[6];
  h.hour = b[7];
  h.minute = b[8];
  h.second = b[9];
  return h;
}

std::array<uint8_t, CommentHeaderSize> ToBytes(const CommentHeader& h) {
  // The four leading zeros hold the places of CRC and length, so that the year lands at offset 4.
  std::array<uint8_t, CommentHeaderSize> b{0, 0, 0, 0, h.year, h.month, h.day, h.hour, h.minute, h.second};
  PutLe16(b, 0, h.crc);
  PutLe16(b, 2, h.length);
  return b;
}

TrackHeader ParseTrackHeader(std::span<const uint8_t, TrackHeaderSize> b) {
  // Filled by position: reordering the struct's one-byte members would swap values without a
  // compile error.
  return TrackHeader{b[0], b[1], b[2], b[3]};
}

std::array<uint8_t, TrackHeaderSize> ToBytes(const TrackHeader& h) {
  return {h.sectorCount, h.cylinder, h.head, h.crc};
}

SectorHeader ParseSectorHeader(std::span<const uint8_t, SectorHeaderSize> b) {
  return SectorHeader{b[0], b[1], b[2], b[3], b[4], b[5]};
}

std::array<uint8_t, SectorHeaderSize> ToBytes(const SectorHeader& h) {
  return {h.cylinder, h.head, h.sectorNumber, h.sizeCode, h.flags, h.crc};
}

// Bytes 10 and 11 stay out of the sum, so header.crc may still be unset here.
uint16_t HeaderCrc(const ImageHeader& header) {
  const auto bytes = ToBytes(header);
  return Crc16(std::span(bytes).first(10));
}

uint8_t TrackCrc(const TrackHeader& track) {
  const auto bytes = ToBytes(track);
  // A CRC of 0x1234 is kept as 0x34.
  return LowByte(Crc16(std::span(bytes).first(3)));
}

// No data gives 0, the CRC's initial value.
uint8_t SectorCrc(std::span<const uint8_t> data) { return LowByte(Crc16(data)); }

bool IsTeleDiskHeader(std::span<const uint8_t> bytes) {
  // Must come first: taking first<ImageHeaderSize>() of a shorter span is undefined.
  if (bytes.size() < ImageHeaderSize) return false;
  const ImageHeader header = ParseImageHeader(bytes.first<ImageHeaderSize>());
  const bool signature = header.signature == PlainSignature || header.signature == PackedSignature;
  // The signature is summed too, so "TD" and "td" headers with otherwise equal fields need
  // different CRCs.
  return signature && HeaderCrc(header) == header.crc;
}

}  // namespace td
