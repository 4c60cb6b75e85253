// The shipped unwrapping of whole "td" images: the decoder with the image core's own source and
// sink, the growth and the final shrink of the plain buffer. MB of plain output per second.
#include <benchmark/benchmark.h>

#include "BenchFiles.h"
#include "ImageSteps.h"

namespace td::bench {
namespace {

void BM_UnwrapPackedImage(benchmark::State& bench, const std::string& file) {
  const auto packed = ReadCorpusFile(file);
  if (packed.size() < ImageHeaderSize) {
    bench.SkipWithError(("corpus file missing: " + CorpusFile(file).string()).c_str());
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
      static_cast<double>(plainSize) * static_cast<double>(bench.iterations()) / 1e6, benchmark::Counter::kIsRate);
  bench.counters["output"] = static_cast<double>(plainSize);
}

BENCHMARK_CAPTURE(BM_UnwrapPackedImage, fd144, std::string("adv/fd144.td0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UnwrapPackedImage, Transylvania, std::string("adv/Transylvania.td0"))
    ->Unit(benchmark::kMillisecond);
// The same disk with LZHUF (TeleDisk 2.15) and with the older LZW blocks (TeleDisk 1.05).
BENCHMARK_CAPTURE(BM_UnwrapPackedImage, td215, std::string("adv/td215.td0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UnwrapPackedImage, td105, std::string("old/td105.td0"))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace td::bench
