// pelvor's decision procedure: every check of a run, once, in one order for every mode.
#include "Decision.h"

#include <array>
#include <new>
#include <optional>
#include <vector>

#include "Consent.h"
#include "FileNames.h"
#include "ImageDiskOutput.h"
#include "ImageFile.h"
#include "JsonReport.h"
#include "Platform.h"
#include "Routing.h"
#include "StandardStreams.h"

namespace td::pelvor {
namespace {

// A run under way: what it was asked, whom it tells, what it found, and the raw image (which
// keeps the plain image the load walked); for an ImageDisk output, the image written from it.
struct Run {
  const Options& options;
  RunSteps& steps;
  Outcome& outcome;
  RawImage raw;
  ImdImage imd;
};

void Release(std::vector<uint8_t>& buffer) {
  buffer.clear();
  buffer.shrink_to_fit();
}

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

// A bad option value, then a name past those the form takes: a glob of images must not make the
// second one the output. A batch's images are its names.
bool CheckOptions(Run& run) {
  const Options& options = run.options;
  if (!options.badOption.empty()) {
    run.outcome.badOption = options.badOption;
    return Refuse(run, options.unknownOption ? Refusal::UnknownOption : Refusal::BadOption);
  }
  constexpr size_t Names = 2;  // the input and the output (which --info leaves aside, as it did)
  if (options.outputDir || options.names.size() <= Names) return true;
  run.outcome.badOption = options.names[Names];
  return Refuse(run, Refusal::ExtraName);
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
    const unsigned flags = LoadCheckCrc | (run.options.salvage ? LoadSalvage : 0u);
    outcome.load = LoadImage(outcome.input, outcome.info, run.raw, flags, load, &outcome.reason);
  } catch (const std::bad_alloc&) {
    if (!run.options.json) throw;
    run.raw = RawImage();
    outcome.load = ImageNoMemory;
  }
  if (outcome.load != ImageOk) return Refuse(run, Refusal::Load);
  outcome.loaded = true;
  outcome.warns = outcome.info.Warns();
  return true;
}

// An ImageDisk output is written from the image's records, dated by its comment or the clock; a
// record the load did not check (a sector no raw slot takes) can still fail it. Its counts and
// listing are the outcome's from here on; the raw image is not needed.
bool WriteImageDiskImage(Run& run) {
  if (run.options.output != OutputKind::Imd) return true;
  Outcome& outcome = run.outcome;
  const ImdStamp stamp = StampOf(outcome.info, platform::CurrentLocalTime());
  try {
    const unsigned flags = LoadCheckCrc | (run.options.salvage ? LoadSalvage : 0u);
    outcome.load = WriteImageDisk(run.raw.PlainImage(), stamp, flags, run.imd);
  } catch (const std::bad_alloc&) {
    if (!run.options.json) throw;
    run.imd = {};
    outcome.load = ImageNoMemory;
  }
  run.raw = RawImage();
  if (outcome.load != ImageOk) {
    outcome.loaded = false;
    return Refuse(run, Refusal::Load);
  }
  outcome.imdTrack = run.imd.limitTrack;
  if (run.imd.limit == ImdLimit::Side) return Refuse(run, Refusal::ImdSide);
  if (run.imd.limit == ImdLimit::Sectors) return Refuse(run, Refusal::ImdSectors);
  TakeImageDisk(outcome, run.imd);
  return true;
}

// Chosen tracks that hold no sector with data leave nothing to write: a raw image of zeros, or
// of no bytes, would pass for a converted disk. An ImageDisk image of such a disk keeps what the
// disk had: its tracks and which sectors it had, without their data.
bool CheckLayout(Run& run) {
  if (run.options.output == OutputKind::Raw && run.outcome.info.counts.placed == 0) {
    return Refuse(run, Refusal::EmptyLayout);
  }
  run.steps.Loaded(run.outcome);
  return !run.outcome.infoOnly;
}

// The output name given, or the input name with the extension of the output's kind, ".dsk" or
// ".imd".
bool ChooseOutput(Run& run) {
  const std::vector<std::string>& names = run.options.names;
  ChosenOutput& output = run.outcome.output.emplace();
  output.kind = run.options.output;
  const char* extension = output.kind == OutputKind::Imd ? ".imd" : ".dsk";
  output.name = names.size() > 1 ? names[1] : ReplaceExtension(names[0], extension, platform::FolderSeparators());
  run.steps.OutputChosen(run.outcome);
  return true;
}

// The same name, or another name of the same file: writing would destroy the input.
bool CheckSameFile(Run& run) {
  return !OutputIsInput(run.outcome.input, run.outcome.output->name) || Refuse(run, Refusal::SameFile);
}

// A TeleDisk image is what a user converts, never what a conversion may replace, whatever --force
// says.
bool CheckTeleDiskOutput(Run& run) {
  return !IsTeleDiskImageFile(run.outcome.output->name) || Refuse(run, Refusal::TeleDiskOutput);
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
// target; the image is released before the renderer's turn.
bool WriteOutput(Run& run) {
  ChosenOutput& output = *run.outcome.output;
  const platform::Flush flush = policy::FlushFor(run.options.sync);
  std::optional<StagedSave> save;
  if (output.kind == OutputKind::Imd) {
    save.emplace(run.imd.bytes, output.name, flush);
  } else {
    save.emplace(run.raw, output.name, flush);
  }
  run.raw = RawImage();
  Release(run.imd.bytes);
  if (save->staged() != ImageOk) {
    run.outcome.reason = save->reason();
    return Refuse(run, Refusal::WriteFailed);
  }
  output.state = OutputState::Written;
  run.outcome.status = StatusOf(run.outcome);
  run.steps.Staged(run.outcome);
  if (save->Commit() != ImageOk) {
    output.state = OutputState::Chosen;
    run.outcome.reason = save->reason();
    return Refuse(run, Refusal::WriteFailed);
  }
  return true;
}

// The order of the checks, the same in every mode.
constexpr std::array<Step, 11> Steps{
    CheckOptions, NameInput,     CheckOutputName,     LoadInput,  WriteImageDiskImage, CheckLayout,
    ChooseOutput, CheckSameFile, CheckTeleDiskOutput, AskConsent, WriteOutput,
};

}  // namespace

Outcome Decide(const Options& options, RunSteps& steps) {
  Outcome outcome;
  // Refused options need no input name.
  outcome.input = options.names.empty() ? std::string() : options.names[0];
  outcome.infoOnly = options.info;
  // With the image going to standard output, every message goes to standard error.
  outcome.messages = policy::MessagesFor(!options.info && options.names.size() > 1 ? options.names[1] : "");
  steps.Begin(outcome);
  Run run{options, steps, outcome, {}, {}};
  for (Step step : Steps) {
    if (!step(run)) break;
  }
  outcome.status = StatusOf(outcome);
  steps.Finished(outcome);
  return outcome;
}

int DecideForJson(const Options& options, JsonRun& json, RunSteps& steps) {
  try {
    return Decide(options, steps).status;
  } catch (const std::bad_alloc&) {
    // Unwinding has discarded a staged output: the target is as it was.
    if (!json.RanOutOfMemory()) throw;
    return ExitFailed;
  }
}

}  // namespace td::pelvor
