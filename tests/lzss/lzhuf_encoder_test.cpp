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

// Each fixed input decodes back, and its stream has the size and MD5 written here. These pin the
// encoder's choices (the lazy match, the distance-1 candidate, the hash of the match search, the
// model's updates): a change to any of them changes the stream even when it still decodes. A
// rewrite that only moves code (the shared Huffman model, say) must keep them. When the encoder is
// improved on purpose, take the new figures from this test's failure and say so in the commit.
TEST(LzhufEncoder, RoundTripsToItsKnownStreams) {
  struct Row {
    const char* name;
    Bytes data;
    size_t size;  // of the stream
    const char* md5;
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
      {"empty", {}, 1, "93b885adfe0da089cdf634904fd59f71"},
      {"one byte", {0x41}, 3, "f9c0ef5a7bcd23f0ae86054b61c69846"},
      {"two bytes", {0x41, 0x41}, 4, "20b8a783641eddf8ec0d4da7378a712b"},
      {"a shortest match", {7, 8, 9, 7, 8, 9}, 7, "5e53047007a3f449eaa45edaf80b9d79"},
      {"spaces only", Bytes(200, ' '), 11, "5136d0e387852c7986d3b24c25b5edc1"},
      {"text", Prose(5000), 191, "72e9918da54dc51aaa63243e71894024"},
      {"random", RandomBytes(20000, 256, 1), 20126, "986e359be60d5cec7ec457134aff2e73"},
      {"long runs", runs, 1503, "1dd501612a184e38cd4766654c3d7a04"},
      {"sectors", sectors, 8982, "33b579ec72b1f414c96cabec0aae53d5"},
      // The repeat lies exactly as far back as a distance reaches, then one byte farther.
      {"repeat at the farthest distance", Concat({block, block}), 4368, "fc10b2edcda959f563bf7dff1a6a74c2"},
      {"repeat just out of reach", Concat({block, {0x5A}, block}), 8290, "f6001c3fecb67b9e8eb957ab4f731e9e"},
      // Over 32,455 symbols each: the tree is rebuilt several times.
      {"random, many rebuilds", RandomBytes(150000, 256, 2), 150206, "a73dbe0e2ea495eb194ae9dbf08865c4"},
      {"few distinct bytes, many rebuilds", RandomBytes(200000, 3, 3), 52181, "862eacba53214f4223b6aca63810e66a"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectRoundTrip(row.data);
    const Bytes stream = LzhufEncode(row.data);
    EXPECT_EQ(stream.size(), row.size);
    EXPECT_EQ(Md5Hex(stream), row.md5);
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
