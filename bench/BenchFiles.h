// Corpus files for the benchmarks, read at run time from TD_CORPUS_DIR.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace td::bench {

inline std::filesystem::path CorpusFile(const std::string& relative) {
  return std::filesystem::path(TD_CORPUS_DIR) / relative;
}

// The whole file, or nothing when it cannot be read.
inline std::vector<uint8_t> ReadCorpusFile(const std::string& relative) {
  std::ifstream file(CorpusFile(relative), std::ios::binary);
  if (!file) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

}  // namespace td::bench
