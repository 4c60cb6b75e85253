// The cost of a durable save: SaveFile writing a raw image into the temporary folder, with its
// data and folder flushed to the disk as the programs do, and with the flushes swapped for no-ops
// through the file layer's table of calls. Wall-clock time, since a flush waits for the disk.
#include <unistd.h>

#include <filesystem>

#include "BenchRegistry.h"
#include "ImageFile.h"
#include "PosixFileCalls.h"

namespace td::bench {
namespace {

void BM_SaveFile(benchmark::State& bench, size_t size, bool flushed) {
  const std::vector<uint8_t> data(size, 0xE5);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("td_bench." + std::to_string(getpid()) + ".dsk");
  const platform::PosixFileCalls system = platform::fileCalls;
  if (!flushed) platform::fileCalls.fsync = [](int) { return 0; };
  for (auto _ : bench) {
    if (SaveFile(data, path.string()) != ImageOk) {
      bench.SkipWithError("SaveFile failed");
      break;
    }
  }
  platform::fileCalls = system;
  std::filesystem::remove(path);
  bench.counters["MB/s"] = benchmark::Counter(static_cast<double>(size) * static_cast<double>(bench.iterations()) / 1e6,
                                              benchmark::Counter::kIsRate);
}

const bool Registered = [] {
  for (const auto& [label, size] : {std::pair{"fd144", size_t{1474560}}, std::pair{"200MB", size_t{204800000}}}) {
    for (const bool flushed : {true, false}) {
      benchmark::RegisterBenchmark(
          (std::string("BM_SaveFile/") + label + (flushed ? "/flushed" : "/unflushed")).c_str(),
          [size, flushed](benchmark::State& state) { BM_SaveFile(state, size, flushed); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  return true;
}();

}  // namespace
}  // namespace td::bench
