// The platform layer's pure functions (command-line splitting, printable names, comment text).
#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>
#include <vector>

#include "ConsoleText.h"
#include "DosCodePage.h"
#include "Platform.h"

#ifdef _WIN32
constexpr bool OnWindows = true;
#else
#include <iconv.h>

#include "PosixConsole.h"
constexpr bool OnWindows = false;
#endif

namespace td::platform {
namespace {

using Words = std::vector<std::string>;

TEST(SplitCommandLine, WordsQuotesAndEmptyWords) {
  const struct {
    std::string line;
    Words words;
  } cases[] = {
      {"", {}},
      {"pelvor", {"pelvor"}},
      {"pelvor a.td0 b.dsk", {"pelvor", "a.td0", "b.dsk"}},
      {"  pelvor\t\ta.td0 \x01\x1f b ", {"pelvor", "a.td0", "b"}},
      {"pelvor \"my disk.td0\" out", {"pelvor", "my disk.td0", "out"}},
      {"pelvor x\"a b\"y\"c\"", {"pelvor", "xa byc"}},
      {"pelvor \"a\tb\x01\"", {"pelvor", "a\tb\x01"}},
      {"pelvor \"open to the end", {"pelvor", "open to the end"}},
      {"pelvor C:\\disks\\a.td0 \\\\srv\\x", {"pelvor", "C:\\disks\\a.td0", "\\\\srv\\x"}},
      {"pelvor \\\"a b\\\"", {"pelvor", "\\a b\\"}},
      {"pelvor \"\" a", {"pelvor", "a"}},
      {"pelvor a \"\"   b", {"pelvor", "a", "b"}},
      {"pelvor a \"\"", {"pelvor", "a"}},
      {"pelvor \"\"\"\" a", {"pelvor", "a"}},
      {"pelvor \"\"a", {"pelvor", "a"}},
      {"pelvor a\"\" b", {"pelvor", "a", "b"}},
      {"pelvor \" \" a", {"pelvor", " ", "a"}},
      {"pelvor a \"", {"pelvor", "a"}},
      {"pelvor a \"\"\" b", {"pelvor", "a", " b"}},
      {"pelvor \xE4\xE8\xF1\xEA.td0", {"pelvor", "\xE4\xE8\xF1\xEA.td0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitCommandLine(c.line), c.words);
  }
}

// Characters are stepped by the code page's rule: in a double-byte code page the second byte of a
// character is never a separator or a quote of its own.
TEST(SplitCommandLine, StepsWholeCharacters) {
  const CharacterLength leadByte81 = [](std::string_view text, size_t at) -> size_t {
    return static_cast<unsigned char>(text[at]) == 0x81 ? 2 : 1;
  };
  EXPECT_EQ(SplitCommandLine("p a\x81 b \"c\x81\"d\" e", leadByte81), (Words{"p", "a\x81 b", "c\x81\"d", "e"}));
  EXPECT_EQ(SplitCommandLine("p a\x81", leadByte81), (Words{"p", "a\x81"}));
  EXPECT_EQ(SplitCommandLine("p a\x81 b", nullptr), (Words{"p", "a\x81", "b"}));
}

TEST(PrintableName, ControlCharactersBecomeQuestionMarks) {
  // clang-format off
  EXPECT_EQ(PrintableName("a\x01" "b\x1b[0m\x7f\tc.td0"), "a?b?[0m?\tc.td0");
  EXPECT_EQ(PrintableName("диск №1.td0"), "диск №1.td0");
  EXPECT_EQ(PrintableName(std::string("a\0b", 3)), "a?b");
  // C1 controls too where the terminal acts on them (POSIX); a Windows console does not.
  EXPECT_EQ(PrintableName("x\xC2\x9B" "2Jy\x9B" "2J\x1B[0m"),
            OnWindows ? "x\xC2\x9B" "2Jy\x9B" "2J?[0m" : "x?2Jy?2J?[0m");
  // clang-format on
}

TEST(ReplaceC1Controls, OnlyC1ControlsBecomeQuestionMarks) {
  // clang-format off
  const std::pair<std::string, std::string> cases[] = {
      {"a\xC2\x9B" "2Jb", "a?2Jb"},                // U+009B in UTF-8
      {"\xC2\x80\xC2\x9F\xC2\xA0", "??\xC2\xA0"},  // the C1 range's ends; U+00A0 is no control
      {"a\x9B" "2Jb", "a?2Jb"},                     // a raw 0x9B
      {"\x80\x9F\xA0\xFF", "??\xA0\xFF"},           // raw bytes: only 0x80..0x9F
      {"ћ№\xE2\x80\x9B", "ћ№\xE2\x80\x9B"},         // 0x9B inside a character (ћ is D1 9B) stays
      {"\xC2", "\xC2"},                            // a character cut short
      {"\xE2\x80", "\xE2?"},                       // ... whose stray 0x80 is a C1 control
      {"plain \x1B[0m", "plain \x1B[0m"},          // C0 controls are another filter's
      {"\xE0\x82\x9B" "2J", "\xE0??2J"},            // an overlong form (of U+009B) is no character
      {"\xED\xA0\x80", "\xED\xA0?"},                // nor is a surrogate
      {"\xF4\x90\x80\x80", "\xF4???"},              // nor a code point past U+10FFFF
      {"\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},  // U+1F600, U+10FFFF
      {"\xC0\x9B" "2J", "\xC0?2J"},                  // C0 and C1 lead only overlong forms
      {"\xC1\x9B" "2J", "\xC1?2J"},
      {"\xF5\x9B\x80\x80", "\xF5???"},              // F5 to F7 would lead past U+10FFFF
      {"\xF7\x80\x80\x9B", "\xF7???"},
  };
  // clang-format on
  for (const auto& [text, shown] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ReplaceC1Controls(text), shown);
  }
}

class Utf8Console : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnWindows && !std::setlocale(LC_ALL, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  }
  void TearDown() override {
    if (!OnWindows) std::setlocale(LC_ALL, "C");
  }
};

// Comment bytes were typed in DOS Cyrillic: a UTF-8 console gets them converted, a Windows console
// (whose OEM code page is that one) gets them as they are; controls become '?' on both.
TEST_F(Utf8Console, CommentBytesAreDosCyrillicWithControlsAsQuestionMarks) {
  const struct {
    std::vector<uint8_t> bytes;
    std::string shown;
    std::string shownOnWindows;
  } cases[] = {
      {{0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2, ' ', 0xAC, 0xA8, 0xE0},
       "Привет мир",
       "\x8F\xE0\xA8\xA2\xA5\xE2 \xAC\xA8\xE0"},
      {{0xF0, 0xF1, 0xFC, 0xC9, 0xCD, 0xBB}, "Ёё№╔═╗", "\xF0\xF1\xFC\xC9\xCD\xBB"},
      {{'A', 0x01, 0x07, 0x1B, '[', 'H', 0x7F, '\t', 0x1F, 'z'}, "A???[H?\t?z", "A???[H?\t?z"},
  };
  for (const auto& c : cases) EXPECT_EQ(CommentToConsole(c.bytes), OnWindows ? c.shownOnWindows : c.shown);
}

#ifndef _WIN32
// The code page table of the POSIX console; Windows converts through the system instead.
TEST(Cp866, SpotChecksOverEveryRegionOfTheCodePage) {
  const std::pair<uint8_t, char32_t> cases[] = {
      {0x20, U' '}, {0x41, U'A'}, {0x7E, U'~'}, {0x80, U'А'}, {0x8F, U'П'},      {0x9F, U'Я'},
      {0xA0, U'а'}, {0xAF, U'п'}, {0xB0, U'░'}, {0xB3, U'│'}, {0xC4, U'─'},      {0xC5, U'┼'},
      {0xCD, U'═'}, {0xDB, U'█'}, {0xDF, U'▀'}, {0xE0, U'р'}, {0xEF, U'я'},      {0xF0, U'Ё'},
      {0xF1, U'ё'}, {0xF8, U'°'}, {0xFC, U'№'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const auto& [byte, codePoint] : cases) {
    SCOPED_TRACE(int{byte});
    EXPECT_EQ(Cp866ToUnicode(byte), codePoint);
  }
}

// The whole upper half against the system's own converter, where it has one.
TEST(Cp866, UpperHalfMatchesTheSystemConverter) {
  iconv_t cd = iconv_open("UTF-8", "CP866");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP866 converter";
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char in = static_cast<char>(byte);
    char out[8];
    char* inPtr = &in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1));
    std::string ours;
    AppendUtf8(ours, Cp866ToUnicode(static_cast<uint8_t>(byte)));
    EXPECT_EQ(ours, std::string(out, outPtr)) << "byte " << byte;
  }
  iconv_close(cd);
}

// A console of another character set gets the texts converted; what the set cannot show, and what
// is no UTF-8 character, becomes one '?' (a character's continuation bytes included).
TEST(ConvertFromUtf8, ToAnEightBitSetWithQuestionMarksForWhatItLacks) {
  // clang-format off
  const struct {
    std::string text, charset, shown;
  } cases[] = {
      {"Привет, мир!", "KOI8-R", "\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2!"},
      {"Привет, мир!", "CP1251", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!"},
      {"№1", "KOI8-R", "?1"},                      // three bytes, one character the set lacks
      {"№1", "CP1251", "\xB9" "1"},
      {"a\xF0\x9F\x98\x80z", "CP1251", "a?z"},      // four bytes
      {"ЁЖ\xC2\xA9", "KOI8-R", "\xB3\xF6\xBF"},       // the sign U+00A9 is in KOI8-R
      {"a\xFF\x80\x80z", "KOI8-R", "a?z"},           // no lead byte: one '?' for the sequence
      {"a\xD0", "KOI8-R", "a?"},                     // a character cut short at the end
      {"\xC3(x", "KOI8-R", "?(x"},                    // a lead byte without its continuation
      {std::string(300, 'x') + "Ж", "KOI8-R", std::string(300, 'x') + "\xF6"},  // beyond one buffer
      {"Ж", "NO-SUCH-CHARSET", "Ж"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charset + ": " + c.text);
    EXPECT_EQ(ConvertFromUtf8(c.text, c.charset), c.shown);
  }
}
#endif

// A comment typed on the command line goes into code page 866: every character that has a form
// there, nothing for a text with one that has none or that is no text of the user's character set
// (the tests run in the C locale, taken as UTF-8; on Windows in the ANSI code page).
TEST(UserTextToCp866, CharactersOfCodePage866Only) {
  struct Case {
    std::string text;
    std::optional<std::string> dos;
  };
  std::vector<Case> cases = {{"Work disk | 1.44M", "Work disk | 1.44M"}, {"", ""}};
  if (!OnWindows) {
    const std::vector<Case> utf8 = {
        {"Привет", "\x8F\xE0\xA8\xA2\xA5\xE2"},
        {"Ёё№░╔═■", "\xF0\xF1\xFC\xB0\xC9\xCD\xFE"},
        {"€", std::nullopt},  // no form in code page 866
        {"café", std::nullopt},
        {"a\xF0\x9F\x98\x80", std::nullopt},  // beyond the basic plane
        {"a\xFF", std::nullopt},              // no UTF-8 at all
        {"a\xD0", std::nullopt},              // cut short
        {"\xC0\xAF", std::nullopt},           // an overlong form of '/'
        {"\xED\xA0\x80", std::nullopt},       // a surrogate
    };
    cases.insert(cases.end(), utf8.begin(), utf8.end());
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(UserTextToCp866(c.text), c.dos);
  }
}

}  // namespace
}  // namespace td::platform
