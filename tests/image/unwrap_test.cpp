// Unwrapping of advanced-compression images in memory and on loading.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ByteIo.h"
#include "Corpus.h"
#include "ImageBuilder.h"
#include "ImageSteps.h"
#include "LzhufEncoder.h"
#include "LzwEncoder.h"
#include "TestFiles.h"
#include "tdlzss10.h"

namespace td::test {
namespace {

// A "td" header (bytes 2..9 distinct so their survival shows) followed by `stream`.
Bytes Packed(const Bytes& stream, uint8_t version = 0x15) {
  return Concat({{'t', 'd', 1, 2, version, 2, 4, 0x80, 0, 2, 0xAA, 0xBB}, stream});
}

// The header the unwrapping writes: signature "TD" and the CRC of its new bytes 0..9.
Bytes PlainHeader(uint8_t version = 0x15) {
  Bytes header{'T', 'D', 1, 2, version, 2, 4, 0x80, 0, 2};
  const uint16_t crc = Crc16(header);
  header.push_back(static_cast<uint8_t>(crc & 0xFF));
  header.push_back(static_cast<uint8_t>(crc >> 8));
  return header;
}

Bytes Unwrapped(Bytes file) {
  UnwrapPackedImage(file);
  return file;
}

TEST(Unwrap, ContentRoundTripsThroughTheEncoder) {
  Bytes content(50000);
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>((i * 7919) >> 5);
  EXPECT_EQ(Unwrapped(Packed(LzhufEncode(content))), Concat({PlainHeader(), content}));
}

TEST(Unwrap, TheVersionByteSelectsTheDecoder) {
  const Bytes content = Concat({Bytes(3000, 0xE5), {'T', 'e', 'l', 'e', 'D', 'i', 's', 'k'}});
  const Bytes lzw = LzwEncode(content);
  const Bytes lzhuf = LzhufEncode(content);
  for (const uint8_t version : Bytes{0x00, 0x0B, 0x13}) {
    EXPECT_EQ(Unwrapped(Packed(lzw, version)), Concat({PlainHeader(version), content})) << int{version};
  }
  for (const uint8_t version : Bytes{0x14, 0x15, 0xFF}) {
    EXPECT_EQ(Unwrapped(Packed(lzhuf, version)), Concat({PlainHeader(version), content})) << int{version};
  }
}

TEST(Unwrap, OlderTeleDiskImageGivesItsPlainForm) {
  TD_CORPUS_OR_SKIP(packedFile, "old/td105.td0");
  TD_CORPUS_OR_SKIP(plainFile, "plain/td105.td0");
  const Bytes packed = ReadFile(packedFile);
  const Bytes plain = ReadFile(plainFile);
  ASSERT_GT(packed.size(), ImageHeaderSize);
  ASSERT_GT(plain.size(), ImageHeaderSize);
  const Bytes result = Unwrapped(packed);
  Bytes header(packed.begin(), packed.begin() + 10);
  header[0] = 'T';
  header[1] = 'D';
  EXPECT_EQ(Bytes(result.begin(), result.begin() + 10), header);
  EXPECT_EQ(GetLe16(result, 10), Crc16(header));
  EXPECT_TRUE(std::equal(result.begin() + ImageHeaderSize, result.end(), plain.begin() + ImageHeaderSize, plain.end()));
}

// The shipped unwrapping against the decoder's step-by-step loop driven through the adapters
// as plain function pointers.
void ExpectSameAsReference(const Bytes& file) {
  Bytes reference = file;
  UnwrapPackedImageWith(reference, LzhufDecodeReference);
  const Bytes fast = Unwrapped(file);
  ASSERT_EQ(fast.size(), reference.size());
  EXPECT_TRUE(fast == reference);
}

TEST(Unwrap, AgreesWithTheReferenceLoopThroughTheAdapters) {
  std::mt19937 random(11);
  for (int round = 0; round < 60; ++round) {
    // Lengths on both sides of the plain buffer's growth steps; some of few distinct bytes.
    Bytes stream(random() % 12000);
    const unsigned spread = round % 3 == 0 ? 3 : 256;
    for (auto& b : stream) b = static_cast<uint8_t>(random() % spread);
    SCOPED_TRACE(round);
    ExpectSameAsReference(Packed(stream));
  }
  // Runs, short and long repeats near and far, and noise, over several turns of the history.
  Bytes varied(300000);
  for (size_t i = 0; i < varied.size(); ++i) {
    const size_t back[] = {1, 5, 40, 3000};
    const size_t kind = (i / 997) % 5;
    varied[i] = kind == 4 || i < 3000 ? static_cast<uint8_t>(random()) : varied[i - back[kind]];
  }
  ExpectSameAsReference(Packed(LzhufEncode(varied)));
  // The decoder's end-of-stream cases, read through the adapters four bytes at a time.
  for (const Bytes& stream : {Bytes{}, Bytes{0xE6}, Bytes{0xE6, 0x80, 0x00}, Bytes{0xE6, 0x80},
                              Bytes{0xE6, 0x80, 0x00, 0x00}, Bytes{0x8C, 0x00, 0x00, 0x00}, Bytes{0x8C, 0x00, 0x00}}) {
    SCOPED_TRACE(::testing::PrintToString(stream));
    ExpectSameAsReference(Packed(stream));
  }
  const Bytes encoded = Packed(LzhufEncode(Bytes(40000, 0xE5)));
  for (size_t length : {size_t{12}, size_t{13}, encoded.size() / 2, encoded.size() - 1, encoded.size()}) {
    SCOPED_TRACE(length);
    ExpectSameAsReference(Bytes(encoded.begin(), encoded.begin() + static_cast<std::ptrdiff_t>(length)));
  }
}

TEST(Unwrap, RealImagesAgreeWithTheReferenceLoop) {
  for (const char* name : {"adv/Transylvania.td0", "adv/sector_test_360k.td0", "adv/fd144.td0"}) {
    TD_CORPUS_OR_SKIP(path, name);
    SCOPED_TRACE(name);
    ExpectSameAsReference(ReadFile(path));
  }
}

// The plain buffer grows in steps of 8192 bytes: images ending just before, at and just after a
// step come back whole and exactly as long as they are.
TEST(Unwrap, PlainImagesAroundTheGrowthSteps) {
  for (size_t plainSize : {8191u, 8192u, 8193u, 16384u, 16385u, 24577u}) {
    SCOPED_TRACE(plainSize);
    Bytes content(plainSize - ImageHeaderSize);
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 31 + (i >> 9));
    const Bytes plain = Unwrapped(Packed(LzhufEncode(content)));
    ASSERT_EQ(plain.size(), plainSize);
    EXPECT_EQ(plain, Concat({PlainHeader(), content}));
  }
}

// A stream that decodes past the longest plain image ends there as if the file had ended; here
// the limit is three steps instead of the 2^31 - 8192 bytes it has by default.
TEST(Unwrap, AStreamEndsAtThePlainLimit) {
  Bytes content(100000);
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>((i * 7919) >> 5);
  const Bytes upToTheLimit = Concat({PlainHeader(), Bytes(content.begin(), content.begin() + 3 * 8192 - 12)});
  for (const Bytes& file : {Packed(LzhufEncode(content)), MakeLzwPackedImage(Concat({PlainHeader(), content}))}) {
    SCOPED_TRACE(int{file[4]});
    Bytes plain = file;
    UnwrapPackedImage(plain, 3 * 8192);
    ASSERT_LE(plain.size(), 3u * 8192);
    EXPECT_TRUE(std::equal(plain.begin() + 12, plain.end(), content.begin()));
    // The older decoder writes whole strings: the first one that does not fit ends the image.
    if (file[4] >= FirstLzhufVersion) EXPECT_EQ(plain, upToTheLimit);
    else EXPECT_GT(plain.size(), 3u * 8192 - LzwMaxStringLength);
  }
}

// A stream cut by the limit gives the plain image cut there, which loads as the cut file does.
TEST(Unwrap, AnImageCutByThePlainLimitLoadsLikeACutFile) {
  const Bytes plain = MakePlainImage({2, 10, 9, 2});
  ImageInfo info, cutInfo;
  Bytes raw, cutRaw;
  Bytes unwrapped = MakePackedImage(plain);
  UnwrapPackedImage(unwrapped, 4 * 8192);
  ASSERT_EQ(unwrapped, Bytes(plain.begin(), plain.begin() + 4 * 8192));
  const ImageError error = LoadImageBytes(unwrapped, info, raw, LoadCheckCrc);
  EXPECT_EQ(error, LoadImageBytes(Bytes(plain.begin(), plain.begin() + 4 * 8192), cutInfo, cutRaw, LoadCheckCrc));
  EXPECT_NE(error, ImageOk);
  EXPECT_EQ(info.imageSize, cutInfo.imageSize);
  EXPECT_EQ(raw, cutRaw);
}

TEST(Unwrap, LoadingAPackedImageGivesTheSameRawImageAsThePlainOne) {
  const Geometry g{2, 40, 9, 2};
  for (const Bytes& packed : {MakePackedImage(MakePlainImage(g)), MakeLzwPackedImage(MakePlainImage(g))}) {
    ImageInfo info;
    Bytes raw;
    ASSERT_EQ(LoadImageBytes(packed, info, raw, LoadCheckCrc), ImageOk) << int{packed[4]};
    EXPECT_EQ(raw, MakeRawImage(g)) << int{packed[4]};
  }
}

TEST(Unwrap, CutStreamShowsWhenTheRecordsAreRead) {
  Bytes packed = MakePackedImage(MakePlainImage({1, 2, 4, 2}));
  packed.resize(packed.size() / 2);
  ImageInfo info;
  Bytes raw;
  EXPECT_NE(LoadImageBytes(packed, info, raw, LoadCheckCrc), ImageOk);
}

}  // namespace
}  // namespace td::test
