// LZHUF encoder: MB of plain image encoded per second, and the size of the stream against the one
// TeleDisk wrote for the same plain image (the corpus's "td" form of it).
#include <benchmark/benchmark.h>

#include "BenchFiles.h"
#include "TeleDisk10.h"
#include "tdlzss10Encode.h"

namespace td::bench {
namespace {

// Everything after the image header of a corpus image; empty when the file is missing.
std::vector<uint8_t> AfterHeader(const std::string& relative) {
  auto image = ReadCorpusFile(relative);
  if (image.size() <= ImageHeaderSize) return {};
  image.erase(image.begin(), image.begin() + ImageHeaderSize);
  return image;
}

void BM_LzhufEncode(benchmark::State& bench, const std::string& file) {
  const auto plain = AfterHeader("plain/" + file);
  const auto theirs = AfterHeader("adv/" + file);
  if (plain.empty() || theirs.empty()) {
    bench.SkipWithError(("corpus file missing: " + file).c_str());
    return;
  }
  size_t streamSize = 0;
  for (auto _ : bench) {
    const auto stream = LzhufEncode(plain);
    streamSize = stream.size();
    benchmark::DoNotOptimize(stream.data());
  }
  bench.counters["MB/s"] = benchmark::Counter(
      static_cast<double>(plain.size()) * static_cast<double>(bench.iterations()) / 1e6, benchmark::Counter::kIsRate);
  bench.counters["plain"] = static_cast<double>(plain.size());
  bench.counters["stream"] = static_cast<double>(streamSize);
  bench.counters["theirs"] = static_cast<double>(theirs.size());
  bench.counters["ours/theirs"] = static_cast<double>(streamSize) / static_cast<double>(theirs.size());
}

BENCHMARK_CAPTURE(BM_LzhufEncode, fd144, std::string("fd144.td0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LzhufEncode, td215, std::string("td215.td0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LzhufEncode, Transylvania, std::string("Transylvania.td0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LzhufEncode, sector_test_360k, std::string("sector_test_360k.td0"))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace td::bench
