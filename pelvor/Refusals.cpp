// One table per enum for its message and its JSON key: the load results and the refusals.
#include "Refusals.h"

#include <array>

#include "PelvorTexts.h"

namespace td::pelvor {
namespace {

template <typename Code>
struct Row {
  Code code;
  Reason reason;
};

constexpr std::array<Row<ImageError>, 11> LoadReasons{{
    {ImagePacked, {text::NotSupported, "packed"}},
    {ImageBadSignature, {text::NotRecognised, "bad-signature"}},
    {ImageBadCrc, {text::BadCrc, "bad-crc"}},
    {ImageBadSectorHeader, {text::BadSectorHeader, "bad-sector-header"}},
    {ImageBadEncoding, {text::BadSectorData, "bad-encoding"}},
    {ImageBadRunLength, {text::BadSectorData, "bad-run-length"}},
    {ImageFileError, {text::ReadFailed, "read-failed"}},
    {ImageNoMemory, {text::NoMemory, "no-memory"}},
    {ImageEmpty, {text::EmptyInput, "empty"}},
    {ImageTruncated, {text::Truncated, "truncated"}},       // followed by where the cut record starts
    {ImageWrongSize, {text::NotRecognised, "wrong-size"}},  // a size check of sarnik's, never a load's
}};

constexpr std::array<Row<Refusal>, 6> RefusalReasons{{
    {Refusal::BadOption, {text::BadOptionValue, "bad-option"}},
    {Refusal::NoOutputName, {text::NeedsOutputName, "no-output-name"}},
    {Refusal::EmptyLayout, {text::EmptyLayout, "empty-layout"}},
    {Refusal::SameFile, {text::SameFile, "same-file"}},
    {Refusal::NeedsForce, {text::NeedsForce, "needs-force"}},
    {Refusal::WriteFailed, {text::SaveFailed, "write-failed"}},
}};

template <typename Code, size_t N>
Reason Find(const std::array<Row<Code>, N>& table, Code code) {
  for (const Row<Code>& row : table) {
    if (row.code == code) return row.reason;
  }
  return {};
}

}  // namespace

Reason ReasonOf(ImageError error) { return Find(LoadReasons, error); }

Reason ReasonOf(const Outcome& outcome) {
  return outcome.refusal == Refusal::Load ? ReasonOf(outcome.load) : Find(RefusalReasons, outcome.refusal);
}

}  // namespace td::pelvor
