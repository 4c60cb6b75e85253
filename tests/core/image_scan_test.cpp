// The geometry and placement passes over plain images built record by record.
#include <gtest/gtest.h>

#include "ImageBuilder.h"
#include "TeleDisk10.h"

namespace td::test {
namespace {

// The default size code 2 means 512 bytes (128 << 2). The CRC byte stays 0 here; tests that load
// with LoadCheckCrc and expect ImageOk rely on ImageBuilder::sector to put in the real one.
SectorHeader Sector(uint8_t cylinder, uint8_t head, uint8_t number, uint8_t sizeCode = 2, uint8_t flags = 0) {
  return {cylinder, head, number, sizeCode, flags, 0};
}

Bytes Filled(size_t size, uint8_t value) { return Bytes(size, value); }

// An image loaded from memory as a file's bytes.
struct Loaded {
  ImageError result;
  ImageInfo info;
  Bytes raw;
};
// Keeps the result next to the outputs, so that a test can assert ImageOk before it reads info or
// raw. CRCs are checked unless a test passes other flags.
Loaded Load(const Bytes& image, unsigned flags = LoadCheckCrc) {
  Loaded out;
  out.result = LoadImageBytes(image, out.info, out.raw, flags);
  return out;
}

TEST(ScanImage, WholeDiskGeometryAndPlacement) {
  Geometry g{2, 80, 18, 2};
  Loaded l = Load(MakePlainImage(g));
  ASSERT_EQ(l.result, ImageOk);
  EXPECT_EQ(l.info.heads, 2);
  EXPECT_EQ(l.info.cylinders, 80);
  EXPECT_EQ(l.info.sectors, 18);
  EXPECT_EQ(l.info.sectorSize, 512);
  // 2 heads x 80 cylinders x 18 sectors x 512 bytes.
  EXPECT_EQ(l.info.imageSize, 1474560u);
  EXPECT_EQ(l.info.commentLength, 0);
  EXPECT_EQ(l.raw, MakeRawImage(g));
}

// A slot follows from the cylinder and the sector number, not from the order of the records:
// cylinder 0 stores sector 2 first, yet its 1s come out before its 2s.
TEST(ScanImage, SectorsInAnyOrderLandInTheirSlots) {
  ImageBuilder b(1);
  b.track(2, 0, 0).sector(Sector(0, 0, 2, 0), Filled(128, 2)).sector(Sector(0, 0, 1, 0), Filled(128, 1));
  b.track(2, 1, 0).sector(Sector(1, 0, 1, 0), Filled(128, 3)).sector(Sector(1, 0, 2, 0), Filled(128, 4));
  Loaded l = Load(b.end().build());
  ASSERT_EQ(l.result, ImageOk);
  Bytes expected;
  for (uint8_t v : {1, 2, 3, 4}) expected.insert(expected.end(), 128, v);
  EXPECT_EQ(l.raw, expected);
}

TEST(ScanImage, CommentIsReadAndTracksFollowIt) {
  Bytes text(2000);
  for (size_t i = 0; i < text.size(); ++i) text[i] = uint8_t('a' + i % 26);
  ImageBuilder b(1);
  // The year counts from 1900 and the month from 0, so 86 and 11 are read as 1986 and December.
  // The sector of 7s after the text shows that exactly 2000 bytes were consumed.
  b.comment({0, 2000, 86, 11, 24, 13, 5, 9}, text);
  b.track(1, 0, 0).sector(Sector(0, 0, 1), Filled(512, 7));
  Loaded l = Load(b.end().build());
  ASSERT_EQ(l.result, ImageOk);
  EXPECT_EQ(l.info.commentLength, 2000);
  EXPECT_TRUE(std::equal(l.info.comment.begin(), l.info.comment.end(), text.begin()));
  EXPECT_EQ(l.info.year, 1986);
  EXPECT_EQ(l.info.month, 12);
  EXPECT_EQ(l.info.day, 24);
  EXPECT_EQ(l.info.hour, 13);
  EXPECT_EQ(l.info.second, 9);
  EXPECT_EQ(l.raw, Filled(512, 7));
}

// A comment header of length 0 still takes up its ten bytes. If they were not skipped, they would
// be read as the first track header and the sector of 7s would be lost.
TEST(ScanImage, EmptyCommentWithFlagStillSkipsItsHeader) {
  ImageBuilder b(1);
  b.comment({0, 0, 80, 0, 1, 0, 0, 0}, {});
  b.track(1, 0, 0).sector(Sector(0, 0, 1), Filled(512, 7));
  Loaded l = Load(b.end().build());
  ASSERT_EQ(l.result, ImageOk);
  EXPECT_EQ(l.info.commentLength, 0);
  EXPECT_EQ(l.info.imageSize, 512u);
}

TEST(ScanImage, GeometryRules) {
  // Track 0 (4 sectors): sector 1 with data, sector 10 beyond the count (sets the size only), a sector
  // without data (0x10) and one with size code 8. Track 1 head 1 has no sectors at all.
  ImageBuilder b(2);
  b.track(4, 0, 0)
      .sector(Sector(0, 0, 1, 1), Filled(256, 1))
      .sector(Sector(0, 0, 10, 2), Filled(512, 2))
      .sector(Sector(0, 0, 2, 1, 0x10), {})
      .sector(Sector(0, 0, 3, 8), {});
  // A track header without sectors still counts: this one alone raises both heads and cylinders to
  // 2.
  b.track(0, 1, 1);
  Loaded l = Load(b.end().build(), 0);
  ASSERT_EQ(l.result, ImageOk);
  // The track announces 4 sectors, but only sector 1 both has data and lies within that count.
  // Sectors 2 and 3 have no data and 10 is above 4.
  EXPECT_EQ(l.info.sectors, 1);
  EXPECT_EQ(l.info.sectorSize, 512);  // the last sector with data wins
  EXPECT_EQ(l.info.heads, 2);
  EXPECT_EQ(l.info.cylinders, 2);
  EXPECT_EQ(l.info.imageSize, 2u * 2 * 1 * 512);
  // Sector 1 (256 bytes) fills the first half of its 512-byte slot; sector 10 is not placed.
  Bytes expected(l.info.imageSize);
  std::fill_n(expected.begin(), 256, uint8_t{1});
  EXPECT_EQ(l.raw, expected);
}

// Sector number 101 ends the whole image, not just its track, so no end record is written here.
TEST(ScanImage, EndSectorMarkEndsTheScan) {
  ImageBuilder b(1);
  b.track(2, 0, 0).sector(Sector(0, 0, 1), Filled(512, 1)).sector(Sector(0, 0, 2), Filled(512, 2));
  // The marked track: its sector before the mark is handled, the track counts for nothing.
  b.track(3, 5, 0).sector(Sector(5, 0, 3), Filled(512, 3)).sectorRaw(Sector(5, 0, 101), {});
  // Lies after the mark and must not be read; otherwise the image would have 10 cylinders.
  b.track(2, 9, 0).sector(Sector(9, 0, 1), Filled(512, 9));
  Loaded l = Load(b.build());
  ASSERT_EQ(l.result, ImageOk);
  EXPECT_EQ(l.info.cylinders, 1);
  // Sector 3 was read before the mark, so it raises the count to 3 although its track at cylinder
  // 5 adds no cylinder. Its data has no place in a one-cylinder image, which leaves the third slot
  // zero.
  EXPECT_EQ(l.info.sectors, 3);
  EXPECT_EQ(l.info.imageSize, 3u * 512);
  Bytes expected = Filled(512, 1);
  expected.insert(expected.end(), 512, 2);
  expected.insert(expected.end(), 512, 0);
  EXPECT_EQ(l.raw, expected);
}

// The mark comes first in its track, so neither cylinder 1 nor head 1 of that track header may
// enter the geometry.
TEST(ScanImage, TrackStartingWithEndSectorCountsForNothing) {
  ImageBuilder b(1);
  b.track(1, 0, 0).sector(Sector(0, 0, 1), Filled(512, 1));
  b.track(1, 1, 1).sectorRaw(Sector(1, 1, 101), {});
  Loaded l = Load(b.build());
  ASSERT_EQ(l.result, ImageOk);
  EXPECT_EQ(l.info.cylinders, 1);
  EXPECT_EQ(l.info.heads, 1);
}

TEST(ScanImage, DummySectorWithForeignIdIsSkipped) {
  // An overscan track whose one sector says cylinder 39, head 1, sector 100.
  ImageBuilder b(2);
  b.track(1, 0, 0).sector(Sector(0, 0, 1), Filled(512, 1));
  b.track(1, 40, 0).sector(Sector(39, 1, 100), Filled(512, 0xE5));
  Loaded l = Load(b.end().build());
  ASSERT_EQ(l.result, ImageOk);
  // The cylinder count comes from the track header (40), not from the sector's ID (39). Sector 100
  // is above the track's count of 1 and leaves the sector count alone. Unlike sector_head_differs
  // in ErrorCases, the foreign head is no error here.
  EXPECT_EQ(l.info.cylinders, 41);
  EXPECT_EQ(l.info.sectors, 1);
}

// Two bytes are too few for a four-byte track header, and the scan takes that as the end. A cut
// inside a sector header is an error instead, see sector_header_cut.
TEST(ScanImage, NoEndRecordEndsAtTheEndOfTheBytes) {
  ImageBuilder b(1);
  b.track(1, 0, 0).sector(Sector(0, 0, 1), Filled(512, 1)).bytes(Bytes{1, 0});  // a cut track header
  Loaded l = Load(b.build());
  EXPECT_EQ(l.result, ImageOk);
  EXPECT_EQ(l.info.imageSize, 512u);
}

// Flag 0x20 marks a sector without data. As no sector sets a size, the slot size stays 0 and so
// does the product, yet the load succeeds.
TEST(ScanImage, NoSectorWithDataGivesAnEmptyImage) {
  ImageBuilder b(1);
  b.track(1, 0, 0).sector(Sector(0, 0, 1, 2, 0x20), {});
  Loaded l = Load(b.end().build());
  EXPECT_EQ(l.result, ImageOk);
  EXPECT_EQ(l.info.sectorSize, 0);
  EXPECT_EQ(l.info.imageSize, 0u);
}

TEST(ScanImage, SignaturesAndHeaderCrc) {
  Bytes image = MakePlainImage({1, 1, 1, 0});
  ImageInfo info;
  Bytes packed = image;
  packed[0] = 't';
  packed[1] = 'd';
  // The changed letters also make the stored header CRC wrong. ImagePacked in spite of
  // LoadCheckCrc means that the signature is judged before the CRC.
  EXPECT_EQ(ScanGeometry(packed, info, LoadCheckCrc), ImagePacked);
  Bytes other = image;
  other[0] = 'X';
  EXPECT_EQ(ScanGeometry(other, info, 0), ImageBadSignature);
  Bytes badCrc = image;
  // Byte 11 is the high half of the header CRC, so the header's contents stay valid and the same
  // image passes once checking is off.
  badCrc[11] ^= 1;
  EXPECT_EQ(ScanGeometry(badCrc, info, LoadCheckCrc), ImageBadCrc);
  EXPECT_EQ(ScanGeometry(badCrc, info, 0), ImageOk);
}

struct ErrorCase {
  const char* name;
  Bytes image;
  unsigned flags;
  ImageError result;
};

std::vector<ErrorCase> ErrorCases() {
  const Bytes data = Filled(512, 0xE5);
  // Returns a fresh builder with one open track on each call, so no case sees the records of
  // another.
  auto one = [] {
    ImageBuilder b(1);
    b.track(1, 0, 0);
    return b;
  };
  Bytes full = one().sector(Sector(0, 0, 1), data).end().build();
  Bytes trackCrc = ImageBuilder(1).track(1, 0, 0, 0x00).sector(Sector(0, 0, 1), data).end().build();
  Bytes sectorCrc = full;
  // 12 bytes of image header, 4 of track header, then the sixth byte of the sector header, its
  // CRC.
  sectorCrc[12 + 4 + 5] ^= 0xFF;
  Bytes encoding3 = one().sector(Sector(0, 0, 1), data, Bytes{3, 1, 2}).end().build();
  // Encoding 2 is run-length data; its first record has kind 5, which the decoder refuses.
  Bytes runKind5 = one().sector(Sector(0, 0, 1), data, Bytes{2, 5, 1, 0}).end().build();
  Bytes mismatch = one().sector(Sector(0, 1, 1), data).end().build();
  Bytes cutSector = ImageBuilder(1).track(1, 0, 0).bytes(Bytes{0, 0, 1}).build();
  Bytes cutBlock = full;
  // Keeps the sector header, the two length bytes and 100 bytes of the block. The block must be
  // longer than that, because resize would pad a shorter image with zeros instead of cutting it.
  cutBlock.resize(12 + 4 + 6 + 2 + 100);
  // One byte where the two-byte block length belongs.
  Bytes cutLength = ImageBuilder(1).track(1, 0, 0).sectorRaw(Sector(0, 0, 1), Bytes{1}).build();
  // Cylinder and head numbers count from 0, so 255 would make a count of 256.
  Bytes cylinder255 = ImageBuilder(1).track(0, 255, 0).end().build();
  Bytes head255 = ImageBuilder(1).track(0, 0, 255).end().build();
  Bytes shortHeader = {'T', 'D', 0, 0, 0x15};
  ImageBuilder commentCut(1);
  // The header announces 50 bytes of text and only 10 follow.
  commentCut.comment({0, 50, 80, 0, 1, 0, 0, 0}, Bytes(10, 'x'));
  // 255 heads x 255 cylinders x 255 sectors x 16384 bytes does not fit 32 bits.
  Bytes huge = ImageBuilder(1)
                   .track(254, 254, 254)
                   .sector(Sector(254, 254, 254, 7), Bytes(16384), RepeatBlock(8192, 0, 0))
                   .end()
                   .build();
  // The CRC cases come in pairs, checked and unchecked, to show that nothing else in those images
  // is wrong. The structural errors run with flags 0, so they have to be found without the help of
  // a CRC.
  return {
      {"track_crc", trackCrc, LoadCheckCrc, ImageBadCrc},
      {"track_crc_unchecked", trackCrc, 0, ImageOk},
      {"sector_crc", sectorCrc, LoadCheckCrc, ImageBadCrc},
      {"sector_crc_unchecked", sectorCrc, 0, ImageOk},
      {"encoding_3", encoding3, 0, ImageBadEncoding},
      {"run_kind_5", runKind5, 0, ImageBadRunLength},
      {"sector_head_differs", mismatch, 0, ImageBadSectorHeader},
      {"sector_header_cut", cutSector, 0, ImageBadSectorHeader},
      {"data_block_cut", cutBlock, 0, ImageBadEncoding},
      {"block_length_cut", cutLength, 0, ImageBadEncoding},
      {"cylinder_255", cylinder255, 0, ImageBadSectorHeader},
      {"head_255", head255, 0, ImageBadSectorHeader},
      {"shorter_than_header", shortHeader, 0, ImageBadSignature},
      {"shorter_than_comment", commentCut.build(), 0, ImageBadSignature},
      {"geometry_beyond_32_bits", huge, 0, ImageBadSectorHeader},
  };
}

TEST(ScanImage, Errors) {
  for (const auto& c : ErrorCases()) {
    EXPECT_EQ(Load(c.image, c.flags).result, c.result) << c.name;
  }
}

// The last sector with data sets the slot size to 128, so only the first 128 bytes of the 256-byte
// sector 1 are kept.
TEST(ScanImage, SectorLargerThanTheSlotIsCutToIt) {
  ImageBuilder b(1);
  b.track(2, 0, 0).sector(Sector(0, 0, 1, 1), Filled(256, 1)).sector(Sector(0, 0, 2, 0), Filled(128, 2));
  Loaded l = Load(b.end().build());
  ASSERT_EQ(l.result, ImageOk);
  EXPECT_EQ(l.info.sectorSize, 128);
  Bytes expected = Filled(128, 1);
  expected.insert(expected.end(), 128, 2);
  EXPECT_EQ(l.raw, expected);
}

// Sector numbers start at 1, so 0 has no slot. Placed by number - 1, the 9s of cylinder 1 would
// land one slot early, on the data of cylinder 0; instead cylinder 1 stays zero.
TEST(ScanImage, SectorZeroIsNotPlaced) {
  ImageBuilder b(1);
  b.track(1, 0, 0).sector(Sector(0, 0, 1), Filled(512, 1));
  b.track(1, 1, 0).sector(Sector(1, 0, 0), Filled(512, 9));
  Loaded l = Load(b.end().build());
  ASSERT_EQ(l.result, ImageOk);
  Bytes expected = Filled(512, 1);
  expected.insert(expected.end(), 512, 0);
  EXPECT_EQ(l.raw, expected);
}

}  // namespace
}  // namespace td::test
