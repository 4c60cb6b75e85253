// Packing a plain image as an advanced-compression image: the header TeleDisk writes, and the
// plain image back from the unwrapping.
#include <gtest/gtest.h>

#include "Bytes.h"
#include "ImageBuilder.h"
#include "ImageSteps.h"
#include "TeleDisk10.h"

namespace td::test {
namespace {

// A failed packing is recorded and yields empty bytes, so the caller goes on without reading an
// empty optional. A fatal assertion cannot be used in a function that returns a value.
Bytes Packed(const Bytes& plain) {
  auto packed = PackPlainImage(plain);
  EXPECT_TRUE(packed.has_value());
  return packed.value_or(Bytes{});
}

// Only bytes 0 and 1 (the signature) and 10 and 11 (the CRC) may differ between the two headers of
// a row; bytes 2 to 9 pass through unchanged.
TEST(PackPlainImage, TheHeaderKeepsItsBytesWithTheSignatureAndCrcOfTd) {
  struct Row {
    const char* name;
    Bytes plainHeader;
    Bytes packedHeader;
  };
  const Row rows[] = {
      {"1.44M as written here",
       {0x54, 0x44, 0x00, 0x00, 0x15, 0x02, 0x04, 0x00, 0x00, 0x02, 0x03, 0x4C},
       {0x74, 0x64, 0x00, 0x00, 0x15, 0x02, 0x04, 0x00, 0x00, 0x02, 0x3B, 0x2B}},
      // Bytes 2..9 of TeleDisk 2.15's own "td" image of the corpus, and the CRC it stored.
      {"TeleDisk's own header",
       {0x54, 0x44, 0x00, 0x0C, 0x15, 0x00, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00},
       {0x74, 0x64, 0x00, 0x0C, 0x15, 0x00, 0x01, 0x00, 0x00, 0x02, 0x56, 0x7E}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The four bytes after the header give the packer a body; the slice then leaves just the 12
    // header bytes to compare.
    EXPECT_EQ(Slice(Packed(Concat({row.plainHeader, {0xFF, 0, 0, 0}})), 0, ImageHeaderSize), row.packedHeader);
  }
}

TEST(PackPlainImage, UnwrapsToThePlainImageExactly) {
  const std::vector<Geometry> geometries = {{1, 1, 1, 0}, {2, 40, 9, 2}, {2, 80, 18, 2}, {1, 3, 2, 5}};
  for (const Geometry& g : geometries) {
    for (const DiskContent& content : DiskContents()) {
      SCOPED_TRACE(::testing::Message() << g.heads << "x" << g.cylinders << "x" << g.sectors << " " << content.label);
      const Bytes plain = MakePlainImage(g, content.fill);
      Bytes file = Packed(plain);
      ASSERT_GT(file.size(), ImageHeaderSize);
      // Unwrapping works in place, so the comparison below also covers the restored signature and
      // header CRC.
      UnwrapPackedImage(file);
      EXPECT_TRUE(file == plain);
    }
  }
}

// Twelve bytes are the least that can be packed: a bare header makes the round trip, while 11
// bytes give no result.
TEST(PackPlainImage, AHeaderAloneAndLessThanAHeader) {
  const Bytes header = Slice(MakePlainImage({1, 1, 1, 0}), 0, ImageHeaderSize);
  Bytes file = Packed(header);
  UnwrapPackedImage(file);
  EXPECT_EQ(file, header);
  EXPECT_FALSE(PackPlainImage(Slice(header, 0, ImageHeaderSize - 1)).has_value());
}

}  // namespace
}  // namespace td::test
