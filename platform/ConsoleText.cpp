// The parts of the platform layer that are the same on every system: the control-character
// filter of names and comments, the standard streams and the folder separators.
#include "ConsoleText.h"

#include <cstdio>

#include "Platform.h"

namespace td::platform {

bool IsControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

std::string FilterComment(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (uint8_t byte : bytes) out += IsControl(byte) ? '?' : static_cast<char>(byte);
  return out;
}

std::string PrintableName(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (IsControl(static_cast<unsigned char>(c))) c = '?';
  }
  return out;
}

bool WriteStdout(std::string_view bytes) {
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) return false;
  return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

void WriteStderr(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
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
