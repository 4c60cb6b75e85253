// Splitting of one command-line text into words, as the Windows programs do it.
#include "Platform.h"

#include <algorithm>

namespace td::platform {
namespace {

bool IsSeparator(char c) {
  auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

// Appends the character at `i` to `word` and steps past it.
void TakeCharacter(std::string_view line, size_t& i, CharacterLength length, std::string& word) {
  size_t count = length ? length(line, i) : 1;
  count = std::clamp<size_t>(count, 1, line.size() - i);
  word.append(line.substr(i, count));
  i += count;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line, CharacterLength length) {
  std::vector<std::string> words;
  size_t i = 0;
  while (true) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    // A pair of quotes opening a word is skipped with the separators after it.
    while (i + 1 < line.size() && line[i] == '"' && line[i + 1] == '"') {
      i += 2;
      while (i < line.size() && IsSeparator(line[i])) ++i;
    }
    std::string word;
    while (i < line.size() && line[i] != '\0' && !IsSeparator(line[i])) {
      if (line[i] == '"') {
        ++i;
        while (i < line.size() && line[i] != '\0' && line[i] != '"') TakeCharacter(line, i, length, word);
        if (i < line.size() && line[i] == '"') ++i;
      } else {
        TakeCharacter(line, i, length, word);
      }
    }
    if (word.empty()) break;  // the words end at the first empty one
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace td::platform
