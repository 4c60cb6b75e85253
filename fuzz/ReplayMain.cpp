// Runs a fuzz target without the fuzzing engine, so that saved inputs are ordinary tests: every
// file named on the command line, or found under a named folder, is handed to the target once.
// An input "NAME" may have a file "NAME.expected" beside it holding the outcome the target must
// report for it, line by line; "--print" before the inputs shows each input's outcome. A check
// that fails aborts the run, as under the fuzzer.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTarget.h"

namespace fs = std::filesystem;

namespace {

std::string outcome;
bool printOutcomes = false;

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The inputs under `path`, in name order; ".expected" files are results, not inputs.
std::vector<fs::path> Inputs(const fs::path& path) {
  std::vector<fs::path> files;
  if (fs::is_directory(path)) {
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
      if (entry.is_regular_file() && entry.path().extension() != ".expected") files.push_back(entry.path());
    }
  } else if (fs::is_regular_file(path)) {
    files.push_back(path);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Runs one input; false when its outcome differs from the expected one.
bool Replay(const fs::path& file) {
  const std::string bytes = Slurp(file);
  outcome.clear();
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (printOutcomes) std::printf("%s:\n%s", file.c_str(), outcome.c_str());
  fs::path expectedFile = file;
  expectedFile += ".expected";
  if (!fs::exists(expectedFile)) return true;
  const std::string expected = Slurp(expectedFile);
  if (expected == outcome) return true;
  std::fprintf(stderr, "%s: outcome differs\n--- expected\n%s--- got\n%s", file.c_str(), expected.c_str(),
               outcome.c_str());
  return false;
}

}  // namespace

namespace td::fuzz {

void Outcome(std::string_view line) {
  outcome.append(line);
  outcome += '\n';
}

}  // namespace td::fuzz

int main(int argc, char** argv) {
  size_t count = 0;
  size_t failed = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--print") {
      printOutcomes = true;
      continue;
    }
    for (const fs::path& file : Inputs(argv[i])) {
      ++count;
      if (!Replay(file)) ++failed;
    }
  }
  std::printf("%zu inputs replayed, %zu with another outcome\n", count, failed);
  // No input at all means the inputs were not where the caller said.
  return count > 0 && failed == 0 ? 0 : 1;
}
