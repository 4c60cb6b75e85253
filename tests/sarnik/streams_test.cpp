// "-" as the input (standard input) and as the output (standard output), and an input that
// gives no output name. The Windows program runs these too, with standard input as a pipe as
// `type disk.img | sarnik.exe ... - out.td0` gives it.
#include <gtest/gtest.h>

#include "SarnikRun.h"

namespace td::test {
namespace {

const std::vector<std::string> Geometry{"-h=1", "-c=1", "-n=2", "-s=128"};
const std::vector<uint8_t> Raw(256, 0xE5);

// How the raw image reaches standard input: a file behind it, or a pipe.
struct Feed {
  const char* name;
  bool pipe;
};
const Feed Feeds[] = {{"a file", false}, {"a pipe", true}};

ProgramResult RunWithInput(const TempDir& folder, std::vector<std::string> names, bool pipe,
                           const std::vector<uint8_t>& input = Raw) {
  std::vector<std::string> arguments = Geometry;
  arguments.insert(arguments.end(), names.begin(), names.end());
  return RunProgram("sarnik", {.arguments = std::move(arguments),
                               .input = std::string(input.begin(), input.end()),
                               .workDir = folder.path(),
                               .inputPipe = pipe});
}

std::string ReportOf(const std::string& input, const std::string& output) {
  return Expected(Report({"1", "1", "2", "128", "250", DefaultDrive, input, output}));
}

// The image that sarnik writes for the raw image into a file.
std::string ImageOfRaw() {
  TempDir folder;
  WriteFile(folder / "disk.img", Raw);
  EXPECT_EQ(RunWithInput(folder, {"disk.img", "disk.td0"}, false).status, 0);
  return ReadText(folder / "disk.td0");
}

TEST(SarnikStreams, ToStandardOutputTheImageGoesAloneAndTheReportToStandardError) {
  const std::string image = ImageOfRaw();
  for (const Feed& feed : Feeds) {
    for (const std::string input : {"disk.img", "-"}) {
      SCOPED_TRACE(std::string(feed.name) + ", input " + input);
      TempDir folder;
      WriteFile(folder / "disk.img", Raw);
      const ProgramResult result = RunWithInput(folder, {input, "-"}, feed.pipe);
      EXPECT_TRUE(result.out == image);
      EXPECT_EQ(result.err, ReportOf(input, "-"));
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(ListDir(folder.path()), std::vector<std::string>{"disk.img"});
    }
  }
}

// A refused argument is told where every message goes: beside an image for standard output, on
// standard error, and standard output stays empty.
TEST(SarnikStreams, BesideAnImageOnStandardOutputARefusedArgumentGoesToStandardError) {
  TempDir folder;
  WriteFile(folder / "disk.img", Raw);
  const ProgramResult result = RunWithInput(folder, {"-x=1", "disk.img", "-"}, false);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, Expected(MessageLine(sarnik::text::BadOption, "-x=1")));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(ListDir(folder.path()), std::vector<std::string>{"disk.img"});
}

// Standard input carries the raw image, so it cannot answer the question: an existing file is
// replaced only with --force, and without it the run fails after the report and leaves the file.
TEST(SarnikStreams, FromStandardInputAnExistingOutputNeedsForce) {
  const std::string image = ImageOfRaw();
  const struct {
    const char* name;
    std::vector<std::string> names;
    bool existing;
    bool replaced;
  } cases[] = {
      {"a new file", {"-", "out.td0"}, false, true},
      {"an existing file", {"-", "out.td0"}, true, false},
      {"an existing file with --force", {"--force", "-", "out.td0"}, true, true},
  };
  for (const Feed& feed : Feeds) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(feed.name) + ", " + c.name);
      TempDir folder;
      if (c.existing) WriteFile(folder / "out.td0", "old");
      const ProgramResult result = RunWithInput(folder, c.names, feed.pipe);
      EXPECT_EQ(result.out,
                ReportOf("-", "out.td0") + (c.replaced ? "" : Expected(MessageLine(sarnik::text::NeedsForce))));
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.status, c.replaced ? 0 : 1);
      EXPECT_EQ(ReadText(folder / "out.td0"), c.replaced ? image : "old");
    }
  }
}

// Standard input, or a name for it, gives no output name ("-.td0", "/dev/stdin.td0"): a message
// of the command line, alone, before anything is read.
TEST(SarnikStreams, AnInputThatIsNoRegularFileNeedsAnOutputName) {
  for (const Feed& feed : Feeds) {
    // /dev/stdin names the pipe; with a file behind it, it names that file.
    std::vector<std::string> inputs{"-"};
    if (!WindowsTarget && feed.pipe) inputs.push_back("/dev/stdin");
    for (const std::string& input : inputs) {
      SCOPED_TRACE(std::string(feed.name) + ", input " + input);
      TempDir folder;
      const ProgramResult result = RunWithInput(folder, {input}, feed.pipe);
      EXPECT_EQ(result.out, Expected(MessageLine(sarnik::text::NoOutputName)));
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.status, 1);
      EXPECT_TRUE(ListDir(folder.path()).empty());
    }
  }
}

// An empty standard input is no raw disk: the message follows the report, and nothing is written.
TEST(SarnikStreams, AnEmptyStandardInputIsRefused) {
  for (const Feed& feed : Feeds) {
    SCOPED_TRACE(feed.name);
    TempDir folder;
    const ProgramResult result = RunWithInput(folder, {"-", "out.td0"}, feed.pipe, {});
    EXPECT_EQ(result.out, ReportOf("-", "out.td0") + Expected(MessageLine(sarnik::text::EmptyInput)));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(ListDir(folder.path()).empty());
  }
}

// A device is written in place and asks nothing: there is no file to replace.
TEST(SarnikStreams, ADeviceAsTheOutputIsNotAskedAbout) {
  TempDir folder;
  WriteFile(folder / "disk.img", Raw);
  const std::string device = WindowsTarget ? "NUL" : "/dev/null";
  const ProgramResult result = RunWithInput(folder, {"disk.img", device}, false);
  EXPECT_EQ(result.out, ReportOf("disk.img", device));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ListDir(folder.path()), std::vector<std::string>{"disk.img"});
}

}  // namespace
}  // namespace td::test
