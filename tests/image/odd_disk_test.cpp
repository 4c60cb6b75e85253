// Disks whose records are not the plain PC kind: FM tracks, logical sector IDs, sectors numbered
// from 0, and raw layouts the user chooses.
#include <gtest/gtest.h>

#include <functional>

#include "OddDisks.h"

namespace td::test {
namespace {

// The disk to build and the two functions behind its IDs: the first gives a track record's head
// byte from cylinder and side, the second a sector header from cylinder, side and an index counted
// from 0.
struct OddCase {
  const char* name;
  Geometry geometry;
  Ids ids;
};

// The raw image must equal the one for the same plain geometry, so odd IDs may change how records
// are labelled but not where their data lands.
TEST(OddDisks, ConvertToTheBytesOfTheSource) {
  // The flag is or-ed into the head byte, so the side number has to be separated from it again
  // when the track is placed.
  const auto fm = [](int, int head) { return static_cast<uint8_t>(head | FmTrackFlag); };
  const auto fmTrackZero = [](int cylinder, int head) {
    return static_cast<uint8_t>(cylinder == 0 ? head | FmTrackFlag : head);
  };
  const OddCase cases[] = {
      {"an 8-inch FM disk of 77 cylinders, 26 sectors of 128 bytes", {1, 77, 26, 0}, {fm, Ids{}.sector}},
      {"an FM track 0 and MFM tracks after it", {2, 3, 9, 2}, {fmTrackZero, Ids{}.sector}},
      {"head 0 recorded in the IDs of both sides",
       {2, 3, 9, 2},
       {Ids{}.trackHead,
        [](int c, int, int s) {
          // Both sides claim head 0 here while the track records keep their own side. Placing by
          // the sector's ID would send side 1 onto side 0's slots.
          return SectorHeader{static_cast<uint8_t>(c), 0, static_cast<uint8_t>(s + 1), 0, 0, 0};
        }}},
      {"cylinder IDs offset by one",
       {2, 3, 9, 2},
       {Ids{}.trackHead,
        [](int c, int h, int s) {
          // The IDs run from 1 to 3 for cylinders 0 to 2. The expected count stays 3, which holds
          // only if cylinders are taken from the track records.
          return SectorHeader{
              static_cast<uint8_t>(c + 1), static_cast<uint8_t>(h), static_cast<uint8_t>(s + 1), 0, 0, 0};
        }}},
      {"sectors numbered from 0",
       {2, 3, 16, 1},
       {Ids{}.trackHead,
        [](int c, int h, int s) {
          // Sectors 0 to 15 fill 16 slots because all tracks hold a sector 0. With slots starting
          // at 1, sector 0 would have no place.
          return SectorHeader{static_cast<uint8_t>(c), static_cast<uint8_t>(h), static_cast<uint8_t>(s), 0, 0, 0};
        }}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImageInfo info;
    Bytes raw;
    ASSERT_EQ(LoadImageBytes(IdDisk(c.geometry, c.ids), info, raw, LoadCheckCrc), ImageOk);
    EXPECT_EQ(info.heads, c.geometry.heads);
    EXPECT_EQ(info.cylinders, c.geometry.cylinders);
    EXPECT_EQ(info.sectors, c.geometry.sectors);
    EXPECT_TRUE(raw == MakeRawImage(c.geometry));
    // Odd numbering alone is no loss: with each sector in a slot there is nothing to warn about.
    EXPECT_FALSE(info.counts.Warns());
  }
}

// Slots run from sector 0 only when every track with real sectors holds a sector 0.
TEST(OddDisks, SlotsRunFromZeroOnlyWhenEveryTrackHoldsASectorZero) {
  ImageBuilder b(1);
  // Cylinder 0 has a sector 0 but cylinder 1 does not, so slots start at 1 and this sector 0 is
  // counted as numbered outside.
  b.track(2, 0, 0).sector({0, 0, 0, 0, 0, 0}, Bytes(128, 1)).sector({0, 0, 1, 0, 0, 0}, Bytes(128, 2));
  b.track(1, 1, 0).sector({1, 0, 1, 0, 0, 0}, Bytes(128, 3));
  // Its number 9 must not raise the sector count, yet its track still adds a third cylinder, whose
  // single slot stays zero.
  b.track(1, 2, 0).sector({2, 0, 9, 0, 0x40, 0}, Bytes(128, 4));  // TeleDisk's own sector does not count
  ImageInfo info;
  Bytes raw;
  ASSERT_EQ(LoadImageBytes(b.end().build(), info, raw, LoadCheckCrc), ImageOk);
  EXPECT_EQ(info.firstSector, 1);
  EXPECT_EQ(info.sectors, 1);
  EXPECT_EQ(info.counts.numberedOutside, 1u);
  EXPECT_EQ(raw, Concat({Bytes(128, 2), Bytes(128, 3), Bytes(128, 0)}));
}

// A disk of two formats, one per side, with a larger sector on its last cylinder: each layout the
// user chooses takes its tracks alone and counts only their sectors.
struct LayoutCase {
  const char* name;
  LayoutChoice layout;
  uint8_t heads, cylinders, sectors;
  uint16_t sectorSize;
  uint8_t firstSector;
  SectorCounts counts;
  // A predicate that checks the image's size and samples chosen slots, in place of a full expected
  // image.
  std::function<bool(const Bytes&)> raw;
};

TEST(OddDisks, ALayoutTakesTheChosenTracksAlone) {
  // The size test comes first, so an image that is too short fails the check instead of being read
  // past its end.
  const auto slot = [](const Bytes& raw, size_t offset, size_t size, uint8_t value) {
    return raw.size() >= offset + size && std::all_of(raw.begin() + static_cast<std::ptrdiff_t>(offset),
                                                      raw.begin() + static_cast<std::ptrdiff_t>(offset + size),
                                                      [value](uint8_t b) { return b == value; });
  };
  // Fields a layout leaves unset are worked out from the chosen tracks: the first case names only
  // side and slot size, and still expects 3 cylinders, 4 sectors and first sector 0.
  const LayoutCase cases[] = {
      {"side 0 in 256-byte slots from sector 0",
       {.head = 0, .sectorSize = 256},
       1,
       3,
       4,
       256,
       0,
       {.tracks = 3, .sectors = 12, .placed = 12},
       [&](const Bytes& raw) { return raw.size() == 3 * 4 * 256 && slot(raw, 256 * 5, 256, 0x11); }},
      {"side 1 in 512-byte slots: the 2048-byte sector is cut",
       {.head = 1, .sectors = 2, .sectorSize = 512},
       1,
       4,
       2,
       512,
       1,
       {.tracks = 4, .sectors = 7, .placed = 7, .otherSize = 1},
       [&](const Bytes& raw) {
         // With two slots per cylinder, slot 3 is sector 2 of cylinder 1, and slot 6 is sector 1
         // of cylinder 3, the large sector cut to its first 512 bytes.
         return raw.size() == 4 * 2 * 512 && slot(raw, 512 * 3, 512, 0x92) && slot(raw, 512 * 6, 512, 0xEE);
       }},
      {"cylinders 1 to 2 of side 0, slots 1 to 2 only",
       {.head = 0, .firstCylinder = 1, .lastCylinder = 2, .sectors = 2, .firstSector = 1},
       1,
       2,
       2,
       256,
       1,
       {.tracks = 2, .sectors = 8, .placed = 4, .numberedOutside = 2, .outsideGeometry = 2},
       [&](const Bytes& raw) {
         // Each of the two tracks holds sectors 0 to 3. Sectors 1 and 2 are placed (4 in all),
         // sector 0 is numbered outside (2), and sector 3 lies beyond the chosen slots (2). Slot 3
         // is therefore sector 2 of cylinder 2.
         return raw.size() == 2 * 2 * 256 && slot(raw, 0, 256, 0x11) && slot(raw, 256 * 3, 256, 0x22);
       }},
  };
  const Bytes image = MixedDisk();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImageInfo info;
    Bytes raw;
    LoadOptions options;
    options.layout = c.layout;
    ASSERT_EQ(LoadImageBytes(image, info, raw, LoadCheckCrc, options), ImageOk);
    EXPECT_EQ(info.heads, c.heads);
    EXPECT_EQ(info.cylinders, c.cylinders);
    EXPECT_EQ(info.sectors, c.sectors);
    EXPECT_EQ(info.sectorSize, c.sectorSize);
    EXPECT_EQ(info.firstSector, c.firstSector);
    // The whole struct is compared, so a count that a case does not name must be zero.
    EXPECT_EQ(info.counts, c.counts);
    EXPECT_TRUE(c.raw(raw));
  }
}

}  // namespace
}  // namespace td::test
