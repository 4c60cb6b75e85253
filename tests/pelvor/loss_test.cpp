// Sectors a raw image cannot hold as they are, and an image without its end record: pelvor writes
// the image, says so, and ends with status 2.
#include <gtest/gtest.h>

#include "ImageBuilder.h"
#include "PelvorRun.h"

namespace td::test {
namespace {

const std::string Unplaced{pelvor::text::UnplacedWarning};
const std::string Resized{pelvor::text::ResizedWarning};

Bytes Sector(uint8_t sizeCode, uint8_t fill) { return Bytes(size_t{128} << sizeCode, fill); }

// Converts `image`: the report, the saved raw image of the reported size, then `warnings`, and
// status 2 when there are any. Returns the raw image.
Bytes ExpectWrittenWithWarnings(const Bytes& image, const ReportValues& report, const std::string& warnings) {
  TempDir dir;
  WriteFile(dir / "disk.td0", image);
  ProgramResult result = RunPelvor(dir, {"disk.td0"});
  EXPECT_EQ(result.out, Expected(InputLine("disk.td0") + ReportLines(report) + OutputLines("disk.dsk") + warnings));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, warnings.empty() ? 0 : 2);
  Bytes raw = ReadFile(dir / "disk.dsk");
  EXPECT_EQ(raw.size(), report.imageSize);
  return raw;
}

// The core counts each reason; here the warnings of a run that meets both kinds, and silence for
// the sectors the disk never had.
TEST(PelvorLoss, SectorsWithoutTheirOwnSlotAreCountedAfterTheSave) {
  ImageBuilder both(1);
  both.track(4, 0, 0)
      .sector({0, 0, 1, 1, 0, 0}, Sector(1, 1))
      .sector({0, 0, 0, 1, 0, 0}, Sector(1, 2))
      .sector({0, 0, 2, 0, 0, 0}, Sector(0, 3))
      .sector({0, 0, 3, 1, 0, 0}, Sector(1, 4));
  both.track(2, 0, 1).sector({0, 1, 9, 1, 0, 0}, Sector(1, 5)).sector({0, 1, 1, 1, 0, 0}, Sector(1, 6));
  ExpectWrittenWithWarnings(both.end().build(), {2, 1, 3, 256, 1536, 0}, Unplaced + "2\n" + Resized + "1\n");

  ImageBuilder silent(1);
  silent.track(3, 0, 0)
      .sector({0, 0, 2, 1, 0x40, 0}, Sector(1, 3))
      .sector({7, 7, 9, 0, 0x40, 0}, Sector(0, 2))
      .sector({0, 0, 1, 0, 0, 0}, Sector(0, 1));
  silent.track(2, 0, 1).sector({0, 1, 0, 0, 0x10, 0}, {}).sector({0, 1, 7, 0, 0x20, 0}, {});
  ExpectWrittenWithWarnings(silent.end().build(), {2, 1, 2, 128, 512, 0}, "");
}

// Data known to be bad (a read error) lands in the raw image and is warned about; a second copy of
// a sector with other data than the first is data left out.
TEST(PelvorLoss, ReadErrorsAndDifferingRepeatsAreWarnedAbout) {
  ImageBuilder image(1);
  image.track(3, 0, 0)
      .sector({0, 0, 1, 0, 0x02, 0}, Sector(0, 1))
      .sector({0, 0, 2, 0, 0x04, 0}, Sector(0, 2))
      .sector({0, 0, 1, 0, 0, 0}, Sector(0, 3));
  ExpectWrittenWithWarnings(image.end().build(), {1, 1, 2, 128, 256, 0},
                            Unplaced + "1\n" + std::string(pelvor::text::CrcErrorWarning) + "1\n");

  // The same across two records of one physical track: the first copy stays, the other is warned about.
  ImageBuilder twoRecords(1);
  twoRecords.track(1, 0, 0).sector({0, 0, 1, 2, 0, 0}, Bytes(512, 'A'));
  twoRecords.track(1, 0, 0).sector({0, 0, 1, 2, 0, 0}, Bytes(512, 'B'));
  EXPECT_TRUE(ExpectWrittenWithWarnings(twoRecords.end().build(), {1, 1, 1, 512, 512, 0}, Unplaced + "1\n") ==
              Bytes(512, 'A'));
}

// Real images end with the end record; a file cut off at a record boundary loads, is written, and
// is warned about.
TEST(PelvorLoss, AnImageWithoutItsEndRecordIsWarnedAbout) {
  const std::string NoEnd = Line(pelvor::text::NoEndWarning);
  ImageBuilder twoTracks(1);
  twoTracks.track(1, 0, 0).sector({0, 0, 1, 0, 0, 0}, Sector(0, 1));
  twoTracks.track(1, 1, 0).sector({1, 0, 1, 0, 0, 0}, Sector(0, 2));
  ImageBuilder resized(1);
  resized.track(2, 0, 0).sector({0, 0, 1, 1, 0, 0}, Sector(1, 1)).sector({0, 0, 2, 0, 0, 0}, Sector(0, 2));
  const struct {
    const char* name;
    Bytes image;
    ReportValues report;
    std::string warnings;
  } cases[] = {
      {"cut after a track", twoTracks.build(), {1, 2, 1, 128, 256, 0}, NoEnd},
      {"with a sector of another size too", resized.build(), {1, 1, 2, 128, 256, 0}, Resized + "1\n" + NoEnd},
      {"complete", twoTracks.end().build(), {1, 2, 1, 128, 256, 0}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectWrittenWithWarnings(c.image, c.report, c.warnings);
  }
}

// Also without its end record: a declined or failed save gives no warning.
TEST(PelvorLoss, NoWarningWhenNothingIsWritten) {
  ImageBuilder image(1);
  image.track(2, 0, 0).sector({0, 0, 1, 0, 0, 0}, Sector(0, 1)).sector({0, 0, 5, 0, 0, 0}, Sector(0, 2));
  const std::string head = InputLine("disk.td0") + ReportLines({1, 1, 1, 128, 128, 0});
  {
    TempDir dir;
    WriteFile(dir / "disk.td0", image.build());
    WriteFile(dir / "disk.dsk", "old");
    ProgramResult result = RunPelvor(dir, {"disk.td0"}, "n\n");
    EXPECT_EQ(result.out, Expected(head + OutputLines("disk.dsk") + Question + NotReplaced));
    EXPECT_EQ(result.status, 0);
  }
  {
    TempDir dir;
    WriteFile(dir / "disk.td0", image.build());
    ProgramResult result = RunPelvor(dir, {"disk.td0", "nowhere/disk.dsk"});
    EXPECT_EQ(result.out, Expected(head + OutputLines("nowhere/disk.dsk") +
                                   WithReason(pelvor::text::SaveFailed, Cause::NoSuchFolder)));
    EXPECT_EQ(result.status, 1);
  }
}

}  // namespace
}  // namespace td::test
