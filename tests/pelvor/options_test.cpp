// pelvor's arguments: an argument that starts with "-" and names no option is refused before
// anything is read, "--" makes every later argument a name, and the JSON of a file of another kind.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "BootSector.h"
#include "ImageBuilder.h"
#include "PelvorRun.h"

namespace td::test {
namespace {

struct OptionCase {
  std::vector<std::string> arguments;
  std::string out;
};

std::string Unknown(const std::string& argument) { return Line(std::string(pelvor::text::UnknownOption) + argument); }

TEST(PelvorOptions, AnUnknownOptionIsRefusedBeforeAnythingIsRead) {
  const OptionCase cases[] = {
      {{"--sides=1", "disk.td0"}, Unknown("--sides=1")},
      {{"--info=1", "disk.td0"}, Unknown("--info=1")},
      {{"-h", "disk.td0"}, Unknown("-h")},
      {{"disk.td0", "-x"}, Unknown("-x")},
      {{"-x"}, Unknown("-x")},
      {{"--", "-h", "-x"}, InputLine("-h") + WithReason(pelvor::text::ReadFailed, Cause::NoSuchFile)},
      // The first refused argument decides.
      {{"-x", "--head=9x", "disk.td0"}, Unknown("-x")},
      {{"--head=9x", "-x", "disk.td0"}, Line(std::string(pelvor::text::BadOptionValue) + "--head=9x")},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    TempDir dir;
    WriteFile(dir / "disk.td0", MakePlainImage(Geometry{1, 1, 2, 0}));
    const ProgramResult result = RunPelvor(dir, c.arguments);
    EXPECT_EQ(result.out, Expected(c.out));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"disk.td0"});
  }
  TempDir dir;
  const ProgramResult json = RunPelvor(dir, {"--json", "-x", "disk.td0"});
  EXPECT_EQ(nlohmann::json::parse(json.out)["error"], "bad-option");
  EXPECT_EQ(json.status, 1);
}

// A file whose name starts with "-" is named after "--" (or as ./-h).
TEST(PelvorOptions, AfterTwoDashesAnArgumentIsAName) {
  TempDir dir;
  WriteFile(dir / "-h", MakePlainImage(Geometry{1, 1, 2, 0}));
  const ProgramResult result = RunPelvor(dir, {"--", "-h"});
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_TRUE(ReadFile(dir / "-h.dsk") == MakeRawImage(Geometry{1, 1, 2, 0}));
}

// A file that is no TeleDisk image has no format and no header to show, whatever its first bytes
// hold: here a disk's FAT boot sector.
TEST(PelvorOptions, AFileOfAnotherKindHasNoFormatAndNoHeaderInJson) {
  TempDir dir;
  WriteFile(dir / "disk.img", FatImage(1474560, {512, 18, 2, 2880}));
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--json", "disk.img", "out.dsk"}, {"--json", "--info", "disk.img"}}) {
    const ProgramResult result = RunPelvor(dir, arguments);
    const nlohmann::json json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["error"], "bad-signature");
    EXPECT_TRUE(json["format"].is_null());
    EXPECT_TRUE(json["header"].is_null());
    EXPECT_EQ(result.status, 1);
  }
}

}  // namespace
}  // namespace td::test
