// The question before an existing file is replaced.
#include <gtest/gtest.h>

#include "ImageBuilder.h"
#include "PelvorTexts.h"

namespace td::test {
namespace {

struct AnswerCase {
  std::optional<std::string> input;  // none: standard input ends at once
  bool replaced;
};

TEST(PelvorOverwrite, OnlyAnAnswerOfYReplacesTheFile) {
  const Geometry disk{1, 1, 2, 0};
  const AnswerCase cases[] = {
      {"y\n", true},    {"Y\n", true},    {"y", true},      {"yes\n", false}, {"N\n", false},
      {" y\n", false},  {"y \n", false},  {"\n", false},    {"n\ny\n", false}, {std::nullopt, false},
  };
  const std::string old = "the old contents";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.value_or("(end of input)"));
    TempDir dir;
    WriteFile(dir / "disk.td0", MakePlainImage(disk));
    WriteFile(dir / "disk.dsk", old);
    ProgramResult result = RunPelvor(dir, {"disk.td0"}, c.input);
    EXPECT_EQ(result.out, Expected(InputLine("disk.td0") + ReportLines({1, 1, 2, 128, 256, 0}) +
                                   OutputLines("disk.dsk") + Question));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    const Bytes written = ReadFile(dir / "disk.dsk");
    EXPECT_TRUE(c.replaced ? written == MakeRawImage(disk) : written == Bytes(old.begin(), old.end()));
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"disk.dsk", "disk.td0"}));
  }
}

}  // namespace
}  // namespace td::test
