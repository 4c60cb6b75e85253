// The shipped unwrapping of whole "td" images: the decoder with the image core's own source and
// sink, the growth and the final shrink of the plain buffer. MB of plain output per second.
#include <benchmark/benchmark.h>

#include "BenchFiles.h"
#include "TeleDisk10.h"

namespace td::bench {
namespace {

void BM_UnwrapPackedImage(benchmark::State& bench, const std::string& file) {
  const auto packed = ReadCorpusFile("adv/" + file);
  if (packed.size() < ImageHeaderSize) {
    bench.SkipWithError(("corpus file missing: " + CorpusFile("adv/" + file).string()).c_str());
    return;
  }
  size_t plainSize = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    std::vector<uint8_t> buffer = packed;
    bench.ResumeTiming();
    UnwrapPackedImage(buffer);
    plainSize = buffer.size();
    benchmark::DoNotOptimize(buffer.data());
  }
  bench.counters["MB/s"] = benchmark::Counter(
      static_cast<double>(plainSize) * static_cast<double>(bench.iterations()) / 1e6,
      benchmark::Counter::kIsRate);
  bench.counters["output"] = static_cast<double>(plainSize);
}

BENCHMARK_CAPTURE(BM_UnwrapPackedImage, fd144, std::string("fd144.td0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UnwrapPackedImage, Transylvania, std::string("Transylvania.td0"))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace td::bench
