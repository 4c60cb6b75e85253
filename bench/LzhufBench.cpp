// Decoder throughput in MB of output per second on the streams of real "td" images.
#include <benchmark/benchmark.h>

#include <span>

#include "BenchFiles.h"
#include "tdlzss10.h"

namespace td::bench {
namespace {

constexpr size_t HeaderSize = 12;

// The callbacks take no context: one stream in memory and one output buffer of fixed capacity,
// filled the way the image core's sink fills its plain image.
struct Stream {
  std::span<const uint8_t> input;
  size_t position = 0;
  std::vector<uint8_t> output = std::vector<uint8_t>(1 << 22);
  size_t length = 0;
};
Stream state;

void Source(uint8_t* buffer, uint16_t wanted, uint16_t& got) {
  got = 0;
  if (wanted > 0 && state.position < state.input.size()) {
    buffer[0] = state.input[state.position++];
    got = 1;
  }
}

void Sink(const uint8_t* bytes, uint16_t count, uint16_t& taken) {
  taken = count;
  if (state.length + count > state.output.size()) return;
  uint8_t* out = state.output.data() + state.length;
  for (uint16_t k = 0; k < count; ++k) out[k] = bytes[k];
  state.length += count;
}

void Decode(benchmark::State& bench, const std::string& file, int32_t (*decode)(ByteSource, ByteSink)) {
  const auto image = ReadCorpusFile("adv/" + file);
  if (image.size() <= HeaderSize) {
    bench.SkipWithError(("corpus file missing: " + CorpusFile("adv/" + file).string()).c_str());
    return;
  }
  state.input = std::span(image).subspan(HeaderSize);
  int32_t count = 0;
  for (auto _ : bench) {
    state.position = 0;
    state.length = 0;
    count = decode(Source, Sink);
    benchmark::DoNotOptimize(count);
    benchmark::ClobberMemory();
  }
  const double produced = static_cast<double>(count) * static_cast<double>(bench.iterations());
  bench.counters["MB/s"] = benchmark::Counter(produced / 1e6, benchmark::Counter::kIsRate);
  bench.counters["output"] = count;
}

void BM_LzhufDecode(benchmark::State& bench, const std::string& file) { Decode(bench, file, LzhufDecode); }
// The step-by-step loop, for comparison.
void BM_LzhufDecodeReference(benchmark::State& bench, const std::string& file) {
  Decode(bench, file, LzhufDecodeReference);
}

BENCHMARK_CAPTURE(BM_LzhufDecode, fd144, std::string("fd144.td0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LzhufDecode, Transylvania, std::string("Transylvania.td0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LzhufDecodeReference, fd144, std::string("fd144.td0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LzhufDecodeReference, Transylvania, std::string("Transylvania.td0"))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace td::bench
