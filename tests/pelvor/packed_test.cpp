// Images with advanced compression convert exactly like their plain forms.
#include <gtest/gtest.h>

#include "ImageBuilder.h"
#include "LzhufEncoder.h"
#include "PelvorTexts.h"

namespace td::test {
namespace {

Bytes WithComment(const Geometry& g) {
  const Bytes text{'D', 'i', 's', 'k', 0, 0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2, 0};  // "Disk", "Привет" in code page 866
  ImageBuilder image(static_cast<uint8_t>(g.heads));
  image.comment({0, static_cast<uint16_t>(text.size()), 93, 5, 15, 12, 34, 56}, text);
  Bytes data(static_cast<size_t>(g.sectorSize()));
  for (int c = 0; c < g.cylinders; ++c)
    for (int h = 0; h < g.heads; ++h) {
      image.track(static_cast<uint8_t>(g.sectors), static_cast<uint8_t>(c), static_cast<uint8_t>(h));
      for (int s = 1; s <= g.sectors; ++s) {
        // Every third sector is a formatted one, stored as a repeated pattern.
        const bool formatted = s % 3 == 0;
        for (size_t i = 0; i < data.size(); ++i) data[i] = formatted ? 0xE5 : DefaultFill(c, h, s, int(i));
        image.sector({uint8_t(c), uint8_t(h), uint8_t(s), g.sizeCode, 0, 0}, data,
                     formatted ? std::optional(RepeatBlock(uint16_t(data.size() / 2), 0xE5, 0xE5)) : std::nullopt);
      }
    }
  return image.end().build();
}

TEST(PelvorPacked, ConvertsLikeThePlainImage) {
  for (const Geometry& g : {Geometry{2, 40, 9, 2}, Geometry{2, 80, 18, 2}, Geometry{1, 77, 26, 0}}) {
    SCOPED_TRACE(g.cylinders);
    TempDir plainDir, packedDir;
    const Bytes plain = WithComment(g);
    WriteFile(plainDir / "disk.td0", plain);
    WriteFile(packedDir / "disk.td0", MakePackedImage(plain));
    ProgramResult fromPlain = RunPelvor(plainDir, {"disk.td0"});
    ProgramResult fromPacked = RunPelvor(packedDir, {"disk.td0"});
    ASSERT_EQ(fromPlain.status, 0) << fromPlain.out;
    ASSERT_EQ(fromPacked.status, 0) << fromPacked.out;
    EXPECT_EQ(fromPacked.out, fromPlain.out);
    EXPECT_NE(fromPacked.out.find("Привет"), std::string::npos);
    EXPECT_EQ(ReadFile(packedDir / "disk.dsk"), ReadFile(plainDir / "disk.dsk"));
    EXPECT_EQ(ReadFile(packedDir / "disk.dsk").size(), g.imageSize());
  }
}

TEST(PelvorPacked, DamagedStreamIsReportedWithoutOutput) {
  TempDir dir;
  Bytes packed = MakePackedImage(WithComment({2, 40, 9, 2}));
  packed[packed.size() / 2] ^= 0x5A;
  WriteFile(dir / "bad.td0", packed);
  ProgramResult result = RunPelvor(dir, {"bad.td0"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"bad.td0"});
}

}  // namespace
}  // namespace td::test
