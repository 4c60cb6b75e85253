// What both programs decide the same way: the consent to replace an existing output, where the
// messages go, and how a comment is trimmed.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "Consent.h"
#include "Routing.h"
#include "TestFiles.h"
#include "UserText.h"

namespace td::test {
namespace {

using policy::Consent;

// A question with a given answer, counting how often it was asked and declined.
class Answer final : public policy::Question {
 public:
  explicit Answer(std::optional<std::string> answer) : answer_(std::move(answer)) {}
  std::optional<std::string> Ask() override {
    ++asked;
    return answer_;
  }
  void Declined() override { ++declined; }
  int asked = 0;
  int declined = 0;

 private:
  std::optional<std::string> answer_;
};

TEST(Consent, AnExistingFileIsReplacedWithForceOrAYes) {
  TempDir dir;
  const std::string existing = (dir / "old.dsk").string();
  WriteFile(dir / "old.dsk", "old");
  std::filesystem::create_directory(dir / "folder");
  const struct {
    const char* name;
    std::string input;
    std::string output;
    bool force;
    std::optional<std::string> answer;  // none: the run asks nothing
    Consent consent;
    bool asked;
  } cases[] = {
      {"a new file", "in", (dir / "new.dsk").string(), false, "n", Consent::Given, false},
      {"standard output", "in", "-", false, "n", Consent::Given, false},
      {"a folder: the save fails on its own", "in", (dir / "folder").string(), false, "n", Consent::Given, false},
      {"--force", "-", existing, true, "n", Consent::Given, false},
      {"y", "in", existing, false, "y", Consent::Given, true},
      {"Y", "in", existing, false, "Y", Consent::Given, true},
      {"n", "in", existing, false, "n", Consent::Declined, true},
      {"yes", "in", existing, false, "yes", Consent::Declined, true},
      {"an empty line", "in", existing, false, "", Consent::Declined, true},
      {"the input ends", "in", existing, false, std::nullopt, Consent::Declined, true},
      {"standard input cannot answer", "-", existing, false, "y", Consent::NeedsForce, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer answer(c.answer);
    EXPECT_EQ(policy::ConsentToReplace(c.input, c.output, c.force, &answer), c.consent);
    EXPECT_EQ(answer.asked, c.asked ? 1 : 0);
    EXPECT_EQ(answer.declined, c.consent == Consent::Declined ? 1 : 0);
  }
  // A run that asks nothing keeps an existing file, also with the image on standard input.
  EXPECT_EQ(policy::ConsentToReplace("in", existing, false, nullptr), Consent::Kept);
  EXPECT_EQ(policy::ConsentToReplace("-", existing, false, nullptr), Consent::Kept);
  EXPECT_EQ(policy::ConsentToReplace("in", existing, true, nullptr), Consent::Given);
}

TEST(Routing, MessagesGoToStandardErrorBesideAnImageOnStandardOutput) {
  EXPECT_EQ(policy::MessagesFor("-"), Stream::Error);
  EXPECT_EQ(policy::MessagesFor("out.dsk"), Stream::Output);
  EXPECT_EQ(policy::MessagesFor("./-"), Stream::Output);
  EXPECT_EQ(policy::MessagesFor(""), Stream::Output);
}

TEST(UserText, ACommentLosesOnlyTheBlanksAndTabsAtItsEnds) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"  a b  ", "a b"},     {"\t\tX\t ", "X"}, {"\x1b[1mX\x07", "\x1b[1mX\x07"},
      {"\r\nX\n", "\r\nX\n"}, {" \t \t", ""},    {"", ""},
  };
  for (const auto& [given, kept] : cases) EXPECT_EQ(policy::TrimBlanks(given), kept);
}

}  // namespace
}  // namespace td::test
