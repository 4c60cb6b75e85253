// The JSON form of a pelvor run, for scripts: one object with what the image holds and what the
// run did with it, written once the run knows it, and before its output replaces the target.
#pragma once

#include <string>

#include "Decision.h"
#include "TextSink.h"

namespace td::pelvor {

// The object of an outcome as UTF-8 text, with a line end. Its "error" is the key of the
// refusal (Refusals.cpp): of a load result, of a refused option or name, of the output.
std::string JsonReport(const Outcome& outcome);

class JsonRun final : public RunSteps {
 public:
  explicit JsonRun(TextSink& out) : out_(out) {}
  void Begin(const Outcome& outcome) override;
  void Staged(const Outcome& outcome) override { Write(outcome); }
  void Finished(const Outcome& outcome) override { Write(outcome); }
  // Memory ran out after Begin, with no object written yet (making it may be what ran out): writes
  // the object of a run that failed for that, made while there was memory. False when the object
  // was written already or Begin was not reached.
  bool RanOutOfMemory();

 private:
  // Writes the object once: where a write stages its output, before the target is replaced.
  // Memory running out while it is made or handed to the console throws std::bad_alloc, with
  // nothing written.
  void Write(const Outcome& outcome);

  TextSink& out_;
  bool written_ = false;
  std::string noMemory_;
};

}  // namespace td::pelvor
