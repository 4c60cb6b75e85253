// --salvage: what can be read of a cut image is written and warned about; --info and --json show
// what it lacks.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ImageBuilder.h"
#include "ImdReader.h"
#include "PelvorRun.h"

namespace td::test {
namespace {

// One side, two cylinders of two 128-byte sectors, cut inside the last sector's data, which
// starts at 12 + 278 + 4 + 137.
const Geometry Disk{1, 2, 2, 0};
constexpr size_t LastSector = 431;
Bytes CutImage() { return Slice(ImageBuilder(1).tracks(Disk).end().build(), 0, LastSector + 50); }

TEST(PelvorSalvage, WritesWhatWasReadAndSaysWhereReadingStopped) {
  TempDir dir;
  WriteFile(dir / "cut.td0", CutImage());
  const ProgramResult failed = RunPelvor(dir, {"cut.td0"});
  EXPECT_EQ(failed.out, Expected(InputLine("cut.td0") + Line(TruncatedMessage(LastSector))));
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"cut.td0"});

  const ProgramResult salvaged = RunPelvor(dir, {"--salvage", "cut.td0"});
  const std::string warning = std::string(pelvor::text::SalvageWarning) + std::to_string(LastSector) +
                              std::string(pelvor::text::SalvageWarningEnd);
  EXPECT_EQ(salvaged.out, Expected(InputLine("cut.td0") + ReportLines({1, 2, 2, 128, 512, 0}) + OutputLines("cut.dsk") +
                                   Line(warning)));
  EXPECT_EQ(salvaged.err, "");
  EXPECT_EQ(salvaged.status, 2);
  Bytes expected = MakeRawImage(Disk);
  std::fill(expected.begin() + 384, expected.end(), uint8_t{0});
  EXPECT_TRUE(ReadFile(dir / "cut.dsk") == expected);
}

TEST(PelvorSalvage, InfoAndJsonListTheMissingSector) {
  TempDir dir;
  WriteFile(dir / "cut.td0", CutImage());
  const ProgramResult info = RunPelvor(dir, {"--salvage", "--info", "cut.td0"});
  EXPECT_EQ(info.status, 2);
  EXPECT_NE(info.out.find(Expected(std::string(pelvor::text::SectorLabel) + "2" +
                                   std::string(pelvor::text::MissingReason) + "\n")),
            std::string::npos);
  EXPECT_NE(info.out.find(Expected(std::string(pelvor::text::MissingCountLabel) + "1\n")), std::string::npos);

  const ProgramResult json = RunPelvor(dir, {"--salvage", "--json", "cut.td0"});
  EXPECT_EQ(json.status, 2);
  const nlohmann::json object = nlohmann::json::parse(json.out);
  EXPECT_EQ(object["status"], "warnings");
  EXPECT_EQ(object["salvage"], (nlohmann::json{{"offset", LastSector}, {"error", "truncated"}}));
  EXPECT_EQ(object["counts"]["missing"], 1);
  EXPECT_EQ(object["tracks"][1]["sectors"][1]["reason"], "missing");
  EXPECT_EQ(object["tracks"][1]["sectors"][1]["offset"], 384);
  EXPECT_EQ(object["output"]["written"], true);
}

// An ImageDisk output of a cut image holds the records read before the cut: the whole first track
// and the second track's first sector; the cut sector is listed as missing, with no offset.
TEST(PelvorSalvage, AnImageDiskOutputKeepsTheRecordsRead) {
  TempDir dir;
  WriteFile(dir / "cut.td0", CutImage());
  const ProgramResult failed = RunPelvor(dir, {"--to=imd", "cut.td0"});
  EXPECT_EQ(failed.out, Expected(InputLine("cut.td0") + Line(TruncatedMessage(LastSector))));
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"cut.td0"});

  const ProgramResult salvaged = RunPelvor(dir, {"--salvage", "--to=imd", "cut.td0"});
  const std::string warning = std::string(pelvor::text::SalvageWarning) + std::to_string(LastSector) +
                              std::string(pelvor::text::SalvageWarningEnd);
  EXPECT_TRUE(salvaged.out.ends_with(Expected(OutputLines("cut.imd") + Line(warning)))) << salvaged.out;
  EXPECT_EQ(salvaged.status, 2);
  const ImdFile imd = ReadImd(ReadFile(dir / "cut.imd"));
  ASSERT_EQ(imd.error, "");
  ASSERT_EQ(imd.tracks.size(), 2u);
  EXPECT_EQ(imd.tracks[0].sectors.size(), 2u);
  ASSERT_EQ(imd.tracks[1].sectors.size(), 1u);
  EXPECT_EQ(imd.tracks[1].sectors[0].number, 1);
  EXPECT_TRUE(imd.tracks[1].sectors[0].data == Slice(MakeRawImage(Disk), 256, 128));

  const ProgramResult json = RunPelvor(dir, {"--salvage", "--to=imd", "--json", "--force", "cut.td0"});
  EXPECT_EQ(json.status, 2);
  const nlohmann::json object = nlohmann::json::parse(json.out);
  EXPECT_EQ(object["salvage"], (nlohmann::json{{"offset", LastSector}, {"error", "truncated"}}));
  EXPECT_EQ(object["counts"]["placed"], 3);
  EXPECT_EQ(object["counts"]["missing"], 1);
  EXPECT_EQ(object["tracks"][1]["sectors"][1]["reason"], "missing");
  EXPECT_EQ(object["tracks"][1]["sectors"][1]["offset"], nullptr);
  EXPECT_EQ(ReadImd(ReadFile(dir / "cut.imd")).Sectors(), 3u);
}

}  // namespace
}  // namespace td::test
