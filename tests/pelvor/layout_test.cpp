// A raw layout the user chooses: --head, --cylinders, --sectors, --first-sector, --size take a
// mixed disk apart into the raw images of its formats.
#include <gtest/gtest.h>

#include "OddDisks.h"
#include "PelvorRun.h"

namespace td::test {
namespace {

// The raw image of one side: `sectors` slots of `size` bytes per track from `first`, cylinder 80's
// one large sector cut to its slot.
Bytes SideImage(int head, int first, int sectors, size_t size, uint8_t last) {
  Bytes raw;
  for (int c = 0; c < 80; ++c) {
    for (int s = first; s < first + sectors; ++s) raw.insert(raw.end(), size, HpFill(c, head, s));
  }
  raw.insert(raw.end(), size, last);
  raw.insert(raw.end(), static_cast<size_t>(sectors - 1) * size, 0);
  return raw;
}

TEST(PelvorLayout, AMixedDiskComesApartIntoTheImagesOfItsSides) {
  TempDir dir;
  WriteFile(dir / "hp.td0", HpDisk());
  using namespace pelvor::text;
  const std::string resized = Line(std::string(ResizedWarning) + "1");

  const ProgramResult lif =
      RunPelvor(dir, {"--head=0", "--first-sector=0", "--sectors=16", "--size=256", "hp.td0", "lif.dsk"});
  EXPECT_EQ(lif.out, Expected(InputLine("hp.td0") + ReportLines({1, 81, 16, 256, 331776, 0}) + OutputLines("lif.dsk") +
                              Line(std::string(UnplacedWarning) + "72") + resized));
  EXPECT_EQ(lif.status, 2);
  EXPECT_TRUE(ReadFile(dir / "lif.dsk") == SideImage(0, 0, 16, 256, 0xA0));

  const ProgramResult dos = RunPelvor(dir, {"--head=1", "--sectors=9", "--size=512", "hp.td0", "dos.dsk"});
  EXPECT_EQ(dos.out,
            Expected(InputLine("hp.td0") + ReportLines({1, 81, 9, 512, 373248, 0}) + OutputLines("dos.dsk") + resized));
  EXPECT_EQ(dos.status, 2);
  EXPECT_TRUE(ReadFile(dir / "dos.dsk") == SideImage(1, 1, 9, 512, 0xA1));

  // --info tries a layout without writing: slots up to sector 17 take in the sector read with an
  // error, which a conversion of that layout would warn about.
  const ProgramResult info =
      RunPelvor(dir, {"hp.td0", "--info", "--head=0", "--sectors=18", "--first-sector=0", "--size=256"});
  EXPECT_EQ(info.status, 2);
  EXPECT_NE(info.out.find(Expected(Line(std::string(CrcErrorWarning) + "1"))), std::string::npos) << info.out;
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"dos.dsk", "hp.td0", "lif.dsk"}));
}

TEST(PelvorLayout, ABadValueIsRefusedBeforeTheImageIsRead) {
  const char* bad[] = {"--head=128",        "--head=",       "--head",           "--head=-1",
                       "--sectors=0",       "--sectors=256", "--first-sector=x", "--size=100",
                       "--size=32768",      "--size=0512x",  "--cylinders=5",    "--cylinders=9-3",
                       "--cylinders=0-255", "--cylinders=-3"};
  for (const char* option : bad) {
    SCOPED_TRACE(option);
    TempDir dir;
    const ProgramResult result = RunPelvor(dir, {"missing.td0", option});
    EXPECT_EQ(result.out, Expected(Line(std::string(pelvor::text::BadOptionValue) + option)));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(ListDir(dir.path()).empty());
  }
}

// A layout that takes no sector of the image would write an empty raw image as if it were the disk.
TEST(PelvorLayout, ALayoutThatTakesNoSectorWritesNothing) {
  TempDir dir;
  WriteFile(dir / "one.td0", MakePlainImage({1, 2, 2, 0}));
  // Sectors per track and a size give the raw image a size of its own, still with nothing in it.
  const std::vector<std::string> layouts[] = {{"--head=1"},
                                              {"--cylinders=50-60"},
                                              {"--head=0", "--cylinders=2-3"},
                                              {"--head=0", "--cylinders=50-60", "--sectors=9", "--size=512"}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.back());
    for (const char* mode : {"", "--info"}) {
      std::vector<std::string> arguments = layout;
      arguments.insert(arguments.end(), {"one.td0", "out.dsk"});
      if (*mode != '\0') arguments.push_back(mode);
      const ProgramResult result = RunPelvor(dir, arguments);
      EXPECT_EQ(result.out, Expected(InputLine("one.td0") + Line(pelvor::text::EmptyLayout)));
      EXPECT_EQ(result.status, 1);
    }
    std::vector<std::string> json = layout;
    json.insert(json.end(), {"--json", "one.td0", "out.dsk"});
    const ProgramResult result = RunPelvor(dir, json);
    EXPECT_NE(result.out.find("\"error\":\"empty-layout\""), std::string::npos) << result.out;
    EXPECT_EQ(result.status, 1);
  }
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"one.td0"});
}

// With --json the refusals a script meets are JSON too, or at least no success.
TEST(PelvorLayout, JsonRunsRefuseInJson) {
  TempDir dir;
  const ProgramResult bad = RunPelvor(dir, {"--json", "--size=100", "disk.td0"});
  EXPECT_EQ(bad.out.rfind("{\"schema\":1,\"file\":\"disk.td0\",\"status\":\"failed\",\"error\":\"bad-option\"", 0), 0u)
      << bad.out;
  EXPECT_EQ(bad.err, "");
  EXPECT_EQ(bad.status, 1);
  const ProgramResult none = RunPelvor(dir, {"--json"});
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, Expected(Line(pelvor::text::Usage) + Line(pelvor::text::MoreHelp)));
  EXPECT_EQ(none.status, 1);
}

}  // namespace
}  // namespace td::test
