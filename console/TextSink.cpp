// The text sinks: the console's two streams and a buffer.
#include "TextSink.h"

#include "Console.h"

namespace td {

// Breaks line-level calls into Put calls, each piece with its kind, so the two sinks differ just
// in what Put does: ConsoleSink writes the piece at once, BufferSink stores it.
// BufferSink::PrintTo later replays the pieces in order with their kinds, which leaves conversion
// to the sink that finally shows them.
void TextSink::OemLine(std::string_view text) {
  Oem(text);
  LineEnd();
}

void TextSink::MessageLine(std::string_view text, const platform::SystemReason& reason) {
  if (reason.empty()) return OemLine(text);
  // "Disk full!" with the reason "no space" prints "Disk full: no space". One mark at most is cut,
  // and the empty test comes first because back() needs a character.
  if (!text.empty() && (text.back() == '!' || text.back() == '.')) text.remove_suffix(1);
  Oem(text);
  Write(": ");
  User(reason.text);
  LineEnd();
}

void TextSink::LineEnd() { Write(platform::LineEnd()); }

void TextSink::User(std::string_view text) { Put(platform::PrintableName(text), platform::TextKind::User); }

void TextSink::Comment(std::span<const uint8_t> bytes) {
  Put({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, platform::TextKind::Comment);
}

void ConsoleSink::Put(std::string_view text, platform::TextKind kind) {
  if (stream_ == Stream::Error) {
    if (!platform::WriteStderr(text, kind)) throw FatalError("EInOutError", "Cannot write to standard error");
  } else if (!platform::WriteStdout(text, kind)) {
    throw FatalError("EInOutError", "Cannot write to standard output");
  }
}

void BufferSink::PrintTo(TextSink& out) const {
  for (const auto& [text, kind] : pieces_) out.Put(text, kind);
}

std::string BufferSink::Text() const {
  std::string text;
  for (const auto& piece : pieces_) text += piece.first;
  return text;
}

}  // namespace td
