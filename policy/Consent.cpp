// The consent to replace an existing output file.
#include "Consent.h"

#include "Platform.h"
#include "StandardStreams.h"

namespace td::policy {

std::optional<std::string> ConsoleQuestion::Ask() {
  sink_.Oem(text_);
  std::optional<std::string> answer = platform::ReadStdinLine();
  if (!platform::StandardInputIsTerminal()) sink_.LineEnd();
  return answer;
}

Consent ConsentToReplace(const std::string& inputName, const std::string& outputName, bool force, Question* question) {
  if (force || !ReplacesFile(outputName)) return Consent::Given;
  if (question == nullptr) return Consent::Kept;
  // Tested only after force and new files have passed, so input from standard input can still go
  // to a new name; asking here would take the input's own first bytes as the answer.
  if (IsStandardStream(inputName)) return Consent::NeedsForce;
  const std::optional<std::string> answer = question->Ask();
  // An absent answer fails the first test, so end of input declines.
  if (answer && (*answer == "Y" || *answer == "y")) return Consent::Given;
  question->Declined();
  return Consent::Declined;
}

}  // namespace td::policy
