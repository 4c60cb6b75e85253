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
  void Begin(const Outcome& outcome) override { out_.Route(outcome.messages); }
  void Staged(const Outcome& outcome) override { Write(outcome); }
  void Finished(const Outcome& outcome) override { Write(outcome); }

 private:
  // Writes the object once: where a write stages its output, before the target is replaced.
  void Write(const Outcome& outcome);

  TextSink& out_;
  bool written_ = false;
};

}  // namespace td::pelvor
