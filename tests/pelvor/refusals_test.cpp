// The tables of the refusals and the load results: each has its message and its own JSON key.
#include <gtest/gtest.h>

#include <set>

#include "PelvorTexts.h"
#include "Refusals.h"

namespace td::pelvor {
namespace {

TEST(Refusals, EachHasAMessageAndItsOwnKey) {
  std::set<std::string_view> keys;
  for (int code = 1; code <= static_cast<int>(ImageWrongSize); ++code) {
    const Reason reason = ReasonOf(static_cast<ImageError>(code));
    SCOPED_TRACE(code);
    EXPECT_FALSE(reason.message.empty());
    EXPECT_TRUE(keys.insert(reason.key).second) << reason.key;
  }
  for (Refusal refusal :
       {Refusal::BadOption, Refusal::ExtraName, Refusal::NoOutputName, Refusal::ImdSide, Refusal::ImdSectors,
        Refusal::EmptyLayout, Refusal::SameFile, Refusal::TeleDiskOutput, Refusal::NeedsForce, Refusal::WriteFailed}) {
    Outcome outcome;
    outcome.refusal = refusal;
    const Reason reason = ReasonOf(outcome);
    SCOPED_TRACE(reason.key);
    EXPECT_FALSE(reason.message.empty());
    EXPECT_TRUE(keys.insert(reason.key).second);
  }
  for (BatchRefusal refusal : {BatchRefusal::StreamAmongImages, BatchRefusal::Collision, BatchRefusal::NoFolder}) {
    const Reason reason = ReasonOf(refusal);
    SCOPED_TRACE(reason.key);
    EXPECT_FALSE(reason.message.empty());
    EXPECT_TRUE(keys.insert(reason.key).second);
  }
  EXPECT_FALSE(keys.contains(""));
  // An unknown option is a bad option to scripts, with a message of its own.
  Outcome unknown;
  unknown.refusal = Refusal::UnknownOption;
  EXPECT_EQ(ReasonOf(unknown).key, "bad-option");
  EXPECT_EQ(ReasonOf(unknown).message, text::UnknownOption);
}

// A refused load stands for its result; ImagePacked cannot reach the program once images with
// advanced compression are unwrapped, so its message is checked here, the others by the runs.
TEST(Refusals, ARefusedLoadHasTheMessageAndKeyOfItsResult) {
  Outcome outcome;
  outcome.refusal = Refusal::Load;
  outcome.load = ImagePacked;
  EXPECT_EQ(ReasonOf(outcome).message, text::NotSupported);
  EXPECT_EQ(ReasonOf(outcome).key, "packed");
}

}  // namespace
}  // namespace td::pelvor
