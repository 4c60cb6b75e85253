// Whether a run may write its output: the consent to replace an existing file; and how it waits
// for the disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform.h"
#include "TextSink.h"

namespace td::policy {

enum class Consent : uint8_t {
  Given,       // write: a new file, a stream, a device, --force, or the answer yes
  Declined,    // the answer was no, or none came: nothing is written, and the run did what was asked
  Kept,        // the run asks nothing (a report for scripts): the existing file is kept
  NeedsForce,  // the input is standard input, which cannot also give an answer: only --force replaces
};

// How a run asks before it replaces a file.
class Question {
 public:
  virtual ~Question() = default;
  // Shows the question and reads the answer line; nothing at the end of the input.
  virtual std::optional<std::string> Ask() = 0;
  // Says that the answer declined: the file stays as it was.
  virtual void Declined() = 0;
};

// The question as a text on a sink, answered by a line of standard input. A terminal echoes the
// answer with its line end; an answer from elsewhere (a pipe, a file) does not, so the question's
// line is ended after it. A declining answer is followed by `declined` on a line of its own.
class ConsoleQuestion final : public Question {
 public:
  ConsoleQuestion(TextSink& sink, std::string_view text, std::string_view declined)
      : sink_(sink), text_(text), declined_(declined) {}
  std::optional<std::string> Ask() override;
  void Declined() override { sink_.OemLine(declined_); }

 private:
  TextSink& sink_;
  std::string_view text_;
  std::string_view declined_;
};

// A new file, standard output, a device or a FIFO is written at once, and so is any output with
// `force`. An existing regular file is replaced after an answer of exactly "Y" or "y"; any other
// answer, or none, declines. Without a question (nullptr) the file is kept; with the input on
// standard input no answer can come, so only `force` replaces.
Consent ConsentToReplace(const std::string& inputName, const std::string& outputName, bool force, Question* question);

// --sync flushes every save; without it only a save that replaces a file waits for the disk.
inline platform::Flush FlushFor(bool sync) { return sync ? platform::Flush::Always : platform::Flush::WhenReplacing; }

}  // namespace td::policy
