// pelvor's decision procedure: every check of a run, once, in one order for every mode.
#include "Decision.h"

#include <array>
#include <new>
#include <vector>

#include "Consent.h"
#include "FileNames.h"
#include "ImageFile.h"
#include "Platform.h"
#include "Routing.h"
#include "StandardStreams.h"

namespace td::pelvor {
namespace {

// A run under way: what it was asked, whom it tells, what it found, and the raw image.
struct Run {
  const Options& options;
  RunSteps& steps;
  Outcome& outcome;
  std::vector<uint8_t> raw;
};

// A step of the run: false ends the run there, refused or done.
using Step = bool (*)(Run& run);

int StatusOf(const Outcome& outcome) {
  if (outcome.Refused()) return ExitFailed;
  const bool finished = outcome.infoOnly || outcome.Written();
  return finished && outcome.warns ? ExitIncomplete : ExitDone;
}

bool Refuse(Run& run, Refusal refusal) {
  run.outcome.refusal = refusal;
  return false;
}

bool CheckOptions(Run& run) {
  if (run.options.badOption.empty()) return true;
  run.outcome.badOption = run.options.badOption;
  return Refuse(run, Refusal::BadOption);
}

bool NameInput(Run& run) {
  run.steps.InputNamed(run.outcome);
  return true;
}

// An input that is no regular file gives no output name: "-.dsk" or "/dev/stdin.dsk" names no
// place to write.
bool CheckOutputName(Run& run) {
  if (run.outcome.infoOnly || run.options.names.size() > 1) return true;
  return !NeedsOutputName(run.outcome.input) || Refuse(run, Refusal::NoOutputName);
}

// A report for scripts tells of memory running out in its own form; the console run ends with
// the fatal report of every program.
bool LoadInput(Run& run) {
  Outcome& outcome = run.outcome;
  LoadOptions load;
  load.layout = run.options.layout;
  if (run.options.info || run.options.json) load.listing = &outcome.listing.emplace();
  try {
    outcome.load = LoadImage(outcome.input, outcome.info, run.raw, LoadCheckCrc, load);
  } catch (const std::bad_alloc&) {
    if (!run.options.json) throw;
    run.raw.clear();
    run.raw.shrink_to_fit();
    outcome.load = ImageNoMemory;
  }
  if (outcome.load != ImageOk) return Refuse(run, Refusal::Load);
  outcome.loaded = true;
  outcome.warns = outcome.info.Warns();
  return true;
}

// Chosen tracks that hold no sector with data leave nothing to write: a raw image of zeros, or
// of no bytes, would pass for a converted disk.
bool CheckLayout(Run& run) {
  if (run.outcome.info.counts.placed == 0) return Refuse(run, Refusal::EmptyLayout);
  run.steps.Loaded(run.outcome);
  return !run.outcome.infoOnly;
}

// The output name given, or the input name with the extension ".dsk".
bool ChooseOutput(Run& run) {
  const std::vector<std::string>& names = run.options.names;
  ChosenOutput& output = run.outcome.output.emplace();
  output.name = names.size() > 1 ? names[1] : ReplaceExtension(names[0], ".dsk", platform::FolderSeparators());
  run.steps.OutputChosen(run.outcome);
  return true;
}

// The same name, or another name of the same file: writing would destroy the input.
bool CheckSameFile(Run& run) {
  return !OutputIsInput(run.outcome.input, run.outcome.output->name) || Refuse(run, Refusal::SameFile);
}

bool AskConsent(Run& run) {
  ChosenOutput& output = *run.outcome.output;
  switch (policy::ConsentToReplace(run.outcome.input, output.name, run.options.force, run.steps.Question())) {
    case policy::Consent::Given: return true;
    case policy::Consent::NeedsForce: return Refuse(run, Refusal::NeedsForce);
    case policy::Consent::Declined: output.state = OutputState::Declined; break;
    case policy::Consent::Kept: output.state = OutputState::Kept; break;
  }
  return false;
}

// Writes the output in full, lets the renderer show what must be out first, then replaces the
// target; the raw image is released before the renderer's turn.
bool WriteOutput(Run& run) {
  ChosenOutput& output = *run.outcome.output;
  StagedSave save(run.raw, output.name, policy::FlushFor(run.options.sync));
  run.raw.clear();
  run.raw.shrink_to_fit();
  if (save.staged() != ImageOk) return Refuse(run, Refusal::WriteFailed);
  output.state = OutputState::Written;
  run.outcome.status = StatusOf(run.outcome);
  run.steps.Staged(run.outcome);
  if (save.Commit() != ImageOk) {
    output.state = OutputState::Chosen;
    return Refuse(run, Refusal::WriteFailed);
  }
  return true;
}

// The order of the checks, the same in every mode.
constexpr std::array<Step, 9> Steps{
    CheckOptions, NameInput,     CheckOutputName, LoadInput,   CheckLayout,
    ChooseOutput, CheckSameFile, AskConsent,      WriteOutput,
};

}  // namespace

Outcome Decide(const Options& options, RunSteps& steps) {
  Outcome outcome;
  outcome.input = options.names.at(0);
  outcome.infoOnly = options.info;
  // With the image going to standard output, every message goes to standard error.
  outcome.messages = policy::MessagesFor(!options.info && options.names.size() > 1 ? options.names[1] : "");
  steps.Begin(outcome);
  Run run{options, steps, outcome, {}};
  for (Step step : Steps) {
    if (!step(run)) break;
  }
  outcome.status = StatusOf(outcome);
  steps.Finished(outcome);
  return outcome;
}

}  // namespace td::pelvor
