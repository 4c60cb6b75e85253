// The question before an existing file is replaced.
#include <gtest/gtest.h>

#include "ImageBuilder.h"
#include "PelvorRun.h"

namespace td::test {
namespace {

// Runs pelvor in a folder where the output name is already taken and checks its text, status and
// the files left behind. Each table row gets its own TempDir, and the answer arrives through
// standard input. Declining is not an error: the status is 0 and the old bytes stay. An output
// that is the input itself ends with status 1 instead, whatever answer is waiting.
struct AnswerCase {
  std::optional<std::string> input;  // none: standard input ends at once
  bool replaced;
};

TEST(PelvorOverwrite, OnlyAnAnswerOfYReplacesTheFile) {
  const Geometry disk{1, 1, 2, 0};
  const AnswerCase cases[] = {
      {"y\n", true},
      {"Y\n", true},
      {"y", true},
      {"yes\n", false},
      {"N\n", false},
      {" y\n", false},
      {"y \n", false},
      {"\n", false},
      {"n\ny\n", false},
      {std::nullopt, false},
      // A line written on Windows: the CR belongs to the line end, not to the answer.
      {"y\r\n", true},
      {"Y\r\n", true},
      {"n\r\n", false},
      {"y\r", false},
  };
  const std::string old = "the old contents";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.value_or("(end of input)"));
    TempDir dir;
    WriteFile(dir / "disk.td0", MakePlainImage(disk));
    WriteFile(dir / "disk.dsk", old);
    ProgramResult result = RunPelvor(dir, {"disk.td0"}, c.input);
    EXPECT_EQ(result.out, Expected(InputLine("disk.td0") + ReportLines({1, 1, 2, 128, 256, 0}) +
                                   OutputLines("disk.dsk") + Question + (c.replaced ? "" : NotReplaced)));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    const Bytes written = ReadFile(dir / "disk.dsk");
    EXPECT_TRUE(c.replaced ? written == MakeRawImage(disk) : written == Bytes(old.begin(), old.end()));
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"disk.dsk", "disk.td0"}));
  }
}

// Writing over the input would destroy it: pelvor refuses before it asks anything.
TEST(PelvorOverwrite, TheInputIsNeverTheOutput) {
  const Geometry disk{1, 1, 2, 0};
  struct SameFileCase {
    std::string name;
    std::vector<std::string> arguments;
    std::string output;  // the output name pelvor shows
  };
  const SameFileCase cases[] = {
      {"the same name", {"disk.td0", "disk.td0"}, "disk.td0"},
      {"the default name is the input's", {"disk.dsk"}, "disk.dsk"},
      {"another spelling", {"disk.td0", "./disk.td0"}, "./disk.td0"},
      {"a symbolic link to the input", {"disk.td0", "link"}, "link"},
      {"a hard link to the input", {"disk.td0", "hard"}, "hard"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const Bytes image = MakePlainImage(disk);
    WriteFile(dir / c.arguments[0], image);
    // Both links are made for each row, used or not, so the count of three names below holds for
    // all rows.
    std::filesystem::create_symlink(c.arguments[0], dir / "link");
    std::filesystem::create_hard_link(dir / c.arguments[0], dir / "hard");
    // The waiting "y" would approve a replacement if the question were asked.
    ProgramResult result = RunPelvor(dir, c.arguments, "y\n");
    EXPECT_EQ(result.out, Expected(InputLine(c.arguments[0]) + ReportLines({1, 1, 2, 128, 256, 0}) +
                                   OutputLines(c.output) + Line(pelvor::text::SameFile)));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(ReadFile(dir / c.arguments[0]), image);
    EXPECT_EQ(ListDir(dir.path()).size(), 3u);
  }
}

// An answer typed on a terminal is echoed with its line end, so the question's line needs no
// other; declining says so on the next line.
TEST(PelvorOverwrite, AnAnswerFromATerminalEndsTheLineItself) {
  if (WindowsTarget) GTEST_SKIP() << "a POSIX terminal";
  const Geometry disk{1, 1, 2, 0};
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    TempDir dir;
    WriteFile(dir / "disk.td0", MakePlainImage(disk));
    WriteFile(dir / "disk.dsk", "old");
    const ProgramResult result = RunProgram("pelvor", {.arguments = {"disk.td0"},
                                                       .input = yes ? "y\n" : "n\n",
                                                       .workDir = dir.path(),
                                                       .terminal = true,
                                                       .typeAfter = std::string(pelvor::text::ReplaceQuestion)});
    // The terminal ends each line with CR LF, the echoed answer's too.
    std::string shown;
    for (char c : InputLine("disk.td0") + ReportLines({1, 1, 2, 128, 256, 0}) + OutputLines("disk.dsk")) {
      if (c == '\n') shown += '\r';
      shown += c;
    }
    shown += std::string(pelvor::text::ReplaceQuestion) + (yes ? "y\r\n" : "n\r\n");
    if (!yes) shown += std::string(pelvor::text::NotReplaced) + "\r\n";
    EXPECT_EQ(result.out, shown);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFile(dir / "disk.dsk") == MakeRawImage(disk), yes);
  }
}

}  // namespace
}  // namespace td::test
