// Registers a benchmark on its input: the generated disk always, a corpus file only when a corpus
// folder is given. The input is made or read when the benchmark runs, outside its timing.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BenchInputs.h"

namespace td::bench {

using Input = std::vector<uint8_t>;
using BenchmarkOn = std::function<void(benchmark::State&, const Input&)>;

// "name/label", in milliseconds, on the bytes `input` gives.
inline void RegisterOn(const std::string& name, const std::string& label, std::function<Input()> input,
                       BenchmarkOn run) {
  benchmark::RegisterBenchmark((name + "/" + label).c_str(), [input = std::move(input),
                                                              run = std::move(run)](benchmark::State& state) {
    run(state, input());
  })->Unit(benchmark::kMillisecond);
}

// The same on the corpus file `relative`, when a corpus folder is given; a missing file fails the
// benchmark with its name.
inline void RegisterOnCorpusFile(const std::string& name, const std::string& label, const std::string& relative,
                                 BenchmarkOn run) {
  const auto folder = CorpusFolder();
  if (!folder) return;
  const std::filesystem::path file = *folder / relative;
  RegisterOn(
      name, label, [file] { return ReadWholeFile(file); },
      [file, run = std::move(run)](benchmark::State& state, const Input& input) {
        if (input.empty()) {
          state.SkipWithError(("corpus file missing: " + file.string()).c_str());
          return;
        }
        run(state, input);
      });
}

}  // namespace td::bench
