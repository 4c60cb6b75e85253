// pelvor runs from start to end: usage, the report, load errors, failed saves, exit statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "ImageBuilder.h"
#include "LzwEncoder.h"
#include "PelvorRun.h"
#include "SarnikTexts.h"

namespace td::test {
namespace {

// One track of one 128-byte sector; either CRC byte may be given instead of the right one, and
// the block instead of the sector's raw block.
struct OneSector {
  std::optional<uint8_t> trackCrc{};
  std::optional<uint8_t> sectorCrc{};
  std::optional<Bytes> block{};
  SectorHeader header{0, 0, 1, 0, 0, 0};
};
Bytes OneSectorImage(OneSector sector = {}) {
  const Bytes data(128, 0x5A);
  ImageBuilder image(1);
  image.track(1, 0, 0, sector.trackCrc).sector(sector.header, data, std::move(sector.block), sector.sectorCrc);
  return image.end().build();
}

Bytes WithHeaderCrcFlipped(Bytes image) {
  image.at(ImageHeaderSize - 2) ^= 0xFF;  // the CRC's low byte
  return image;
}

TEST(PelvorRun, UsageWhenNoInputNameIsGiven) {
  for (const auto& arguments : {std::vector<std::string>{}, {""}, {"", ""}}) {
    TempDir dir;
    ProgramResult result = RunPelvor(dir, arguments);
    EXPECT_EQ(result.out, Expected(Line(pelvor::text::Usage) + Line(pelvor::text::MoreHelp)));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(ListDir(dir.path()).empty());
  }
}

// "--help" and "--version" alone answer at once; with anything else they are a file name or an
// option as before.
TEST(PelvorAndSarnik, HelpAndVersionAloneAnswerAtOnce) {
  struct OptionCase {
    std::string program;
    std::vector<std::string> notAlone;
    std::string notAloneOut;
    std::string helpLines;  // what --help prints after the usage text
    std::string alone;      // what the program alone prints after it instead
  };
  std::string pelvorHelp, sarnikHelp;
  for (std::string_view line : pelvor::text::HelpLines) pelvorHelp += Line(line);
  for (std::string_view line : sarnik::text::HelpLines) sarnikHelp += Line(line);
  const OptionCase cases[] = {
      {"pelvor",
       {"--help", "out.dsk"},
       std::string(pelvor::text::UnknownOption) + "--help\n",
       pelvorHelp,
       Line(pelvor::text::MoreHelp)},
      {"sarnik", {"--version", "in.img"}, std::string(sarnik::text::BadOption) + "--version\n", sarnikHelp, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    TempDir dir;
    const ProgramResult usage = RunProgram(c.program, {.workDir = dir.path()});
    const ProgramResult help = RunProgram(c.program, {.arguments = {"--help"}, .workDir = dir.path()});
    const std::string alone = Expected(c.alone);
    ASSERT_TRUE(usage.out.ends_with(alone)) << usage.out;
    EXPECT_EQ(help.out, usage.out.substr(0, usage.out.size() - alone.size()) + Expected(c.helpLines));
    EXPECT_EQ(help.status, 0);
    const ProgramResult version = RunProgram(c.program, {.arguments = {"--version"}, .workDir = dir.path()});
    EXPECT_EQ(version.out, Expected(c.program + " " + TD_PROJECT_VERSION + "\n"));
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.status, 0);
    const ProgramResult other = RunProgram(c.program, {.arguments = c.notAlone, .workDir = dir.path()});
    EXPECT_EQ(other.out, Expected(c.notAloneOut));
    EXPECT_EQ(other.status, 1);
    EXPECT_TRUE(ListDir(dir.path()).empty());
  }
}

// --help has a line for every option each program takes, the option's name first.
TEST(PelvorAndSarnik, HelpHasALineForEveryOption) {
  const std::pair<std::string, std::vector<std::string>> programs[] = {
      {"pelvor",
       {"-", "--force", "--sync", "--info", "--json",
        "--head=", "--cylinders=", "--sectors=", "--first-sector=", "--size=", "--", "--help", "--version"}},
      {"sarnik",
       {"-", "-t[ype]=", "-h[eads]=", "-с[cylinders]=", "-n[sec]=", "-s[ize]=", "-d[ensity]=", "-a[dvanced]=",
        "-comment=", "--force", "--sync", "--help", "--version"}},
  };
  for (const auto& [program, options] : programs) {
    TempDir dir;
    const std::string help = RunProgram(program, {.arguments = {"--help"}, .workDir = dir.path()}).out;
    for (const std::string& option : options) {
      SCOPED_TRACE(program + " " + option);
      // At the start of a line, after its indent, and followed by its value or a blank.
      std::string shown = Line("");
      shown += program == "pelvor" ? "  " : " ";
      shown += option;
      if (option.back() != '=') shown += ' ';
      EXPECT_NE(help.find(Expected(shown)), std::string::npos);
    }
  }
}

// --sync is an option of both programs, anywhere among the names; it changes only when a save
// waits for the disk, not what is written or shown, into a new file or over an old one.
TEST(PelvorAndSarnik, SyncSavesAsWithoutIt) {
  const Geometry disk{1, 1, 2, 0};
  const std::pair<std::string, std::vector<std::string>> programs[] = {
      {"pelvor", {"disk.td0", "out"}},
      {"sarnik", {"-t=1", "-h=1", "-c=1", "-n=2", "-s=128", "disk.img", "out"}},
  };
  for (const auto& [program, arguments] : programs) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(program + (existing ? ", over a file" : ", a new file"));
      std::vector<ProgramResult> results;
      std::vector<Bytes> outputs;
      for (const bool sync : {false, true}) {
        TempDir dir;
        WriteFile(dir / "disk.td0", MakePlainImage(disk));
        WriteFile(dir / "disk.img", MakeRawImage(disk));
        if (existing) WriteFile(dir / "out", "old");
        std::vector<std::string> args = arguments;
        args.insert(args.begin() + 1, "--force");
        if (sync) args.insert(args.begin() + 1, "--sync");
        results.push_back(RunProgram(program, {.arguments = args, .workDir = dir.path()}));
        outputs.push_back(ReadFile(dir / "out"));
        EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"disk.img", "disk.td0", "out"}));
      }
      EXPECT_EQ(results[1].status, 0);
      EXPECT_EQ(results[1].status, results[0].status);
      EXPECT_EQ(results[1].out, results[0].out);
      EXPECT_EQ(results[1].err, results[0].err);
      EXPECT_EQ(outputs[1], outputs[0]);
      if (program == "pelvor") {
        EXPECT_EQ(outputs[1], MakeRawImage(disk));
      }
    }
  }
}

TEST(PelvorRun, ConvertsAWholeDiskWithTheReport) {
  TempDir dir;
  const Geometry disk{2, 80, 18, 2};
  WriteFile(dir / "disk.td0", MakePlainImage(disk));
  ProgramResult result = RunPelvor(dir, {"disk.td0"});
  EXPECT_EQ(result.out,
            Expected(InputLine("disk.td0") + ReportLines({2, 80, 18, 512, 1474560, 0}) + OutputLines("disk.dsk")));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"disk.dsk", "disk.td0"}));
  EXPECT_TRUE(ReadFile(dir / "disk.dsk") == MakeRawImage(disk));
}

struct LoadErrorCase {
  const char* name;
  std::optional<Bytes> file;  // none: no input file at all
  std::string line;           // the message after the input's line
};

TEST(PelvorRun, EachLoadErrorHasItsMessageAndStatusOne) {
  const std::string cutInTheFirstSector = TruncatedMessage(ImageHeaderSize + TrackHeaderSize);
  const LoadErrorCase cases[] = {
      {"missing file", std::nullopt, WithReason(pelvor::text::ReadFailed, Cause::NoSuchFile)},
      {"empty file", Bytes{}, Line(pelvor::text::EmptyInput)},
      {"not an image", Bytes{'M', 'Z', 0x90, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0xFF, 0xFF}, Line(pelvor::text::NotRecognised)},
      {"shorter than its header", Bytes{'T', 'D', 0, 0}, Line(pelvor::text::NotRecognised)},
      {"image header CRC", WithHeaderCrcFlipped(OneSectorImage()), Line(pelvor::text::BadCrc)},
      {"track header CRC", OneSectorImage({.trackCrc = TrackCrc({1, 0, 0, 0}) ^ 0xFF}), Line(pelvor::text::BadCrc)},
      {"sector data CRC", OneSectorImage({.sectorCrc = SectorCrc(Bytes(128, 0x5A)) ^ 0xFF}),
       Line(pelvor::text::BadCrc)},
      {"track of cylinder 255", ImageBuilder(1).track(0, 255, 0).end().build(), Line(pelvor::text::BadSectorHeader)},
      {"sector header cut short", ImageBuilder(1).track(1, 0, 0).bytes(Bytes{0, 0, 1}).build(),
       Line(cutInTheFirstSector)},
      {"data block cut short", Slice(OneSectorImage(), 0, ImageHeaderSize + TrackHeaderSize + SectorHeaderSize + 50),
       Line(cutInTheFirstSector)},
      {"encoding 3", OneSectorImage({.block = Bytes{3, 0, 0, 0, 0}}), Line(pelvor::text::BadSectorData)},
      {"run kind 5", OneSectorImage({.block = Bytes{EncodingRuns, 5, 1, 0, 0}}), Line(pelvor::text::BadSectorData)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.file) WriteFile(dir / "disk.td0", *c.file);
    ProgramResult result = RunPelvor(dir, {"disk.td0"});
    EXPECT_EQ(result.out, Expected(InputLine("disk.td0") + c.line));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(ListDir(dir.path()), c.file ? std::vector<std::string>{"disk.td0"} : std::vector<std::string>{});
  }
}

// Folders in the way: an input that is a folder is not read; an output that is one is not asked
// about and its save fails, as does an output in a folder that does not exist. Nothing is written.
TEST(PelvorRun, FoldersInTheWayFailTheRun) {
  const std::string report = ReportLines({1, 1, 1, 128, 128, 0});
  struct FolderCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string out;
  };
  const FolderCase cases[] = {
      {"the input is a folder", {"in"}, InputLine("in") + WithReason(pelvor::text::ReadFailed, Cause::IsAFolder)},
      {"the output is a folder",
       {"disk.td0", "out"},
       InputLine("disk.td0") + report + OutputLines("out") + WithReason(pelvor::text::SaveFailed, Cause::IsAFolder)},
      {"the output's folder is missing",
       {"disk.td0", "nowhere/disk.dsk"},
       InputLine("disk.td0") + report + OutputLines("nowhere/disk.dsk") +
           WithReason(pelvor::text::SaveFailed, Cause::NoSuchFolder)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "disk.td0", OneSectorImage());
    std::filesystem::create_directory(dir / "in");
    std::filesystem::create_directory(dir / "out");
    ProgramResult result = RunPelvor(dir, c.arguments, "y\n");
    EXPECT_EQ(result.out, Expected(c.out));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"disk.td0", "in", "out"}));
    EXPECT_TRUE(ListDir(dir / "in").empty());
    EXPECT_TRUE(ListDir(dir / "out").empty());
  }
}

// An image whose records hold no sector with data has nothing to write, whatever the layout: a
// raw image of no bytes would pass for a converted disk. Refused in every mode, before the report.
TEST(PelvorRun, AnImageWithoutSectorsWithDataIsRefused) {
  ImageBuilder emptyTracks(1);
  emptyTracks.track(0, 0, 0).track(0, 1, 0);
  ImageBuilder noData(1);
  noData.track(2, 0, 0).sector({0, 0, 1, 2, 0x10, 0}, {}).sector({0, 0, 2, 2, 0x20, 0}, {});
  // The decoder stops at a first code above 255, so the plain image is the header alone.
  Bytes olderGarbage = MakeLzwPackedImage(ImageBuilder(1).build());
  const Bytes garbage = LzwBlock(std::vector<uint16_t>{0x1A5, 0x033, 0xFFF});
  olderGarbage.insert(olderGarbage.end(), garbage.begin(), garbage.end());
  const struct {
    const char* name;
    Bytes image;
  } cases[] = {
      {"the end record alone", ImageBuilder(1).end().build()},
      {"tracks of no sectors", emptyTracks.end().build()},
      {"sectors without data", noData.end().build()},
      {"the header alone, no end record", ImageBuilder(1).build()},
      {"older compression, a malformed stream", olderGarbage},
  };
  const std::string refused = Expected(InputLine("disk.td0") + Line(pelvor::text::EmptyLayout));
  for (const auto& c : cases) {
    for (const std::vector<std::string>& layout : {std::vector<std::string>{}, {"--cylinders=0-254"}}) {
      SCOPED_TRACE(std::string(c.name) + (layout.empty() ? "" : ", every cylinder"));
      TempDir dir;
      WriteFile(dir / "disk.td0", c.image);
      for (const char* mode : {"", "--info", "--json"}) {
        std::vector<std::string> arguments = layout;
        arguments.push_back("disk.td0");
        if (*mode != '\0') arguments.push_back(mode);
        const ProgramResult result = RunPelvor(dir, arguments);
        if (std::string_view(mode) == "--json") {
          EXPECT_NE(result.out.find("\"status\":\"failed\",\"error\":\"empty-layout\""), std::string::npos)
              << result.out;
        } else {
          EXPECT_EQ(result.out, refused);
        }
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 1);
      }
      EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"disk.td0"});
    }
  }
}

#ifndef _WIN32
// A failed write to standard output ends the run with the fatal report, and nothing is saved: a
// full device, and a pipe whose reader has gone (reported, not a silent end by SIGPIPE).
TEST(PelvorRun, AFailedWriteToStandardOutputIsFatal) {
  int closedPipe[2];
  ASSERT_EQ(pipe(closedPipe), 0);
  close(closedPipe[0]);
  const struct {
    std::string name;
    std::filesystem::path output;
  } cases[] = {
      {"a full device", "/dev/full"},
      {"a pipe without a reader", "/proc/self/fd/" + std::to_string(closedPipe[1])},
  };
  // With --json the object is written before the output replaces its target, so that status 1
  // also means the target is as it was: not created, or not replaced.
  const struct {
    std::vector<std::string> arguments;
    bool existing;
  } runs[] = {{{"disk.td0"}, false}, {{"--json", "disk.td0"}, false}, {{"--json", "--force", "disk.td0"}, true}};
  for (const auto& c : cases) {
    if (!std::filesystem::exists(c.output)) continue;  // no /dev/full or /proc here
    if (WindowsTarget && c.name != "a full device") continue;
    for (const auto& run : runs) {
      SCOPED_TRACE(c.name + ", " + run.arguments.front());
      TempDir dir;
      WriteFile(dir / "disk.td0", OneSectorImage());
      if (run.existing) WriteFile(dir / "disk.dsk", "old");
      ProgramResult result =
          RunProgram("pelvor", {.arguments = run.arguments, .workDir = dir.path(), .outputTo = c.output});
      EXPECT_EQ(result.signal, 0);
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err, Expected("Exception EInOutError in module " + ProgramFileName("pelvor") +
                                     " at 00000000.\nCannot write to standard output.\n\n"));
      if (run.existing) {
        EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"disk.dsk", "disk.td0"}));
        EXPECT_EQ(ReadText(dir / "disk.dsk"), "old");
      } else {
        EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"disk.td0"});
      }
    }
  }
  close(closedPipe[1]);
}
#endif

}  // namespace
}  // namespace td::test
