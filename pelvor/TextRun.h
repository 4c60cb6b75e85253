// The console form of a run: the report, the listing of --info and the messages, each shown as
// the run reaches it, so that the report stands before the question.
#pragma once

#include "Consent.h"
#include "Decision.h"
#include "TextSink.h"

namespace td::pelvor {

class TextRun final : public RunSteps {
 public:
  explicit TextRun(TextSink& out);
  void Begin(const Outcome& outcome) override;
  void InputNamed(const Outcome& outcome) override;
  void Loaded(const Outcome& outcome) override;
  void OutputChosen(const Outcome& outcome) override;
  policy::Question* Question() override { return &question_; }
  void Finished(const Outcome& outcome) override;

 private:
  TextSink& out_;
  policy::ConsoleQuestion question_;
};

}  // namespace td::pelvor
