// Writing a raw image as a plain image: the exact records, and reading them back.
#include <gtest/gtest.h>

#include "ByteIo.h"
#include "ImageBuilder.h"
#include "RecordLog.h"
#include "TeleDisk10.h"

namespace td::test {
namespace {

// Lays raw sector bytes out through WritePlainImage and checks the resulting records at two
// levels. Some tests compare the output with hand-built bytes at computed offsets, which pins
// field order, lengths and CRCs. Others parse it again with LogRecords or LoadImageBytes, which
// shows that a reader recovers the same tracks, sectors and raw bytes. The rest cover which
// layouts, comment lengths and raw sizes are refused, and what is written when there is no track.
// Most tests go from a Geometry through Layout to Written, while those that expect a refusal call
// WritePlainImage directly.
PlainImageLayout Layout(const Geometry& g, uint8_t driveType = 4, uint8_t dataRate = 2) {
  return LayoutOf(g, driveType, dataRate);
}

// A refusal is recorded as a failure and yields empty bytes, so the caller goes on with an empty
// image. EXPECT is needed because gtest's ASSERT macros cannot be used in a function that returns
// a value.
Bytes Written(const PlainImageLayout& layout, const Bytes& raw) {
  auto image = WritePlainImage(layout, raw);
  EXPECT_TRUE(image.has_value());
  return image.value_or(Bytes{});
}

// The comment block as TeleDisk wrote it in a real image (the corpus's Transylvania): its CRC
// covers the block's bytes 2..9 and the text. The header's comment bit is set, the tracks follow.
TEST(WritePlainImage, TheCommentBlockAsTeleDiskWritesIt) {
  const Geometry g{1, 1, 1, 0};
  PlainImageLayout layout = Layout(g);
  const Bytes text = Concat({Text("Transylvania (C)1982-1986 Polarware / Penguin Software"), Bytes(8, 0)});
  // The first two fields, CRC and length, are given as 0. The writer fills them in: the text is 54
  // characters plus 8 zeros, 62 bytes, which appears below as 0x3E 0x00.
  layout.comment = ImageComment{{0, 0, 80, 0, 1, 0, 1, 19}, text};
  const Bytes image = Written(layout, Bytes(128, 0xE5));
  // The sum is 12 + 10 + 62 + 4 + 6 + 2 + 5 + 4 = 105 bytes; the last 4 are the end record, which
  // is as long as a track header. The assertion also guards the slices below.
  ASSERT_EQ(image.size(), ImageHeaderSize + CommentHeaderSize + text.size() + TrackHeaderSize + SectorHeaderSize + 2 +
                              RepeatBlockLength + TrackHeaderSize);
  EXPECT_EQ(image[7], StepComment);
  EXPECT_EQ(GetLe16(image, 10), Crc16(Slice(image, 0, 10)));
  EXPECT_EQ(Slice(image, 12, 10), (Bytes{0x06, 0x79, 0x3E, 0x00, 0x50, 0x00, 0x01, 0x00, 0x01, 0x13}));
  EXPECT_EQ(Slice(image, 22, text.size()), text);
  EXPECT_EQ(Slice(image, 22 + text.size(), 4), (Bytes{0x01, 0x00, 0x00, TrackCrc({1, 0, 0, 0})}));

  ImageInfo info;
  Bytes raw;
  ASSERT_EQ(LoadImageBytes(image, info, raw, LoadCheckCrc), ImageOk);
  EXPECT_EQ(info.commentLength, text.size());
  EXPECT_EQ(raw, Bytes(128, 0xE5));

  layout.comment->text.assign(65536, 'x');  // beyond the 16-bit length
  EXPECT_FALSE(WritePlainImage(layout, Bytes(128, 0xE5)).has_value());
  // 65535 is the longest text the length field can hold, so this pins the limit from the accepted
  // side.
  layout.comment->text.resize(65535);
  EXPECT_TRUE(WritePlainImage(layout, Bytes(128, 0xE5)).has_value());
}

TEST(WritePlainImage, The144GeometryByteForByte) {
  // Every sector all E5 except the very last, whose last byte is 00 and so is written raw.
  const Geometry g{2, 80, 18, 2};
  Bytes raw(g.imageSize(), 0xE5);
  raw.back() = 0x00;
  const Bytes image = Written(Layout(g), raw);

  // A sector that repeats one byte pair takes 6 + 2 + 5 = 13 bytes, whatever its sector size.
  constexpr size_t RepeatSector = SectorHeaderSize + 2 + RepeatBlockLength;
  const size_t repeatTrack = TrackHeaderSize + 18 * RepeatSector;
  // Of the 160 tracks, the first 159 are all repeats of 4 + 18 * 13 = 238 bytes, so the last track
  // starts at 12 + 159 * 238 = 37854.
  const size_t lastTrack = ImageHeaderSize + 159 * repeatTrack;
  ASSERT_EQ(image.size(), ImageHeaderSize + 160 * TrackHeaderSize + 2879 * RepeatSector + (SectorHeaderSize + 2 + 513) +
                              TrackHeaderSize);
  // The data rate (0x02) comes before the drive type (0x04), the reverse of Layout's parameters.
  // The header CRC ends the record, low byte first.
  EXPECT_EQ(Slice(image, 0, 12), (Bytes{0x54, 0x44, 0x00, 0x00, 0x15, 0x02, 0x04, 0x00, 0x00, 0x02, 0x03, 0x4C}));
  EXPECT_EQ(Slice(image, 12, 4), (Bytes{0x12, 0x00, 0x00, 0x68}));
  // After the six header bytes come the block length 5, encoding 1, the count 0x0100 and the pair
  // E5 E5: 256 pairs make the 512 bytes.
  EXPECT_EQ(Slice(image, 16, 13),
            (Bytes{0x00, 0x00, 0x01, 0x02, 0x00, 0xA8, 0x05, 0x00, 0x01, 0x00, 0x01, 0xE5, 0xE5}));
  // The second track is cylinder 0, head 1: the heads of a cylinder are written before the next
  // cylinder.
  EXPECT_EQ(Slice(image, 12 + repeatTrack, 4), (Bytes{0x12, 0x00, 0x01, TrackCrc({0x12, 0x00, 0x01, 0})}));
  EXPECT_EQ(Slice(image, lastTrack, 4), (Bytes{0x12, 0x4F, 0x01, 0xAD}));

  const size_t lastSector = lastTrack + TrackHeaderSize + 17 * RepeatSector;
  const Bytes lastData = Slice(raw, raw.size() - 512, 512);
  // The raw block's length 0x0201 is 513, the encoding byte 0 plus 512 data bytes.
  EXPECT_EQ(Slice(image, lastSector, 9), (Bytes{0x4F, 0x01, 0x12, 0x02, 0x00, SectorCrc(lastData), 0x01, 0x02, 0x00}));
  EXPECT_EQ(Slice(image, lastSector + 9, 512), lastData);
  // The end record repeats the last track header with FF as its count. Its CRC stays 0xAD, the one
  // computed with the real count 0x12.
  EXPECT_EQ(Slice(image, image.size() - 4, 4), (Bytes{0xFF, 0x4F, 0x01, 0xAD}));

  ImageInfo info;
  Bytes back;
  ASSERT_EQ(LoadImageBytes(image, info, back, LoadCheckCrc), ImageOk);
  EXPECT_EQ(info.heads, 2);
  EXPECT_EQ(info.cylinders, 80);
  EXPECT_EQ(info.sectors, 18);
  EXPECT_EQ(info.sectorSize, 512);
  EXPECT_EQ(back, raw);
}

TEST(WritePlainImage, PacksEachSectorOnItsOwn) {
  // One track of four 512-byte sectors: zeros, E5, a two-byte pattern, and one that differs late.
  Bytes raw(4 * 512, 0x00);
  std::fill(raw.begin() + 512, raw.begin() + 1024, 0xE5);
  // The sector starts at an even index, so its first pair is 42 41 and 256 such pairs fill it.
  for (size_t i = 1024; i < 1536; ++i) raw[i] = i % 2 == 0 ? 0x42 : 0x41;
  std::fill(raw.begin() + 1536, raw.end(), 0xE5);
  raw.back() = 0x01;
  const Bytes image = Written(Layout({1, 1, 4, 2}, 3, 0), raw);

  Bytes expected = {0x54, 0x44, 0x00, 0x00, 0x15, 0x00, 0x03, 0x00, 0x00, 0x01};
  // Taken while the vector holds just the ten header bytes; the CRC itself must not be part of
  // what it covers.
  const uint16_t headerCrc = Crc16(expected);
  expected.insert(expected.end(), {static_cast<uint8_t>(headerCrc), static_cast<uint8_t>(headerCrc >> 8)});
  const uint8_t trackCrc = LowByte(Crc16(Bytes{0x04, 0x00, 0x00}));
  expected.insert(expected.end(), {0x04, 0x00, 0x00, trackCrc});
  expected.insert(expected.end(), {0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x05, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00});
  expected.insert(expected.end(), {0x00, 0x00, 0x02, 0x02, 0x00, 0xA8, 0x05, 0x00, 0x01, 0x00, 0x01, 0xE5, 0xE5});
  // The sector CRC covers the 512 unpacked bytes, not the five-byte block that stores them. The
  // header keeps its low byte.
  const uint8_t patternCrc = LowByte(Crc16(Slice(raw, 1024, 512)));
  expected.insert(expected.end(), {0x00, 0x00, 0x03, 0x02, 0x00, patternCrc, 0x05, 0x00, 0x01, 0x00, 0x01, 0x42, 0x41});
  const Bytes last = Slice(raw, 1536, 512);
  expected.insert(expected.end(), {0x00, 0x00, 0x04, 0x02, 0x00, LowByte(Crc16(last)), 0x01, 0x02, 0x00});
  expected.insert(expected.end(), last.begin(), last.end());
  expected.insert(expected.end(), {0xFF, 0x00, 0x00, trackCrc});
  EXPECT_EQ(image, expected);
}

TEST(WritePlainImage, CylinderNumbersRunTo254) {
  // 255 cylinders of one 128-byte sector, each filled with its cylinder's number.
  const Geometry g{1, 255, 1, 0};
  const Bytes raw = MakeRawImage(g, [](int c, int, int, int) { return static_cast<uint8_t>(c); });
  const Bytes image = Written(Layout(g), raw);
  const RecordLog log = LogRecords(image);
  ASSERT_EQ(log.result, ImageOk);
  ASSERT_EQ(log.tracks.size(), 255u);
  for (size_t c = 0; c < 255; ++c) {
    SCOPED_TRACE(c);
    const auto cylinder = static_cast<uint8_t>(c);
    EXPECT_EQ(log.tracks[c].record.header.cylinder, cylinder);
    ASSERT_EQ(log.tracks[c].sectors.size(), 1u);
    EXPECT_EQ(log.tracks[c].sectors[0].record.header.cylinder, cylinder);
    // Every track takes 4 + 13 = 17 bytes here, so the block of cylinder 1 is at 12 + 17 + 4 + 6 =
    // 39. Its count 0x40 is 64 pairs, 128 bytes.
    const size_t block = ImageHeaderSize + c * (TrackHeaderSize + 13) + TrackHeaderSize + SectorHeaderSize;
    EXPECT_EQ(Slice(image, block, 7), (Bytes{0x05, 0x00, 0x01, 0x40, 0x00, cylinder, cylinder}));
  }
  EXPECT_EQ(Slice(image, image.size() - 4, 4), (Bytes{0xFF, 254, 0x00, TrackCrc({1, 254, 0, 0})}));
}

// A cylinder 255 is refused by readers, a sector 101 ends the image and a head of 128 or more
// reads as an FM track of another side, so no layout holding any is written. Without tracks there
// is no number to hold.
TEST(WritePlainImage, OnlyLayoutsThatReadBack) {
  // Numbers start at 0 for cylinders and heads but at 1 for sectors, so 255 cylinders, 128 heads
  // and 100 sectors are the largest accepted counts. The last row has tracks without sectors: its
  // track headers would still need cylinder 255 and above, so it is refused.
  const std::vector<std::pair<Geometry, bool>> cases = {
      {{1, 255, 1, 0}, true},   {{1, 256, 1, 0}, false}, {{2, 300, 9, 2}, false}, {{1, 1, 100, 0}, true},
      {{1, 1, 101, 0}, false},  {{1, 1, 255, 0}, false}, {{128, 1, 1, 0}, true},  {{129, 1, 1, 0}, false},
      {{0, 300, 101, 0}, true}, {{1, 0, 101, 0}, true},  {{1, 300, 0, 0}, false},
  };
  for (const auto& [g, readsBack] : cases) {
    SCOPED_TRACE(::testing::Message() << g.heads << "x" << g.cylinders << "x" << g.sectors);
    const PlainImageLayout layout = Layout(g);
    EXPECT_EQ(LayoutReadsBack(layout), readsBack);
    // The raw image has exactly the size the layout asks for, so a refusal comes from the layout
    // and not from a size mismatch.
    const Bytes raw(static_cast<size_t>(RawImageSize(layout)), 0xE5);
    EXPECT_EQ(WritePlainImage(layout, raw).has_value(), readsBack);
  }
}

TEST(WritePlainImage, EveryTrackAndSectorInOrderWithTheirHeaders) {
  const Geometry g{2, 3, 5, 1};
  const Bytes image = Written(Layout(g), MakeRawImage(g));
  const RecordLog log = LogRecords(image);
  ASSERT_EQ(log.result, ImageOk);
  EXPECT_EQ(log.endMark, true);
  ASSERT_EQ(log.tracks.size(), 6u);
  for (size_t t = 0; t < 6; ++t) {
    SCOPED_TRACE(t);
    const TrackHeader& track = log.tracks[t].record.header;
    EXPECT_EQ(track.sectorCount, 5);
    // Two heads per cylinder: track 3 is cylinder 1, head 1.
    EXPECT_EQ(track.cylinder, t / 2);
    EXPECT_EQ(track.head, t % 2);
    EXPECT_EQ(track.crc, TrackCrc(track));
    ASSERT_EQ(log.tracks[t].sectors.size(), 5u);
    for (size_t s = 0; s < 5; ++s) {
      const SectorHeader& sector = log.tracks[t].sectors[s].record.header;
      EXPECT_EQ(sector.cylinder, track.cylinder);
      EXPECT_EQ(sector.head, track.head);
      EXPECT_EQ(sector.sectorNumber, s + 1);
      EXPECT_EQ(sector.sizeCode, 1);
      EXPECT_EQ(sector.flags, 0);
    }
  }
  EXPECT_EQ(Slice(image, image.size() - 4, 4), (Bytes{0xFF, 2, 1, TrackCrc({5, 2, 1, 0})}));
}

TEST(WritePlainImage, ReadsBackToTheSameRawImage) {
  const Geometry geometries[] = {
      {1, 40, 8, 2},   // 160K
      {2, 40, 9, 2},   // 360K
      {2, 80, 15, 2},  // 1.2M
      {2, 80, 18, 2},  // 1.44M
      {2, 80, 36, 2},  // 2.88M
      {2, 83, 18, 1},  // overscan, 256-byte sectors
      {1, 83, 9, 0},   // 128-byte sectors
      {2, 40, 8, 3},   // 1024-byte sectors
      {1, 40, 9, 4},   // 2048-byte sectors
      {2, 40, 1, 5},   // 4096-byte sectors
  };
  for (const Geometry& g : geometries) {
    for (const DiskContent& content : DiskContents()) {
      SCOPED_TRACE(::testing::Message() << g.heads << "x" << g.cylinders << "x" << g.sectors << "x" << g.sectorSize()
                                        << " " << content.label);
      const Bytes raw = MakeRawImage(g, content.fill);
      ImageInfo info;
      Bytes back;
      ASSERT_EQ(LoadImageBytes(Written(Layout(g), raw), info, back, LoadCheckCrc), ImageOk);
      EXPECT_EQ(info.imageSize, raw.size());
      EXPECT_TRUE(back == raw);
    }
  }
}

TEST(WritePlainImage, NoTrackGivesTheHeaderAndTheEndRecord) {
  for (const Geometry& g : {Geometry{2, 0, 9, 2}, Geometry{0, 40, 9, 2}}) {
    SCOPED_TRACE(g.cylinders);
    const PlainImageLayout layout = Layout(g);
    const Bytes image = Written(layout, {});
    ASSERT_EQ(image.size(), ImageHeaderSize + TrackHeaderSize);
    // With no last track to repeat, the cylinder, head and CRC after the FF are zeros.
    EXPECT_EQ(Slice(image, 12, 4), (Bytes{0xFF, 0x00, 0x00, 0x00}));
  }
}

TEST(WritePlainImage, RawImageSizeIsExact) {
  EXPECT_EQ(RawImageSize(Layout({2, 80, 18, 2})), 1474560);
  // A negative count is multiplied through, not clamped to 0: 1 * -5 * 9 * 128 = -5760.
  EXPECT_EQ(RawImageSize(Layout({1, -5, 9, 0})), -5760);
  // The product, about 5.7e17, fits in 64 bits but not in 32. Starting with int64_t{255} makes the
  // whole expected product 64-bit.
  EXPECT_EQ(RawImageSize(Layout({255, 0x7FFFFFFF, 255, 5})), int64_t{255} * 0x7FFFFFFF * 255 * 4096);
}

TEST(WritePlainImage, RefusesARawImageOfAnotherSize) {
  const Geometry g{1, 2, 2, 0};
  EXPECT_FALSE(WritePlainImage(Layout(g), Bytes(g.imageSize() - 1)));
  EXPECT_FALSE(WritePlainImage(Layout(g), Bytes(g.imageSize() + 1)));
  PlainImageLayout noData = Layout({1, 1, 1, 0});
  noData.sizeCode = NoDataSizeCode;
  // The raw image is as long as SectorSize gives for this code, yet a layout whose size code means
  // no data is still refused.
  EXPECT_FALSE(WritePlainImage(noData, Bytes(SectorSize(NoDataSizeCode))));
}

}  // namespace
}  // namespace td::test
