// What only the Windows pelvor shows: its command-line rule, names and comments in the OEM code
// page, and the regional date. Each command line is handed over exactly as typed.
#include <gtest/gtest.h>

#include <filesystem>

#include "ImageBuilder.h"
#include "PelvorRun.h"

namespace td::test {
namespace {

const Geometry SmallDisk{1, 1, 2, 0};
const ReportValues SmallReport{1, 1, 2, 128, 256, 0};

ProgramResult RunCommandLine(const TempDir& dir, std::string commandLine, std::optional<std::string> input = {}) {
  return RunProgram("pelvor",
                    {.input = std::move(input), .workDir = dir.path(), .commandLine = std::move(commandLine)});
}

struct CommandLineCase {
  const char* name;
  std::string commandLine;
  std::string input;   // the image as the program names it
  std::string output;  // the raw image as the program names it
};

TEST(PelvorWindows, SplitsTheCommandLineByItsRule) {
  const CommandLineCase cases[] = {
      {"a quoted argument with blanks", "pelvor.exe \"my disk.td0\"", "my disk.td0", "my disk.dsk"},
      {"quotes in the middle of words", "pelvor.exe my\" \"disk.td0 \"out\"put.img", "my disk.td0", "output.img"},
      {"empty quoted arguments disappear", "pelvor.exe \"\" \"\"  disk.td0 \"\"", "disk.td0", "disk.dsk"},
      {"a backslash before a quote is a folder's end", "pelvor.exe \"sub\\\"disk.td0", "sub\\disk.td0",
       "sub\\disk.dsk"},
      {"tabs and control characters separate", "pelvor.exe\tdisk.td0\x01out.img", "disk.td0", "out.img"},
      {"a Cyrillic name is shown in the OEM code page", "pelvor.exe диск.td0", "диск.td0", "диск.dsk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    WriteFile(dir / HostName(c.input), MakePlainImage(SmallDisk));
    const ProgramResult result = RunCommandLine(dir, c.commandLine);
    EXPECT_EQ(result.out, Expected(InputLine(c.input) + ReportLines(SmallReport) + OutputLines(c.output)));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(ReadFile(dir / HostName(c.output)) == MakeRawImage(SmallDisk));
  }
}

// The regional short date and long time of the Russian setting; the comment's code page 866
// bytes (letters, box drawing, the numero sign) reach the console unconverted.
TEST(PelvorWindows, CommentDateIsRegionalAndItsTextUnconverted) {
  // clang-format off
  const std::string text = "\x8F\xE0\xA8\xA2\xA5\xE2 \xC9\xCD\xBB \xFC" "1";
  // clang-format on
  TempDir dir;
  ImageBuilder image(1);
  image.comment({0, static_cast<uint16_t>(text.size()), 126, 11, 22, 9, 5, 7}, Text(text));
  image.track(1, 0, 0).sector({0, 0, 1, 0, 0, 0}, Bytes(128, 0xE5));
  WriteFile(dir / "disk.td0", image.end().build());
  const ProgramResult result = RunCommandLine(dir, "pelvor.exe disk.td0");
  EXPECT_EQ(result.out,
            Expected(InputLine("disk.td0") + ReportLines({1, 1, 1, 128, 128, static_cast<unsigned>(text.size())}) +
                     std::string(pelvor::text::CommentDateLabel) + "22.12.2026 09:05:07\n\n") +
                text + Expected("\n") + Expected(OutputLines("disk.dsk")));
  EXPECT_EQ(result.status, 0);
}

// On a console every text is written in UTF-16 from its own code page (the fixed texts' 1251, the
// comment's 866), so it reads right in the Russian setting and in the C one, whose code pages
// have no Cyrillic letter; under wine the terminal shows it in UTF-8.
TEST(PelvorWindows, AConsoleShowsTheRussianTextsAndTheCommentInAnyLanguage) {
  // clang-format off
  const std::string text = "\x8F\xE0\xA8\xA2\xA5\xE2 \xFC" "1";  // "Привет №1" in code page 866
  // clang-format on
  TempDir dir;
  ImageBuilder image(1);
  image.comment({0, static_cast<uint16_t>(text.size()), 126, 11, 22, 9, 5, 7}, Text(text));
  image.track(1, 0, 0).sector({0, 0, 1, 0, 0, 0}, Bytes(128, 0xE5));
  WriteFile(dir / "disk.td0", image.end().build());
  for (const char* locale : {"ru_RU.UTF-8", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    const ProgramResult result = RunProgram("pelvor", {.workDir = dir.path(),
                                                       .environment = LocaleSetting(locale),
                                                       .commandLine = "pelvor.exe --info disk.td0",
                                                       .terminal = true});
    const std::string shown = TerminalText(result.out);
    EXPECT_NE(shown.find(WithoutBlanks(InputLine("disk.td0"))), std::string::npos) << shown;
    EXPECT_NE(shown.find(WithoutBlanks("Привет №1")), std::string::npos) << shown;
    EXPECT_NE(shown.find(WithoutBlanks(pelvor::text::FormatPlain)), std::string::npos) << shown;
    EXPECT_EQ(result.status, 0);
  }
}

// A raw image beyond a 32-bit program's address space: no buffer holds it, so it converts, and
// --json --info reports it.
TEST(PelvorWindows, ARawImageBeyondTheAddressSpaceConverts) {
  TempDir dir;
  if (!HolesFit(dir.path())) GTEST_SKIP() << "a file system without holes: 2 GiB to write";
  WriteFile(dir / "big.td0", TwoGibibyteDisk());
  const ProgramResult json = RunCommandLine(dir, "pelvor.exe --json --info big.td0");
  EXPECT_EQ(json.out.rfind(R"({"schema":1,"file":"big.td0","status":"ok",)", 0), 0u) << json.out;
  EXPECT_EQ(json.err, "");
  EXPECT_EQ(json.status, 0);
  const ProgramResult result = RunCommandLine(dir, "pelvor.exe big.td0");
  const uint64_t size = uint64_t{128} * 128 * 8 * 16384;
  EXPECT_EQ(result.out,
            Expected(InputLine("big.td0") + ReportLines({128, 128, 8, 16384, static_cast<unsigned>(size), 0}) +
                     OutputLines("big.dsk")));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(std::filesystem::file_size(dir / "big.dsk"), size);
}

}  // namespace
}  // namespace td::test
