// pelvor --to=imd: an ImageDisk image instead of a raw one, chosen by the option or the output
// name, dated by the comment or the clock, with the warnings and statuses of what it cannot keep
// or keeps known to be bad.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <nlohmann/json.hpp>

#include "ImageDisk.h"
#include "ImdCheck.h"
#include "OddDisks.h"
#include "PelvorRun.h"

namespace td::test {
namespace {

using Json = nlohmann::json;

constexpr size_t HeaderLineSize = 31;  // "IMD 1.18: DD/MM/YYYY HH:MM:SS" and CR LF

// A small disk with a comment dated 1993-06-15 12:34:56, two lines, a byte 0x1A and trailing zeros.
Bytes DatedDisk(uint8_t month = 5) {
  const Bytes text = Concat({Text("Work disk"), {0}, Bytes{0x8F, 0xE0, 0xA8, 0x1A}, {0, 0}});
  ImageBuilder b(1);
  b.comment({0, static_cast<uint16_t>(text.size()), 93, month, 15, 12, 34, 56}, text);
  b.track(2, 0, 0).sector({0, 0, 1, 1, 0, 0}, Bytes(256, 1)).sector({0, 0, 2, 1, 0, 0}, Bytes(256, 2));
  return b.end().build();
}
const Bytes DatedImd = Concat(
    {Text("IMD 1.18: 15/06/1993 12:34:56\r\nWork disk\r\n\x8F\xE0\xA8?\x1A"), {5, 0, 0, 2, 1, 1, 2, 2, 1, 2, 2}});

// The image layer's ImageDisk image of `image` and what it lists: what the program must save.
ImdImage ImdOf(const Bytes& image) {
  ImdImage imd;
  EXPECT_EQ(WriteImageDisk(image, {2000, 1, 1, 0, 0, 0}, LoadCheckCrc, imd), ImageOk);
  return imd;
}

// The file without its header line, whose date is the clock's for an image without a dated comment.
Bytes AfterHeaderLine(const Bytes& file) { return Slice(file, HeaderLineSize, file.size() - HeaderLineSize); }

TEST(PelvorImd, TheOptionOrTheOutputNameChoosesTheFormat) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* output;
    bool imd;
  };
  const Case cases[] = {
      {"--to=imd, the default name", {"--to=imd", "disk.td0"}, "disk.imd", true},
      {"--to=imd after the names", {"disk.td0", "out", "--to=imd"}, "out", true},
      {"a name ending in .imd", {"disk.td0", "out.imd"}, "out.imd", true},
      {"in any case", {"disk.td0", "OUT.Imd"}, "OUT.Imd", true},
      {"--to=raw, the default", {"--to=raw", "disk.td0"}, "disk.dsk", false},
      {"--to=raw over the name", {"--to=raw", "disk.td0", "out.imd"}, "out.imd", false},
      {"neither", {"disk.td0", "out.imd.dsk"}, "out.imd.dsk", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "disk.td0", DatedDisk());
    const ProgramResult result = RunPelvor(dir, c.arguments);
    const std::string named = Expected(OutputLines(c.output));
    ASSERT_GE(result.out.size(), named.size());
    EXPECT_EQ(result.out.substr(result.out.size() - named.size()), named);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFile(dir / c.output), c.imd ? DatedImd : Concat({Bytes(256, 1), Bytes(256, 2)}));
  }
}

// A layout option chooses a raw layout: with an ImageDisk image it is refused before anything is
// read, and so is a kind that pelvor does not write.
TEST(PelvorImd, ALayoutOptionIsRefusedBeforeTheImageIsRead) {
  struct Case {
    std::vector<std::string> arguments;
    std::string refused;
  };
  const Case cases[] = {
      {{"--to=imd", "--head=0", "missing.td0"}, "--head=0"},
      {{"missing.td0", "out.IMD", "--sectors=9", "--size=512"}, "--sectors=9"},
      {{"--size=512", "--to=imd", "missing.td0"}, "--size=512"},
      {{"--first-sector=0", "missing.td0", "--to=imd"}, "--first-sector=0"},
      {{"--to=imd", "--cylinders=0-3", "missing.td0"}, "--cylinders=0-3"},
      {{"--to=fdi", "missing.td0"}, "--to=fdi"},
      {{"--to=", "missing.td0"}, "--to="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    TempDir dir;
    const ProgramResult result = RunPelvor(dir, c.arguments);
    EXPECT_EQ(result.out, Expected(Line(std::string(pelvor::text::BadOptionValue) + c.refused)));
    EXPECT_EQ(result.status, 1);
    std::vector<std::string> json = c.arguments;
    json.push_back("--json");
    EXPECT_EQ(Json::parse(RunPelvor(dir, json).out)["error"], "bad-option");
    EXPECT_TRUE(ListDir(dir.path()).empty());
  }
}

// The header line names the comment's date when it is a real moment, else the time of the run.
TEST(PelvorImd, TheHeaderLineIsDatedByTheCommentOrTheClock) {
  const Bytes undated = ImageBuilder(1).track(1, 0, 0).sector({0, 0, 1, 0, 0, 0}, Bytes(128, 7)).end().build();
  const struct {
    const char* name;
    Bytes image;
  } cases[] = {{"no comment", undated}, {"month 13", DatedDisk(12)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "disk.td0", c.image);
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(RunPelvor(dir, {"--to=imd", "disk.td0"}).status, 0);
    const std::time_t after = std::time(nullptr);
    const Bytes written = ReadFile(dir / "disk.imd");
    EXPECT_EQ(AfterHeaderLine(written), AfterHeaderLine(ImdOf(c.image).bytes));
    const auto stamp = [](std::time_t t) {
      char line[40];
      std::strftime(line, sizeof line, "IMD 1.18: %d/%m/%Y %H:%M:%S\r\n", std::localtime(&t));
      return Text(line);
    };
    const Bytes line = Slice(written, 0, HeaderLineSize);
    EXPECT_TRUE(line == stamp(before) || line == stamp(after)) << std::string(line.begin(), line.end());
  }
}

// Nothing of the HP-85 disk is lost: both sides keep their own layouts, and only the one sector
// TeleDisk read with a CRC error is warned about.
TEST(PelvorImd, TheHp85DiskKeepsEverythingButWarnsOfItsOneCrcError) {
  TempDir dir;
  WriteFile(dir / "hp.td0", HpDisk());
  const ProgramResult result = RunPelvor(dir, {"--to=imd", "hp.td0"});
  EXPECT_EQ(result.out, Expected(InputLine("hp.td0") + ReportLines({2, 81, 17, 2048, 5640192, 0}) +
                                 OutputLines("hp.imd") + Line(std::string(pelvor::text::CrcErrorWarning) + "1")));
  EXPECT_EQ(result.status, 2);
  const ImdImage imd = ImdOf(HpDisk());
  const Bytes written = ReadFile(dir / "hp.imd");
  EXPECT_TRUE(AfterHeaderLine(written) == AfterHeaderLine(imd.bytes));
  EXPECT_EQ(ImdMismatch(HpDisk(), imd.listing, written), "");
}

// The warnings of a raw image where they apply, and what an ImageDisk image keeps that a raw one
// cannot: other sizes, sector IDs, sectors without data.
TEST(PelvorImd, WarningsAndStatusOfWhatItCannotKeep) {
  const auto sector = [](uint8_t sizeCode, uint8_t fill) { return Bytes(size_t{128} << sizeCode, fill); };
  ImageBuilder repeated(1);
  repeated.track(3, 0, 0)
      .sector({0, 0, 1, 0, 0, 0}, sector(0, 1))
      .sector({0, 0, 1, 0, 0, 0}, sector(0, 1))
      .sector({0, 0, 1, 0, 0, 0}, sector(0, 2));
  ImageBuilder noData(1);
  noData.track(2, 0, 0).sector({0, 0, 1, 2, 0x10, 0}, {}).sector({0, 0, 2, 2, 0x20, 0}, {});
  ImageBuilder noEnd(1);
  noEnd.track(1, 0, 0).sector({0, 0, 1, 0, 0x04, 0}, sector(0, 1));
  const struct {
    const char* name;
    Bytes image;
    ReportValues report;
    std::string warnings;
  } cases[] = {
      {"a copy with other data",
       repeated.end().build(),
       {1, 1, 1, 128, 128, 0},
       Line(std::string(pelvor::text::UnplacedWarning) + "1")},
      {"no end record, a deleted-data mark", noEnd.build(), {1, 1, 1, 128, 128, 0}, Line(pelvor::text::NoEndWarning)},
      {"sectors without data", noData.end().build(), {1, 1, 0, 0, 0, 0}, ""},
      {"mixed sizes, one format per side", MixedDisk(), {2, 4, 3, 2048, 49152, 0}, ""},
      {"IDs of their own", OddDisks()[4].image, {2, 3, 9, 512, 27648, 0}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "disk.td0", c.image);
    const ProgramResult result = RunPelvor(dir, {"disk.td0", "disk.imd"});
    EXPECT_EQ(result.out,
              Expected(InputLine("disk.td0") + ReportLines(c.report) + OutputLines("disk.imd") + c.warnings));
    EXPECT_EQ(result.status, c.warnings.empty() ? 0 : 2);
    EXPECT_TRUE(AfterHeaderLine(ReadFile(dir / "disk.imd")) == AfterHeaderLine(ImdOf(c.image).bytes));
  }
}

// A side above 63 has no place in a track record, nor a 256th sector: nothing is written.
TEST(PelvorImd, WhatAnImageDiskImageCannotHoldIsRefused) {
  ImageBuilder side(2);
  side.track(1, 0, 0).sector({0, 0, 1, 0, 0, 0}, Bytes(128, 1));
  side.track(1, 0, 64).sector({0, 64, 1, 0, 0, 0}, Bytes(128, 2));
  ImageBuilder sectors(1);
  for (uint8_t record = 0; record < 2; ++record) {
    sectors.track(128, 3, 0);
    for (int s = 0; s < 128; ++s)
      sectors.sector({record, 0, static_cast<uint8_t>(s < 101 ? s : s + 1), 0, 0x10, 0}, {});
  }
  using namespace pelvor::text;
  const struct {
    const char* name;
    Bytes image;
    std::string message;
    const char* key;
    int rawStatus;  // a raw image has room for the side, not for sectors without data
  } cases[] = {
      {"side 64", side.end().build(), std::string(ImdSide) + "64" + std::string(ImdSideEnd), "imd-side", 0},
      {"256 sectors", sectors.end().build(), std::string(ImdSectors) + "3.0" + std::string(ImdSectorsEnd),
       "imd-sectors", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "disk.td0", c.image);
    const ProgramResult result = RunPelvor(dir, {"--to=imd", "disk.td0"});
    EXPECT_EQ(result.out, Expected(InputLine("disk.td0") + Line(c.message)));
    EXPECT_EQ(result.status, 1);
    const Json json = Json::parse(RunPelvor(dir, {"--to=imd", "--json", "disk.td0"}).out);
    EXPECT_EQ(json["error"], c.key);
    EXPECT_EQ(json["status"], "failed");
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"disk.td0"}));
    EXPECT_EQ(RunPelvor(dir, {"disk.td0", "disk.dsk"}).status, c.rawStatus);
  }
}

// With --json each sector's offset is that of its type byte in the file, and its reason why it
// is not there; the counts are those of the file.
TEST(PelvorImd, JsonListsWhereEachSectorIsInTheFile) {
  TempDir dir;
  const Bytes image = OddDisks()[13].image;  // a track recorded twice
  WriteFile(dir / "disk.td0", image);
  const ProgramResult result = RunPelvor(dir, {"--json", "--to=imd", "disk.td0"});
  EXPECT_EQ(result.status, 2);
  const Json json = Json::parse(result.out);
  EXPECT_EQ(json["output"], (Json{{"name", "disk.imd"}, {"written", true}, {"reason", nullptr}, {"kind", "imd"}}));
  EXPECT_EQ(json["counts"], (Json{{"tracks", 4},
                                  {"sectors", 9},
                                  {"placed", 6},
                                  {"lost", 2},
                                  {"otherSize", 0},
                                  {"crcError", 0},
                                  {"deleted", 0},
                                  {"noData", 0},
                                  {"madeUp", 0},
                                  {"missing", 0}}));
  // The listing the program gives is the one the file agrees with, sector by sector.
  ImageListing listing;
  for (const Json& track : json["tracks"]) {
    ListedTrack& listed = listing.tracks.emplace_back();
    for (const Json& sector : track["sectors"]) {
      ListedSector& s = listed.sectors.emplace_back();
      if (!sector["offset"].is_null()) s.offset = sector["offset"].get<size_t>();
      if (sector["reason"] == "repeated") s.reason = SectorLoss::Repeated;
      if (sector["reason"] == "made-up") s.reason = SectorLoss::MadeUp;
    }
  }
  EXPECT_EQ(ImdMismatch(image, listing, ReadFile(dir / "disk.imd")), "");
  EXPECT_EQ(json["tracks"][0]["sectors"][3]["reason"], "repeated");
  EXPECT_EQ(Json::parse(RunPelvor(dir, {"--json", "disk.td0", "x.dsk"}).out)["output"]["kind"], "raw");
}

// --info lists the image as the ImageDisk image would keep it, and writes nothing; "-" as the
// output writes the file to standard output, the report to standard error.
TEST(PelvorImd, InfoAndStandardOutputWorkAsForARawImage) {
  TempDir dir;
  WriteFile(dir / "disk.td0", DatedDisk());
  const ProgramResult info = RunPelvor(dir, {"--info", "--to=imd", "disk.td0"});
  EXPECT_EQ(info.status, 0);
  EXPECT_NE(info.out.find(Expected(std::string(pelvor::text::PlacedCountLabel) + "2\n")), std::string::npos);
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"disk.td0"}));
  const ProgramResult out = RunPelvor(dir, {"--to=imd", "disk.td0", "-"});
  EXPECT_EQ(out.status, 0);
  EXPECT_TRUE(Bytes(out.out.begin(), out.out.end()) == DatedImd);
  EXPECT_NE(out.err.find(Expected(OutputLines("-"))), std::string::npos);
}

}  // namespace
}  // namespace td::test
