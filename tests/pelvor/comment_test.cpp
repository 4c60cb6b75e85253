// The comment date line and the comment text in pelvor's report. The POSIX programs run in the
// C.UTF-8 locale (short date mm/dd/yy), the Windows ones in the Russian one (dd.mm.yyyy); the long
// time is HH:MM:SS in both.
#include <gtest/gtest.h>

#include "ImageBuilder.h"
#include "PelvorRun.h"

namespace td::test {
namespace {

struct CommentCase {
  const char* name;
  CommentHeader header;  // the stored year - 1900, month - 1, day, hour, minute, second
  std::string text;      // the comment text bytes
  std::string shown;     // what follows the comment length line
};

// The date as the programs under test show it.
std::string Shown(const char* posix, const char* windows) { return WindowsTarget ? windows : posix; }

std::string LongComment() { return std::string(1000, 'a') + std::string(24, 'b') + std::string(976, 'c'); }

TEST(PelvorComment, DateLineAndTextFollowTheReport) {
  const std::string date{pelvor::text::CommentDateLabel};
  const CommentCase cases[] = {
      {"lines ended by zero bytes, trailing zeros trimmed",
       {0, 8, 93, 5, 15, 12, 34, 56},
       std::string("A\0B\0C\0\0\0", 8),
       date + Shown("06/15/93 12:34:56", "15.06.1993 12:34:56") + "\n\nA\nB\nC\n"},
      {"length 0: no date line, no text", {0, 0, 93, 5, 15, 12, 34, 56}, "", ""},
      {"midnight shows the date alone",
       {0, 3, 93, 5, 15, 0, 0, 0},
       "abc",
       date + Shown("06/15/93", "15.06.1993") + "\n\nabc\n"},
      {"one second past midnight shows the time",
       {0, 3, 100, 1, 29, 0, 0, 1},
       "abc",
       date + Shown("02/29/00 00:00:01", "29.02.2000 00:00:01") + "\n\nabc\n"},
      {"impossible month shows the stored numbers",
       {0, 3, 80, 12, 1, 0, 1, 19},
       "abc",
       date + "1980-13-01 00:01:19\n\nabc\n"},
      {"no leap day in 1900", {0, 3, 0, 1, 29, 0, 0, 0}, "abc", date + "1900-02-29 00:00:00\n\nabc\n"},
      {"DOS Cyrillic text, control characters shown as '?'",
       {0, 13, 93, 5, 15, 0, 0, 0},
       "\x8F\xE0\xA8\xA2\xA5\xE2\x1B[2J\x07\t!",
       date + Shown("06/15/93", "15.06.1993") + "\n\nПривет?[2J?\t!\n"},
      {"only the first 1024 of 2000 bytes",
       {0, 2000, 93, 5, 15, 0, 0, 0},
       LongComment(),
       date + Shown("06/15/93", "15.06.1993") + "\n\n" + std::string(1000, 'a') + std::string(24, 'b') + "\n"},
  };
  const Bytes sector(128, 0xE5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ImageBuilder image(1);
    image.comment(c.header, Text(c.text));
    image.track(1, 0, 0).sector({0, 0, 1, 0, 0, 0}, sector);
    WriteFile(dir / "disk.td0", image.end().build());
    ProgramResult result = RunPelvor(dir, {"disk.td0"});
    EXPECT_EQ(result.out, Expected(InputLine("disk.td0") + ReportLines({1, 1, 1, 128, 128, c.header.length}) + c.shown +
                                   OutputLines("disk.dsk")));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(ReadFile(dir / "disk.dsk") == sector);
  }
}

}  // namespace
}  // namespace td::test
