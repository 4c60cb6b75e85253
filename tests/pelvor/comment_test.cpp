// The comment date line and the comment text in pelvor's report. The POSIX programs run in the
// C.UTF-8 locale (short date mm/dd/yy), the Windows ones in the Russian one (dd.mm.yyyy); the long
// time is HH:MM:SS in both. On POSIX the same cases run in the Russian locale too, in UTF-8 and in
// KOI8-R (where the locales are installed, as CI installs them).
#include <gtest/gtest.h>

#ifndef _WIN32
#include <iconv.h>
#include <locale.h>
#endif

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

// How the programs under test show dates: the C locale's mm/dd/yy, or the Russian dd.mm.yyyy.
struct Dates {
  bool russian;
  std::string Shown(const char* c, const char* russianDate) const { return russian ? russianDate : c; }
};

std::string LongComment() { return std::string(1000, 'a') + std::string(24, 'b') + std::string(976, 'c'); }

std::vector<CommentCase> Cases(const Dates& dates) {
  const std::string date{pelvor::text::CommentDateLabel};
  return {
      {"lines ended by zero bytes, trailing zeros trimmed",
       {0, 8, 93, 5, 15, 12, 34, 56},
       std::string("A\0B\0C\0\0\0", 8),
       date + dates.Shown("06/15/93 12:34:56", "15.06.1993 12:34:56") + "\n\nA\nB\nC\n"},
      {"length 0: no date line, no text", {0, 0, 93, 5, 15, 12, 34, 56}, "", ""},
      {"zero bytes only: the date line and an empty text",
       {0, 3, 93, 5, 15, 12, 34, 56},
       std::string(3, '\0'),
       date + dates.Shown("06/15/93 12:34:56", "15.06.1993 12:34:56") + "\n\n\n"},
      {"midnight shows the date alone",
       {0, 3, 93, 5, 15, 0, 0, 0},
       "abc",
       date + dates.Shown("06/15/93", "15.06.1993") + "\n\nabc\n"},
      {"one second past midnight shows the time",
       {0, 3, 100, 1, 29, 0, 0, 1},
       "abc",
       date + dates.Shown("02/29/00 00:00:01", "29.02.2000 00:00:01") + "\n\nabc\n"},
      {"impossible month shows the stored numbers",
       {0, 3, 80, 12, 1, 0, 1, 19},
       "abc",
       date + "1980-13-01 00:01:19\n\nabc\n"},
      {"no leap day in 1900", {0, 3, 0, 1, 29, 0, 0, 0}, "abc", date + "1900-02-29 00:00:00\n\nabc\n"},
      {"DOS Cyrillic text, control characters shown as '?'",
       {0, 13, 93, 5, 15, 0, 0, 0},
       "\x8F\xE0\xA8\xA2\xA5\xE2\x1B[2J\x07\t!",
       date + dates.Shown("06/15/93", "15.06.1993") + "\n\nПривет?[2J?\t!\n"},
      {"signs and frames of the DOS code page",
       {0, 7, 93, 5, 15, 0, 0, 0},
       "\xFC"
       "1 \xC9\xCD\xBB\xF0",
       date + dates.Shown("06/15/93", "15.06.1993") + "\n\n№1 ╔═╗Ё\n"},
      {"only the first 1024 of 2000 bytes",
       {0, 2000, 93, 5, 15, 0, 0, 0},
       LongComment(),
       date + dates.Shown("06/15/93", "15.06.1993") + "\n\n" + std::string(1000, 'a') + std::string(24, 'b') + "\n"},
  };
}

// Runs every case with `environment` and compares the output with the expected UTF-8 text turned
// into the console's bytes by `console`.
void CheckComments(const Dates& dates, const std::vector<std::pair<std::string, std::string>>& environment,
                   std::string (*console)(std::string_view utf8)) {
  const Bytes sector(128, 0xE5);
  for (const auto& c : Cases(dates)) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ImageBuilder image(1);
    image.comment(c.header, Text(c.text));
    image.track(1, 0, 0).sector({0, 0, 1, 0, 0, 0}, sector);
    WriteFile(dir / "disk.td0", image.end().build());
    ProgramResult result = RunProgram("pelvor", {{"disk.td0"}, std::nullopt, dir.path(), environment});
    EXPECT_EQ(result.out, console(InputLine("disk.td0") + ReportLines({1, 1, 1, 128, 128, c.header.length}) + c.shown +
                                  OutputLines("disk.dsk")));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(ReadFile(dir / "disk.dsk") == sector);
  }
}

TEST(PelvorComment, DateLineAndTextFollowTheReport) { CheckComments({WindowsTarget}, {}, Expected); }

#ifndef _WIN32
// The Russian locale's own date and time formats, which a program that never set its locale
// would not use.
TEST(PelvorComment, TheRussianLocaleShowsItsOwnDateFormat) {
  if (WindowsTarget) GTEST_SKIP() << "the Windows programs run in the Russian setting anyway";
  if (!LocaleInstalled("ru_RU.UTF-8")) GTEST_SKIP() << "no ru_RU.UTF-8 locale";
  CheckComments({true}, {{"LC_ALL", "ru_RU.UTF-8"}}, Expected);
}

// A text of the KOI8-R character set, from UTF-8 that has only characters the set holds.
std::string ToKoi8r(std::string_view utf8) {
  iconv_t cd = iconv_open("KOI8-R", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no KOI8-R converter");
  std::string in(utf8), out(utf8.size(), '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  const size_t converted = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (converted == static_cast<size_t>(-1)) throw std::runtime_error("not a KOI8-R text");
  out.resize(out.size() - outLeft);
  return out;
}

// The texts in the console's 8-bit character set; what it lacks (here №) is shown as '?'.
TEST(PelvorComment, AnEightBitConsoleGetsItsOwnCharacterSet) {
  if (WindowsTarget) GTEST_SKIP() << "POSIX locales";
  if (!LocaleInstalled("ru_RU.KOI8-R")) GTEST_SKIP() << "no ru_RU.KOI8-R locale";
  CheckComments({true}, {{"LC_ALL", "ru_RU.KOI8-R"}}, [](std::string_view utf8) {
    const std::string_view lacking = "№";
    std::string shown;
    for (size_t at = 0; at < utf8.size();) {
      const bool lacks = utf8.substr(at, lacking.size()) == lacking;
      shown += lacks ? '?' : utf8[at];
      at += lacks ? lacking.size() : 1;
    }
    return ToKoi8r(shown);
  });
}
#endif

}  // namespace
}  // namespace td::test
