// Writing an image's records as an ImageDisk file: the exact bytes of the header, the comment and
// the track records, what became of each sector, and every odd disk and corpus image read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "Corpus.h"
#include "ImageDisk.h"
#include "ImdCheck.h"
#include "LzhufEncoder.h"
#include "OddDisks.h"
#include "TestFiles.h"

namespace td::test {
namespace {

constexpr ImdStamp Stamp{1993, 6, 15, 12, 34, 56};
const Bytes HeaderLine = Text("IMD 1.18: 15/06/1993 12:34:56\r\n");

ImdImage Written(const Bytes& image, const ImdStamp& stamp = Stamp) {
  ImdImage imd;
  EXPECT_EQ(WriteImageDisk(image, stamp, LoadCheckCrc, imd), ImageOk);
  EXPECT_EQ(imd.limit, ImdLimit::None);
  return imd;
}

// The track records: what follows the header line and the comment's end byte.
Bytes TrackBytes(const ImdImage& imd) {
  const auto end = std::find(imd.bytes.begin(), imd.bytes.end(), uint8_t{0x1A});
  return end == imd.bytes.end() ? Bytes{} : Bytes(end + 1, imd.bytes.end());
}

Bytes Counting(size_t size) {
  Bytes data(size);
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i);
  return data;
}

TEST(ImageDisk, TheHeaderLineAndTheComment) {
  struct Case {
    const char* name;
    std::optional<Bytes> comment;
    Bytes written;
  };
  const Case cases[] = {
      {"no comment block", std::nullopt, {}},
      {"an empty comment block", Bytes{}, {}},
      {"lines joined with CR LF, trailing zeros dropped",
       Concat({Text("Work disk"), {0}, Text("\x8F\xE0\xA8"), {0, 0}}), Concat({Text("Work disk\r\n\x8F\xE0\xA8")})},
      {"an empty line kept, the end byte written as ?",
       Concat({Text("a"),
               {0, 0},
               Text("b\x1A"
                    "c")}),
       Text("a\r\n\r\nb?c")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageBuilder b(1);
    if (c.comment) b.comment({0, static_cast<uint16_t>(c.comment->size()), 93, 5, 15, 12, 34, 56}, *c.comment);
    const ImdImage imd = Written(b.track(0, 0, 0).end().build());
    EXPECT_EQ(imd.bytes, Concat({HeaderLine, c.written, {0x1A}, {5, 0, 0, 0, 0}}));
  }
  const Bytes image = ImageBuilder(1).end().build();
  EXPECT_EQ(Written(image, {2027, 1, 2, 3, 4, 5}).bytes, Concat({Text("IMD 1.18: 02/01/2027 03:04:05\r\n"), {0x1A}}));
}

// One track record of each kind, byte for byte: the mode, cylinder, head with its map flags, the
// sector count, size code, numbering map, maps and size table, then one data record per sector.
TEST(ImageDisk, TrackRecordsByteForByte) {
  struct Case {
    const char* name;
    std::function<void(ImageBuilder&)> build;
    Bytes written;
  };
  const Bytes counting = Counting(128);
  const Case cases[] = {
      {"normal and one-value data",
       [&](ImageBuilder& b) {
         b.track(2, 0, 0).sector({0, 0, 1, 0, 0, 0}, counting).sector({0, 0, 2, 0, 0, 0}, Bytes(128, 0xE5));
       },
       Concat({{5, 0, 0, 2, 0, 1, 2, 1}, counting, {2, 0xE5}})},
      {"deleted, CRC error, both, each normal and one-value; no data",
       [&](ImageBuilder& b) {
         b.track(7, 3, 1);
         const uint8_t flags[] = {0x04, 0x02, 0x06};
         for (uint8_t i = 0; i < 3; ++i) {
           b.sector({3, 1, static_cast<uint8_t>(2 * i + 1), 0, flags[i], 0}, counting);
           b.sector({3, 1, static_cast<uint8_t>(2 * i + 2), 0, flags[i], 0}, Bytes(128, i));
         }
         b.sector({3, 1, 7, 0, 0x10, 0}, {});
       },
       Concat(
           {{5, 3, 1, 7, 0, 1, 2, 3, 4, 5, 6, 7, 3}, counting, {4, 0, 5}, counting, {6, 1, 7}, counting, {8, 2, 0}})},
      {"cylinder and head IDs of their own: both maps",
       [&](ImageBuilder& b) {
         b.track(2, 4, 1).sector({5, 1, 1, 0, 0, 0}, Bytes(128, 1)).sector({4, 0, 2, 0, 0, 0}, Bytes(128, 2));
       },
       {5, 4, 0xC1, 2, 0, 1, 2, 5, 4, 1, 0, 2, 1, 2, 2}},
      {"head IDs alone",
       [&](ImageBuilder& b) {
         b.track(1, 4, 1).sector({4, 0, 9, 0, 0, 0}, Bytes(128, 1));
       },
       {5, 4, 0x41, 1, 0, 9, 0, 2, 1}},
      {"mixed sizes: a table of 16-bit sizes",
       [&](ImageBuilder& b) {
         b.track(3, 0, 0).sector({0, 0, 1, 1, 0, 0}, Bytes(256, 1)).sector({0, 0, 2, 0, 0, 0}, counting);
         b.sector({0, 0, 3, 2, 0x20, 0}, {});
       },
       Concat({{5, 0, 0, 3, 0xFF, 1, 2, 3, 0x00, 0x01, 0x80, 0x00, 0x00, 0x02, 2, 1, 1}, counting, {0}})},
      {"16384 bytes and a size code without data: a table",
       [&](ImageBuilder& b) {
         b.track(2, 0, 0).sector({0, 0, 1, 7, 0, 0}, Bytes(16384, 7)).sector({0, 0, 2, 9, 0, 0}, {});
       },
       {5, 0, 0, 2, 0xFF, 1, 2, 0x00, 0x40, 0x00, 0x00, 2, 7, 0}},
      {"8192 bytes: a size code",
       [&](ImageBuilder& b) {
         b.track(1, 0, 0).sector({0, 0, 1, 6, 0, 0}, Bytes(8192, 6));
       },
       {5, 0, 0, 1, 6, 1, 2, 6}},
      {"an FM track, an empty track, a track of TeleDisk's own sectors alone",
       [&](ImageBuilder& b) {
         b.track(1, 0, 0x80).sector({0, 0, 1, 0, 0, 0}, Bytes(128, 1));
         b.track(0, 1, 0);
         b.track(1, 2, 0).sector({2, 0, 1, 2, 0x40, 0}, Bytes(512, 0xE5));
       },
       {2, 0, 0, 1, 0, 1, 2, 1, 5, 1, 0, 0, 0, 5, 2, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageBuilder b(2);
    c.build(b);
    EXPECT_EQ(TrackBytes(Written(b.end().build())), c.written);
  }
}

TEST(ImageDisk, TheModeOfEachDataRateInFmAndMfm) {
  // The header's data rate (bits 0-1, bit 7 for an FM disk) and the track's FM mark.
  struct Case {
    uint8_t dataRate;
    uint8_t head;
    uint8_t mode;
  };
  const Case cases[] = {{0, 0, 5},    {1, 0, 4},    {2, 0, 3},    {3, 0, 5},    {0, 0x80, 2},   {1, 0x80, 1},
                        {2, 0x80, 0}, {3, 0x80, 2}, {0x80, 0, 2}, {0x82, 0, 0}, {0x81, 0x80, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "data rate " << int{c.dataRate} << ", head " << int{c.head});
    const Bytes image = ImageBuilder(1).dataRate(c.dataRate).track(0, 0, c.head).end().build();
    EXPECT_EQ(TrackBytes(Written(image)), (Bytes{c.mode, 0, 0, 0, 0}));
  }
}

// A track recorded twice is one track record: the first record's mode, its sectors, then the new
// ones; a copy of a sector with the same data is dropped quietly, one with other data is counted.
TEST(ImageDisk, ATrackRecordedTwiceIsMergedIntoItsFirstRecord) {
  ImageBuilder b(2);
  b.track(3, 0, 0)
      .sector({0, 0, 1, 0, 0, 0}, Bytes(128, 1))
      .sector({0, 0, 2, 0, 0, 0}, Bytes(128, 2))
      .sector({0, 0, 2, 0, 0, 0}, Bytes(128, 9));  // within the record: other data
  b.track(1, 0, 1).sector({0, 1, 1, 0, 0, 0}, Bytes(128, 3));
  b.track(4, 0, 0x80)
      .sector({0, 0, 1, 0, 0, 0}, Bytes(128, 1))     // the same record again
      .sector({0, 0, 1, 0, 0x02, 0}, Bytes(128, 1))  // the same data with another mark
      .sector({0, 0, 4, 0, 0, 0}, Bytes(128, 4))     // new
      .sector({0, 1, 1, 0, 0, 0}, Bytes(128, 5));    // another head ID: another sector
  const ImdImage imd = Written(b.end().build());
  EXPECT_EQ(TrackBytes(imd), (Bytes{5, 0, 0x40, 4, 0, 1, 2, 4, 1, 0, 0, 0, 1, 2, 1, 2, 2, 2, 4, 2, 5,  // 0.0
                                    5, 0, 1,    1, 0, 1, 2, 3}));                                      // 0.1
  const size_t tracks = HeaderLine.size() + 1;
  const std::optional<size_t> at[] = {tracks + 13, tracks + 15, tracks + 17, tracks + 19, tracks + 27};
  ASSERT_EQ(imd.listing.tracks.size(), 3u);
  const auto& first = imd.listing.tracks[0].sectors;
  const auto& second = imd.listing.tracks[2].sectors;
  ASSERT_EQ(first.size(), 3u);
  ASSERT_EQ(second.size(), 4u);
  EXPECT_EQ(first[0].offset, at[0]);
  EXPECT_EQ(first[1].offset, at[1]);
  EXPECT_EQ(first[2].offset, std::nullopt);
  EXPECT_EQ(first[2].reason, SectorLoss::Repeated);
  EXPECT_EQ(imd.listing.tracks[1].sectors[0].offset, at[4]);
  EXPECT_EQ(second[0].offset, at[0]);
  EXPECT_EQ(second[0].reason, SectorLoss::None);
  EXPECT_EQ(second[1].reason, SectorLoss::Repeated);
  EXPECT_EQ(second[2].offset, at[2]);
  EXPECT_EQ(second[3].offset, at[3]);
  EXPECT_EQ(imd.counts, (ImdCounts{.tracks = 2, .sectors = 8, .written = 5, .sameCopies = 1, .repeated = 2}));
  EXPECT_TRUE(imd.counts.Warns());
}

TEST(ImageDisk, TeleDisksOwnSectorsAreNotWrittenAndSector101EndsItsTrack) {
  ImageBuilder b(1);
  b.track(3, 0, 0)
      .sector({0, 0, 1, 0, 0x40, 0}, Bytes(128, 0xE5))
      .sector({0, 0, 2, 0, 0, 0}, Bytes(128, 2))
      .sectorRaw({0, 0, EndSectorNumber, 0, 0, 0}, {});
  b.track(1, 1, 0).sector({1, 0, 1, 0, 0, 0}, Bytes(128, 3));  // after the end
  const ImdImage imd = Written(b.build());
  EXPECT_EQ(TrackBytes(imd), (Bytes{5, 0, 0, 1, 0, 2, 2, 2}));
  EXPECT_TRUE(imd.endMark);
  ASSERT_EQ(imd.listing.tracks.size(), 1u);
  EXPECT_EQ(imd.listing.tracks[0].sectors[0].reason, SectorLoss::MadeUp);
  EXPECT_EQ(imd.listing.tracks[0].sectors[0].offset, std::nullopt);
  EXPECT_EQ(imd.counts, (ImdCounts{.tracks = 1, .sectors = 2, .written = 1, .madeUp = 1}));
  EXPECT_FALSE(imd.counts.Warns());
}

// A side above 63 has no room in a head byte; a physical track merged from its records holds at
// most 255 sectors. Either leaves the file unwritten, and names the track.
TEST(ImageDisk, WhatAnImdFileCannotHold) {
  ImageBuilder sides(2);
  sides.track(1, 0, 63).sector({0, 63, 1, 0, 0, 0}, Bytes(128, 1));
  sides.track(1, 0, 64 | FmTrackFlag).sector({0, 64, 1, 0, 0, 0}, Bytes(128, 1));
  // Sector numbers from 0 up, leaving out 101, which would end the image.
  const auto number = [](int s) { return static_cast<uint8_t>(s < EndSectorNumber ? s : s + 1); };
  ImageBuilder sectors(1);
  for (int record = 0; record < 2; ++record) {
    sectors.track(128, 2, 0);
    for (int s = 0; s < 128; ++s) sectors.sector({static_cast<uint8_t>(record), 0, number(s), 0, 0x10, 0}, {});
  }
  struct Case {
    const char* name;
    Bytes image;
    ImdLimit limit;
    TrackHeader track;
  };
  const Case cases[] = {{"side 64", sides.end().build(), ImdLimit::Side, {1, 0, 64 | FmTrackFlag, 0}},
                        {"256 sectors", sectors.end().build(), ImdLimit::Sectors, {128, 2, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImdImage imd;
    ASSERT_EQ(WriteImageDisk(c.image, Stamp, LoadCheckCrc, imd), ImageOk);
    EXPECT_EQ(imd.limit, c.limit);
    EXPECT_EQ(imd.limitTrack.cylinder, c.track.cylinder);
    EXPECT_EQ(imd.limitTrack.head, c.track.head);
    EXPECT_TRUE(imd.bytes.empty());
  }
  ImageBuilder fits(1);
  fits.track(255 - 1, 2, 63);
  for (int s = 0; s < 254; ++s) fits.sector({2, 63, number(s), 0, 0x10, 0}, {});
  fits.track(2, 2, 63).sector({2, 63, 255, 0, 0x10, 0}, {}).sector({2, 63, 0, 0, 0x10, 0}, {});
  const ImdImage imd = Written(fits.end().build());
  EXPECT_EQ(Slice(TrackBytes(imd), 0, 5), (Bytes{5, 2, 63, 255, 0}));
}

// Every data block that is written is checked, also one that no raw slot would take.
TEST(ImageDisk, AWrittenSectorWithAWrongCrcFailsTheWalk) {
  ImageBuilder b(1);
  b.track(2, 0, 0).sector({0, 0, 1, 0, 0, 0}, Bytes(128, 1)).sector({0, 0, 50, 0, 0, 0}, Bytes(128, 2), {}, 0x00);
  const Bytes image = b.end().build();
  ImageInfo info;
  Bytes raw;
  ASSERT_EQ(LoadImageBytes(image, info, raw, LoadCheckCrc), ImageOk);
  ImdImage imd;
  EXPECT_EQ(WriteImageDisk(image, Stamp, LoadCheckCrc, imd), ImageBadCrc);
  EXPECT_EQ(WriteImageDisk(image, Stamp, 0, imd), ImageOk);
}

// A salvage stops at the first damaged or cut record: the track being read keeps the sectors read
// of it, its record counting those; a damaged sector's data is not used, nor anything after it.
TEST(ImageDisk, ASalvageKeepsTheRecordsBeforeTheFault) {
  ImageBuilder b(1);
  b.track(3, 0, 0).sector({0, 0, 1, 0, 0, 0}, Counting(128));
  const Bytes cutAt = b.build();  // the second sector starts here
  b.sector({0, 0, 2, 0, 0, 0}, Bytes(128, 2), {}, 0x00).sector({0, 0, 3, 0, 0, 0}, Bytes(128, 3));
  const Bytes damaged = b.track(1, 1, 0).sector({1, 0, 1, 0, 0, 0}, Bytes(128, 4)).end().build();
  const Bytes oneSector = Concat({{5, 0, 0, 1, 0, 1, 1}, Counting(128)});
  const struct {
    const char* name;
    Bytes image;
    ImageError error;
    uint32_t missing;
  } cases[] = {
      {"a sector's CRC", damaged, ImageBadCrc, 1},
      {"a cut data block", Slice(damaged, 0, cutAt.size() + 40), ImageTruncated, 1},
      {"a cut sector header", Slice(damaged, 0, cutAt.size() + 3), ImageTruncated, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImdImage imd;
    EXPECT_EQ(WriteImageDisk(c.image, Stamp, LoadCheckCrc, imd), c.error);
    ASSERT_EQ(WriteImageDisk(c.image, Stamp, LoadCheckCrc | LoadSalvage, imd), ImageOk);
    EXPECT_TRUE(imd.salvaged);
    EXPECT_EQ(imd.fault, (RecordFault{c.error, cutAt.size()}));
    EXPECT_EQ(TrackBytes(imd), oneSector);
    EXPECT_EQ(imd.counts, (ImdCounts{.tracks = 1, .sectors = 1, .written = 1, .missing = c.missing}));
    ASSERT_EQ(imd.listing.tracks.size(), 1u);
    ASSERT_EQ(imd.listing.tracks[0].sectors.size(), 1 + c.missing);
    if (c.missing != 0) {
      EXPECT_EQ(imd.listing.tracks[0].sectors[1].reason, SectorLoss::Missing);
      EXPECT_EQ(imd.listing.tracks[0].sectors[1].offset, std::nullopt);
    }
  }
}

// A load hands out the plain image it walked, for a writer of another format.
TEST(ImageDisk, ALoadHandsOutThePlainImage) {
  const Bytes plain = HpDisk();
  for (const Bytes& file : {plain, MakePackedImage(plain)}) {
    ImageInfo info;
    Bytes raw, walked;
    LoadOptions options;
    options.plainImage = &walked;
    ASSERT_EQ(LoadImageBytes(file, info, raw, LoadCheckCrc, options), ImageOk);
    EXPECT_TRUE(walked == plain);
  }
}

// Each written sector is in the file with its ID, size, data and mark; every other one is listed
// as made-up or repeated.
void ExpectReadsBack(const Bytes& plain, const ImdImage& imd) {
  EXPECT_EQ(ImdMismatch(plain, imd.listing, imd.bytes), "");
  const ImdCounts& c = imd.counts;
  EXPECT_EQ(c.written + c.sameCopies + c.repeated + c.madeUp, c.sectors);
  EXPECT_EQ(ReadImd(imd.bytes).Sectors(), c.written);
  EXPECT_EQ(ReadImd(imd.bytes).tracks.size(), c.tracks);
}

TEST(ImageDisk, EveryOddDiskReadsBackSectorBySector) {
  for (const OddDisk& disk : OddDisks()) {
    SCOPED_TRACE(disk.name);
    ExpectReadsBack(disk.image, Written(disk.image));
  }
}

// Nothing of the HP-85 disk is lost: only its one sector read with a CRC error is warned about,
// and each side keeps its own layout.
TEST(ImageDisk, TheHp85DiskKeepsBothLayouts) {
  const ImdImage imd = Written(HpDisk());
  EXPECT_EQ(imd.counts, (ImdCounts{.tracks = 162, .sectors = 2074, .written = 2074, .crcError = 1}));
  const ImdFile file = ReadImd(imd.bytes);
  ASSERT_EQ(file.tracks.size(), 162u);
  EXPECT_EQ(file.tracks[0].sizeCode, 0xFF);
  EXPECT_EQ(file.tracks[0].sectors.size(), 17u);
  EXPECT_EQ(file.tracks[1].sizeCode, 2);
  EXPECT_EQ(file.tracks[1].sectors.size(), 9u);
  EXPECT_EQ(file.tracks[6].sectors[16].type, 6);  // cylinder 3's sector 17, one value
}

class ImageDiskCorpus : public ::testing::TestWithParam<const char*> {};

TEST_P(ImageDiskCorpus, ReadsBackSectorBySector) {
  TD_CORPUS_OR_SKIP(path, GetParam());
  ImageInfo info;
  Bytes raw, plain;
  LoadOptions options;
  options.plainImage = &plain;
  ASSERT_EQ(LoadImageBytes(ReadFile(path), info, raw, LoadCheckCrc, options), ImageOk);
  const ImdImage imd = Written(plain);
  ExpectReadsBack(plain, imd);
  EXPECT_FALSE(imd.counts.Warns());
}

INSTANTIATE_TEST_SUITE_P(Images, ImageDiskCorpus,
                         ::testing::Values("adv/Transylvania.td0", "adv/sector_test_360k.td0", "adv/fd144.td0",
                                           "plain/td105.td0", "plain/td215.td0", "adv/td215.td0", "old/td105.td0"));

}  // namespace
}  // namespace td::test
