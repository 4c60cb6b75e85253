// What only the Windows sarnik shows: option names lower-cased by the system's rule (Cyrillic
// letters too, so the capital es names the cylinders option), messages and the fatal report in the OEM code page, file
// names in its report left in the ANSI code page. Each command line is handed over exactly as typed.
#include <gtest/gtest.h>

#include <filesystem>

#include "ImageBuilder.h"
#include "SarnikRun.h"

namespace td::test {
namespace {

struct WindowsCase {
  const char* name;
  std::string commandLine;
  std::string out;  // as written once, converted by Expected
  std::string err;
  int status;
};

TEST(SarnikWindows, CommandLinesAsTyped) {
  const WindowsCase cases[] = {
      {"option names in capitals", "sarnik.exe -T=2 -HEADS=1 -Cylinders=1 -N=1 -SIZE=512 disk.img",
       Report({"1", "1", "1", "512", "500", std::string(sarnik::text::DriveTypeNames[2]), "disk.img", "disk.td0"}), "",
       0},
      {"Cyrillic capitals are lowered too", "sarnik.exe -ЦИЛИНДРЫ= disk.img",
       MessageLine(sarnik::text::NoValue, "цилиндры"), "", 1},
      {"a Cyrillic capital es is the usage text's cylinders option", "sarnik.exe -h=1 -С=1 -n=1 -s=512 disk.img",
       Report({"1", "1", "1", "512", "250", DefaultDrive, "disk.img", "disk.td0"}), "", 0},
      {"a Cyrillic letter like no option's is no Latin one", "sarnik.exe -Т=1 disk.img",
       MessageLine(sarnik::text::BadOption, "-Т=1"), "", 1},
      {"a quoted value with blanks", "sarnik.exe -h=\" 1 \" -c=1 -n=1 -s=512 \"my disk.img\"",
       Report({"1", "1", "1", "512", "250", DefaultDrive, "my disk.img", "my disk.td0"}), "", 0},
      {"a bad Cyrillic number in the fatal report", "sarnik.exe -h=два disk.img", "",
       BadNumberReport("sarnik.exe", "два"), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    WriteFile(folder / "disk.img", Bytes(512, 0xE5));
    WriteFile(folder / "my disk.img", Bytes(512, 0xE5));
    const ProgramResult result = RunProgram("sarnik", {.workDir = folder.path(), .commandLine = c.commandLine});
    EXPECT_EQ(result.out, Expected(c.out));
    EXPECT_EQ(result.err, Expected(c.err));
    EXPECT_EQ(result.status, c.status);
  }
}

// The report prints file names straight, in the ANSI code page in which the user typed them.
TEST(SarnikWindows, ReportShowsFileNamesInTheAnsiCodePage) {
  TempDir folder;
  WriteFile(folder / "диск.img", Bytes(128, 0xE5));
  const ProgramResult result =
      RunProgram("sarnik", {.workDir = folder.path(), .commandLine = "sarnik.exe -h=1 -c=1 -n=1 диск.img"});
  const std::string report = Expected(Report({"1", "1", "1", "128", "250", DefaultDrive, "@", "@"}));
  const size_t input = report.find('@'), output = report.find('@', input + 1);
  const std::string ansi = "\xE4\xE8\xF1\xEA";  // "диск" in code page 1251
  EXPECT_EQ(result.out, report.substr(0, input) + ansi + ".img" + report.substr(input + 1, output - input - 1) + ansi +
                            ".td0" + report.substr(output + 1));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadFile(folder / "диск.td0").size(), OneSectorImageSize);
}

// On a console the texts are written in UTF-16, so they read right whatever the console's code
// page: under wine a terminal shows them in its own character set, UTF-8 here, in the Russian
// setting and in the C one, whose OEM code page (437) has no Cyrillic letter. A pipe gets the OEM
// code page, so in the C setting a '?' for each such letter.
TEST(SarnikWindows, AConsoleShowsTheRussianTextsInAnyLanguage) {
  struct ConsoleCase {
    const char* name;
    std::string commandLine;
    std::string shown;  // on the terminal, standard output and error together
  };
  const ConsoleCase cases[] = {
      {"a message on standard output", "sarnik.exe -x=1", MessageLine(sarnik::text::BadOption, "-x=1")},
      {"the fatal report on standard error", "sarnik.exe -h=1z disk.img", BadNumberReport("sarnik.exe", "1z")},
  };
  for (const char* locale : {"ru_RU.UTF-8", "C.UTF-8"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(locale) + ": " + c.name);
      TempDir folder;
      WriteFile(folder / "disk.img", Bytes(128, 0xE5));
      const ProgramResult result = RunProgram("sarnik", {.workDir = folder.path(),
                                                         .environment = LocaleSetting(locale),
                                                         .commandLine = c.commandLine,
                                                         .terminal = true});
      EXPECT_EQ(TerminalText(result.out), WithoutBlanks(c.shown));
      EXPECT_EQ(result.status, 1);
    }
  }
  TempDir folder;
  const ProgramResult piped = RunProgram(
      "sarnik", {.workDir = folder.path(), .environment = LocaleSetting("C.UTF-8"), .commandLine = "sarnik.exe -x=1"});
  EXPECT_EQ(piped.out, "??????????? ???????? -x=1\r\n");
}

// The command line is read in UTF-16, so a comment's character that the ANSI code page (1251)
// lacks reaches the check of code page 866 as itself: stored when 866 has it, refused when not.
TEST(SarnikWindows, ACommentKeepsCharactersTheAnsiCodePageLacks) {
  TempDir folder;
  WriteFile(folder / "disk.img", Bytes(128, 0xE5));
  const ProgramResult stored = RunProgram(
      "sarnik",
      {.workDir = folder.path(), .commandLine = "sarnik.exe -h=1 -c=1 -n=1 -s=128 \"-comment= √ 1° \" disk.img"});
  EXPECT_EQ(stored.status, 0);
  const Bytes image = ReadFile(folder / "disk.td0");
  ASSERT_GE(image.size(), 27u);
  EXPECT_EQ(Slice(image, 22, 5), (Bytes{0xFB, ' ', '1', 0xF8, 0}));  // the square root and the degree in 866
  const ProgramResult refused = RunProgram(
      "sarnik", {.workDir = folder.path(), .commandLine = "sarnik.exe -h=1 -c=1 -n=1 \"-comment=α\" disk.img"});
  EXPECT_EQ(refused.out, Expected(MessageLine(sarnik::text::BadOption, "-comment=?")));
  EXPECT_EQ(refused.status, 1);
}

// A raw file of 255 x 255 x 17 sectors of 4096 bytes (a little over 4 GiB, sparse): a 32-bit
// program obtains no buffer for it, and must not take its size modulo 2^32.
TEST(SarnikWindows, ARawFileBeyondTheAddressSpaceGetsNoBuffer) {
  TempDir folder;
  const uintmax_t size = uintmax_t{128} * 254 * 34 * 4096;  // more than 4 GiB
  WriteFile(folder / "big.img", std::string_view());
  std::filesystem::resize_file(folder / "big.img", size);
  const ProgramResult result = RunSarnik(folder, {"-h=128", "-c=254", "-n=34", "-s=4096", "big.img"});
  EXPECT_EQ(result.out, Expected(Report({"128", "254", "34", "4096", "250", DefaultDrive, "big.img", "big.td0"}) +
                                 MessageLine(sarnik::text::NoMemory)));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(ListDir(folder.path()), std::vector<std::string>{"big.img"});
}

}  // namespace
}  // namespace td::test
