// Where a program's texts go: standard output or standard error, or a buffer that a caller prints
// later; each text with its kind, which says how it is converted for the console.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform.h"

namespace td {

// The two streams a console text can go to.
enum class Stream : uint8_t { Output, Error };

class TextSink {
 public:
  virtual ~TextSink() = default;
  // A text of `kind`, converted for the console where it is shown.
  virtual void Put(std::string_view text, platform::TextKind kind) = 0;
  // Follows a run's decision of where its messages go; a buffer keeps them all the same.
  virtual void Route(Stream /*stream*/) {}

  // Bytes as they are (numbers, dates, sarnik's names).
  void Write(std::string_view bytes) { Put(bytes, platform::TextKind::Bytes); }
  // A fixed text (UTF-8 in the source) in the console's character set, without a line end.
  void Oem(std::string_view text) { Put(text, platform::TextKind::Fixed); }
  void OemLine(std::string_view text);
  // A fixed message as one line; with the system's reason for it, the reason follows after ": "
  // in place of the message's final "!" or ".".
  void MessageLine(std::string_view text, const platform::SystemReason& reason);
  void LineEnd();
  // A text of the user's (a file name, an argument) with every control character the terminal
  // would act on shown as '?', in the console's character set.
  void User(std::string_view text);
  // UTF-8 for scripts (JSON).
  void Utf8(std::string_view text) { Put(text, platform::TextKind::Utf8); }
  // Comment bytes of a disk (code page 866), each control character shown as '?'.
  void Comment(std::span<const uint8_t> bytes);
};

// The console: each text goes to its stream at once and is flushed; a failed write ends the run
// with the fatal report (FatalError).
class ConsoleSink final : public TextSink {
 public:
  explicit ConsoleSink(Stream stream = Stream::Output) : stream_(stream) {}
  void Put(std::string_view text, platform::TextKind kind) override;
  void Route(Stream stream) override { stream_ = stream; }
  Stream stream() const { return stream_; }

 private:
  Stream stream_;
};

// Texts kept in memory with their kinds, to be printed whole later.
class BufferSink final : public TextSink {
 public:
  void Put(std::string_view text, platform::TextKind kind) override { pieces_.emplace_back(std::string(text), kind); }
  // Prints every text kept, in order.
  void PrintTo(TextSink& out) const;
  // The texts as they were given, unconverted.
  std::string Text() const;

 private:
  std::vector<std::pair<std::string, platform::TextKind>> pieces_;
};

}  // namespace td
