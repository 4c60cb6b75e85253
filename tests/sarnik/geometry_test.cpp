// The geometry sarnik works out without geometry options: from a valid FAT parameter block, else
// from a standard PC size; and the drive type that goes with it.
#include <gtest/gtest.h>

#include <optional>

#include "BootSector.h"
#include "Geometry.h"

namespace td::test {
namespace {

using sarnik::GeometrySource;
using sarnik::InferredGeometry;

struct Expect {
  uint8_t sides;
  int32_t cylinders;
  uint8_t sectors;
  uint8_t sizeCode;
  GeometrySource source;
  uint8_t driveType;
};

struct GeometryCase {
  const char* name;
  Bytes raw;
  std::optional<Expect> expected;
};

constexpr GeometrySource Boot = GeometrySource::BootSector;
constexpr GeometrySource Size = GeometrySource::FileSize;

TEST(InferGeometry, FromTheBootSectorOrTheSize) {
  const GeometryCase cases[] = {
      // Zero-filled disks of the standard sizes: by their size alone.
      {"160K", Bytes(163840), Expect{1, 40, 8, 2, Size, 1}},
      {"180K", Bytes(184320), Expect{1, 40, 9, 2, Size, 1}},
      {"320K", Bytes(327680), Expect{2, 40, 8, 2, Size, 1}},
      {"360K", Bytes(368640), Expect{2, 40, 9, 2, Size, 1}},
      {"720K", Bytes(737280), Expect{2, 80, 9, 2, Size, 3}},
      {"1.2M", Bytes(1228800), Expect{2, 80, 15, 2, Size, 2}},
      {"1.44M", Bytes(1474560), Expect{2, 80, 18, 2, Size, 4}},
      {"2.88M", Bytes(2949120), Expect{2, 80, 36, 2, Size, 3}},
      {"no standard size", Bytes(368641), std::nullopt},
      {"too short for a parameter block", Bytes(35), std::nullopt},
      // A valid parameter block decides, also against a standard size.
      {"the 1.44M block", FatImage(1474560, {512, 18, 2, 2880}), Expect{2, 80, 18, 2, Boot, 4}},
      {"a block of 10 cylinders in a 160K file", FatImage(163840, {512, 16, 2, 320}), Expect{2, 10, 16, 2, Boot, 0}},
      {"1024-byte sectors", FatImage(819200, {1024, 5, 2, 800}), Expect{2, 80, 5, 3, Boot, 3}},
      {"128-byte sectors, one side", FatImage(40 * 26 * 128, {128, 26, 1, 1040}), Expect{1, 40, 26, 0, Boot, 1}},
      {"the 32-bit total", FatImage(2 * 255 * 100 * 512, {512, 100, 2, 51000, true}), Expect{2, 255, 100, 2, Boot, 0}},
      // A block that is not valid, or disagrees with the size, counts for nothing.
      {"a total that disagrees with the size", FatImage(1000000, {512, 18, 2, 2880}), std::nullopt},
      {"a total that disagrees with a standard size", FatImage(737280, {512, 18, 2, 2880}),
       Expect{2, 80, 9, 2, Size, 3}},
      {"a total of no whole cylinder", FatImage(512 * 2881, {512, 18, 2, 2881}), std::nullopt},
      {"500 bytes per sector", FatImage(500 * 2880, {500, 18, 2, 2880}), std::nullopt},
      {"2048 bytes per sector", FatImage(2048 * 700, {2048, 7, 2, 700}), std::nullopt},
      {"no sectors per track", FatImage(512 * 2000, {512, 0, 2, 2000}), std::nullopt},
      {"101 sectors per track", FatImage(512 * 2020, {512, 101, 2, 2020}), std::nullopt},
      {"three heads", FatImage(512 * 2040, {512, 17, 3, 2040}), std::nullopt},
      {"no heads", FatImage(512 * 2000, {512, 20, 0, 2000}), std::nullopt},
      {"a valid block in a file cut short of its first sector's end", FatImage(40, {512, 18, 2, 2880}), std::nullopt},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<InferredGeometry> got = sarnik::InferGeometry(c.raw);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (!got) continue;
    EXPECT_EQ(got->sides, c.expected->sides);
    EXPECT_EQ(got->cylinders, c.expected->cylinders);
    EXPECT_EQ(got->sectors, c.expected->sectors);
    EXPECT_EQ(got->sizeCode, c.expected->sizeCode);
    EXPECT_EQ(got->source, c.expected->source);
    EXPECT_EQ(sarnik::DriveTypeOf(*got), c.expected->driveType);
  }
}

// A longer input has no geometry to work out, whatever its first sector says.
TEST(InferGeometry, NoneBeyondTheLargestDisk) {
  const uint32_t total = 2 * 256 * 100;
  EXPECT_FALSE(sarnik::InferGeometry(FatImage(size_t{total} * 1024, {1024, 100, 2, total})));
}

}  // namespace
}  // namespace td::test
