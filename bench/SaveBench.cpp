// The cost of the save's flushes: SaveFile writing a raw image into the temporary folder as a new
// file (renamed without a flush), over an existing file (its data flushed before the rename and
// the folder after it) and as a new file with every save flushed (--sync). Wall-clock time, since
// a flush waits for the disk.
#include <unistd.h>

#include <filesystem>

#include "BenchRegistry.h"
#include "ImageFile.h"

namespace td::bench {
namespace {

enum class SaveKind { New, Replacing, Synced };

void BM_SaveFile(benchmark::State& bench, size_t size, SaveKind kind) {
  const std::vector<uint8_t> data(size, 0xE5);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("td_bench." + std::to_string(getpid()) + ".dsk");
  const platform::Flush flush = kind == SaveKind::Synced ? platform::Flush::Always : platform::Flush::WhenReplacing;
  if (kind == SaveKind::Replacing) SaveFile(data, path.string());
  for (auto _ : bench) {
    if (kind != SaveKind::Replacing) {
      bench.PauseTiming();
      std::filesystem::remove(path);
      bench.ResumeTiming();
    }
    if (SaveFile(data, path.string(), flush) != ImageOk) {
      bench.SkipWithError("SaveFile failed");
      break;
    }
  }
  std::filesystem::remove(path);
  bench.counters["MB/s"] = benchmark::Counter(static_cast<double>(size) * static_cast<double>(bench.iterations()) / 1e6,
                                              benchmark::Counter::kIsRate);
}

const bool Registered = [] {
  const std::pair<const char*, SaveKind> kinds[] = {
      {"new", SaveKind::New}, {"replacing", SaveKind::Replacing}, {"synced", SaveKind::Synced}};
  for (const auto& [label, size] : {std::pair{"fd144", size_t{1474560}}, std::pair{"200MB", size_t{204800000}}}) {
    for (const auto& [kindLabel, kind] : kinds) {
      benchmark::RegisterBenchmark((std::string("BM_SaveFile/") + label + "/" + kindLabel).c_str(),
                                   [size, kind](benchmark::State& state) { BM_SaveFile(state, size, kind); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  return true;
}();

}  // namespace
}  // namespace td::bench
