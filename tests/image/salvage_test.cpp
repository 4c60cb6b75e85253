// Cut and damaged images: where a cut file is found cut, and what a salvage keeps of an image.
#include <gtest/gtest.h>

#include <tuple>

#include "Corpus.h"
#include "ImageBuilder.h"
#include "ImageSteps.h"
#include "LzhufEncoder.h"
#include "TestFiles.h"

namespace td::test {
namespace {

// Two sides, two cylinders, two sectors of 128 bytes, every block raw: track k starts at
// TrackAt(k) and its sector j (from 0) at SectorAt(k, j).
const Geometry Small{2, 2, 2, 0};
constexpr size_t TrackBytes = TrackHeaderSize + 2 * (SectorHeaderSize + 2 + 1 + 128);
constexpr size_t TrackAt(size_t k) { return ImageHeaderSize + k * TrackBytes; }
constexpr size_t SectorAt(size_t k, size_t j) { return TrackAt(k) + TrackHeaderSize + j * (TrackBytes - 4) / 2; }

Bytes SmallImage() { return ImageBuilder(2).tracks(Small).end().build(); }
Bytes Cut(Bytes image, size_t length) {
  image.resize(length);
  return image;
}

struct Loaded {
  ImageError result;
  ImageInfo info;
  Bytes raw;
  ImageListing listing;
};
Loaded Load(const Bytes& file, unsigned flags) {
  Loaded out;
  LoadOptions options;
  options.listing = &out.listing;
  out.result = LoadImageBytes(file, out.info, out.raw, flags, options);
  return out;
}

// A file that ends before its track's announced sectors are complete is cut at the sector whose
// header is cut, or whose length or data is, or which the track still owes; a file that ends
// inside a track header or after a track's last sector loads, without its end record.
TEST(CutFile, IsFoundWhereTheCutRecordStarts) {
  const Bytes image = SmallImage();
  // The plain image cut at 300 bytes, packed whole: its decoded stream ends there.
  const Bytes packed = MakePackedImage(Cut(image, 300));
  const struct {
    const char* name;
    Bytes file;
    ImageError result;
    size_t offset;
  } cases[] = {
      {"inside a track header", Cut(image, TrackAt(1) + 2), ImageOk, 0},
      {"after a track's last sector", Cut(image, TrackAt(1)), ImageOk, 0},
      {"after a track header that owes sectors", Cut(image, TrackAt(1) + 4), ImageTruncated, SectorAt(1, 0)},
      {"inside a sector header", Cut(image, SectorAt(1, 0) + 3), ImageTruncated, SectorAt(1, 0)},
      {"inside a length field", Cut(image, SectorAt(1, 0) + 7), ImageTruncated, SectorAt(1, 0)},
      {"inside a data block", Cut(image, SectorAt(1, 0) + 100), ImageTruncated, SectorAt(1, 0)},
      {"before a sector the track owes", Cut(image, SectorAt(1, 1)), ImageTruncated, SectorAt(1, 1)},
      {"a packed image: offsets in the decoded stream", packed, ImageTruncated, SectorAt(1, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded l = Load(c.file, LoadCheckCrc);
    EXPECT_EQ(l.result, c.result);
    EXPECT_EQ(l.info.fault, (RecordFault{c.result, c.offset}));
    EXPECT_FALSE(l.info.endRecordSeen);
  }
}

// A missing sector as the listing shows it: cylinder, side, number, and whether its record was read.
using Missing = std::tuple<int, int, int, bool>;
std::vector<Missing> MissingOf(const ImageListing& listing) {
  std::vector<Missing> missing;
  for (const ListedTrack& track : listing.tracks) {
    for (const ListedSector& sector : track.sectors) {
      if (sector.reason != SectorLoss::Missing) continue;
      if (!track.read) {
        EXPECT_FALSE(sector.read);
      }
      missing.emplace_back(track.header.cylinder, SideOf(track.header), sector.header.sectorNumber, sector.read);
    }
  }
  return missing;
}

// A damaged or cut record fails the load; a salvage keeps every checked record before it, lays the
// raw image out by them and lists each slot it leaves zero as missing.
TEST(Salvage, KeepsTheRecordsBeforeTheFirstDamagedOne) {
  const Bytes image = SmallImage();
  const Bytes raw = MakeRawImage(Small);
  const auto changed = [&image](size_t at, uint8_t value) {
    Bytes bytes = image;
    bytes[at] = value;
    return bytes;
  };
  const struct {
    const char* name;
    Bytes file;
    RecordFault fault;
    uint8_t cylinders;
    size_t slotsRead;  // the slots filled, in raw order, before the first missing one
    std::vector<Missing> missing;
  } cases[] = {
      {"cut inside the last sector's data",
       Cut(image, SectorAt(3, 1) + 50),
       {ImageTruncated, SectorAt(3, 1)},
       2,
       7,
       {{1, 1, 2, true}}},
      {"cut before a sector the track owes",
       Cut(image, SectorAt(2, 1)),
       {ImageTruncated, SectorAt(2, 1)},
       2,
       5,
       {{1, 0, 2, false}, {1, 1, 1, false}, {1, 1, 2, false}}},
      {"a sector's data CRC",
       changed(SectorAt(2, 0) + 5, static_cast<uint8_t>(image[SectorAt(2, 0) + 5] ^ 1)),
       {ImageBadCrc, SectorAt(2, 0)},
       2,
       4,
       {{1, 0, 1, true}, {1, 0, 2, false}, {1, 1, 1, false}, {1, 1, 2, false}}},
      {"a block that does not decode",
       changed(SectorAt(1, 1) + 8, 3),
       {ImageBadEncoding, SectorAt(1, 1)},
       1,
       3,
       {{0, 1, 2, true}}},
      {"a track header's CRC",
       changed(TrackAt(2) + 3, static_cast<uint8_t>(image[TrackAt(2) + 3] ^ 1)),
       {ImageBadCrc, TrackAt(2)},
       1,
       4,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded failed = Load(c.file, LoadCheckCrc);
    EXPECT_EQ(failed.result, c.fault.error);
    EXPECT_EQ(failed.info.fault, c.fault);
    EXPECT_FALSE(failed.info.salvaged);

    const Loaded l = Load(c.file, LoadCheckCrc | LoadSalvage);
    ASSERT_EQ(l.result, ImageOk);
    EXPECT_TRUE(l.info.salvaged);
    EXPECT_EQ(l.info.fault, c.fault);
    EXPECT_EQ(l.info.heads, 2);
    EXPECT_EQ(l.info.cylinders, c.cylinders);
    EXPECT_EQ(l.info.sectors, 2);
    Bytes expected(raw.begin(), raw.begin() + 128 * 4 * c.cylinders);
    std::fill(expected.begin() + static_cast<std::ptrdiff_t>(128 * c.slotsRead), expected.end(), uint8_t{0});
    EXPECT_TRUE(l.raw == expected);
    EXPECT_EQ(MissingOf(l.listing), c.missing);
    EXPECT_EQ(l.info.counts.missing, c.missing.size());
    EXPECT_EQ(l.info.counts.placed, c.slotsRead);
    EXPECT_TRUE(l.info.counts.Warns() || c.missing.empty());
  }
}

// A salvage of an image without a fault is a load like any other.
TEST(Salvage, OfAWholeImageChangesNothing) {
  const Loaded whole = Load(SmallImage(), LoadCheckCrc);
  const Loaded salvaged = Load(SmallImage(), LoadCheckCrc | LoadSalvage);
  ASSERT_EQ(salvaged.result, ImageOk);
  EXPECT_FALSE(salvaged.info.salvaged);
  EXPECT_EQ(salvaged.info.fault, RecordFault{});
  EXPECT_EQ(salvaged.info.counts, whole.info.counts);
  EXPECT_TRUE(salvaged.raw == whole.raw);
}

// Every cut of real images, plain and compressed, every 997 bytes: the salvage loads, and its raw
// image holds the full conversion's data in every sector it does not list as missing, zeros in
// those; where it stopped only moves on as the cut does.
TEST(Salvage, EveryCutOfCorpusImagesKeepsWhatWasRead) {
  for (const char* name : {"plain/td215.td0", "adv/td215.td0", "old/td105.td0", "adv/sector_test_360k.td0"}) {
    SCOPED_TRACE(name);
    TD_CORPUS_OR_SKIP(path, name);
    const Bytes file = ReadFile(path);
    const Loaded full = Load(file, LoadCheckCrc);
    ASSERT_EQ(full.result, ImageOk);
    const ImageInfo& g = full.info;
    size_t lastOffset = 0;
    size_t salvaged = 0;
    for (size_t length = 997; length < file.size(); length += 997) {
      SCOPED_TRACE(length);
      const Loaded cut = Load(Cut(file, length), LoadCheckCrc | LoadSalvage);
      ASSERT_EQ(cut.result, ImageOk);
      ASSERT_EQ(cut.info.sectorSize, g.sectorSize);
      if (cut.info.salvaged) {
        ++salvaged;
        EXPECT_GE(cut.info.fault.offset, lastOffset);
        lastOffset = cut.info.fault.offset;
      }
      std::vector<bool> missing(cut.raw.size() / g.sectorSize);
      for (const ListedTrack& track : cut.listing.tracks) {
        for (const ListedSector& sector : track.sectors) {
          if (sector.reason == SectorLoss::Missing && sector.offset) missing[*sector.offset / g.sectorSize] = true;
        }
      }
      const ImageInfo& s = cut.info;
      for (size_t slot = 0; slot < missing.size(); ++slot) {
        const size_t cylinder = slot / (s.heads * s.sectors), head = slot / s.sectors % s.heads;
        const size_t fullSlot = (cylinder * g.heads + head) * g.sectors + slot % s.sectors;
        const auto at = cut.raw.begin() + static_cast<std::ptrdiff_t>(slot * g.sectorSize);
        const Bytes sector(at, at + g.sectorSize);
        if (missing[slot]) {
          EXPECT_EQ(sector, Bytes(g.sectorSize)) << "slot " << slot;
        } else {
          const auto fullAt = full.raw.begin() + static_cast<std::ptrdiff_t>(fullSlot * g.sectorSize);
          EXPECT_EQ(sector, Bytes(fullAt, fullAt + g.sectorSize)) << "slot " << slot;
        }
      }
    }
    // Most cuts fall inside a record; a few between tracks.
    EXPECT_GT(salvaged, file.size() / 997 / 2);
  }
}

}  // namespace
}  // namespace td::test
