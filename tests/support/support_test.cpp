// Checks of the test helpers themselves.
#include <gtest/gtest.h>

#include "Bytes.h"
#include "Corpus.h"
#ifndef _WIN32
#include "ProgramRunner.h"
#endif

namespace td::test {
namespace {

TEST(TestSupport, Md5OfKnownTexts) {
  EXPECT_EQ(Md5Hex({}), "d41d8cd98f00b204e9800998ecf8427e");
  std::string text = "The quick brown fox jumps over the lazy dog";
  EXPECT_EQ(Md5Hex(Text(text)), "9e107d9d372bb6826bd81d3542a419d6");
}

#ifndef _WIN32
TEST(TestSupport, ASanitizerReportIsToldFromAProgramsOwnMessages) {
  EXPECT_TRUE(
      HoldsSanitizerReport("==1==ERROR: AddressSanitizer: heap-buffer-overflow\n"
                           "SUMMARY: AddressSanitizer: heap-buffer-overflow a.cpp:3 in main\n"));
  EXPECT_TRUE(
      HoldsSanitizerReport("a.cpp:3:47: runtime error: signed integer overflow\n"
                           "SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior a.cpp:3:47 in \n"));
  EXPECT_TRUE(HoldsSanitizerReport("SUMMARY: LeakSanitizer: 4 byte(s) leaked in 1 allocation(s).\n"));
  EXPECT_FALSE(HoldsSanitizerReport(""));
  EXPECT_FALSE(HoldsSanitizerReport("Не удалось открыть файл SUMMARY: a.img\n"));
}

// The sanitizer build runs its programs sanitized, so that the program-level tests (the saves,
// the command lines) run under the sanitizers too, not only the unit tests.
TEST(TestSupport, TheProgramsOfTheSanitizerBuildAreSanitized) {
  if (!TD_SANITIZED) GTEST_SKIP() << "not the sanitizer build";
  for (const char* program : {"pelvor", "sarnik"}) {
    SCOPED_TRACE(program);
    TempDir folder;
    const ProgramResult result = RunProgram(
        program, {.arguments = {"--version"}, .workDir = folder.path(), .environment = {{"ASAN_OPTIONS", "help=1"}}});
    EXPECT_NE(result.err.find("AddressSanitizer"), std::string::npos);
    EXPECT_EQ(result.status, 0);
  }
}
#endif

}  // namespace
}  // namespace td::test
