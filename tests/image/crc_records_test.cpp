// CRC-16 and the record layouts.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "Crc16Paths.h"
#include "ImageBuilder.h"
#include "TeleDisk10.h"

namespace td::test {
namespace {

// These values pin the polynomial and the bit order independently of BitwiseCrc, which the
// parameterized test below takes as its reference.
TEST(Crc16, KnownValues) {
  EXPECT_EQ(Crc16(Text("123456789")), 0x0FB3);
  EXPECT_EQ(Crc16(Text("abc")), 0x8089);
  EXPECT_EQ(Crc16(Bytes(512, 0x00)) & 0xFF, 0x00);
  EXPECT_EQ(Crc16(Bytes(512, 0xE5)) & 0xFF, 0xA8);
  EXPECT_EQ(Crc16(Bytes{9, 0, 0}) & 0xFF, 0x34);
}

// The running value is the only state between calls, so 4 + 5 bytes must give the same CRC as all
// 9 at once.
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
      // The & 1 drops the higher data bits that the shift leaves in place; the cast in the next
      // line drops the bit shifted out of the 16.
      const bool top = ((crc >> 15) ^ (byte >> bit)) & 1;
      crc = static_cast<uint16_t>(crc << 1);
      if (top) crc ^= 0xA097;
    }
  }
  return crc;
}

// One implementation under test. The name becomes part of the test's name, so it has to be unique
// and made of letters, digits or underscores.
struct CrcPath {
  const char* name;
  uint16_t (*update)(uint16_t crc, std::span<const uint8_t> data);
};

// Crc16Update changes its argument in place; this gives it the value-returning signature that
// CrcPath needs.
uint16_t ThroughCrc16Update(uint16_t crc, std::span<const uint8_t> data) {
  Crc16Update(crc, data);
  return crc;
}

class Crc16Paths : public testing::TestWithParam<CrcPath> {};

// Every length up to 300 (the fold's whole blocks and every tail) at every alignment, a few long
// runs, several starting values, all against the bitwise definition.
TEST_P(Crc16Paths, MatchTheBitwiseDefinition) {
  // Must come before the first call: running the fold without the processor's instruction would
  // crash the program instead of failing a test. The skip also leaves the test body.
  if (GetParam().update == detail::Crc16Fold && !detail::Crc16FoldSupported()) {
    GTEST_SKIP() << "this processor has no carry-less multiply";
  }
  // The 64 spare bytes leave room for the offsets: the longest piece ends at 3 + 1474575 =
  // 1474578.
  Bytes data(1474560 + 64);
  uint32_t seed = 12345;
  // The fixed seed gives the same bytes in every run, so a reported offset and length can be
  // reproduced. The product wraps at 32 bits, and bits 16 to 23 are used because the low bits of
  // such a generator repeat quickly.
  for (uint8_t& byte : data) byte = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  std::vector<std::pair<size_t, size_t>> pieces;  // offset, length
  for (size_t offset = 0; offset < 16; ++offset) {
    for (size_t length = 0; length <= 300; ++length) pieces.emplace_back(offset, length);
  }
  for (size_t length : {size_t{1000}, size_t{4099}, size_t{65536}, size_t{1474560 + 15}}) {
    pieces.emplace_back(3, length);
  }
  for (const auto& [offset, length] : pieces) {
    const auto piece = std::span(data).subspan(offset, length);
    for (uint16_t start : {uint16_t{0x0000}, uint16_t{0xFFFF}, uint16_t{0x8001}, uint16_t{0x1234}}) {
      // ASSERT stops at the first mismatch; there are 4820 pieces with four start values each.
      ASSERT_EQ(GetParam().update(start, piece), BitwiseCrc(start, piece))
          << "offset " << offset << ", length " << length << ", start " << start;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Crc16, Crc16Paths,
                         testing::Values(CrcPath{"Crc16Update", ThroughCrc16Update},
                                         CrcPath{"Portable", detail::Crc16Portable},
                                         CrcPath{"Fold", detail::Crc16Fold}),
                         [](const testing::TestParamInfo<CrcPath>& path) { return path.param.name; });

TEST(Records, ImageHeaderOfA144Disk) {
  ImageHeader h;
  h.signature = PlainSignature;
  h.version = 0x15;
  h.dataRate = 2;
  h.driveType = 4;
  h.sides = 2;
  auto bytes = ToBytes(h);
  // Only the first ten bytes are summed, so the still unset CRC field in bytes cannot affect the
  // result.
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
