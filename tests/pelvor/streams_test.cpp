// "-" as the input (standard input) and as the output (standard output), the outputs that are no
// regular file, and the inputs that give no output name. The Windows programs run these too, with
// standard input as a pipe as `type disk.td0 | pelvor.exe - out.dsk` gives it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "Fifos.h"
#include "ImageBuilder.h"
#include "PelvorRun.h"

namespace td::test {
namespace {

const Geometry Disk{1, 1, 2, 0};
const ReportValues DiskReport{1, 1, 2, 128, 256, 0};

// How the image reaches standard input: a file behind it, or a pipe.
struct Feed {
  const char* name;
  bool pipe;
};
const Feed Feeds[] = {{"a file", false}, {"a pipe", true}};

ProgramResult RunWithInput(const TempDir& dir, std::vector<std::string> arguments, const Bytes& input, bool pipe) {
  return RunProgram("pelvor", {.arguments = std::move(arguments),
                               .input = std::string(input.begin(), input.end()),
                               .workDir = dir.path(),
                               .inputPipe = pipe});
}

std::string Report(const std::string& input, const std::string& output) {
  return Expected(InputLine(input) + ReportLines(DiskReport) + OutputLines(output));
}

// The raw image alone on standard output, the report on standard error, whatever the input.
TEST(PelvorStreams, ToStandardOutputTheImageGoesAloneAndTheReportToStandardError) {
  const Bytes raw = MakeRawImage(Disk);
  for (const Feed& feed : Feeds) {
    for (const std::string input : {"disk.td0", "-"}) {
      SCOPED_TRACE(std::string(feed.name) + ", input " + input);
      TempDir dir;
      WriteFile(dir / "disk.td0", MakePlainImage(Disk));
      const ProgramResult result = RunWithInput(dir, {input, "-"}, MakePlainImage(Disk), feed.pipe);
      EXPECT_TRUE(result.out == std::string(raw.begin(), raw.end()));
      EXPECT_EQ(result.err, Report(input, "-"));
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"disk.td0"});
    }
  }
}

// A refused option is told where every message goes: beside an image for standard output, on
// standard error, in text and in JSON, and standard output stays empty.
TEST(PelvorStreams, BesideAnImageOnStandardOutputARefusedOptionGoesToStandardError) {
  TempDir dir;
  WriteFile(dir / "disk.td0", MakePlainImage(Disk));
  const ProgramResult text = RunPelvor(dir, {"--head=9x", "disk.td0", "-"});
  EXPECT_EQ(text.out, "");
  EXPECT_EQ(text.err, Expected(Line(std::string(pelvor::text::BadOptionValue) + "--head=9x")));
  EXPECT_EQ(text.status, 1);
  const ProgramResult json = RunPelvor(dir, {"--json", "--head=9x", "disk.td0", "-"});
  EXPECT_EQ(json.out, "");
  EXPECT_EQ(json.err.rfind("{\"schema\":1,\"file\":\"disk.td0\",\"status\":\"failed\",\"error\":\"bad-option\"", 0), 0u)
      << json.err;
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"disk.td0"});
}

// Standard input carries the image, so it cannot answer the question: an existing file is
// replaced only with --force, and without it the run fails and leaves the file as it was.
TEST(PelvorStreams, FromStandardInputAnExistingOutputNeedsForce) {
  const Bytes raw = MakeRawImage(Disk);
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    bool existing;
    std::string after;  // the console text after the report
    int status;
  } cases[] = {
      {"a new file", {"-", "out.dsk"}, false, "", 0},
      {"an existing file", {"-", "out.dsk"}, true, Line(pelvor::text::NeedsForce), 1},
      {"an existing file with --force", {"--force", "-", "out.dsk"}, true, "", 0},
  };
  for (const Feed& feed : Feeds) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(feed.name) + ", " + c.name);
      TempDir dir;
      if (c.existing) WriteFile(dir / "out.dsk", "old");
      const ProgramResult result = RunWithInput(dir, c.arguments, MakePlainImage(Disk), feed.pipe);
      EXPECT_EQ(result.out, Report("-", "out.dsk") + Expected(c.after));
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.status, c.status);
      if (c.status == 0) {
        EXPECT_EQ(ReadFile(dir / "out.dsk"), raw);
      } else {
        EXPECT_EQ(ReadText(dir / "out.dsk"), "old");
      }
      EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"out.dsk"});
    }
  }
}

// Standard input, or a name for it, gives no output name ("-.dsk", "/dev/stdin.dsk"): the run
// stops before reading, and asks for one.
TEST(PelvorStreams, AnInputThatIsNoRegularFileNeedsAnOutputName) {
  for (const Feed& feed : Feeds) {
    // /dev/stdin names the pipe; with a file behind it, it names that file.
    std::vector<std::string> inputs{"-"};
    if (!WindowsTarget && feed.pipe) inputs.push_back("/dev/stdin");
    for (const std::string& input : inputs) {
      SCOPED_TRACE(std::string(feed.name) + ", input " + input);
      TempDir dir;
      const ProgramResult result = RunWithInput(dir, {input}, MakePlainImage(Disk), feed.pipe);
      EXPECT_EQ(result.out, Expected(InputLine(input) + Line(pelvor::text::NeedsOutputName)));
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.status, 1);
      EXPECT_TRUE(ListDir(dir.path()).empty());
    }
  }
}

// An empty standard input is no image: the run says so, with --json too, and writes nothing.
TEST(PelvorStreams, AnEmptyStandardInputIsRefused) {
  for (const Feed& feed : Feeds) {
    SCOPED_TRACE(feed.name);
    TempDir dir;
    ProgramResult result = RunWithInput(dir, {"-", "out.dsk"}, {}, feed.pipe);
    EXPECT_EQ(result.out, Expected(InputLine("-") + Line(pelvor::text::EmptyInput)));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
    result = RunWithInput(dir, {"--json", "-", "out.dsk"}, {}, feed.pipe);
    EXPECT_EQ(nlohmann::json::parse(result.out)["error"], "empty");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(ListDir(dir.path()).empty());
  }
}

// A device or a FIFO is written in place and asks nothing: there is no file to replace.
TEST(PelvorStreams, AnOutputThatIsNoRegularFileIsNotAskedAbout) {
  TempDir dir;
  WriteFile(dir / "disk.td0", MakePlainImage(Disk));
  const std::string device = WindowsTarget ? "NUL" : "/dev/null";
  ProgramResult result = RunPelvor(dir, {"disk.td0", device});
  EXPECT_EQ(result.out, Report("disk.td0", device));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"disk.td0"});
  if (WindowsTarget) return;  // a FIFO of the host is no pipe of the Windows programs

  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  FifoReader reader(dir / "pipe");
  result = RunPelvor(dir, {"disk.td0", "pipe"});
  EXPECT_EQ(result.out, Report("disk.td0", "pipe"));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(reader.Finish(), MakeRawImage(Disk));
}

}  // namespace
}  // namespace td::test
