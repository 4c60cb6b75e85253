// The parts of the platform layer that are the same on every system: the control-character
// filter of names and comments, the writes to the standard streams and the folder separators.
#include "ConsoleText.h"

#include <cstdio>

#include "DosCodePage.h"
#include "Platform.h"

namespace td::platform {

bool IsControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

std::string FilterComment(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (uint8_t byte : bytes) out += IsControl(byte) ? '?' : static_cast<char>(byte);
  return out;
}

namespace {

// The length of the UTF-8 character that starts at `at`; 0 when no well-formed one starts there.
size_t Utf8Length(std::string_view text, size_t at) { return DecodeUtf8At(text, at).length; }

}  // namespace

std::string ReplaceC1Controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8Length(text, i);
    const auto lead = static_cast<unsigned char>(text[i]);
    if (length == 0) {
      out += lead >= 0x80 && lead <= 0x9F ? '?' : text[i];
      ++i;
      continue;
    }
    const bool c1 = length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c1) out += '?';
    else out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8Length(text, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string ReplaceControls(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (IsControl(static_cast<unsigned char>(c))) c = '?';
  }
  return out;
}

bool WriteBytes(std::FILE* stream, std::string_view bytes) {
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) return false;
  return std::fflush(stream) == 0 && !std::ferror(stream);
}

std::optional<std::string> ReadStdinLine() {
  std::string line;
  int c;
  while ((c = std::fgetc(stdin)) != EOF) {
    if (c == '\n') {
      // A line written on Windows ends in CR LF; the CR is part of the line end.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    line += static_cast<char>(c);
  }
  if (line.empty()) return std::nullopt;
  return line;
}

// '/' ends a folder too: the systems' file functions take it as one.
std::string_view FolderSeparators() { return "\\:/"; }

}  // namespace td::platform
