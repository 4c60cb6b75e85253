// CRC-16 and the record layouts.
#include <gtest/gtest.h>

#include <string_view>

#include "ImageBuilder.h"
#include "TeleDisk10.h"

namespace td::test {
namespace {

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The last three lines compare the low byte alone, since a track or sector header has room for
// only one CRC byte. Zeros from a start value of 0 leave the register at 0.
TEST(Crc16, KnownValues) {
  EXPECT_EQ(Crc16(Text("123456789")), 0x0FB3);
  EXPECT_EQ(Crc16(Text("abc")), 0x8089);
  EXPECT_EQ(Crc16(Bytes(512, 0x00)) & 0xFF, 0x00);
  EXPECT_EQ(Crc16(Bytes(512, 0xE5)) & 0xFF, 0xA8);
  EXPECT_EQ(Crc16(Bytes{9, 0, 0}) & 0xFF, 0x34);
}

TEST(Crc16, UpdateContinuesAcrossPieces) {
  uint16_t crc = 0;
  Crc16Update(crc, Text("1234"));
  Crc16Update(crc, Text("56789"));
  EXPECT_EQ(crc, 0x0FB3);
}

// The CRC one bit at a time, straight from the polynomial.
uint16_t BitwiseCrc(uint16_t crc, std::span<const uint8_t> data) {
  for (uint8_t byte : data) {
    for (int bit = 7; bit >= 0; --bit) {
      // Bits go in from the highest down. The register's top bit XOR the data bit decides whether
      // the polynomial is applied after the shift: from 0, byte 0x01 leaves seven zero steps and
      // then gives 0xA097.
      const bool top = ((crc >> 15) ^ (byte >> bit)) & 1;
      crc = static_cast<uint16_t>(crc << 1);
      if (top) crc ^= 0xA097;
    }
  }
  return crc;
}

TEST(Crc16, EveryLengthAndStartValueMatchesTheBitwiseDefinition) {
  Bytes data(80);
  // 151 is odd, so the 80 bytes all differ (7, 158, 53, ...) and a swapped or skipped byte changes
  // the input.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 151 + 7);
  for (size_t offset = 0; offset < 8; ++offset) {
    for (size_t length = 0; offset + length <= data.size(); ++length) {
      const auto piece = std::span(data).subspan(offset, length);
      for (uint16_t start : {uint16_t{0x0000}, uint16_t{0xFFFF}, uint16_t{0x8001}}) {
        uint16_t crc = start;
        Crc16Update(crc, piece);
        ASSERT_EQ(crc, BitwiseCrc(start, piece)) << "offset " << offset << ", length " << length;
      }
    }
  }
}

TEST(Records, ImageHeaderOfA144Disk) {
  ImageHeader h;
  h.signature = PlainSignature;
  h.version = 0x15;
  h.dataRate = 2;
  h.driveType = 4;
  h.sides = 2;
  auto bytes = ToBytes(h);
  // The CRC covers the ten bytes before its own field, so it can be taken from a first
  // serialization whose CRC is not set yet. It is stored low byte first: 0x4C03 becomes 03 4C.
  h.crc = Crc16(std::span(bytes).first(10));
  EXPECT_EQ(ToBytes(h), (std::array<uint8_t, 12>{0x54, 0x44, 0, 0, 0x15, 2, 4, 0, 0, 2, 0x03, 0x4C}));
  EXPECT_EQ(ParseImageHeader(ToBytes(h)).crc, 0x4C03);
}

TEST(Records, CommentHeaderFieldsRoundTrip) {
  // Both 16-bit fields are low byte first: 2000 is 0x07D0, written D0 07.
  CommentHeader c{0x1234, 2000, 86, 11, 24, 23, 59, 58};
  auto bytes = ToBytes(c);
  EXPECT_EQ(bytes, (std::array<uint8_t, 10>{0x34, 0x12, 0xD0, 0x07, 86, 11, 24, 23, 59, 58}));
  CommentHeader back = ParseCommentHeader(bytes);
  EXPECT_EQ(back.length, 2000);
  EXPECT_EQ(back.second, 58);
}

}  // namespace
}  // namespace td::test
