// CRC-16 and the record layouts.
#include <gtest/gtest.h>

#include <string_view>

#include "ImageBuilder.h"
#include "TeleDisk10.h"

namespace td::test {
namespace {

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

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

TEST(Records, ImageHeaderOfA144Disk) {
  ImageHeader h;
  h.signature = PlainSignature;
  h.version = 0x15;
  h.dataRate = 2;
  h.driveType = 4;
  h.sides = 2;
  auto bytes = ToBytes(h);
  h.crc = Crc16(std::span(bytes).first(10));
  EXPECT_EQ(ToBytes(h), (std::array<uint8_t, 12>{0x54, 0x44, 0, 0, 0x15, 2, 4, 0, 0, 2, 0x03, 0x4C}));
  EXPECT_EQ(ParseImageHeader(ToBytes(h)).crc, 0x4C03);
}

TEST(Records, CommentHeaderFieldsRoundTrip) {
  CommentHeader c{0x1234, 2000, 86, 11, 24, 23, 59, 58};
  auto bytes = ToBytes(c);
  EXPECT_EQ(bytes, (std::array<uint8_t, 10>{0x34, 0x12, 0xD0, 0x07, 86, 11, 24, 23, 59, 58}));
  CommentHeader back = ParseCommentHeader(bytes);
  EXPECT_EQ(back.length, 2000);
  EXPECT_EQ(back.second, 58);
}

}  // namespace
}  // namespace td::test
