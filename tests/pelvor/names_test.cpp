// Which file pelvor writes, and how it prints the names.
#include <gtest/gtest.h>

#include <filesystem>

#include "ImageBuilder.h"
#include "PelvorRun.h"

namespace td::test {
namespace {

const Geometry SmallDisk{1, 1, 2, 0};
const ReportValues SmallReport{1, 1, 2, 128, 256, 0};

struct NameCase {
  std::string input;                   // the image file created for the run
  std::vector<std::string> arguments;  // as passed to pelvor
  std::string output;                  // the file expected to be written
};

TEST(PelvorNames, OutputNameIsTheSecondArgumentOrTheInputNameWithDsk) {
  const NameCase cases[] = {
      // The names themselves are derived by ReplaceExtension, tested with all its cases in the core.
      {"disk.td0", {"disk.td0"}, "disk.dsk"},
      {"dir.v1/disk", {"dir.v1/disk"}, "dir.v1/disk.dsk"},
      {"disk.td0", {"disk.td0", "out.img"}, "out.img"},
      {"disk.td0", {"disk.td0", "", "out.img"}, "out.img"},  // empty arguments are dropped
      {"disk.td0", {"", "disk.td0", ""}, "disk.dsk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input + " -> " + c.output);
    TempDir dir;
    std::filesystem::create_directory(dir / "dir.v1");
    WriteFile(dir / c.input, MakePlainImage(SmallDisk));
    ProgramResult result = RunPelvor(dir, c.arguments);
    EXPECT_EQ(result.out, Expected(InputLine(c.input) + ReportLines(SmallReport) + OutputLines(c.output)));
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(ReadFile(dir / c.output) == MakeRawImage(SmallDisk));
  }
}

TEST(PelvorNames, NamesArePrintedAsTheyAreSaveForControlCharacters) {
  if (WindowsTarget) GTEST_SKIP() << "Windows file names hold no control characters";
  TempDir dir;
  WriteFile(dir / "диск\x1b[2J.td0", MakePlainImage(SmallDisk));
  ProgramResult result = RunPelvor(dir, {"диск\x1b[2J.td0"});
  EXPECT_EQ(result.out, Expected(InputLine("диск?[2J.td0") + ReportLines(SmallReport) + OutputLines("диск?[2J.dsk")));
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(ReadFile(dir / "диск\x1b[2J.dsk") == MakeRawImage(SmallDisk));

  // C1 controls too: U+009B in UTF-8 and a raw 0x9B byte start control sequences as ESC [ does.
  // clang-format off
  ProgramResult c1 = RunPelvor(dir, {"a\xC2\x9B" "2Jb\x9B" "2J.td0"});
  // clang-format on
  EXPECT_EQ(c1.out, Expected(InputLine("a?2Jb?2J.td0") + WithReason(pelvor::text::ReadFailed, Cause::NoSuchFile)));
  EXPECT_EQ(c1.status, 1);
}

}  // namespace
}  // namespace td::test
