// The decoding loop: the end-of-stream cases, the fast loop against the reference loop on
// random, truncated and real streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "Bytes.h"
#include "Corpus.h"
#include "DecodeHarness.h"
#include "LzhufEncoder.h"
#include "TestFiles.h"
#include "tdlzss10.h"

namespace td::test {
namespace {

struct Loop {
  const char* name;
  DecodeFunction decode;
};
const Loop Loops[] = {{"fast", LzhufDecodeUpTo}, {"reference", LzhufDecodeReference}};

// Decodes with both loops, checks that they agree in every observable way, returns the result.
Decoded DecodeBoth(std::span<const uint8_t> input, size_t limit = SIZE_MAX, std::span<const uint8_t> prefix = {}) {
  const Decoded fast = Decode(LzhufDecodeUpTo, input, limit, prefix);
  const Decoded reference = Decode(LzhufDecodeReference, input, limit, prefix);
  EXPECT_EQ(fast.bytes, reference.bytes);
  EXPECT_EQ(fast.count, reference.count);
  EXPECT_EQ(fast.count, fast.bytes.size());
  EXPECT_LE(prefix.size() + fast.bytes.size(), std::max(limit, prefix.size()));
  return fast;
}

TEST(LzhufDecode, EndOfStreamCases) {
  struct Row {
    const char* name;
    Bytes input;
    Bytes output;
  };
  const Row rows[] = {
      {"no byte", {}, {}},
      {"one byte", {0xE6}, {}},
      {"code ending before the last byte", {0xE6, 0x80, 0x00}, {0x41}},
      {"code ending in the last byte", {0xE6, 0x80}, {}},
      {"padding zeros form one more code", {0xE6, 0x80, 0x00, 0x00}, {0x41, 0x74}},
      {"match of three from the spaces", {0x8C, 0x00, 0x00, 0x00}, {0x20, 0x20, 0x20}},
      {"distance ending in the last byte", {0x8C, 0x00, 0x00}, {}},
  };
  for (const auto& row : rows) {
    for (const auto& loop : Loops) {
      const Decoded d = Decode(loop.decode, row.input);
      EXPECT_EQ(d.bytes, row.output) << row.name << ", " << loop.name;
      EXPECT_EQ(d.count, row.output.size()) << row.name << ", " << loop.name;
    }
  }
}

TEST(LzhufDecode, MatchIntoTheUnsetRingPositionsReadsZeros) {
  // Match of length 3 at distance code 4095: from ring position 4036, the first write position.
  auto model = std::make_unique<HuffmanModel>();
  InitHuffmanTree(*model);
  auto input = BitsToBytes(SymbolCodeBits(*model, MatchSymbolBase) + "11111111 111111");
  input.insert(input.end(), 2, 0);
  const Decoded d = DecodeBoth(input);
  ASSERT_GE(d.bytes.size(), 3u);
  EXPECT_EQ(Bytes(d.bytes.begin(), d.bytes.begin() + 3), Bytes(3, 0));
  // Behind bytes already in the output, the match still reads the ring, not those bytes.
  EXPECT_EQ(DecodeBoth(input, SIZE_MAX, Bytes(12, 0xAA)).bytes, d.bytes);
}

TEST(LzhufDecode, OutputStopsAtTheLimit) {
  // Text with matches near and far, and into the ring's initial spaces, behind an output that
  // already holds 12 bytes: every limit cuts the data there, the same with both loops.
  std::mt19937 random(9);
  Bytes text;
  for (int k = 0; k < 6000; ++k) text.push_back(static_cast<uint8_t>("ab  cab\n"[random() % 8]));
  const Bytes stream = LzhufEncode(text);
  const Bytes prefix(12, 0xAA);
  for (size_t limit : {size_t{0}, size_t{12}, size_t{13}, size_t{14}, size_t{75}, size_t{4108}, size_t{6011},
                       size_t{6012}, size_t{6013}, SIZE_MAX}) {
    SCOPED_TRACE(limit);
    const Decoded d = DecodeBoth(stream, limit, prefix);
    const size_t kept = std::min(text.size(), std::max(limit, prefix.size()) - prefix.size());
    EXPECT_EQ(d.bytes, Bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(kept)));
  }
}

TEST(LzhufDecode, FastLoopAgreesOnRandomStreams) {
  std::mt19937 random(3);
  for (int round = 0; round < 300; ++round) {
    // Mostly short streams, and now and then one long enough for several rebuilds.
    Bytes input(round % 50 == 0 ? 60000 : random() % 3000);
    // Some streams of few distinct bytes, which walk the tree along unusual paths.
    const unsigned spread = round % 3 == 0 ? 4 : 256;
    for (auto& b : input) b = static_cast<uint8_t>(random() % spread);
    SCOPED_TRACE(round);
    DecodeBoth(input);
    DecodeBoth(input, random() % 4000, Bytes(random() % 20, 0xAA));
  }
}

TEST(LzhufDecode, FastLoopAgreesOnEveryTruncation) {
  std::mt19937 random(5);
  Bytes text;
  for (int k = 0; k < 3000; ++k) text.push_back(static_cast<uint8_t>("abcab  \n"[random() % 8]));
  const Bytes stream = LzhufEncode(text);
  for (size_t length = 0; length <= stream.size(); ++length) {
    SCOPED_TRACE(length);
    const Decoded d = DecodeBoth(std::span(stream).first(length));
    // What a truncated stream gives is always the start of the data.
    ASSERT_LE(d.bytes.size(), text.size());
    ASSERT_TRUE(std::equal(d.bytes.begin(), d.bytes.end(), text.begin()));
  }
}

TEST(LzhufDecode, RealImagesDecodeToTheirPlainForms) {
  for (const std::string name : {"Transylvania.td0", "sector_test_360k.td0", "fd144.td0"}) {
    SCOPED_TRACE(name);
    TD_CORPUS_OR_SKIP(packedFile, "adv/" + name);
    TD_CORPUS_OR_SKIP(plainFile, "plain/" + name);
    const Bytes packed = ReadFile(packedFile);
    const Bytes plain = ReadFile(plainFile);
    ASSERT_GT(packed.size(), 12u);
    ASSERT_GT(plain.size(), 12u);
    const Decoded d = DecodeBoth(std::span(packed).subspan(12));
    EXPECT_TRUE(std::equal(d.bytes.begin(), d.bytes.end(), plain.begin() + 12, plain.end()));
  }
}

}  // namespace
}  // namespace td::test
