// The reference corpus: where its files are and the checksums its README lists.
#include <fstream>
#include <sstream>

#include "Corpus.h"

namespace td::test {
namespace fs = std::filesystem;

std::optional<fs::path> CorpusFile(std::string_view relative) {
  const fs::path root = TD_CORPUS_DIR;
  if (root.empty()) return std::nullopt;
  fs::path file = root / relative;
  if (!fs::exists(file)) return std::nullopt;
  return file;
}

// The raw image MD5 of each file in the corpus README's table ("| file | ... | md5 |"), read at
// run time so that nothing of the corpus lives in the project.
std::map<std::string, std::string> CorpusListedMd5s(const fs::path& readme) {
  std::map<std::string, std::string> md5s;
  std::ifstream in(readme);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '|');) {
      const size_t first = cell.find_first_not_of(' ');
      const size_t last = cell.find_last_not_of(' ');
      cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    if (cells.size() < 3 || cells.front() != "") continue;
    const std::string& md5 = cells.back();
    if (md5.size() == 32 && md5.find_first_not_of("0123456789abcdef") == std::string::npos) md5s[cells[1]] = md5;
  }
  return md5s;
}

}  // namespace td::test
