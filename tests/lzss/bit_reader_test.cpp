// The bit reader's look-ahead and end of input, and the match distance codes.
#include <gtest/gtest.h>

#include <string>

#include "DecodeHarness.h"
#include "tdlzss10.h"

namespace td::test {
namespace {

// Reads bits with ReadBit until the reader reports the end; returns them as '0'/'1'.
std::string ReadAllBits(std::span<const uint8_t> input) {
  BitReader reader{input};
  std::string bits;
  for (int16_t b; (b = ReadBit(reader)) >= 0;) bits += static_cast<char>('0' + b);
  return bits;
}

TEST(BitReader, NeverDeliversABitOfTheLastByte) {
  EXPECT_EQ(ReadAllBits({}), "");
  const uint8_t one[] = {0xFF};
  EXPECT_EQ(ReadAllBits(one), "");
  const uint8_t three[] = {0xA5, 0x0F, 0xFF};
  EXPECT_EQ(ReadAllBits(three), "1010010100001111");
}

TEST(BitReader, EightBitsMayTakeAllButTheLastBit) {
  const uint8_t two[] = {0xA5, 0x0F};
  BitReader reader{two};
  EXPECT_EQ(ReadBit(reader), 1);
  EXPECT_EQ(ReadEightBits(reader), 0x4A);  // bits 1..8: 0100 1010
  EXPECT_EQ(reader.bitCount, 7);
  EXPECT_EQ(ReadBit(reader), -1);
  EXPECT_EQ(ReadEightBits(reader), -1);
  // A failed top-up leaves the buffered bits as they were.
  EXPECT_EQ(reader.bitCount, 7);
  EXPECT_EQ(reader.bitBuffer, 0x1E00);
}

TEST(BitReader, FailedTopUpKeepsTheByteItTook) {
  const uint8_t one[] = {0x80};
  BitReader reader{one};
  EXPECT_EQ(ReadEightBits(reader), -1);
  EXPECT_EQ(reader.bitCount, 8);
  EXPECT_EQ(reader.bitBuffer, 0x8000);
}

TEST(DistanceTables, FollowTheGroupBoundaries) {
  struct Row {
    unsigned v;
    int high;
    int codeBits;
  };
  const Row rows[] = {{0x00, 0, 3},  {0x1F, 0, 3},  {0x20, 1, 4},  {0x4F, 3, 4},  {0x50, 4, 5},  {0x8F, 11, 5},
                      {0x90, 12, 6}, {0xBF, 23, 6}, {0xC0, 24, 7}, {0xEF, 47, 7}, {0xF0, 48, 8}, {0xFF, 63, 8}};
  for (const auto& row : rows) {
    EXPECT_EQ(DistanceHigh[row.v], row.high) << row.v;
    EXPECT_EQ(DistanceCodeBits[row.v], row.codeBits) << row.v;
  }
}

TEST(DecodeMatchDistance, PrefixGivesTheHighBitsAndTheLastSixTheLow) {
  struct Row {
    const char* bits;
    int distance;
  };
  const Row rows[] = {
      {"000 000000", 0},           {"000 111111", 63},        {"0010 000000", 64},
      {"0011 000001", 129},        {"01010 000010", 258},     {"100100 111111", 12 * 64 + 63},
      {"1100000 000000", 24 * 64}, {"11111111 111111", 4095},
  };
  for (const auto& row : rows) {
    // Enough trailing bytes that the look-ahead never runs dry.
    auto input = BitsToBytes(row.bits);
    input.insert(input.end(), 2, 0);
    BitReader reader{input};
    EXPECT_EQ(DecodeMatchDistance(reader), row.distance) << row.bits;
  }
}

TEST(DecodeMatchDistance, CompleteOnlyBeforeTheLastByte) {
  // A 14-bit code: its last bit must lie before the last input byte.
  auto input = BitsToBytes("11111111 111111");
  ASSERT_EQ(input.size(), 2u);
  BitReader reader{input};
  EXPECT_EQ(DecodeMatchDistance(reader), -1);
  input.push_back(0);
  reader = {input};
  EXPECT_EQ(DecodeMatchDistance(reader), 4095);
}

}  // namespace
}  // namespace td::test
