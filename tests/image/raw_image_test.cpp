// The raw image a load hands out: its bytes as each kind of block and slot gives them, and its
// reading in runs, whose empty slots are zeros that take no memory.
#include <gtest/gtest.h>

#include "ImageBuilder.h"

namespace td::test {
namespace {

// What the reader hands out, laid end to end, and how many of its bytes were zero runs.
struct ReadBack {
  Bytes bytes;
  uint64_t zeros = 0;
};
ReadBack ReadRuns(const RawImage& raw) {
  ReadBack back;
  RawImageReader reader(raw);
  for (auto runs = reader.Next(); !runs.empty(); runs = reader.Next()) {
    EXPECT_LE(runs.size(), RawImageReader::MaxRuns);
    for (const RawRun& run : runs) {
      if (run.bytes == nullptr) back.zeros += run.size;
      if (run.bytes != nullptr) back.bytes.insert(back.bytes.end(), run.bytes, run.bytes + run.size);
      else back.bytes.insert(back.bytes.end(), run.size, uint8_t{0});
    }
  }
  return back;
}

// Each kind of block lands as the load decodes it, in a slot of its size or of another; a slot no
// sector fills is zeros, also a whole track; a later track record of the same track leaves a
// filled slot as it is.
TEST(RawImage, EverySlotHoldsWhatItsSectorDecodesTo) {
  const Bytes text = RandomBytes(256, 256, 5);
  const Bytes small = RandomBytes(128, 256, 6);
  Bytes pattern;
  for (int i = 0; i < 128; ++i) pattern.insert(pattern.end(), {7, 8});
  const struct {
    std::string name;
    Bytes image;
    LayoutChoice layout;
    Bytes raw;
    uint64_t zeroRunsAtLeast;  // of the raw image's bytes
  } cases[] = {
      {"raw, repeat and run blocks, a block shorter than its sector",
       ImageBuilder(1)
           .track(4, 0, 0)
           .sector({0, 0, 1, 1, 0, 0}, text)
           .sector({0, 0, 2, 1, 0, 0}, Bytes(256, 0xF6), RepeatBlock(128, 0xF6, 0xF6))
           .sector({0, 0, 3, 1, 0, 0}, Concat({Bytes(4, 1), Bytes(252, 0)}), Bytes{2, 1, 2, 1, 1})
           .sector({0, 0, 4, 1, 0, 0}, Concat({Slice(text, 0, 10), Bytes(246, 0)}), RawBlock(Slice(text, 0, 10)))
           .end()
           .build(),
       {},
       Concat({text, Bytes(256, 0xF6), Bytes(4, 1), Bytes(252, 0), Slice(text, 0, 10), Bytes(246, 0)}),
       0},
      {"zeros stored as a repeat block, an empty slot and an empty track",
       ImageBuilder(1)
           .track(1, 0, 0)
           .sector({0, 0, 1, 1, 0, 0}, Bytes(256, 0), RepeatBlock(128, 0, 0))
           .track(2, 2, 0)
           .sector({2, 0, 1, 1, NoDataMask, 0}, {})
           .sector({2, 0, 2, 1, 0, 0}, text)
           .end()
           .build(),
       {},
       Concat({Bytes(1280, 0), text}),
       1280},
      {"sectors smaller and larger than the slot",
       ImageBuilder(1).track(2, 0, 0).sector({0, 0, 1, 0, 0, 0}, small).sector({0, 0, 2, 1, 0, 0}, text).end().build(),
       {.sectorSize = 256},
       Concat({small, Bytes(128, 0), text}),
       0},
      {"a sector cut to the slot",
       ImageBuilder(1).track(1, 0, 0).sector({0, 0, 1, 1, 0, 0}, pattern, RepeatBlock(128, 7, 8)).end().build(),
       {.sectorSize = 128},
       Slice(pattern, 0, 128),
       0},
      {"a later record of the same track: the first copy stays",
       ImageBuilder(1)
           .track(1, 0, 0)
           .sector({0, 0, 1, 1, 0, 0}, text)
           .track(1, 0, 0)
           .sector({0, 0, 1, 0, 0, 0}, small)
           .end()
           .build(),
       {.sectorSize = 256},
       text,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImageInfo info;
    RawImage raw;
    LoadOptions options;
    options.layout = c.layout;
    ASSERT_EQ(LoadImageBytes(c.image, info, raw, LoadCheckCrc, options), ImageOk);
    EXPECT_EQ(raw.size(), c.raw.size());
    EXPECT_EQ(raw.Bytes(), c.raw);
    const ReadBack back = ReadRuns(raw);
    EXPECT_EQ(back.bytes, c.raw);
    EXPECT_GE(back.zeros, c.zeroRunsAtLeast);
  }
}

// A tiny image can declare the largest geometry: 128 sides of 255 cylinders of 7 sectors of
// 16 KB, 3.7 GB. Its raw image holds one sector; the rest is read as zero runs, never laid out.
TEST(RawImage, ADeclaredGeometryCostsNothingWhereNoSectorIs) {
  const Bytes data(16384, 0xE5);
  const Bytes image = TinyImageOfTheLargestDisk();
  ASSERT_LE(image.size(), 128u);
  ImageInfo info;
  RawImage raw;
  ASSERT_EQ(LoadImageBytes(image, info, raw, LoadCheckCrc), ImageOk);
  const uint64_t size = LargestDiskSize;
  EXPECT_EQ(raw.size(), size);
  uint64_t zeros = 0;
  uint64_t total = 0;
  Bytes bytes;
  RawImageReader reader(raw);
  for (auto runs = reader.Next(); !runs.empty(); runs = reader.Next()) {
    for (const RawRun& run : runs) {
      total += run.size;
      if (run.bytes == nullptr) zeros += run.size;
      else bytes.insert(bytes.end(), run.bytes, run.bytes + run.size);
    }
  }
  EXPECT_EQ(total, size);
  EXPECT_EQ(zeros, size - data.size());
  EXPECT_EQ(bytes, data);
}

}  // namespace
}  // namespace td::test
