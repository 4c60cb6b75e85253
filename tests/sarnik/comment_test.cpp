// The comment sarnik writes: its text and date in the image, and pelvor showing it back.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include "ImageBuilder.h"
#include "ImageSteps.h"
#include "PelvorTexts.h"
#include "SarnikRun.h"

namespace td::test {
namespace {

// Seconds since the epoch of a local date and time.
std::time_t LocalSeconds(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// pelvor's report of a one-sector disk of 128 bytes with a comment of `length` bytes.
std::string PelvorReport(size_t length) {
  namespace text = pelvor::text;
  const auto line = [](std::string_view label, size_t value) {
    return std::string(label) + std::to_string(value) + "\n";
  };
  return line(text::SidesLabel, 1) + line(text::CylindersLabel, 1) + line(text::SectorsLabel, 1) +
         line(text::SectorSizeLabel, 128) + line(text::ImageSizeLabel, 128) + line(text::CommentLengthLabel, length);
}

// The stored date as pelvor shows it: the C locale's mm/dd/yy or the Russian dd.mm.yyyy, then the
// time unless it is midnight.
std::string ShownDate(const Bytes& block) {
  char date[32];
  if (WindowsTarget) {
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", block[6], block[5] + 1, block[4] + 1900);
  } else {
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", block[5] + 1, block[6], block[4] % 100);
  }
  if (block[7] == 0 && block[8] == 0 && block[9] == 0) return date;
  char time[16];
  std::snprintf(time, sizeof time, " %02d:%02d:%02d", block[7], block[8], block[9]);
  return std::string(date) + time;
}

// With -comment=TEXT the image holds a comment block (header bit 7 set) of TEXT's lines in code
// page 866, each ended by a zero byte, dated with the local time of the run; pelvor shows the
// lines back exactly. The same for the plain and the advanced-compression image.
TEST(SarnikComment, PelvorShowsItBack) {
  for (const char* compression : {"-a=0", "-a=1"}) {
    SCOPED_TRACE(compression);
    TempDir folder;
    WriteFile(folder / "disk.img", Bytes(128, 0xE5));
    const std::time_t before = std::time(nullptr);
    const ProgramResult written =
        RunSarnik(folder, {"-h=1", "-c=1", "-n=1", "-comment=Work disk|Привет", compression, "disk.img"});
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(written.status, 0) << written.out;
    // "Work disk" and "Привет", each ended by a zero byte: 17 bytes stored.
    const std::string extra = (std::string(compression) == "-a=1" ? CompressionLine() : "") + CommentLine(17);
    EXPECT_EQ(written.out, Expected(OneSectorReport("disk.img", "disk.td0", extra)));

    Bytes image = ReadFile(folder / "disk.td0");
    if (image.size() > 1 && image[0] == 't') UnwrapPackedImage(image);
    const Bytes text = Concat({Text("Work disk"), {0}, {0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2, 0}});
    ASSERT_EQ(image.size(), OneSectorImageSize + CommentHeaderSize + text.size());
    EXPECT_EQ(image[7], StepComment);
    const Bytes block = Slice(image, ImageHeaderSize, CommentHeaderSize);
    EXPECT_EQ(Slice(block, 2, 2), (Bytes{static_cast<uint8_t>(text.size()), 0}));
    EXPECT_EQ(Slice(image, ImageHeaderSize + CommentHeaderSize, text.size()), text);
    const std::time_t stored = LocalSeconds(block[4] + 1900, block[5] + 1, block[6], block[7], block[8], block[9]);
    EXPECT_LE(before - 1, stored);
    EXPECT_LE(stored, after + 1);

    const ProgramResult shown = RunProgram("pelvor", {{"disk.td0", "disk.dsk"}, std::nullopt, folder.path(), {}});
    const std::string report = std::string(pelvor::text::InputLabel) + "disk.td0\n" + PelvorReport(text.size());
    EXPECT_EQ(shown.out,
              Expected(report + std::string(pelvor::text::CommentDateLabel) + ShownDate(block) +
                       "\n\nWork disk\nПривет\n\n" + std::string(pelvor::text::OutputLabel) + "disk.dsk\n\n"));
    EXPECT_EQ(shown.status, 0);
    EXPECT_TRUE(ReadFile(folder / "disk.dsk") == Bytes(128, 0xE5));
  }
}

}  // namespace
}  // namespace td::test
