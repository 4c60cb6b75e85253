// The geometry and placement passes over plain images built record by record.
#include <gtest/gtest.h>

#include <algorithm>

#include "ImageBuilder.h"
#include "ImageSteps.h"

namespace td::test {
namespace {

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
  EXPECT_EQ(l.info.imageSize, 1474560u);
  EXPECT_EQ(l.info.commentLength, 0);
  EXPECT_EQ(l.raw, MakeRawImage(g));
}

TEST(ScanImage, CommentIsReadAndTracksFollowIt) {
  Bytes text(2000);
  for (size_t i = 0; i < text.size(); ++i) text[i] = uint8_t('a' + i % 26);
  ImageBuilder b(1);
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

// Runs of equal bytes, one after the other: the expected raw image slot by slot.
Bytes Runs(std::initializer_list<std::pair<size_t, uint8_t>> runs) {
  Bytes out;
  for (const auto& [count, value] : runs) out.insert(out.end(), count, value);
  return out;
}

struct GeometryCase {
  const char* name;
  Bytes image;
  uint8_t heads, cylinders, sectors;
  uint16_t sectorSize;
  Bytes raw;  // the whole raw image
};

std::vector<GeometryCase> GeometryCases() {
  std::vector<GeometryCase> cases;
  {
    ImageBuilder b(1);
    b.track(2, 0, 0).sector(Sector(0, 0, 2, 0), Filled(128, 2)).sector(Sector(0, 0, 1, 0), Filled(128, 1));
    b.track(2, 1, 0).sector(Sector(1, 0, 1, 0), Filled(128, 3)).sector(Sector(1, 0, 2, 0), Filled(128, 4));
    cases.push_back({"sectors_in_any_order_land_in_their_slots", b.end().build(), 1, 2, 2, 128,
                     Runs({{128, 1}, {128, 2}, {128, 3}, {128, 4}})});
  }
  {
    ImageBuilder b(1);
    b.comment({0, 0, 80, 0, 1, 0, 0, 0}, {});
    b.track(1, 0, 0).sector(Sector(0, 0, 1), Filled(512, 7));
    cases.push_back({"empty_comment_with_flag_still_skips_its_header", b.end().build(), 1, 1, 1, 512, Filled(512, 7)});
  }
  {
    // Track 0 (4 sectors): sector 1 with data, sector 10 beyond the count (sets the size only), a
    // sector without data (0x10) and one with size code 8. Track 1 head 1 has no sectors at all.
    // Sector 1 (256 bytes) fills the first half of its 512-byte slot; sector 10 is not placed.
    ImageBuilder b(2);
    b.track(4, 0, 0)
        .sector(Sector(0, 0, 1, 1), Filled(256, 1))
        .sector(Sector(0, 0, 10, 2), Filled(512, 2))
        .sector(Sector(0, 0, 2, 1, 0x10), {})
        .sector(Sector(0, 0, 3, 8), {});
    b.track(0, 1, 1);
    cases.push_back(
        {"last_sector_with_data_sets_the_size", b.end().build(), 2, 2, 1, 512, Runs({{256, 1}, {256 + 3 * 512, 0}})});
  }
  {
    // The marked track: its sector before the mark is handled, the track counts for nothing.
    ImageBuilder b(1);
    b.track(2, 0, 0).sector(Sector(0, 0, 1), Filled(512, 1)).sector(Sector(0, 0, 2), Filled(512, 2));
    b.track(3, 5, 0).sector(Sector(5, 0, 3), Filled(512, 3)).sectorRaw(Sector(5, 0, 101), {});
    b.track(2, 9, 0).sector(Sector(9, 0, 1), Filled(512, 9));
    cases.push_back({"end_sector_mark_ends_the_scan", b.build(), 1, 1, 3, 512, Runs({{512, 1}, {512, 2}, {512, 0}})});
  }
  {
    ImageBuilder b(1);
    b.track(1, 0, 0).sector(Sector(0, 0, 1), Filled(512, 1));
    b.track(1, 1, 1).sectorRaw(Sector(1, 1, 101), {});
    cases.push_back({"track_starting_with_end_sector_counts_for_nothing", b.build(), 1, 1, 1, 512, Filled(512, 1)});
  }
  {
    // An overscan track whose one sector says cylinder 39, head 1, sector 100.
    ImageBuilder b(2);
    b.track(1, 0, 0).sector(Sector(0, 0, 1), Filled(512, 1));
    b.track(1, 40, 0).sector(Sector(39, 1, 100), Filled(512, 0xE5));
    cases.push_back(
        {"dummy_sector_with_foreign_id_is_skipped", b.end().build(), 1, 41, 1, 512, Runs({{512, 1}, {40 * 512, 0}})});
  }
  {
    ImageBuilder b(1);
    b.track(1, 0, 0).sector(Sector(0, 0, 1), Filled(512, 1));
    cases.push_back({"no_end_record_ends_at_the_end_of_the_bytes", b.build(), 1, 1, 1, 512, Filled(512, 1)});
    cases.push_back({"cut_track_header_ends_the_scan", b.bytes(Bytes{1, 0}).build(), 1, 1, 1, 512, Filled(512, 1)});
  }
  {
    ImageBuilder b(1);
    b.track(1, 0, 0).sector(Sector(0, 0, 1, 2, 0x20), {});
    cases.push_back({"no_sector_with_data_gives_an_empty_image", b.end().build(), 1, 1, 0, 0, {}});
  }
  {
    ImageBuilder b(1);
    b.track(2, 0, 0).sector(Sector(0, 0, 1, 1), Filled(256, 1)).sector(Sector(0, 0, 2, 0), Filled(128, 2));
    cases.push_back(
        {"sector_larger_than_the_slot_is_cut_to_it", b.end().build(), 1, 1, 2, 128, Runs({{128, 1}, {128, 2}})});
  }
  {
    ImageBuilder b(1);
    b.track(1, 0, 0).sector(Sector(0, 0, 1), Filled(512, 1));
    b.track(1, 1, 0).sector(Sector(1, 0, 0), Filled(512, 9));
    cases.push_back({"sector_zero_is_not_placed", b.end().build(), 1, 2, 1, 512, Runs({{512, 1}, {512, 0}})});
  }
  {
    // A raw block shorter than its sector, after a full sector: the rest of its data is zeros, not
    // what the sector before left.
    ImageBuilder b(1);
    b.track(2, 0, 0)
        .sector(Sector(0, 0, 1, 0), Filled(128, 0xAA))
        .sector(Sector(0, 0, 2, 0), Runs({{10, 7}, {118, 0}}), Runs({{1, 0}, {10, 7}}));
    cases.push_back({"short_block_after_a_full_one_ends_in_zeros", b.end().build(), 1, 1, 2, 128,
                     Runs({{128, 0xAA}, {10, 7}, {118, 0}})});
  }
  return cases;
}

TEST(ScanImage, GeometryAndPlacement) {
  for (const auto& c : GeometryCases()) {
    SCOPED_TRACE(c.name);
    const Loaded l = Load(c.image);
    ASSERT_EQ(l.result, ImageOk);
    EXPECT_EQ(l.info.heads, c.heads);
    EXPECT_EQ(l.info.cylinders, c.cylinders);
    EXPECT_EQ(l.info.sectors, c.sectors);
    EXPECT_EQ(l.info.sectorSize, c.sectorSize);
    EXPECT_EQ(l.info.imageSize, uint32_t{c.heads} * c.cylinders * c.sectors * c.sectorSize);
    EXPECT_EQ(l.raw, c.raw);
  }
}

// Real images end with the end record; a file cut off at a record boundary still loads, and only
// the missing end mark tells it.
TEST(ScanImage, NotesWhetherAnEndMarkEndedTheTracks) {
  ImageBuilder cut(1);
  cut.track(1, 0, 0).sector(Sector(0, 0, 1), Filled(512, 1));
  ImageBuilder endSector(1);
  endSector.track(2, 0, 0).sector(Sector(0, 0, 1), Filled(512, 1)).sectorRaw(Sector(0, 0, 101), {});
  const struct {
    const char* name;
    Bytes image;
    bool seen;
  } cases[] = {
      {"end_record", MakePlainImage({1, 2, 1, 2}), true},
      {"end_sector_mark", endSector.build(), true},
      {"cut_after_a_track", cut.build(), false},
      {"cut_inside_a_track_header", cut.bytes(Bytes{1, 0}).build(), false},
      {"header_only", ImageBuilder(1).build(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded l = Load(c.image);
    ASSERT_EQ(l.result, ImageOk);
    EXPECT_EQ(l.info.endRecordSeen, c.seen);
  }
}

TEST(ScanImage, SignaturesAndHeaderCrc) {
  Bytes image = MakePlainImage({1, 1, 1, 0});
  ImageInfo info;
  Bytes packed = image;
  packed[0] = 't';
  packed[1] = 'd';
  EXPECT_EQ(ScanGeometry(packed, info, LoadCheckCrc), ImagePacked);
  Bytes other = image;
  other[0] = 'X';
  EXPECT_EQ(ScanGeometry(other, info, 0), ImageBadSignature);
  Bytes badCrc = image;
  badCrc[ImageHeaderSize - 1] ^= 1;  // the CRC's high byte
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
  auto one = [] {
    ImageBuilder b(1);
    b.track(1, 0, 0);
    return b;
  };
  Bytes full = one().sector(Sector(0, 0, 1), data).end().build();
  Bytes trackCrc = ImageBuilder(1).track(1, 0, 0, 0x00).sector(Sector(0, 0, 1), data).end().build();
  Bytes sectorCrc = one().sector(Sector(0, 0, 1), data, std::nullopt, SectorCrc(data) ^ 0xFF).end().build();
  Bytes encoding3 = one().sector(Sector(0, 0, 1), data, Bytes{3, 1, 2}).end().build();
  Bytes runKind5 = one().sector(Sector(0, 0, 1), data, Bytes{2, 5, 1, 0}).end().build();
  Bytes cutSector = ImageBuilder(1).track(1, 0, 0).bytes(Bytes{0, 0, 1}).build();
  Bytes cutBlock = full;
  cutBlock.resize(ImageHeaderSize + TrackHeaderSize + SectorHeaderSize + 2 + 100);
  Bytes cutLength = ImageBuilder(1).track(1, 0, 0).sectorRaw(Sector(0, 0, 1), Bytes{1}).build();
  Bytes cylinder255 = ImageBuilder(1).track(0, 255, 0).end().build();
  Bytes shortHeader = {'T', 'D', 0, 0, 0x15};
  ImageBuilder commentCut(1);
  commentCut.comment({0, 50, 80, 0, 1, 0, 0, 0}, Bytes(10, 'x'));
  // One track of `count` 16384-byte sectors: the last with data (all zeros), the others without.
  const auto lastSectorOnly = [](uint8_t count, uint8_t cylinder, uint8_t head) {
    ImageBuilder b(1);
    b.track(count, cylinder, head);
    for (uint8_t number = 1; number < count; ++number) b.sector(Sector(cylinder, head, number, 7, 0x10), {});
    b.sector(Sector(cylinder, head, count, 7), Bytes(16384), RepeatBlock(8192, 0, 0));
    return b.end().build();
  };
  // 255 heads x 255 cylinders x 100 sectors x 16384 bytes does not fit 32 bits, and 32 heads x
  // 128 cylinders x 64 sectors x 16384 bytes is 2^32, one beyond.
  Bytes huge = lastSectorOnly(100, 254, 254);
  Bytes fourGiB = lastSectorOnly(64, 127, 31);
  // A "td" file needs its 12 header bytes to be unwrapped; a plain image of no tracks is one.
  Bytes packedHeader = MakePlainImage({1, 1, 1, 0});
  packedHeader.resize(ImageHeaderSize);
  packedHeader[0] = 't';
  packedHeader[1] = 'd';
  Bytes packedCut(packedHeader.begin(), packedHeader.end() - 1);
  return {
      {"packed_header_alone", packedHeader, LoadCheckCrc, ImageOk},
      {"packed_header_cut", packedCut, LoadCheckCrc, ImageBadSignature},
      {"geometry_of_exactly_4_GiB", fourGiB, 0, ImageBadSectorHeader},
      {"track_crc", trackCrc, LoadCheckCrc, ImageBadCrc},
      {"track_crc_unchecked", trackCrc, 0, ImageOk},
      {"sector_crc", sectorCrc, LoadCheckCrc, ImageBadCrc},
      {"sector_crc_unchecked", sectorCrc, 0, ImageOk},
      {"encoding_3", encoding3, 0, ImageBadEncoding},
      {"run_kind_5", runKind5, 0, ImageBadRunLength},
      {"sector_header_cut", cutSector, 0, ImageTruncated},
      {"data_block_cut", cutBlock, 0, ImageTruncated},
      {"block_length_cut", cutLength, 0, ImageTruncated},
      {"cylinder_255", cylinder255, 0, ImageBadSectorHeader},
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

}  // namespace
}  // namespace td::test
