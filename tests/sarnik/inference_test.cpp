// sarnik without geometry options: the geometry from the raw image's FAT boot sector or its
// standard size, shown in the report, the drive type and data rate that follow it, and the
// refusals when there is none to work out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "BootSector.h"
#include "SarnikRun.h"

namespace td::test {
namespace {

std::string GeometryLine(std::string_view source) {
  return std::string(sarnik::text::GeometryLabel) + std::string(source) + "\n";
}
const std::string ByBootSector = GeometryLine(sarnik::text::GeometryFromBootSector);
const std::string BySize = GeometryLine(sarnik::text::GeometryFromFileSize);

std::string Drive(int type) { return std::string(sarnik::text::DriveTypeNames[static_cast<size_t>(type)]); }

struct InferredCase {
  const char* name;
  Bytes raw;
  ReportValues report;
  std::string source;  // the report's geometry line
};

// sarnik turns `raw` into disk.td0 with the worked-out geometry, and pelvor gives the same bytes back.
void ExpectConvertedAndBack(const Bytes& raw, const std::string& expectedReport) {
  TempDir folder;
  WriteFile(folder / "disk.img", raw);
  const ProgramResult result = RunSarnik(folder, {"disk.img"});
  EXPECT_EQ(result.out, Expected(expectedReport));
  EXPECT_EQ(result.status, 0);
  const ProgramResult back = RunProgram("pelvor", {{"disk.td0", "back.dsk"}, std::nullopt, folder.path(), {}});
  EXPECT_EQ(back.status, 0) << back.out;
  EXPECT_TRUE(ReadFile(folder / "back.dsk") == raw);
}

TEST(SarnikInference, TheGeometryComesFromTheBootSectorOrTheSize) {
  const InferredCase cases[] = {
      {"160K zeros", Bytes(163840), {"1", "40", "8", "512", "250", Drive(1), "disk.img", "disk.td0"}, BySize},
      {"180K zeros", Bytes(184320), {"1", "40", "9", "512", "250", Drive(1), "disk.img", "disk.td0"}, BySize},
      {"320K zeros", Bytes(327680), {"2", "40", "8", "512", "250", Drive(1), "disk.img", "disk.td0"}, BySize},
      {"360K zeros", Bytes(368640), {"2", "40", "9", "512", "250", Drive(1), "disk.img", "disk.td0"}, BySize},
      {"720K zeros", Bytes(737280), {"2", "80", "9", "512", "250", Drive(3), "disk.img", "disk.td0"}, BySize},
      {"1.2M zeros", Bytes(1228800), {"2", "80", "15", "512", "500", Drive(2), "disk.img", "disk.td0"}, BySize},
      {"1.44M zeros", Bytes(1474560), {"2", "80", "18", "512", "500", Drive(4), "disk.img", "disk.td0"}, BySize},
      {"2.88M zeros", Bytes(2949120), {"2", "80", "36", "512", "250", Drive(3), "disk.img", "disk.td0"}, BySize},
      {"a 1.2M boot sector",
       FatImage(1228800, {512, 15, 2, 2400}),
       {"2", "80", "15", "512", "500", Drive(2), "disk.img", "disk.td0"},
       ByBootSector},
      {"a boot sector of 1024-byte sectors",
       FatImage(819200, {1024, 5, 2, 800}),
       {"2", "80", "5", "1024", "250", Drive(3), "disk.img", "disk.td0"},
       ByBootSector},
  };
  for (const InferredCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectConvertedAndBack(c.raw, Report(c.report, c.source));
  }
}

// mkfs.fat's file systems of every standard size: its parameter block gives the geometry where it
// describes the whole file (it chooses 16 sectors of 2 sides for some sizes), else the size does.
TEST(SarnikInference, ImagesOfMkfsFat) {
  if (std::system("command -v mkfs.fat >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mkfs.fat (dosfstools)";
  for (const int kilobytes : {160, 180, 320, 360, 720, 1200, 1440, 2880}) {
    SCOPED_TRACE(kilobytes);
    TempDir made;
    const std::string command =
        "mkfs.fat -C '" + (made / "fat.img").string() + "' " + std::to_string(kilobytes) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Bytes raw = ReadFile(made / "fat.img");
    const uint16_t bytes = GetLe16(raw, 11), total = GetLe16(raw, 19), perTrack = GetLe16(raw, 24),
                   heads = GetLe16(raw, 26);
    const bool whole = size_t{total} * bytes == raw.size();
    const std::string source = whole ? ByBootSector : BySize;
    TempDir folder;
    WriteFile(folder / "disk.img", raw);
    const ProgramResult result = RunSarnik(folder, {"disk.img"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find(Expected(source)), std::string::npos) << result.out;
    if (whole) {
      const std::string sides = std::string(sarnik::text::SidesLabel) + std::to_string(heads) + "\n";
      const std::string sectors = std::string(sarnik::text::SectorsLabel) + std::to_string(perTrack) + "\n";
      EXPECT_NE(result.out.find(Expected(sides)), std::string::npos);
      EXPECT_NE(result.out.find(Expected(sectors)), std::string::npos);
    }
    const ProgramResult back = RunProgram("pelvor", {{"disk.td0", "back.dsk"}, std::nullopt, folder.path(), {}});
    EXPECT_EQ(back.status, 0);
    EXPECT_TRUE(ReadFile(folder / "back.dsk") == raw);
  }
}

// -t keeps its drive type, the data rate follows it unless -d gives one, and the report says
// where the geometry came from, the compression and the comment's stored length, in that order.
TEST(SarnikInference, TheOtherOptionsStillCount) {
  TempDir folder;
  WriteFile(folder / "disk.img", Bytes(1474560));
  const std::string lines = BySize + CompressionLine() + CommentLine(5);
  ProgramResult result = RunSarnik(folder, {"-t=2", "-a=1", "-comment=Work", "disk.img"});
  EXPECT_EQ(result.out, Expected(Report({"2", "80", "18", "512", "500", Drive(2), "disk.img", "disk.td0"}, lines)));
  EXPECT_EQ(result.status, 0);
  result = RunSarnik(folder, {"-d=1", "--force", "disk.img"});
  EXPECT_EQ(result.out, Expected(Report({"2", "80", "18", "512", "300", Drive(4), "disk.img", "disk.td0"}, BySize)));
  EXPECT_EQ(result.status, 0);
}

struct RefusedCase {
  const char* name;
  std::vector<std::string> arguments;
  std::optional<Bytes> raw;  // disk.img; none: no such file
  std::string out;
};

// Without a geometry to work out the run ends, with nothing written: no standard size and no
// valid boot sector (the size message, then what to give), a read that fails or an empty file
// (before the report, which would have nothing to show), or some of the four options (as always).
TEST(SarnikInference, RefusedWithoutAGeometry) {
  const auto zeros = [](const std::string& input) {
    return Report({"0", "0", "0", "128", "250", DefaultDrive, input, "disk.td0"});
  };
  const RefusedCase cases[] = {
      {"a boot sector that disagrees with the size",
       {"disk.img"},
       FatImage(1000000, {512, 18, 2, 2880}),
       zeros("disk.img") + SizeMismatch("1000000", "0") + "\n" + Line(sarnik::text::GiveGeometry)},
      {"no standard size",
       {"disk.img"},
       Bytes(1000),
       zeros("disk.img") + SizeMismatch("1000", "0") + "\n" + Line(sarnik::text::GiveGeometry)},
      {"-h alone",
       {"-h=2", "disk.img"},
       Bytes(1474560),
       Report({"2", "0", "0", "128", "250", DefaultDrive, "disk.img", "disk.td0"}) + SizeMismatch("1474560", "0")},
      {"a missing file", {"disk.img"}, std::nullopt, WithReason(sarnik::text::OpenFailed, Cause::NoSuchFile)},
      {"an empty file", {"disk.img"}, Bytes{}, Line(sarnik::text::EmptyInput)},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    if (c.raw) WriteFile(folder / "disk.img", *c.raw);
    const ProgramResult result = RunSarnik(folder, c.arguments);
    EXPECT_EQ(result.out, Expected(c.out));
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "disk.td0"));
  }
}

// A file longer than any geometry could describe is measured, never read.
TEST(SarnikInference, AFileBeyondTheLargestDiskIsNotRead) {
  TempDir folder;
  WriteFile(folder / "disk.img", Bytes{});
  std::filesystem::resize_file(folder / "disk.img", 60000000);  // sparse
  const ProgramResult result = RunSarnik(folder, {"disk.img"});
  EXPECT_EQ(result.out, Expected(Report({"0", "0", "0", "128", "250", DefaultDrive, "disk.img", "disk.td0"}) +
                                 SizeMismatch("60000000", "0") + "\n" + Line(sarnik::text::GiveGeometry)));
  EXPECT_EQ(result.status, 1);
}

}  // namespace
}  // namespace td::test
