// The console form of a pelvor run, step by step.
#include "TextRun.h"

#include "Listing.h"
#include "PelvorTexts.h"
#include "Refusals.h"
#include "Report.h"

namespace td::pelvor {
namespace {

void WriteNameLine(TextSink& out, std::string_view label, const std::string& name) {
  out.Oem(label);
  out.User(name);
  out.LineEnd();
}

}  // namespace

TextRun::TextRun(TextSink& out) : out_(out), question_(out, text::ReplaceQuestion, text::NotReplaced) {}

void TextRun::Begin(const Outcome& outcome) { out_.Route(outcome.messages); }

void TextRun::InputNamed(const Outcome& outcome) { WriteNameLine(out_, text::InputLabel, outcome.input); }

void TextRun::Loaded(const Outcome& outcome) {
  WriteReport(out_, outcome.info);
  WriteComment(out_, outcome.info);
  if (outcome.infoOnly && outcome.listing) WriteListing(out_, outcome.info, *outcome.listing);
}

void TextRun::OutputChosen(const Outcome& outcome) {
  out_.LineEnd();
  WriteNameLine(out_, text::OutputLabel, outcome.output->name);
  out_.LineEnd();
}

// A refusal's message, the refused option after its own, a cut file's with where its cut record
// starts, an ImageDisk limit's with its side or track; the warnings of what was written or listed.
void TextRun::Finished(const Outcome& outcome) {
  if (outcome.refusal == Refusal::BadOption || outcome.refusal == Refusal::UnknownOption) {
    WriteNameLine(out_, ReasonOf(outcome).message, outcome.badOption);
  } else if (outcome.refusal == Refusal::ExtraName) {
    WriteNameLine(out_, ReasonOf(outcome).message, outcome.badOption);
    out_.OemLine(text::ExtraNameHint);
  } else if (outcome.refusal == Refusal::Load && outcome.load == ImageTruncated) {
    out_.Oem(ReasonOf(outcome).message);
    out_.Write(std::to_string(outcome.info.fault.offset));
    out_.OemLine(text::TruncatedEnd);
  } else if (outcome.refusal == Refusal::ImdSide) {
    out_.Oem(ReasonOf(outcome).message);
    out_.Write(std::to_string(SideOf(outcome.imdTrack)));
    out_.OemLine(text::ImdSideEnd);
  } else if (outcome.refusal == Refusal::ImdSectors) {
    out_.Oem(ReasonOf(outcome).message);
    out_.Write(std::to_string(outcome.imdTrack.cylinder) + "." + std::to_string(SideOf(outcome.imdTrack)));
    out_.OemLine(text::ImdSectorsEnd);
  } else if (outcome.Refused()) {
    out_.MessageLine(ReasonOf(outcome).message, outcome.reason);
  } else if (outcome.infoOnly || outcome.Written()) {
    WriteLossWarnings(out_, outcome.info);
  }
}

}  // namespace td::pelvor
