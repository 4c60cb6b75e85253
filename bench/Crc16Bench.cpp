// CRC-16 throughput in MB/s, the portable tables against the carry-less-multiply fold, from the
// short runs where the two cross over to a 512-byte sector and the 1.47 MB of a whole disk.
#include <benchmark/benchmark.h>

#include <vector>

#include "Crc16Paths.h"

namespace td::bench {
namespace {

void Crc16Benchmark(benchmark::State& bench, uint16_t (*update)(uint16_t, std::span<const uint8_t>)) {
  std::vector<uint8_t> data(static_cast<size_t>(bench.range(0)));
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 151 + 7);
  uint16_t crc = 0;
  for (auto _ : bench) {
    crc = update(crc, data);
    benchmark::DoNotOptimize(crc);
  }
  bench.counters["MB/s"] = benchmark::Counter(
      static_cast<double>(data.size()) * static_cast<double>(bench.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_Crc16Portable(benchmark::State& bench) { Crc16Benchmark(bench, detail::Crc16Portable); }

void BM_Crc16Fold(benchmark::State& bench) {
  if (!detail::Crc16FoldSupported()) {
    bench.SkipWithError("this processor has no carry-less multiply");
    return;
  }
  Crc16Benchmark(bench, detail::Crc16Fold);
}

BENCHMARK(BM_Crc16Portable)->Arg(16)->Arg(24)->Arg(32)->Arg(48)->Arg(64)->Arg(512)->Arg(1474560);
BENCHMARK(BM_Crc16Fold)->Arg(16)->Arg(24)->Arg(32)->Arg(48)->Arg(64)->Arg(512)->Arg(1474560);

}  // namespace
}  // namespace td::bench
