// Whole-image loading time: reading, unwrapping a "td" image, both passes, CRC checks.
#include <benchmark/benchmark.h>

#include "BenchFiles.h"
#include "ImageFile.h"
#include "TeleDisk10.h"

namespace td::bench {
namespace {

void BM_LoadImage(benchmark::State& bench, const std::string& file) {
  const std::string path = CorpusFile(file).string();
  ImageInfo info;
  std::vector<uint8_t> raw;
  if (ReadCorpusFile(file).empty()) {
    bench.SkipWithError(("corpus file missing: " + path).c_str());
    return;
  }
  for (auto _ : bench) {
    const ImageError result = LoadImage(path, info, raw, LoadCheckCrc);
    if (result != ImageOk) {
      bench.SkipWithError(("LoadImage failed with code " + std::to_string(static_cast<int>(result))).c_str());
      break;
    }
    benchmark::DoNotOptimize(raw.data());
    FreeImageData(raw);
  }
  bench.counters["raw MB/s"] = benchmark::Counter(
      static_cast<double>(info.imageSize) * static_cast<double>(bench.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_LoadImage, adv_fd144, std::string("adv/fd144.td0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadImage, plain_fd144, std::string("plain/fd144.td0"))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace td::bench
