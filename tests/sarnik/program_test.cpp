// sarnik run as a user runs it: the usage text, the messages, the fatal report and exit statuses.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "SarnikRun.h"

#ifndef _WIN32
#include "Fifos.h"
#endif

namespace td::test {
namespace {

// The usage text's lines after its command line.
std::string UsageOptionLines() {
  std::string lines;
  for (std::string_view line : sarnik::text::UsageOptions) lines += Line(line);
  return lines;
}

TEST(SarnikProgram, WithoutArgumentsPrintsTheUsageText) {
  const std::string lines = UsageOptionLines();
  // The cylinders option is shown with a Cyrillic es, as it always was.
  ASSERT_NE(lines.find(" -\xD1\x81[cylinders]=XX "), std::string::npos);
  // The command line names the program file as the system names it.
  const std::string usage = Expected(
      Line("") + ProgramFileName("sarnik") +
      " [-t=X] [-h=X -c=XX -n=XX -s=XXX] [-d=X] [-a=X] [-comment=TEXT] [--force] [--sync] input_file [output_file]\n" +
      lines);
  TempDir folder;
  // An empty argument is dropped, so it counts as none.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{""}}) {
    const ProgramResult result = RunSarnik(folder, args);
    EXPECT_EQ(result.out, usage);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

// Each option name shown in the usage text, copied from it as it is, is taken: the cylinders
// option's Cyrillic es included.
TEST(SarnikProgram, OptionsCopiedFromTheUsageTextWork) {
  const std::string lines = UsageOptionLines();
  // The text from " -" up to "[" on the line that shows the option's long part.
  const auto shownName = [&](const std::string& bracketed) {
    const size_t bracket = lines.find(bracketed);
    const size_t dash = lines.rfind(" -", bracket) + 1;
    return lines.substr(dash, bracket - dash);
  };
  TempDir folder;
  WriteFile(folder / "disk.img", std::vector<uint8_t>(2 * 3 * 2 * 256, 0xE5));
  const ProgramResult result = RunSarnik(
      folder, {shownName("[ype]=") + "=4", shownName("[eads]=") + "=2", shownName("[cylinders]=") + "=3",
               shownName("[sec]=") + "=2", shownName("[ize]=") + "=256", shownName("[ensity]=") + "=1", "disk.img"});
  EXPECT_EQ(result.out, Expected(Report({"2", "3", "2", "256", "300", Drive144, "disk.img", "disk.td0"})));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

TEST(SarnikProgram, ACommandLineMessageIsTheOnlyOutputAndFails) {
  std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"-t", "in.img"}, MessageLine(sarnik::text::BadOption, "-t")},
      {{"-a=2", "in.img"}, MessageLine(sarnik::text::BadOption, "-a=2")},
      {{"-TYPE", "in.img"}, MessageLine(sarnik::text::BadOption, "-TYPE")},
      {{"-x=1", "-h=abc", "in.img"}, MessageLine(sarnik::text::BadOption, "-x=1")},
      {{"-Q=", "in.img"}, MessageLine(sarnik::text::NoValue, "q")},
      {{"-s=2049", "in.img"}, MessageLine(sarnik::text::BadSize)},
      {{"in.img", "out.td0", "extra"}, MessageLine(sarnik::text::BadOption, "extra")},
      {{"-t=4", "-h=2"}, MessageLine(sarnik::text::NoInput)},
      {{"-цилиндры=80", "in.img"}, MessageLine(sarnik::text::BadOption, "-цилиндры=80")},
  };
  // The Windows programs' console cannot show a character that code page 866 lacks.
  if (!WindowsTarget)
    cases.push_back({{"-comment=5 €", "in.img"}, MessageLine(sarnik::text::BadOption, "-comment=5 €")});
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    TempDir folder;
    const ProgramResult result = RunSarnik(folder, args);
    EXPECT_EQ(result.out, Expected(message));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(ListDir(folder.path()).empty());
  }
}

// A terminal would act on these characters: they are shown as '?' wherever a name or an
// argument is printed, the fatal report included.
TEST(SarnikProgram, NamesAndArgumentsReachTheTerminalWithoutControls) {
  if (WindowsTarget) GTEST_SKIP() << "Windows arguments hold no control characters";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-\x1B[2Jx=1", "in.img"}, MessageLine(sarnik::text::BadOption, "-?[2Jx=1")},
      // clang-format off
      {{"-\xC2\x9B" "2J=", "in.img"}, MessageLine(sarnik::text::NoValue, "?2j")},
      {{"in.img", "out.td0", "\x9B" "2J"}, MessageLine(sarnik::text::BadOption, "?2J")},
      // clang-format on
      {{"-h=1", "-c=1", "-n=9", "x\x1B[2Jy\x9B.img"},
       Report({"1", "1", "9", "128", "250", DefaultDrive, "x?[2Jy?.img", "x?[2Jy?.td0"}) +
           WithReason(sarnik::text::OpenFailed, Cause::NoSuchFile)},
  };
  for (const auto& [args, out] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    TempDir folder;
    const ProgramResult result = RunSarnik(folder, args);
    EXPECT_EQ(result.out, Expected(out));
    EXPECT_EQ(result.status, 1);
  }
  TempDir folder;
  const ProgramResult result = RunProgram(
      "sarnik",
      {.arguments = {"-c=8\x1B[0m\xC2\x9B", "in.img"}, .workDir = folder.path(), .startedAs = "/bin/sar\x1B[2Jnik"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, BadNumberReport("sar?[2Jnik", "8?[0m?"));
  EXPECT_EQ(result.status, 1);
}

TEST(SarnikProgram, ABadNumberEndsWithTheFatalReport) {
  TempDir folder;
  const ProgramResult result = RunSarnik(folder, {"-t=4", "-h= 0x2G ", "-x=1", "in.img"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, Expected(BadNumberReport(ProgramFileName("sarnik"), "0x2G")));
  EXPECT_EQ(result.status, 1);
}

// The failures after the report: each follows the full report, fails, and leaves no image.
TEST(SarnikProgram, InputFailuresFollowTheReport) {
  struct FailureCase {
    const char* label;
    std::optional<size_t> inputSize;  // none: no input file
    std::string cylinders;            // empty: no -c option at all, which counts as 0
    std::string after;
  };
  const std::vector<FailureCase> cases = {
      {"missing input", std::nullopt, "1", WithReason(sarnik::text::OpenFailed, Cause::NoSuchFile)},
      {"empty input", 0, "1", MessageLine(sarnik::text::EmptyInput)},
      {"empty input, no cylinders", 0, "0", MessageLine(sarnik::text::EmptyInput)},
      {"one byte short", 1151, "1", SizeMismatch("1151", "1152")},
      {"one byte long", 1153, "1", SizeMismatch("1153", "1152")},
      {"negative cylinders", 1152, "-5", SizeMismatch("1152", "-5760")},
      {"no cylinders", 1152, "0", SizeMismatch("1152", "0")},
      {"no cylinders option", 1152, "", SizeMismatch("1152", "0")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir folder;
    if (c.inputSize) WriteFile(folder / "disk.img", std::vector<uint8_t>(*c.inputSize, 0xE5));
    std::vector<std::string> args{"-h=1", "-n=9", "disk.img"};
    if (!c.cylinders.empty()) args.insert(args.begin() + 1, "-c=" + c.cylinders);
    const std::string shown = c.cylinders.empty() ? "0" : c.cylinders;
    const ProgramResult result = RunSarnik(folder, args);
    EXPECT_EQ(result.out,
              Expected(Report({"1", shown, "9", "128", "250", DefaultDrive, "disk.img", "disk.td0"}) + c.after));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(ListDir(folder.path()), c.inputSize ? std::vector<std::string>{"disk.img"} : std::vector<std::string>{});
  }
}

// Cylinder 255 is refused by readers and sector 101 ends an image: such a geometry is refused
// right after the report, before the input is even opened (there is none here), and so is nothing
// else, heads up to 255 and geometries without any track included.
TEST(SarnikProgram, AGeometryThatDoesNotReadBackIsRefusedBeforeTheInput) {
  struct GeometryCase {
    std::string heads, cylinders, sectors;
    bool refused;
  };
  const std::vector<GeometryCase> cases = {
      {"1", "256", "1", true},  {"2", "300", "9", true},    {"1", "1", "101", true},     {"1", "1", "255", true},
      {"1", "255", "1", false}, {"1", "1", "100", false},   {"128", "1", "1", false},    {"129", "1", "1", true},
      {"255", "1", "1", true},  {"0", "300", "101", false}, {"1", "-300", "101", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heads + "x" + c.cylinders + "x" + c.sectors);
    TempDir folder;
    const ProgramResult result =
        RunSarnik(folder, {"-h=" + c.heads, "-c=" + c.cylinders, "-n=" + c.sectors, "disk.img"});
    const std::string after = c.refused ? MessageLine(sarnik::text::GeometryRefused)
                                        : WithReason(sarnik::text::OpenFailed, Cause::NoSuchFile);
    EXPECT_EQ(result.out,
              Expected(Report({c.heads, c.cylinders, c.sectors, "128", "250", DefaultDrive, "disk.img", "disk.td0"}) +
                       after));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(ListDir(folder.path()), std::vector<std::string>{});
  }
}

// The size is measured before anything is read: a sparse file far larger than memory gets the size
// message at once, where reading it first would run out of memory or take minutes.
TEST(SarnikProgram, AWrongSizeIsFoundWithoutReadingTheFile) {
  TempDir folder;
  WriteFile(folder / "huge.img", std::string_view{});
  std::filesystem::resize_file(folder / "huge.img", (uint64_t{64} << 30) + 1);
  const ProgramResult result = RunSarnik(folder, {"-h=1", "-c=1", "-n=9", "huge.img"});
  EXPECT_EQ(result.out, Expected(Report({"1", "1", "9", "128", "250", DefaultDrive, "huge.img", "huge.td0"}) +
                                 SizeMismatch("68719476737", "1152")));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(ListDir(folder.path()), std::vector<std::string>{"huge.img"});
}

#ifndef _WIN32
// A pipe is measured by reading it to its end; the size shown is all it held, far past what the
// program keeps of it (the count past 2 GiB is the stream input's own test).
TEST(SarnikProgram, APipeLongerThanTheGeometryShowsItsTrueSize) {
  if (WindowsTarget) GTEST_SKIP() << "POSIX pipes";
  TempDir folder;
  ASSERT_EQ(mkfifo((folder / "in").c_str(), 0600), 0);
  FifoWriter writer(folder / "in", (uint64_t{16} << 20) + 1, 0);
  const ProgramResult result = RunSarnik(folder, {"-h=1", "-c=1", "-n=9", "in", "out.td0"});
  EXPECT_EQ(result.out, Expected(Report({"1", "1", "9", "128", "250", DefaultDrive, "in", "out.td0"}) +
                                 SizeMismatch("16777217", "1152")));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(ListDir(folder.path()), std::vector<std::string>{"in"});
}
#endif

}  // namespace
}  // namespace td::test
