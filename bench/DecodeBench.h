// Decoder throughput over a stream held in memory, in MB of output per second. The callbacks take
// no context: one stream in memory and one output buffer of fixed capacity, filled the way the
// image core's sink fills its plain image.
#pragma once

#include <benchmark/benchmark.h>

#include <span>
#include <vector>

#include "UTypes.h"

namespace td::bench {

using DecodeFunction = int32_t (*)(ByteSource, ByteSink);

struct DecodeStream {
  std::span<const uint8_t> input;
  size_t position = 0;
  std::vector<uint8_t> output = std::vector<uint8_t>(1 << 22);
  size_t length = 0;
};
inline DecodeStream decodeStream;

inline void StreamSource(uint8_t* buffer, uint16_t wanted, uint16_t& got) {
  auto& s = decodeStream;
  got = static_cast<uint16_t>(std::min<size_t>(wanted, s.input.size() - s.position));
  for (uint16_t k = 0; k < got; ++k) buffer[k] = s.input[s.position + k];
  s.position += got;
}

inline void StreamSink(const uint8_t* bytes, uint16_t count, uint16_t& taken) {
  auto& s = decodeStream;
  taken = count;
  if (s.length + count > s.output.size()) return;
  uint8_t* out = s.output.data() + s.length;
  for (uint16_t k = 0; k < count; ++k) out[k] = bytes[k];
  s.length += count;
}

// Decodes the stream of a compressed image (everything after its 12-byte header) with `decode`.
inline void DecodeBenchmark(benchmark::State& bench, std::span<const uint8_t> image, DecodeFunction decode) {
  if (image.size() <= 12) {
    bench.SkipWithError("no compressed image");
    return;
  }
  decodeStream.input = image.subspan(12);
  int32_t count = 0;
  for (auto _ : bench) {
    decodeStream.position = 0;
    decodeStream.length = 0;
    count = decode(StreamSource, StreamSink);
    benchmark::DoNotOptimize(count);
    benchmark::ClobberMemory();
  }
  const double produced = static_cast<double>(count) * static_cast<double>(bench.iterations());
  bench.counters["MB/s"] = benchmark::Counter(produced / 1e6, benchmark::Counter::kIsRate);
  bench.counters["output"] = count;
}

}  // namespace td::bench
