// Images with advanced compression convert exactly like their plain forms.
#include <gtest/gtest.h>

#include "ImageBuilder.h"
#include "LzhufEncoder.h"
#include "LzwEncoder.h"
#include "PelvorRun.h"

namespace td::test {
namespace {

// Every third sector is a formatted one, stored as a repeated pattern.
Bytes WithComment(const Geometry& g) {
  const Bytes text{'D', 'i', 's', 'k', 0, 0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2, 0};  // "Disk", "Привет" in code page 866
  auto fill = [](int c, int h, int s, int i) { return s % 3 == 0 ? uint8_t{0xE5} : DefaultFill(c, h, s, i); };
  return ImageBuilder(static_cast<uint8_t>(g.heads))
      .comment({0, static_cast<uint16_t>(text.size()), 93, 5, 15, 12, 34, 56}, text)
      .tracks(g, fill, Blocks::Packed)
      .end()
      .build();
}

// The plain image is converted first and serves as the reference. The packed forms of the same
// bytes must then give the same text and the same raw file. Each run has its own folder but the
// same file names, since the names are part of the compared output.
TEST(PelvorPacked, ConvertsLikeThePlainImage) {
  for (const Geometry& g : {Geometry{2, 40, 9, 2}, Geometry{2, 80, 18, 2}, Geometry{1, 77, 26, 0}}) {
    SCOPED_TRACE(g.cylinders);
    TempDir plainDir;
    const Bytes plain = WithComment(g);
    WriteFile(plainDir / "disk.td0", plain);
    ProgramResult fromPlain = RunPelvor(plainDir, {"disk.td0"});
    ASSERT_EQ(fromPlain.status, 0) << fromPlain.out;
    // Comparing runs shows only that they agree. This ties the reference to the real comment,
    // whose second line is stored in code page 866.
    EXPECT_NE(fromPlain.out.find(Expected("Привет")), std::string::npos);
    // For the first geometry this is 2 * 40 * 9 * 512 = 368,640 bytes.
    EXPECT_EQ(ReadFile(plainDir / "disk.dsk").size(), g.imageSize());
    // Both kinds of compression: LZHUF (version 0x15) and the older LZW blocks (version 0x0B).
    for (const Bytes& packed : {MakePackedImage(plain), MakeLzwPackedImage(plain)}) {
      SCOPED_TRACE(int{packed[4]});
      TempDir packedDir;
      WriteFile(packedDir / "disk.td0", packed);
      ProgramResult fromPacked = RunPelvor(packedDir, {"disk.td0"});
      ASSERT_EQ(fromPacked.status, 0) << fromPacked.out;
      EXPECT_EQ(fromPacked.out, fromPlain.out);
      EXPECT_EQ(ReadFile(packedDir / "disk.dsk"), ReadFile(plainDir / "disk.dsk"));
    }
  }
}

// No particular message is required here, just status 1, silence on standard error and no output
// file.
TEST(PelvorPacked, DamagedStreamIsReportedWithoutOutput) {
  TempDir dir;
  Bytes packed = MakePackedImage(WithComment({2, 40, 9, 2}));
  // XOR with a nonzero value is sure to change the byte, and the middle of the file lies far past
  // the header, inside the compressed stream.
  packed[packed.size() / 2] ^= 0x5A;
  WriteFile(dir / "bad.td0", packed);
  ProgramResult result = RunPelvor(dir, {"bad.td0"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"bad.td0"});
}

TEST(PelvorPacked, MalformedOlderStreamEndsInADefinedMessage) {
  ImageBuilder image(1);
  image.track(1, 0, 0).sector({0, 0, 1, 0, 0, 0}, Bytes(128, 0x33));
  // One code per block: plain byte k (12 and up) is the four-byte block at 12 + 4 (k - 12).
  const Bytes packed = MakeLzwPackedImage(image.end().build(), 1);
  const auto blockOf = [](size_t plainOffset) { return ImageHeaderSize + 4 * (plainOffset - ImageHeaderSize); };
  const size_t sectorHeader = ImageHeaderSize + TrackHeaderSize;
  const size_t sectorData = sectorHeader + SectorHeaderSize + 2 + 1;
  struct Row {
    const char* name;
    size_t plainOffset;
    Bytes block;  // none: the file ends inside the code of that block
  };
  // The decoding ends where the stream does: the decoded image is cut inside the sector record.
  const Row rows[] = {
      {"first code above 255, in the sector data", sectorData + 10, {0x03, 0x00, 0x00, 0x01}},
      {"word not a multiple of 3, in the sector header", sectorHeader + 2, {0x04, 0x00, 0x00, 0x00}},
      {"file cut inside a code, in the sector data", sectorData + 100, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bytes file = packed;
    const size_t at = blockOf(row.plainOffset);
    if (row.block.empty()) file.resize(at + 3);
    else std::copy(row.block.begin(), row.block.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    TempDir dir;
    WriteFile(dir / "disk.td0", file);
    ProgramResult result = RunPelvor(dir, {"disk.td0"});
    EXPECT_EQ(result.out, Expected(InputLine("disk.td0") + Line(TruncatedMessage(sectorHeader))));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"disk.td0"});
  }
}

}  // namespace
}  // namespace td::test
