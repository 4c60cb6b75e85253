// What a glob of images must not do: a name past the input and the output is refused before
// anything is read, and a TeleDisk image is never the output, whatever --force says.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ImageBuilder.h"
#include "LzhufEncoder.h"
#include "PelvorRun.h"

namespace td::test {
namespace {

const Geometry Disk{1, 1, 2, 0};

// `pelvor --force *.td0` in a folder of three images: refused, all three as they were.
TEST(PelvorProtect, AThirdNameIsRefusedBeforeAnythingIsRead) {
  TempDir dir;
  const Bytes images[] = {MakePlainImage(Disk), MakePlainImage({1, 2, 2, 0}), MakePackedImage(MakePlainImage(Disk))};
  const char* names[] = {"a.td0", "b.td0", "c.td0"};
  for (size_t i = 0; i < 3; ++i) WriteFile(dir / names[i], images[i]);
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--force", "a.td0", "b.td0", "c.td0"},
                                                    std::vector<std::string>{"--info", "a.td0", "b.td0", "c.td0"}}) {
    SCOPED_TRACE(arguments[0]);
    const ProgramResult result = RunPelvor(dir, arguments);
    EXPECT_EQ(result.out,
              Expected(Line(std::string(pelvor::text::UnknownOption) + "c.td0") + Line(pelvor::text::ExtraNameHint)));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
  }
  const ProgramResult json = RunPelvor(dir, {"--json", "a.td0", "b.td0", "c.td0"});
  EXPECT_EQ(nlohmann::json::parse(json.out)["error"], "extra-name");
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"a.td0", "b.td0", "c.td0"}));
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(ReadFile(dir / names[i]) == images[i]) << names[i];
}

// A TeleDisk image is a file that starts with "TD" or "td" and whose header CRC is right; one of
// either kind is refused as the output with or without --force, and with --json its output says
// why. A file that only starts with "TD" is no image, and is replaced as any file.
TEST(PelvorProtect, ATeleDiskImageIsNeverReplaced) {
  Bytes notAnImage = MakePlainImage(Disk);
  notAnImage[10] ^= 1;  // its header CRC
  const struct {
    const char* name;
    Bytes output;
    bool protectedImage;
  } cases[] = {
      {"a plain image", MakePlainImage({1, 2, 2, 0}), true},
      {"a packed image", MakePackedImage(MakePlainImage({1, 2, 2, 0})), true},
      {"TD and a wrong header CRC", notAnImage, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--force", "disk.td0", "other.td0"},
                                                      std::vector<std::string>{"disk.td0", "other.td0"}}) {
      TempDir dir;
      WriteFile(dir / "disk.td0", MakePlainImage(Disk));
      WriteFile(dir / "other.td0", c.output);
      const ProgramResult result = RunPelvor(dir, arguments, "y\n");
      const std::string report = InputLine("disk.td0") + ReportLines({1, 1, 2, 128, 256, 0}) + OutputLines("other.td0");
      if (c.protectedImage) {
        EXPECT_EQ(result.out, Expected(report + Line(pelvor::text::TeleDiskOutput)));
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(ReadFile(dir / "other.td0") == c.output);
      } else {
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(ReadFile(dir / "other.td0") == MakeRawImage(Disk));
      }
      EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"disk.td0", "other.td0"}));
    }
    if (!c.protectedImage) continue;
    TempDir dir;
    WriteFile(dir / "disk.td0", MakePlainImage(Disk));
    WriteFile(dir / "other.td0", c.output);
    const ProgramResult json = RunPelvor(dir, {"--json", "--force", "disk.td0", "other.td0"});
    const nlohmann::json object = nlohmann::json::parse(json.out);
    EXPECT_EQ(object["error"], "teledisk-image");
    EXPECT_EQ(
        object["output"],
        (nlohmann::json{{"name", "other.td0"}, {"written", false}, {"reason", "teledisk-image"}, {"kind", "raw"}}));
    EXPECT_EQ(json.status, 1);
    EXPECT_TRUE(ReadFile(dir / "other.td0") == c.output);
  }
}

}  // namespace
}  // namespace td::test
