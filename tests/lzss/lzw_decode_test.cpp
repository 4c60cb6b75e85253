// The older compression's decoder: round trips through the test encoder, hand-made blocks,
// malformed streams and the output bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string_view>

#include "Bytes.h"
#include "DecodeHarness.h"
#include "LzwEncoder.h"
#include "tdlzw.h"

namespace td::test {
namespace {

using Codes = std::vector<uint16_t>;

TEST(LzwDecode, RoundTripsThroughTheEncoder) {
  struct Row {
    const char* name;
    Bytes data;
    int codesPerBlock;
  };
  const Row rows[] = {
      {"empty", {}, LzwTableBlockCodes},
      {"one byte", {0x41}, LzwTableBlockCodes},
      {"code equal to the next free entry", Text("abababababababa"), LzwTableBlockCodes},
      {"text over several blocks", RandomBytes(60000, 6, 1), LzwTableBlockCodes},
      {"odd code count in every block", RandomBytes(5000, 4, 2), 7},
      {"blocks of one code", RandomBytes(300, 256, 3), 1},
      {"table full, more codes behind it", RandomBytes(100000, 16, 4), LzwMaxBlockCodes},
      {"incompressible", RandomBytes(70000, 256, 5), LzwMaxBlockCodes},
      {"longest strings", Bytes(8000000, 0x5A), LzwMaxBlockCodes},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Decoded d = Decode(LzwDecodeUpTo, LzwEncode(row.data, row.codesPerBlock));
    EXPECT_EQ(d.bytes, row.data);
    EXPECT_EQ(d.count, row.data.size());
  }
}

// A hand-made stream and all that it decodes to.
struct StreamCase {
  const char* name;
  Bytes stream;
  std::string_view output;
};

void ExpectDecodes(std::span<const StreamCase> cases) {
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = Decode(LzwDecodeUpTo, c.stream);
    EXPECT_EQ(d.bytes, Text(c.output));
    EXPECT_EQ(d.count, c.output.size());
  }
}

TEST(LzwDecode, HandMadeBlocks) {
  ExpectDecodes(std::initializer_list<StreamCase>{
      {"one code in two bytes", {0x03, 0x00, 0x41, 0x00}, "A"},
      {"the odd last byte's upper half is not read", {0x03, 0x00, 0x41, 0xF0}, "A"},
      {"a pair in three bytes", {0x06, 0x00, 0x41, 0x20, 0x04}, "AB"},
      {"added entries", LzwBlock(Codes{'A', 'B', 256, 258, 'C'}), "ABABABAC"},
      {"code equal to the next free entry", LzwBlock(Codes{'A', 256, 257}), "AAAAAA"},
      {"empty block, then a block", Concat({{0x00, 0x00}, LzwBlock(Codes{'A'})}), "A"},
      {"every block starts a fresh table", Concat({LzwBlock(Codes{'A', 'B', 256}), LzwBlock(Codes{'C', 256, 'D'})}),
       "ABABCCCD"},
  });
}

TEST(LzwDecode, MalformedStreamsEndWhereTheyStand) {
  const Bytes good = LzwBlock(Codes{'A', 'B'});
  ExpectDecodes(std::initializer_list<StreamCase>{
      {"code above the next free entry", LzwBlock(Codes{'A', 'B', 258, 'C'}), "AB"},
      {"first code above 255", Concat({good, LzwBlock(Codes{256, 'C'})}), "AB"},
      {"entries of the block before are gone", Concat({good, LzwBlock(Codes{'C', 257})}), "ABC"},
      {"word not a multiple of 3", Concat({good, {0x04, 0x00, 0x41, 0x20, 0x04}, good}), "AB"},
      {"cut block word", Concat({good, {0x06}}), "AB"},
      {"block cut after a whole code", Concat({good, {0x06, 0x00, 0x43, 0x40}}), "ABC"},
      {"block cut inside its first code", Concat({good, {0x06, 0x00, 0x43}}), "AB"},
  });
}

TEST(LzwDecode, EveryTruncationGivesTheStartOfTheData) {
  const Bytes data = RandomBytes(6000, 5, 6);
  const Bytes stream = LzwEncode(data, 400);
  for (size_t length = 0; length <= stream.size(); ++length) {
    const Decoded d = Decode(LzwDecodeUpTo, std::span(stream).first(length));
    ASSERT_LE(d.bytes.size(), data.size()) << length;
    ASSERT_TRUE(std::equal(d.bytes.begin(), d.bytes.end(), data.begin())) << length;
  }
}

TEST(LzwDecode, OutputStopsBeforeTheLimit) {
  // Each block grows one string (codes 256, 257, ... each the next free entry): strings of 1 to
  // 101 bytes, 5151 bytes a block. With a limit of 12000 the third block stops after its 57th
  // string, and the next one would pass the limit. The limit is on the output's whole size: an
  // output that starts with 12 bytes of its own gets 12 bytes less.
  Codes codes{0};
  for (uint16_t code = LzwFirstFreeEntry; code < LzwFirstFreeEntry + 100; ++code) codes.push_back(code);
  const Bytes block = LzwBlock(codes);
  Bytes stream;
  for (int k = 0; k < 4; ++k) stream.insert(stream.end(), block.begin(), block.end());
  const Bytes all = Decode(LzwDecodeUpTo, stream).bytes;
  ASSERT_EQ(all.size(), 4u * 5151);

  const size_t upTo12000 = 2 * 5151 + 57 * 58 / 2;
  const Decoded cut = Decode(LzwDecodeUpTo, stream, 12000);
  EXPECT_EQ(cut.count, upTo12000);
  EXPECT_EQ(cut.bytes, Bytes(all.begin(), all.begin() + upTo12000));

  const Bytes prefix(12, 0xAA);
  const Decoded behind = Decode(LzwDecodeUpTo, stream, 12000 + 12, prefix);
  EXPECT_EQ(behind.bytes, cut.bytes);
  // A string that ends right at the limit is kept; behind the prefix the same limit takes one less.
  EXPECT_EQ(Decode(LzwDecodeUpTo, stream, upTo12000).count, upTo12000);
  EXPECT_EQ(Decode(LzwDecodeUpTo, stream, upTo12000, prefix).count, 2 * 5151 + 56 * 57 / 2);
  EXPECT_EQ(Decode(LzwDecodeUpTo, stream, 5, prefix).count, 0u);  // an output already past the limit
}

}  // namespace
}  // namespace td::test
