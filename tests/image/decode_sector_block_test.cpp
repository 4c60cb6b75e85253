// Decoding of data blocks.
#include <gtest/gtest.h>

#include "ImageBuilder.h"
#include "ImageSteps.h"

namespace td::test {
namespace {

// As the destination starts as zeros, zeros in expected also show how far the decoder wrote, after
// an error too.
struct BlockCase {
  const char* name;
  Bytes block;
  size_t sectorSize;
  ImageError result;
  Bytes expected;  // the whole destination afterwards (it starts zero-filled)
};

// Appends whole units and then cuts: size 5 with {1, 2} grows to six bytes and ends as 1, 2, 1, 2,
// 1. The unit must not be empty unless size is 0, or the loop would not end.
Bytes Pattern(size_t size, std::initializer_list<uint8_t> unit) {
  Bytes out;
  while (out.size() < size)
    for (uint8_t b : unit) out.push_back(b);
  out.resize(size);
  return out;
}

// The first byte is the encoding: 0 raw, 1 a pair with a 16-bit count, low byte first, 2 run
// records. A run record is a kind and a count: kind 0 copies count bytes, kinds 1 to 4 repeat a
// pattern of 2, 4, 8 or 16 bytes. So 2, 3 with 1 2 3 4 gives 12 bytes, and 0, 1 with 9 adds one
// more. A full sector ends decoding without error.
std::vector<BlockCase> Cases() {
  Bytes sixteen(16);
  for (int i = 0; i < 16; ++i) sixteen[size_t(i)] = uint8_t(i);
  return {
      {"raw", {0, 1, 2, 3, 4}, 4, ImageOk, {1, 2, 3, 4}},
      {"raw_longer_than_sector_is_cut", {0, 1, 2, 3, 4, 5, 6}, 4, ImageOk, {1, 2, 3, 4}},
      {"raw_shorter_leaves_zeros", {0, 9}, 4, ImageOk, {9, 0, 0, 0}},
      {"repeat_e5_f6", RepeatBlock(256, 0xE5, 0xF6), 512, ImageOk, Pattern(512, {0xE5, 0xF6})},
      {"repeat_count_0_gives_nothing", RepeatBlock(0, 0xE5, 0xF6), 4, ImageOk, Bytes(4)},
      {"repeat_stops_at_sector_end", RepeatBlock(0xFFFF, 1, 2), 6, ImageOk, {1, 2, 1, 2, 1, 2}},
      {"repeat_cut_short", {1, 4, 0, 7}, 8, ImageBadEncoding, Bytes(8)},
      {"runs_kind4_count32", Concat({{2, 4, 32}, sixteen}), 512, ImageOk,
       Pattern(512, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
      {"runs_literal_then_pattern", {2, 0, 2, 7, 8, 1, 2, 0xAA, 0xBB}, 6, ImageOk, {7, 8, 0xAA, 0xBB, 0xAA, 0xBB}},
      {"runs_kind2_count3_then_literal",
       {2, 2, 3, 1, 2, 3, 4, 0, 1, 9},
       16,
       ImageOk,
       {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 9, 0, 0, 0}},
      {"runs_empty_literal", {2, 0, 0, 0, 1, 5}, 2, ImageOk, {5, 0}},
      {"runs_kind5_keeps_what_was_written", {2, 0, 1, 7, 5, 1}, 3, ImageBadRunLength, {7, 0, 0}},
      {"runs_literal_past_block", {2, 0, 9, 1, 2}, 4, ImageBadEncoding, {0, 0, 0, 0}},
      {"runs_pattern_past_block", {2, 3, 1, 1, 2, 3}, 8, ImageBadEncoding, Bytes(8)},
      {"runs_half_record", {2, 0}, 2, ImageBadEncoding, Bytes(2)},
      {"runs_stop_at_sector_end", {2, 1, 200, 1, 2}, 5, ImageOk, {1, 2, 1, 2, 1}},
      {"encoding_3", {3, 1, 2, 3}, 4, ImageBadEncoding, Bytes(4)},
      {"empty_block", {}, 4, ImageBadEncoding, Bytes(4)},
  };
}

TEST(DecodeSectorBlock, Table) {
  for (const auto& c : Cases()) {
    Bytes destination(c.sectorSize);
    // A fresh destination of exactly the sector size for each case; the bytes are compared even
    // when decoding fails.
    EXPECT_EQ(DecodeSectorBlock(c.block, destination), c.result) << c.name;
    EXPECT_EQ(destination, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace td::test
