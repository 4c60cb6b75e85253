// pelvor --info: the report and the listing of an image, nothing written, nothing asked; and
// --force, which replaces an existing output without asking.
#include <gtest/gtest.h>

#include "ImageBuilder.h"
#include "PelvorRun.h"

namespace td::test {
namespace {

using namespace pelvor::text;

// The size code doubles the length from 128 bytes: code 0 gives 128, code 1 gives 256.
Bytes Sector(uint8_t sizeCode, uint8_t fill) { return Bytes(size_t{128} << sizeCode, fill); }

// Ends every element with a newline, so an empty string stands for a blank line.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}
// Turns a label into a std::string, so that labels can be joined with + in the expected lines.
std::string S(std::string_view text) { return std::string(text); }

// One sector of each kind that does not land in the raw image as it is.
Bytes OddDisk() {
  ImageBuilder b(1);
  // With slots for sectors 1 and 2 of 128 bytes, this track has a sector read with a CRC error
  // (flag 0x02), a second sector 1 and a sector 9 that has no slot.
  b.track(4, 0, 0)
      .sector({0, 0, 1, 0, 0, 0}, Sector(0, 1))
      .sector({0, 0, 2, 0, 0x02, 0}, Sector(0, 2))
      .sector({0, 0, 1, 0, 0, 0}, Sector(0, 3))
      .sector({0, 0, 9, 0, 0, 0}, Sector(0, 4));
  // Here sector 1 has 256 bytes for a slot of 128, sector 2 carries no data (flag 0x10), and
  // sector 100 is a made-up one (flag 0x40) whose own numbers, 7 and 7, differ from the track's 1
  // and 0.
  b.track(3, 1, 0)
      .sector({1, 0, 1, 1, 0, 0}, Sector(1, 5))
      .sector({1, 0, 2, 0, 0x10, 0}, {})
      .sector({7, 7, 100, 0, 0x40, 0}, Sector(0, 6));
  return b.end().build();
}

// The header lines of a plain image; `dataRate` is the data rate line's text after its label.
std::string HeaderLines(std::string_view format, const std::string& dataRate = "250" + S(DataRateUnit)) {
  return Lines({"", S(FormatLabel) + S(format), S(VersionLabel) + "15", S(DataRateLabel) + dataRate,
                S(DriveLabel) + "5.25\" / 96 tpi disk in 48 tpi drive", S(SteppingLabel) + "00",
                S(AllocationLabel) + "0", S(SidesByteLabel) + "1", S(VolumeLabel) + "0", "", S(TracksLegend)});
}

TEST(PelvorInfo, ListsEveryTrackAndWhyASectorDoesNotLandAsItIs) {
  TempDir dir;
  WriteFile(dir / "odd.td0", OddDisk());
  // A conversion would have to ask before replacing this file, so its old content shows below that
  // --info leaves it alone.
  WriteFile(dir / "odd.dsk", "old");
  const ProgramResult result = RunPelvor(dir, {"--info", "odd.td0"});
  // A track line adds to a sector number only what is unusual: ":256" for a size other than the
  // slot's, "/02" for flags in hexadecimal, "@7.7" for a cylinder and head other than the track's.
  // The seven sectors split into 3 placed, 2 lost, 1 without data and 1 made up. The CRC error and
  // the other size are counted again on their own, because those two sectors are among the placed
  // ones.
  const std::string expected = InputLine("odd.td0") + ReportLines({1, 2, 2, 128, 512, 0}) + HeaderLines(FormatPlain) +
                               Lines({S(TrackLabel) + "0.0" + S(MfmTrack) + "4: 1 2/02 1 9",
                                      S(SectorLabel) + "2" + S(CrcErrorReason),
                                      S(SectorLabel) + "1" + S(RepeatedReason),
                                      S(SectorLabel) + "9" + S(NumberedOutsideReason),
                                      S(TrackLabel) + "1.0" + S(MfmTrack) + "3: 1:256 2/10 100/40@7.7",
                                      S(SectorLabel) + "1" + S(OtherSizeReason),
                                      S(SectorLabel) + "2" + S(NoDataReason),
                                      S(SectorLabel) + "100" + S(MadeUpReason),
                                      "",
                                      S(TrackCountLabel) + "2",
                                      S(SectorCountLabel) + "7",
                                      S(PlacedCountLabel) + "3",
                                      S(LostCountLabel) + "2",
                                      S(OtherSizeCountLabel) + "1",
                                      S(CrcErrorCountLabel) + "1",
                                      S(DeletedCountLabel) + "0",
                                      S(NoDataCountLabel) + "1",
                                      S(MadeUpCountLabel) + "1",
                                      S(UnplacedWarning) + "2",
                                      S(ResizedWarning) + "1",
                                      S(CrcErrorWarning) + "1"});
  EXPECT_EQ(result.out, Expected(expected));
  EXPECT_EQ(result.err, "");
  // Status 2 goes with the three warnings that end the listing, though no file was converted.
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(ReadFile(dir / "odd.dsk"), Text("old"));  // nothing written, nothing asked
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"odd.dsk", "odd.td0"}));
}

// The listing of a one-track disk of two 128-byte sectors that all land: its header lines with
// `dataRate` as the data rate line's text, `track` as its track line's sectors, and the counts.
std::string CleanListing(const std::string& track, const std::string& dataRate = "250" + S(DataRateUnit)) {
  return ReportLines({1, 1, 2, 128, 256, 0}) + HeaderLines(FormatPlain, dataRate) +
         Lines({S(TrackLabel) + "0.0" + S(MfmTrack) + "2: " + track, "", S(TrackCountLabel) + "1",
                S(SectorCountLabel) + "2", S(PlacedCountLabel) + "2", S(LostCountLabel) + "0",
                S(OtherSizeCountLabel) + "0", S(CrcErrorCountLabel) + "0", S(DeletedCountLabel) + "0",
                S(NoDataCountLabel) + "0", S(MadeUpCountLabel) + "0"});
}

// The data rate byte's rate has a name up to 2; a code past the names shows as its number. Bit 7
// marks an FM disk.
TEST(PelvorInfo, TheDataRateIsNamedOrShownAsItsCode) {
  const struct {
    uint8_t byte;
    std::string_view rate;
    std::string_view fm;
  } cases[] = {
      {0x01, "300", ""},
      {0x02, "500", ""},
      {0x03, "3", ""},
      {0x82, "500", FmDisk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    const std::string shown = S(c.rate) + S(DataRateUnit) + S(c.fm);
    TempDir dir;
    ImageBuilder b(1);
    b.dataRate(c.byte).track(2, 0, 0).sector({0, 0, 1, 0, 0, 0}, Sector(0, 1)).sector({0, 0, 2, 0, 0, 0}, Sector(0, 2));
    WriteFile(dir / "disk.td0", b.end().build());
    const ProgramResult result = RunPelvor(dir, {"--info", "disk.td0"});
    EXPECT_EQ(result.out, Expected(InputLine("disk.td0") + CleanListing("1 2", shown)));
    EXPECT_EQ(result.status, 0);
  }
}

// A sector ID names its cylinder and side in the listing when either differs from its track's.
TEST(PelvorInfo, ASectorIdThatDiffersFromItsTrackInOneFieldIsShown) {
  const struct {
    const char* name;
    SectorHeader second;
    std::string track;
  } cases[] = {
      {"the same", {0, 0, 2, 0, 0, 0}, "1 2"},
      {"another cylinder", {3, 0, 2, 0, 0, 0}, "1 2@3.0"},
      {"another side", {0, 1, 2, 0, 0, 0}, "1 2@0.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ImageBuilder b(1);
    b.track(2, 0, 0).sector({0, 0, 1, 0, 0, 0}, Sector(0, 1)).sector(c.second, Sector(0, 2));
    WriteFile(dir / "disk.td0", b.end().build());
    const ProgramResult result = RunPelvor(dir, {"--info", "disk.td0"});
    EXPECT_EQ(result.out, Expected(InputLine("disk.td0") + CleanListing(c.track)));
    EXPECT_EQ(result.status, 0);
  }
}

// The options stand anywhere among the names; after "--" every argument is a name.
TEST(PelvorInfo, StatusTellsWhetherAConversionWouldWarnOrFail) {
  const Geometry disk{1, 1, 2, 0};
  TempDir dir;
  WriteFile(dir / "disk.td0", MakePlainImage(disk));
  WriteFile(dir / "--info", MakePlainImage(disk));
  const ProgramResult clean = RunPelvor(dir, {"disk.td0", "--info"});
  EXPECT_EQ(clean.out, Expected(InputLine("disk.td0") + CleanListing("1 2")));
  EXPECT_EQ(clean.status, 0);

  const ProgramResult missing = RunPelvor(dir, {"--info", "missing.td0"});
  EXPECT_EQ(missing.out, Expected(InputLine("missing.td0") + WithReason(ReadFailed, Cause::NoSuchFile)));
  EXPECT_EQ(missing.status, 1);

  const ProgramResult named = RunPelvor(dir, {"--", "--info", "out.dsk"}, "");
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(ReadFile(dir / "out.dsk"), MakeRawImage(disk));
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"--info", "disk.td0", "out.dsk"}));
}

TEST(PelvorForce, ReplacesAnExistingOutputWithoutAsking) {
  const Geometry disk{1, 1, 2, 0};
  TempDir dir;
  WriteFile(dir / "disk.td0", MakePlainImage(disk));
  WriteFile(dir / "disk.dsk", "old");
  // The waiting "n" would keep the old file if the question were asked; the new content below
  // shows that it was not.
  const ProgramResult result = RunPelvor(dir, {"disk.td0", "--force"}, "n\n");
  EXPECT_EQ(result.out,
            Expected(InputLine("disk.td0") + ReportLines({1, 1, 2, 128, 256, 0}) + OutputLines("disk.dsk")));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadFile(dir / "disk.dsk"), MakeRawImage(disk));
}

}  // namespace
}  // namespace td::test
