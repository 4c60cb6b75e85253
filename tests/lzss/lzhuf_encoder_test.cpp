// The encoder: every stream it writes decodes back exactly, through both decoding loops and
// through the image core's unwrapping.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ByteIo.h"
#include "Bytes.h"
#include "Corpus.h"
#include "DecodeHarness.h"
#include "ImageSteps.h"
#include "LzhufEncoder.h"
#include "TeleDisk10.h"
#include "TestFiles.h"

namespace td::test {
namespace {

// `size` bytes of English text in lines.
Bytes Prose(size_t size) {
  const std::string_view line = "The quick brown fox jumps over the lazy dog. 0123456789\r\n";
  Bytes bytes;
  while (bytes.size() < size) bytes.push_back(static_cast<uint8_t>(line[bytes.size() % line.size()]));
  return bytes;
}

// Decodes the stream with both loops and unwraps it as a "td" image; each gives `data` back.
void ExpectRoundTrip(const Bytes& data) {
  const Bytes stream = LzhufEncode(data);
  for (DecodeFunction decode : {LzhufDecodeUpTo, LzhufDecodeReference}) {
    const Decoded d = Decode(decode, stream);
    ASSERT_EQ(d.count, data.size());
    ASSERT_EQ(d.bytes, data);
  }
  Bytes file = Concat({{'t', 'd', 0, 0, 0x15, 0, 4, 0, 0, 2, 0, 0}, stream});
  UnwrapPackedImage(file);
  ASSERT_EQ(file.size(), ImageHeaderSize + data.size());
  ASSERT_TRUE(std::equal(data.begin(), data.end(), file.begin() + ImageHeaderSize));
}

TEST(LzhufEncoder, RoundTrips) {
  struct Row {
    const char* name;
    Bytes data;
  };
  Bytes runs(70000, 'x');
  std::fill(runs.begin() + 30000, runs.end(), 0);
  Bytes sectors;  // blocks of repeated patterns and noise, as in disk images
  for (int k = 0; k < 40; ++k) {
    const Bytes noise = RandomBytes(k % 3 == 0 ? 512 : 37, 256, static_cast<unsigned>(k));
    sectors.insert(sectors.end(), noise.begin(), noise.end());
    sectors.insert(sectors.end(), 512, static_cast<uint8_t>(0xE5 + k % 2));
  }
  const Bytes block = RandomBytes(4096, 256, 4);
  const Row rows[] = {
      {"empty", {}},
      {"one byte", {0x41}},
      {"two bytes", {0x41, 0x41}},
      {"a shortest match", {7, 8, 9, 7, 8, 9}},
      {"spaces only", Bytes(200, ' ')},
      {"text", Prose(5000)},
      {"random", RandomBytes(20000, 256, 1)},
      {"long runs", runs},
      {"sectors", sectors},
      // The repeat lies exactly as far back as a distance reaches, then one byte farther.
      {"repeat at the farthest distance", Concat({block, block})},
      {"repeat just out of reach", Concat({block, {0x5A}, block})},
      // Over 32,455 symbols each: the tree is rebuilt several times.
      {"random, many rebuilds", RandomBytes(150000, 256, 2)},
      {"few distinct bytes, many rebuilds", RandomBytes(200000, 3, 3)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectRoundTrip(row.data);
  }
}

TEST(LzhufEncoder, PaddingNeverCompletesASymbol) {
  std::mt19937 random(9);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    ExpectRoundTrip(RandomBytes(random() % 400, 1 + random() % 256, static_cast<unsigned>(round)));
  }
}

// Everything after the header of every plain image of the corpus.
TEST(LzhufEncoder, RealPlainImagesRoundTrip) {
  for (const char* name : {"Transylvania.td0", "sector_test_360k.td0", "fd144.td0", "td105.td0", "td215.td0"}) {
    TD_CORPUS_OR_SKIP(path, std::string("plain/") + name);
    SCOPED_TRACE(name);
    const Bytes plain = ReadFile(path);
    ASSERT_GT(plain.size(), ImageHeaderSize);
    ExpectRoundTrip(Bytes(plain.begin() + ImageHeaderSize, plain.end()));
  }
}

// The same disk, plain and as TeleDisk 2.15 compressed it: our stream is no longer than its.
TEST(LzhufEncoder, NoLargerThanTeleDiskOnTheSameImage) {
  TD_CORPUS_OR_SKIP(plainFile, "plain/td215.td0");
  TD_CORPUS_OR_SKIP(packedFile, "adv/td215.td0");
  const Bytes plain = ReadFile(plainFile);
  const Bytes packed = ReadFile(packedFile);
  ASSERT_GT(plain.size(), ImageHeaderSize);
  EXPECT_LE(LzhufEncode(std::span(plain).subspan(ImageHeaderSize)).size(), packed.size() - ImageHeaderSize);
}

TEST(LzhufEncoder, PackedImageKeepsTheHeaderWithItsOwnCrc) {
  Bytes plain = {'T', 'D', 0, 0, 0x15, 2, 4, 0, 0, 2, 0x03, 0x4C};
  const Bytes body = Prose(3000);
  plain.insert(plain.end(), body.begin(), body.end());
  const Bytes packed = MakePackedImage(plain);
  ASSERT_GT(packed.size(), 12u);
  EXPECT_EQ(packed[0], 't');
  EXPECT_EQ(packed[1], 'd');
  EXPECT_TRUE(std::equal(plain.begin() + 2, plain.begin() + 10, packed.begin() + 2));
  EXPECT_EQ(GetLe16(packed, 10), Crc16(std::span(packed).first(10)));
  const Decoded d = Decode(LzhufDecodeUpTo, std::span(packed).subspan(12));
  EXPECT_EQ(d.bytes, body);
}

}  // namespace
}  // namespace td::test
