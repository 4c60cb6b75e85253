// LZHUF encoder: MB of plain image encoded per second, and the size of the stream; on a corpus
// image also against the one TeleDisk wrote for the same plain image (the corpus's "td" form).
#include "BenchRegistry.h"
#include "TeleDisk10.h"
#include "tdlzss10Encode.h"

namespace td::bench {
namespace {

// Everything after the image header; empty when there is none.
std::vector<uint8_t> AfterHeader(const std::vector<uint8_t>& image) {
  if (image.size() <= ImageHeaderSize) return {};
  return std::vector<uint8_t>(image.begin() + ImageHeaderSize, image.end());
}

// Encodes what follows the header of `plainImage`; `theirs` is TeleDisk's stream for it, if known.
void EncodeBenchmark(benchmark::State& bench, const Input& plainImage, const std::vector<uint8_t>& theirs) {
  const auto plain = AfterHeader(plainImage);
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
  if (theirs.empty()) return;
  bench.counters["theirs"] = static_cast<double>(theirs.size());
  bench.counters["ours/theirs"] = static_cast<double>(streamSize) / static_cast<double>(theirs.size());
}

const bool Registered = [] {
  RegisterOn(
      "BM_LzhufEncode", "generated_fd144", [] { return Generated144().plain; },
      [](benchmark::State& state, const Input& plain) { EncodeBenchmark(state, plain, {}); });
  const auto folder = CorpusFolder();
  for (const char* file : {"fd144", "td215", "Transylvania", "sector_test_360k"}) {
    const std::string name = std::string(file) + ".td0";
    RegisterOnCorpusFile("BM_LzhufEncode", file, "plain/" + name,
                         [folder, name](benchmark::State& state, const Input& plain) {
                           const auto theirs = AfterHeader(ReadWholeFile(*folder / "adv" / name));
                           if (theirs.empty()) {
                             state.SkipWithError(("corpus file missing: adv/" + name).c_str());
                             return;
                           }
                           EncodeBenchmark(state, plain, theirs);
                         });
  }
  return true;
}();

}  // namespace
}  // namespace td::bench
