// The one decision procedure of a pelvor run, and the steps at which it lets its renderer show
// what is known so far.
#pragma once

#include "Options.h"
#include "Outcome.h"

namespace td::policy {
class Question;
}

namespace td::pelvor {

// What a renderer is told as the run goes on. Each call gets the outcome as it stands; a step
// that a run does not reach is not called. Finished comes last, always.
class RunSteps {
 public:
  virtual ~RunSteps() = default;
  // Where the messages go is known (Outcome::messages); nothing is refused yet.
  virtual void Begin(const Outcome& /*outcome*/) {}
  // The options are good: the input is about to be read.
  virtual void InputNamed(const Outcome& /*outcome*/) {}
  // The image is loaded, and its layout holds sectors to write.
  virtual void Loaded(const Outcome& /*outcome*/) {}
  // The output is named, before it is judged.
  virtual void OutputChosen(const Outcome& /*outcome*/) {}
  // How to ask before an existing output is replaced; none: the run asks nothing.
  virtual policy::Question* Question() { return nullptr; }
  // The output is written in full but does not replace its target yet. A renderer whose text
  // must be out before the target changes writes it here; should that fail (it throws), the
  // target stays as it was.
  virtual void Staged(const Outcome& /*outcome*/) {}
  virtual void Finished(const Outcome& /*outcome*/) {}
};

// Runs the conversion (or --info) that `options` ask for, with at least one name, in the one
// order of checks of Outcome.h's Refusal, and tells `steps` at each step.
Outcome Decide(const Options& options, RunSteps& steps);

class JsonRun;
// Decide for a run that reports in JSON through `json` (which `steps` passes on to): memory running
// out gives the object of that failure and status 1, the target as it was, instead of ending the
// run. The status of the run.
int DecideForJson(const Options& options, JsonRun& json, RunSteps& steps);

}  // namespace td::pelvor
