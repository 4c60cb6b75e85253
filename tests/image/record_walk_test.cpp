// The walk over an image's records, what it hands out and where it stops, and what the placement
// pass counts and lists of them.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <random>

#include "ImageBuilder.h"
#include "RecordLog.h"

namespace td {

// How a failing comparison shows the counts.
void PrintTo(const SectorCounts& c, std::ostream* out) {
  *out << "tracks " << c.tracks << " sectors " << c.sectors << " placed " << c.placed << " numberedOutside "
       << c.numberedOutside << " outsideGeometry " << c.outsideGeometry << " repeated " << c.repeated << " otherSize "
       << c.otherSize << " noData " << c.noData << " madeUp " << c.madeUp << " crcError " << c.crcError << " deleted "
       << c.deleted;
}

}  // namespace td

namespace td::test {
namespace {

Bytes Filled(size_t size, uint8_t value) { return Bytes(size, value); }

TEST(WalkRecords, HandsOutEveryRecordInFileOrder) {
  ImageBuilder b(1);
  b.comment({0, 3, 90, 0, 1, 0, 0, 0}, Bytes{'a', 0, 'b'});
  b.track(3, 0, 0)
      .sector({0, 0, 1, 0, 0, 0}, Filled(128, 7), RepeatBlock(64, 7, 7))
      .sector({0, 0, 2, 2, 0x10, 0}, {})
      .sector({0, 0, 9, 0, 0, 0}, Filled(128, 9));
  b.track(0, 1, 0);
  const Bytes image = b.end().build();

  const RecordLog log = LogRecords(image);
  ASSERT_EQ(log.result, ImageOk);
  EXPECT_EQ(log.header->stepping, StepComment);
  EXPECT_EQ(log.comment->length, 3);
  EXPECT_EQ(log.commentText, (Bytes{'a', 0, 'b'}));
  EXPECT_EQ(log.endMark, true);
  ASSERT_EQ(log.tracks.size(), 2u);

  const LoggedTrack& first = log.tracks[0];
  EXPECT_EQ(first.record.offset, 25u);  // after the header, the comment block and its 3 bytes
  EXPECT_TRUE(first.readToItsEnd);
  ASSERT_EQ(first.sectors.size(), 3u);
  const LoggedSector& repeat = first.sectors[0];
  EXPECT_EQ(repeat.record.offset, 29u);
  EXPECT_TRUE(repeat.record.hasData);
  EXPECT_EQ(Bytes(repeat.record.block.begin(), repeat.record.block.end()), RepeatBlock(64, 7, 7));
  EXPECT_EQ(repeat.data, Filled(128, 7));
  const LoggedSector& noData = first.sectors[1];
  EXPECT_EQ(noData.record.offset, 29u + 6 + 2 + 5);
  EXPECT_FALSE(noData.record.hasData);
  EXPECT_TRUE(noData.data.empty());
  // Numbered above its track's count: not decoded, but its data is handed on when asked for.
  EXPECT_EQ(first.sectors[2].record.header.sectorNumber, 9);
  EXPECT_EQ(first.sectors[2].data, Filled(128, 9));

  EXPECT_EQ(log.tracks[1].record.header.cylinder, 1);
  EXPECT_EQ(log.tracks[1].record.offset, 29u + 13 + 6 + 6 + 2 + 129);
  EXPECT_TRUE(log.tracks[1].sectors.empty());
  EXPECT_TRUE(log.tracks[1].readToItsEnd);
}

// The walk stops at the first wrong record: the visitor has seen what came before it and nothing
// after it. A block is decoded, and so can be wrong, only when its data is asked for.
TEST(WalkRecords, StopsAtTheFirstWrongRecord) {
  ImageBuilder b(1);
  b.track(2, 0, 0).sector({0, 0, 1, 0, 0, 0}, Filled(128, 1)).sector({0, 0, 2, 0, 0, 0}, Filled(128, 2), Bytes{3});
  b.track(1, 1, 0).sector({1, 0, 1, 0, 0, 0}, Filled(128, 3), std::nullopt, 0x55);
  b.track(1, 2, 0, 0x00).sector({2, 0, 1, 0, 0, 0}, Filled(128, 4));
  const Bytes image = b.end().build();

  const RecordLog decoded = LogRecords(image);
  EXPECT_EQ(decoded.result, ImageBadEncoding);
  ASSERT_EQ(decoded.tracks.size(), 1u);
  EXPECT_EQ(decoded.tracks[0].sectors.size(), 1u);
  EXPECT_FALSE(decoded.tracks[0].readToItsEnd);
  EXPECT_FALSE(decoded.endMark);

  const RecordLog headers = LogRecords(image, LoadCheckCrc, false);
  EXPECT_EQ(headers.result, ImageBadCrc);  // the third track's header: no sector data is checked
  ASSERT_EQ(headers.tracks.size(), 2u);
  EXPECT_TRUE(headers.tracks[1].readToItsEnd);

  const RecordLog unchecked = LogRecords(image, 0, false);
  EXPECT_EQ(unchecked.result, ImageOk);
  EXPECT_EQ(unchecked.tracks.size(), 3u);
}

// A sector numbered 101 ends the walk inside its track: that track is not read to its end.
TEST(WalkRecords, ASectorNumbered101EndsTheWalk) {
  ImageBuilder b(1);
  b.track(3, 0, 0).sector({0, 0, 1, 0, 0, 0}, Filled(128, 1)).sectorRaw({0, 0, 101, 0, 0, 0}, {});
  b.track(1, 1, 0).sector({1, 0, 1, 0, 0, 0}, Filled(128, 2));
  const Bytes image = b.build();
  const RecordLog log = LogRecords(image);
  ASSERT_EQ(log.result, ImageOk);
  EXPECT_EQ(log.endMark, true);
  ASSERT_EQ(log.tracks.size(), 1u);
  EXPECT_EQ(log.tracks[0].sectors.size(), 1u);
  EXPECT_FALSE(log.tracks[0].readToItsEnd);
}

// A block that repeats the last one's bytes gives the same data without being decoded again, for
// a sector of the same size only, and its sector's own CRC is checked; a stored block longer than
// its sector gives the sector's first bytes, a shorter one zeros after its own.
TEST(WalkRecords, ABlockLikeTheLastOneIsTheDataOfItsOwnSector) {
  const Bytes sevens = Filled(128, 7);
  const Bytes repeat = RepeatBlock(64, 7, 7);
  const Bytes ones = Filled(128, 1);
  const auto badCrc = static_cast<uint8_t>(SectorCrc(sevens) ^ 1);
  struct Case {
    const char* name;
    std::function<void(ImageBuilder&)> track;
    ImageError result;
    std::vector<Bytes> data;  // of each sector handed out
  };
  const Case cases[] = {
      {"one block for sectors of one size",
       [&](ImageBuilder& b) {
         b.track(3, 0, 0)
             .sector({0, 0, 1, 0, 0, 0}, sevens, repeat)
             .sector({0, 0, 2, 0, 0, 0}, sevens, repeat)
             .sector({0, 0, 3, 0, 0, 0}, sevens, repeat);
       },
       ImageOk,
       {sevens, sevens, sevens}},
      {"one block for a larger sector",
       [&](ImageBuilder& b) {
         b.track(2, 0, 0)
             .sector({0, 0, 1, 0, 0, 0}, sevens, repeat)
             .sector({0, 0, 2, 1, 0, 0}, Concat({sevens, Bytes(128, 0)}), repeat);
       },
       ImageOk,
       {sevens, Concat({sevens, Bytes(128, 0)})}},
      {"one block under a wrong CRC",
       [&](ImageBuilder& b) {
         b.track(2, 0, 0).sector({0, 0, 1, 0, 0, 0}, sevens, repeat).sector({0, 0, 2, 0, 0, 0}, sevens, repeat, badCrc);
       },
       ImageBadCrc,
       {sevens}},
      {"one block again after another",
       [&](ImageBuilder& b) {
         b.track(3, 0, 0)
             .sector({0, 0, 1, 0, 0, 0}, sevens, repeat)
             .sector({0, 0, 2, 0, 0, 0}, ones)
             .sector({0, 0, 3, 0, 0, 0}, sevens, repeat);
       },
       ImageOk,
       {sevens, ones, sevens}},
      {"stored blocks longer and shorter than their sectors",
       [&](ImageBuilder& b) {
         b.track(3, 0, 0)
             .sector({0, 0, 1, 0, 0, 0}, ones, Concat({Bytes{0}, ones, Bytes{9, 9}}))
             .sector({0, 0, 2, 0, 0, 0}, Concat({Bytes{2, 2}, Bytes(126, 0)}), Bytes{0, 2, 2})
             .sector({0, 0, 3, 0, 0, 0}, ones, Concat({Bytes{0}, ones}));
       },
       ImageOk,
       {ones, Concat({Bytes{2, 2}, Bytes(126, 0)}), ones}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageBuilder b(1);
    c.track(b);
    const Bytes image = b.end().build();
    const RecordLog log = LogRecords(image);
    EXPECT_EQ(log.result, c.result);
    ASSERT_EQ(log.tracks.size(), 1u);
    ASSERT_EQ(log.tracks[0].sectors.size(), c.data.size());
    for (size_t i = 0; i < c.data.size(); ++i) EXPECT_EQ(log.tracks[0].sectors[i].data, c.data[i]) << "sector " << i;
  }
}

struct CountCase {
  const char* name;
  std::function<void(ImageBuilder&)> tracks;
  SectorCounts counts;
  std::optional<Bytes> raw = std::nullopt;  // the raw image, where the case is about its bytes
};

Bytes Sector(uint8_t sizeCode, uint8_t fill) { return Bytes(size_t{128} << sizeCode, fill); }

TEST(PlacementPass, CountsEveryRecordByWhatBecameOfIt) {
  const CountCase cases[] = {
      // Another track has no sector 0, so the slots run from sector 1.
      {"a sector numbered 0",
       [](ImageBuilder& image) {
         image.track(2, 0, 0).sector({0, 0, 1, 0, 0, 0}, Sector(0, 1)).sector({0, 0, 0, 0, 0, 0}, Sector(0, 2));
         image.track(1, 1, 0).sector({1, 0, 1, 0, 0, 0}, Sector(0, 3));
       },
       {.tracks = 2, .sectors = 3, .placed = 2, .numberedOutside = 1}},
      {"a sector numbered above its track's count",
       [](ImageBuilder& image) {
         image.track(2, 0, 0).sector({0, 0, 1, 0, 0, 0}, Sector(0, 1)).sector({0, 0, 5, 0, 0, 0}, Sector(0, 2));
       },
       {.tracks = 1, .sectors = 2, .placed = 1, .numberedOutside = 1}},
      {"a track cut off by the end mark lies outside the geometry",
       [](ImageBuilder& image) {
         image.track(1, 0, 0).sector({0, 0, 1, 0, 0, 0}, Sector(0, 1));
         image.track(2, 3, 0).sector({3, 0, 1, 0, 0, 0}, Sector(0, 2)).sector({3, 0, 101, 0, 0, 0}, {});
       },
       {.tracks = 2, .sectors = 2, .placed = 1, .outsideGeometry = 1}},
      {"sectors larger and smaller than the image's sector size",
       [](ImageBuilder& image) {
         image.track(3, 0, 0)
             .sector({0, 0, 1, 1, 0, 0}, Sector(1, 1))
             .sector({0, 0, 2, 2, 0, 0}, Sector(2, 2))
             .sector({0, 0, 3, 1, 0, 0}, Sector(1, 3));
       },
       {.tracks = 1, .sectors = 3, .placed = 3, .otherSize = 1}},
      {"several kinds",
       [](ImageBuilder& image) {
         image.track(4, 0, 0)
             .sector({0, 0, 1, 1, 0, 0}, Sector(1, 1))
             .sector({0, 0, 0, 1, 0, 0}, Sector(1, 2))
             .sector({0, 0, 2, 0, 0, 0}, Sector(0, 3))
             .sector({0, 0, 3, 1, 0, 0}, Sector(1, 4));
         image.track(2, 0, 1).sector({0, 1, 9, 1, 0, 0}, Sector(1, 5)).sector({0, 1, 1, 1, 0, 0}, Sector(1, 6));
         image.track(2, 5, 0).sector({5, 0, 1, 1, 0, 0}, Sector(1, 7)).sector({5, 0, 101, 0, 0, 0}, {});
       },
       {.tracks = 3, .sectors = 7, .placed = 4, .numberedOutside = 2, .outsideGeometry = 1, .otherSize = 1}},
      // TeleDisk's dummy sectors carry data without an ID field; sectors without data hold nothing.
      {"dummy sectors and sectors without data",
       [](ImageBuilder& image) {
         image.track(3, 0, 0)
             .sector({0, 0, 2, 1, 0x40, 0}, Sector(1, 3))
             .sector({7, 7, 9, 0, 0x40, 0}, Sector(0, 2))
             .sector({0, 0, 1, 0, 0, 0}, Sector(0, 1));
         image.track(3, 0, 1)
             .sector({0, 1, 0, 0, 0x40, 0}, Sector(0, 4))
             .sector({0, 1, 0, 0, 0x10, 0}, {})
             .sector({0, 1, 7, 0, 0x20, 0}, {});
       },
       {.tracks = 2, .sectors = 6, .placed = 2, .noData = 2, .madeUp = 3}},
      // The first copy of a number lands; a later one is lost only when its data differs.
      {"repeated sectors",
       [](ImageBuilder& image) {
         image.track(4, 0, 0)
             .sector({0, 0, 1, 0, 0, 0}, Sector(0, 1))
             .sector({0, 0, 2, 0, 0, 0}, Sector(0, 2))
             .sector({0, 0, 1, 0, 0, 0}, Sector(0, 1))
             .sector({0, 0, 2, 0, 0, 0}, Sector(0, 9));
         image.track(1, 0, 1).sector({0, 1, 1, 0, 0, 0}, Sector(0, 5));
       },
       {.tracks = 2, .sectors = 5, .placed = 3, .repeated = 1}},
      // What counts is the physical track (cylinder, side), not the record that holds it.
      {"two records of one track, with other data",
       [](ImageBuilder& image) {
         image.track(1, 0, 0).sector({0, 0, 1, 2, 0, 0}, Sector(2, 'A'));
         image.track(1, 0, 0).sector({0, 0, 1, 2, 0, 0}, Sector(2, 'B'));
       },
       {.tracks = 2, .sectors = 2, .placed = 1, .repeated = 1},
       Sector(2, 'A')},
      {"two records of one track, the second holding more",
       [](ImageBuilder& image) {
         image.track(1, 0, 0).sector({0, 0, 1, 0, 0, 0}, Sector(0, 1));
         image.track(2, 0, 0).sector({0, 0, 1, 0, 0, 0}, Sector(0, 1)).sector({0, 0, 2, 0, 0, 0}, Sector(0, 2));
       },
       {.tracks = 2, .sectors = 3, .placed = 2},
       Concat({Sector(0, 1), Sector(0, 2)})},
      // A read error counts where its data lands; a deleted-data mark wherever it stands.
      {"read errors and deleted-data marks",
       [](ImageBuilder& image) {
         image.track(3, 0, 0)
             .sector({0, 0, 1, 0, 0x02, 0}, Sector(0, 1))
             .sector({0, 0, 2, 0, 0x04, 0}, Sector(0, 2))
             .sector({0, 0, 9, 0, 0x06, 0}, Sector(0, 3));
       },
       {.tracks = 1, .sectors = 3, .placed = 2, .numberedOutside = 1, .crcError = 1, .deleted = 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImageBuilder image(1);
    c.tracks(image);
    ImageInfo info;
    Bytes raw;
    ASSERT_EQ(LoadImageBytes(image.end().build(), info, raw, LoadCheckCrc), ImageOk);
    EXPECT_EQ(info.counts, c.counts);
    EXPECT_LE(info.counts.placed, uint32_t{info.heads} * info.cylinders * info.sectors);
    if (c.raw) {
      EXPECT_EQ(raw, *c.raw);
    }
  }
}

// The listing of a load names, for every record in file order, where its data lies and why it
// does not land as it is; of a repeated number the first copy is in the raw image.
TEST(PlacementPass, ListsWhereEverySectorLandsAndWhy) {
  ImageBuilder b(1);
  b.track(5, 0, 0)
      .sector({0, 0, 2, 0, 0, 0}, Sector(0, 2))
      .sector({0, 0, 1, 0, 0x02, 0}, Sector(0, 1))
      .sector({0, 0, 2, 0, 0, 0}, Sector(0, 7))
      .sector({0, 0, 8, 0, 0, 0}, Sector(0, 8))
      .sector({0, 0, 3, 1, 0x10, 0}, {});
  b.track(2, 1, 0).sector({1, 0, 1, 1, 0, 0}, Sector(1, 4)).sector({1, 0, 110, 0, 0x40, 0}, Sector(0, 5));
  const Bytes image = b.end().build();
  ImageInfo info;
  Bytes raw;
  ImageListing listing;
  LoadOptions options;
  options.listing = &listing;
  ASSERT_EQ(LoadImageBytes(image, info, raw, LoadCheckCrc, options), ImageOk);
  EXPECT_EQ(listing.fileHeader->signature, PlainSignature);
  EXPECT_EQ(raw, Concat({Sector(0, 1), Sector(0, 2), Sector(0, 4), Bytes(128, 0)}));

  using enum SectorLoss;
  const std::vector<std::vector<std::pair<std::optional<size_t>, SectorLoss>>> expected = {
      {{128, None}, {0, None}, {std::nullopt, Repeated}, {std::nullopt, NumberedOutside}, {std::nullopt, NoData}},
      {{256, OtherSize}, {std::nullopt, MadeUp}},
  };
  ASSERT_EQ(listing.tracks.size(), expected.size());
  for (size_t t = 0; t < expected.size(); ++t) {
    ASSERT_EQ(listing.tracks[t].sectors.size(), expected[t].size());
    EXPECT_EQ(listing.tracks[t].header.cylinder, t);
    for (size_t s = 0; s < expected[t].size(); ++s) {
      SCOPED_TRACE(::testing::Message() << "track " << t << " sector " << s);
      EXPECT_EQ(listing.tracks[t].sectors[s].offset, expected[t][s].first);
      EXPECT_EQ(listing.tracks[t].sectors[s].reason, expected[t][s].second);
    }
  }
}

// Random layouts and contents, written as a plain image and walked back: the walk sees the
// records the writer meant, and the placement pass gives back the raw image.
TEST(WalkRecords, RoundTripsWhatTheWriterWrites) {
  std::mt19937 random(1986);
  for (int round = 0; round < 40; ++round) {
    const Geometry g{static_cast<int>(random() % 3), static_cast<int>(random() % 6), static_cast<int>(random() % 12),
                     static_cast<uint8_t>(random() % 6)};
    SCOPED_TRACE(::testing::Message() << g.heads << "x" << g.cylinders << "x" << g.sectors << "x" << g.sectorSize());
    Bytes raw(g.imageSize());
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = random() % 4 == 0 ? static_cast<uint8_t>(random()) : 0xE5;
    const auto image = WritePlainImage(LayoutOf(g, 2, 0), raw);
    ASSERT_TRUE(image);

    const RecordLog log = LogRecords(*image);
    ASSERT_EQ(log.result, ImageOk);
    EXPECT_EQ(log.endMark, true);
    const auto trackCount = static_cast<size_t>(g.heads * g.cylinders);
    ASSERT_EQ(log.tracks.size(), trackCount);
    const auto size = static_cast<size_t>(g.sectorSize());
    size_t at = 0;
    for (size_t t = 0; t < trackCount; ++t) {
      const LoggedTrack& track = log.tracks[t];
      EXPECT_EQ(track.record.header.cylinder, t / static_cast<size_t>(g.heads));
      EXPECT_EQ(track.record.header.head, t % static_cast<size_t>(g.heads));
      ASSERT_EQ(track.sectors.size(), static_cast<size_t>(g.sectors));
      for (size_t s = 0; s < track.sectors.size(); ++s) {
        const SectorHeader& header = track.sectors[s].record.header;
        EXPECT_EQ(header.sectorNumber, s + 1);
        EXPECT_EQ(header.sizeCode, g.sizeCode);
        EXPECT_EQ(track.sectors[s].data, Slice(raw, at, size));
        at += size;
      }
    }
    ImageInfo info;
    Bytes back;
    ASSERT_EQ(LoadImageBytes(*image, info, back, LoadCheckCrc), ImageOk);
    EXPECT_TRUE(back == raw);
    EXPECT_FALSE(info.counts.Warns());
  }
}

}  // namespace
}  // namespace td::test
