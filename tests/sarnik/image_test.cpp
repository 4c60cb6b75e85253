// The image files sarnik writes, byte for byte, and where it writes them (or refuses to).
#include <gtest/gtest.h>

#include <filesystem>

#include "ImageBuilder.h"
#include "SarnikRun.h"

namespace td::test {
namespace {

Bytes Slice(const Bytes& bytes, size_t offset, size_t count) {
  if (offset + count > bytes.size()) return {};
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
               bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

uint8_t CrcByte(std::span<const uint8_t> data) { return static_cast<uint8_t>(Crc16(data) & 0xFF); }

const std::string Drive144 = "3.5\" / 1.44M";

TEST(SarnikImage, WritesThe144Geometry) {
  // Every sector all E5 except the very last, whose last byte is 00 and so is written raw.
  const Geometry g{2, 80, 18, 2};
  Bytes raw(g.imageSize(), 0xE5);
  raw.back() = 0x00;
  TempDir folder;
  WriteFile(folder / "disk.img", raw);

  const ProgramResult result = RunSarnik(folder, {"-t=4", "-h=2", "-c=80", "-n=18", "-s=512", "disk.img"});
  EXPECT_EQ(result.out, Expected(Report({"2", "80", "18", "512", "500", Drive144, "disk.img", "disk.td0"})));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);

  const Bytes image = ReadFile(folder / "disk.td0");
  const size_t repeatTrack = 4 + 18 * 13;
  const size_t lastTrack = 12 + 159 * repeatTrack;
  ASSERT_EQ(image.size(), 12 + 640 + 2879 * 13 + (512 + 9) + 4);
  EXPECT_EQ(Slice(image, 0, 12), (Bytes{0x54, 0x44, 0x00, 0x00, 0x15, 0x02, 0x04, 0x00, 0x00, 0x02, 0x03, 0x4C}));
  EXPECT_EQ(Slice(image, 12, 4), (Bytes{0x12, 0x00, 0x00, 0x68}));
  EXPECT_EQ(Slice(image, 16, 13), (Bytes{0x00, 0x00, 0x01, 0x02, 0x00, 0xA8, 0x05, 0x00, 0x01, 0x00, 0x01, 0xE5, 0xE5}));
  EXPECT_EQ(Slice(image, 12 + repeatTrack, 4), (Bytes{0x12, 0x00, 0x01, CrcByte(Bytes{0x12, 0x00, 0x01})}));
  EXPECT_EQ(Slice(image, lastTrack, 4), (Bytes{0x12, 0x4F, 0x01, 0xAD}));

  const size_t lastSector = lastTrack + 4 + 17 * 13;
  const Bytes lastData = Slice(raw, raw.size() - 512, 512);
  EXPECT_EQ(Slice(image, lastSector, 9), (Bytes{0x4F, 0x01, 0x12, 0x02, 0x00, CrcByte(lastData), 0x01, 0x02, 0x00}));
  EXPECT_EQ(Slice(image, lastSector + 9, 512), lastData);
  EXPECT_EQ(Slice(image, image.size() - 4, 4), (Bytes{0xFF, 0x4F, 0x01, 0xAD}));
}

TEST(SarnikImage, PacksEachSectorOnItsOwn) {
  // One track of four 512-byte sectors: zeros, E5, a two-byte pattern, and one that differs late.
  Bytes raw(4 * 512, 0x00);
  std::fill(raw.begin() + 512, raw.begin() + 1024, 0xE5);
  for (size_t i = 1024; i < 1536; ++i) raw[i] = i % 2 == 0 ? 0x42 : 0x41;
  std::fill(raw.begin() + 1536, raw.end(), 0xE5);
  raw.back() = 0x01;
  TempDir folder;
  WriteFile(folder / "one.img", raw);
  ASSERT_EQ(RunSarnik(folder, {"-t=3", "-h=1", "-c=1", "-n=4", "-s=512", "one.img", "one.td0"}).status, 0);

  Bytes expected = {0x54, 0x44, 0x00, 0x00, 0x15, 0x00, 0x03, 0x00, 0x00, 0x01};
  const uint16_t headerCrc = Crc16(expected);
  expected.insert(expected.end(), {static_cast<uint8_t>(headerCrc), static_cast<uint8_t>(headerCrc >> 8)});
  const uint8_t trackCrc = CrcByte(Bytes{0x04, 0x00, 0x00});
  expected.insert(expected.end(), {0x04, 0x00, 0x00, trackCrc});
  expected.insert(expected.end(), {0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x05, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00});
  expected.insert(expected.end(), {0x00, 0x00, 0x02, 0x02, 0x00, 0xA8, 0x05, 0x00, 0x01, 0x00, 0x01, 0xE5, 0xE5});
  const uint8_t patternCrc = CrcByte(Slice(raw, 1024, 512));
  expected.insert(expected.end(), {0x00, 0x00, 0x03, 0x02, 0x00, patternCrc, 0x05, 0x00, 0x01, 0x00, 0x01, 0x42, 0x41});
  const Bytes last = Slice(raw, 1536, 512);
  expected.insert(expected.end(), {0x00, 0x00, 0x04, 0x02, 0x00, CrcByte(last), 0x01, 0x02, 0x00});
  expected.insert(expected.end(), last.begin(), last.end());
  expected.insert(expected.end(), {0xFF, 0x00, 0x00, trackCrc});
  EXPECT_EQ(ReadFile(folder / "one.td0"), expected);
}

TEST(SarnikImage, CylinderFieldsRunTo254) {
  // 255 cylinders of one 128-byte sector, each filled with its cylinder's number.
  const Geometry g{1, 255, 1, 0};
  TempDir folder;
  WriteFile(folder / "long.img", MakeRawImage(g, [](int c, int, int, int) { return static_cast<uint8_t>(c); }));
  const ProgramResult result = RunSarnik(folder, {"-h=1", "-c=255", "-n=1", "-s=128", "long.img"});
  EXPECT_EQ(result.out, Expected(Report({"1", "255", "1", "128", "250", "5.25\" / 96 tpi disk in 48 tpi drive",
                                         "long.img", "long.td0"})));
  ASSERT_EQ(result.status, 0);

  const Bytes image = ReadFile(folder / "long.td0");
  const size_t track = 4 + 13;
  ASSERT_EQ(image.size(), 12 + 255 * track + 4);
  for (size_t c = 0; c < 255; ++c) {
    SCOPED_TRACE(c);
    const auto cylinder = static_cast<uint8_t>(c);
    EXPECT_EQ(image[12 + c * track + 1], cylinder);
    EXPECT_EQ(image[12 + c * track + 4], cylinder);
    EXPECT_EQ(Slice(image, 12 + c * track + 10, 7), (Bytes{0x05, 0x00, 0x01, 0x40, 0x00, cylinder, cylinder}));
  }
  EXPECT_EQ(Slice(image, image.size() - 4, 4), (Bytes{0xFF, 254, 0x00, CrcByte(Bytes{0x01, 254, 0x00})}));
}

TEST(SarnikImage, ShowsUnknownDriveTypeAndDataRateAsNumbers) {
  TempDir folder;
  WriteFile(folder / "odd.img", Bytes(128, 0x00));
  const ProgramResult result = RunSarnik(folder, {"-t=9", "-d=7", "-h=1", "-c=1", "-n=1", "odd.img"});
  EXPECT_EQ(result.out, Expected(Report({"1", "1", "1", "128", "7", "9", "odd.img", "odd.td0"})));
  ASSERT_EQ(result.status, 0);
  EXPECT_EQ(Slice(ReadFile(folder / "odd.td0"), 5, 2), (Bytes{7, 9}));
}

TEST(SarnikImage, DerivesTheDefaultOutputName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"disk.img", "disk.td0"}, {"disk", "disk.td0"}, {"disk.", "disk.td0"},
      {"a.b\\disk", "a.b\\disk.td0"}, {"C:disk", "C:disk.td0"}, {"dir.v1/disk", "dir.v1/disk.td0"},
  };
  for (const auto& [input, output] : cases) {
    SCOPED_TRACE(input);
    if (WindowsTarget && input == "C:disk") continue;  // a file on drive C, outside the test's folder
    TempDir folder;
    std::filesystem::create_directory(folder / "dir.v1");
    std::filesystem::create_directory(folder / "a.b");
    WriteFile(folder / HostName(input), Bytes(128, 0xE5));
    const ProgramResult result = RunSarnik(folder, {"-h=1", "-c=1", "-n=1", input});
    EXPECT_EQ(result.out, Expected(Report({"1", "1", "1", "128", "250", "5.25\" / 96 tpi disk in 48 tpi drive",
                                           input, output})));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFile(folder / HostName(output)).size(), 12 + 4 + 13 + 4);
  }
}

TEST(SarnikImage, NeverWritesOverItsInput) {
  const std::vector<std::vector<std::string>> cases = {
      {"disk.td0"},                   // the default name equals the input name
      {"disk.td0", "./disk.td0"},     // another name of the same file
      {"disk.td0", "link.td0"},       // a link to it
  };
  const Bytes raw(128, 0xE5);
  for (const auto& names : cases) {
    SCOPED_TRACE(::testing::PrintToString(names));
    TempDir folder;
    WriteFile(folder / "disk.td0", raw);
    std::filesystem::create_symlink("disk.td0", folder / "link.td0");
    std::vector<std::string> args = {"-h=1", "-c=1", "-n=1"};
    args.insert(args.end(), names.begin(), names.end());
    const ProgramResult result = RunSarnik(folder, args);
    const std::string output = names.size() > 1 ? names[1] : names[0];
    EXPECT_EQ(result.out, Expected(Report({"1", "1", "1", "128", "250", "5.25\" / 96 tpi disk in 48 tpi drive",
                                           "disk.td0", output}) +
                                   "Выходной файл совпадает с входным.\n"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(ReadFile(folder / "disk.td0"), raw);
    EXPECT_EQ(ListDir(folder.path()), (std::vector<std::string>{"disk.td0", "link.td0"}));
  }
}

TEST(SarnikImage, AFailedWriteLeavesNoImageAndNoTemporaryFile) {
  const std::vector<std::string> targets = {"taken", "missing/out.td0", "disk.img/out.td0"};
  for (const auto& target : targets) {
    SCOPED_TRACE(target);
    TempDir folder;
    WriteFile(folder / "disk.img", Bytes(128, 0xE5));
    std::filesystem::create_directory(folder / "taken");  // a folder where the image should go
    WriteFile(folder / "taken" / "kept", std::string_view("kept"));
    const ProgramResult result = RunSarnik(folder, {"-h=1", "-c=1", "-n=1", "disk.img", target});
    EXPECT_EQ(result.out, Expected(Report({"1", "1", "1", "128", "250", "5.25\" / 96 tpi disk in 48 tpi drive",
                                           "disk.img", target}) +
                                   "Не удалось записать выходной файл.\n"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(ListDir(folder.path()), (std::vector<std::string>{"disk.img", "taken"}));
    EXPECT_EQ(ListDir(folder / "taken"), std::vector<std::string>{"kept"});
  }
}

TEST(SarnikImage, ReplacesAnExistingImageWithoutAsking) {
  TempDir folder;
  WriteFile(folder / "disk.img", Bytes(128, 0xE5));
  WriteFile(folder / "disk.td0", std::string_view("an older image that is longer than the new one, by far"));
  const ProgramResult result = RunSarnik(folder, {"-h=1", "-c=1", "-n=1", "disk.img"});
  EXPECT_EQ(result.status, 0);
  const Bytes image = ReadFile(folder / "disk.td0");
  ASSERT_EQ(image.size(), 12 + 4 + 13 + 4);
  EXPECT_EQ(Slice(image, 16, 13), (Bytes{0x00, 0x00, 0x01, 0x00, 0x00, CrcByte(Bytes(128, 0xE5)), 0x05, 0x00,
                                         0x01, 0x40, 0x00, 0xE5, 0xE5}));
  EXPECT_EQ(ListDir(folder.path()), (std::vector<std::string>{"disk.img", "disk.td0"}));
}

}  // namespace
}  // namespace td::test
