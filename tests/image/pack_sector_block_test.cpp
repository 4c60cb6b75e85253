// Packing of sectors into data blocks: which encoding, and the exact block bytes.
#include <gtest/gtest.h>

#include <vector>

#include "Bytes.h"
#include "ImageSteps.h"

namespace td {
namespace {

using test::Bytes;

// Even offsets get the first value and odd offsets the second; equal values make a uniform sector.
Bytes Repeated(size_t size, uint8_t first, uint8_t second) {
  Bytes sector(size);
  for (size_t i = 0; i < size; ++i) sector[i] = i % 2 == 0 ? first : second;
  return sector;
}

struct PackCase {
  const char* label;
  Bytes sector;
  Bytes block;  // what PackSectorBlock writes; its length is the result
};

// The block is the encoding byte, the number of two-byte words with its low byte first, then the
// word. For 4096 bytes the count is 2048, or 0x0800, stored as 00 08.
TEST(PackSectorBlock, RepeatedWordsBecomeOneRepeatBlock) {
  const std::vector<PackCase> cases = {
      {"512 x E5", Repeated(512, 0xE5, 0xE5), {0x01, 0x00, 0x01, 0xE5, 0xE5}},
      {"128 x 00", Repeated(128, 0x00, 0x00), {0x01, 0x40, 0x00, 0x00, 0x00}},
      {"4096 x F6", Repeated(4096, 0xF6, 0xF6), {0x01, 0x00, 0x08, 0xF6, 0xF6}},
      {"256 x AA 55", Repeated(256, 0xAA, 0x55), {0x01, 0x80, 0x00, 0xAA, 0x55}},
      {"512 x 42 41 keeps the order", Repeated(512, 0x42, 0x41), {0x01, 0x00, 0x01, 0x42, 0x41}},
      {"4 bytes", Repeated(4, 0x12, 0x34), {0x01, 0x02, 0x00, 0x12, 0x34}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Two spare bytes are needed for the 4-byte sector: its block takes 5 bytes, so the filler
    // checked after it sits at index 5 of 6.
    Bytes destination(c.sector.size() + 2, 0xCC);
    ASSERT_EQ(PackSectorBlock(c.sector, destination), RepeatBlockLength);
    EXPECT_EQ(Bytes(destination.begin(), destination.begin() + RepeatBlockLength), c.block);
    EXPECT_EQ(destination[RepeatBlockLength], 0xCC) << "nothing written past the block";
  }
}

TEST(PackSectorBlock, AnyOtherSectorIsCopiedRaw) {
  // A difference in the very last byte shows that the comparison runs to the sector's end.
  Bytes lastDiffers = Repeated(512, 0xE5, 0xE5);
  lastDiffers.back() = 0x00;
  Bytes firstDiffers = Repeated(512, 0xE5, 0xE5);
  firstDiffers[0] = 0xE4;
  Bytes counting(1024);
  for (size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<uint8_t>(i);
  // The bytes 0, 1, 2, 3 do repeat, but as two alternating words, which a single repeated word
  // cannot express.
  Bytes fourByteCycle(256);
  for (size_t i = 0; i < fourByteCycle.size(); ++i) fourByteCycle[i] = static_cast<uint8_t>(i % 4);
  for (const Bytes* sector : {&lastDiffers, &firstDiffers, &counting, &fourByteCycle}) {
    Bytes destination(sector->size() + 1, 0xCC);
    ASSERT_EQ(PackSectorBlock(*sector, destination), static_cast<int32_t>(sector->size() + 1));
    EXPECT_EQ(destination[0], EncodingRaw);
    EXPECT_EQ(Bytes(destination.begin() + 1, destination.end()), *sector);
  }
}

// Sizes no writer passes: odd ones and those below four bytes stay raw, so no byte is lost.
TEST(PackSectorBlock, OddAndTinySizesStayRaw) {
  // A size of 127 would make 63 words and drop the last byte. Size 0 still gives a block of one
  // byte, the encoding alone.
  for (size_t size : {0u, 1u, 2u, 3u, 5u, 127u}) {
    SCOPED_TRACE(size);
    Bytes sector(size, 0xE5);
    Bytes destination(size + 1, 0xCC);
    ASSERT_EQ(PackSectorBlock(sector, destination), static_cast<int32_t>(size + 1));
    EXPECT_EQ(destination[0], EncodingRaw);
    EXPECT_EQ(Bytes(destination.begin() + 1, destination.end()), sector);
  }
}

TEST(PackSectorBlock, ShortDestinationIsLeftUntouched) {
  const Bytes sector = Repeated(512, 0xE5, 0xE5);
  // One byte less than the raw form needs (513). The repeat block would fit in 5 bytes, but the
  // result is still 0, so callers must provide the sector's size plus one whatever the content.
  Bytes destination(512, 0xCC);
  EXPECT_EQ(PackSectorBlock(sector, destination), 0);
  EXPECT_EQ(destination, Bytes(512, 0xCC));
}

}  // namespace
}  // namespace td
