// Decoder throughput over a stream held in memory, in MB of output per second. The output is one
// buffer whose capacity stays from run to run, as the image core's plain image is reserved ahead.
#pragma once

#include <benchmark/benchmark.h>

#include <limits>
#include <span>
#include <vector>

namespace td::bench {

using DecodeFunction = size_t (*)(std::span<const uint8_t> input, std::vector<uint8_t>& output, size_t limit);

// Decodes the stream of a compressed image (everything after its 12-byte header) with `decode`.
inline void DecodeBenchmark(benchmark::State& bench, std::span<const uint8_t> image, DecodeFunction decode) {
  if (image.size() <= 12) {
    bench.SkipWithError("no compressed image");
    return;
  }
  const std::span<const uint8_t> input = image.subspan(12);
  std::vector<uint8_t> output;
  output.reserve(1 << 22);
  size_t count = 0;
  for (auto _ : bench) {
    output.clear();
    count = decode(input, output, std::numeric_limits<size_t>::max());
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  const double produced = static_cast<double>(count) * static_cast<double>(bench.iterations());
  bench.counters["MB/s"] = benchmark::Counter(produced / 1e6, benchmark::Counter::kIsRate);
  bench.counters["output"] = static_cast<double>(count);
}

}  // namespace td::bench
