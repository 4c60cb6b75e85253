// The shipped unwrapping of whole "td" images: the header made anew, the plain buffer reserved
// and grown, the decoding. MB of plain output per second.
#include "BenchRegistry.h"
#include "ImageSteps.h"

namespace td::bench {
namespace {

void BM_UnwrapPackedImage(benchmark::State& bench, const Input& packed) {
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

const bool Registered = [] {
  const std::string name = "BM_UnwrapPackedImage";
  RegisterOn(
      name, "generated_fd144", [] { return Generated144().lzhuf; }, BM_UnwrapPackedImage);
  RegisterOn(
      name, "generated_fd144_lzw", [] { return Generated144().lzw; }, BM_UnwrapPackedImage);
  RegisterOnCorpusFile(name, "fd144", "adv/fd144.td0", BM_UnwrapPackedImage);
  RegisterOnCorpusFile(name, "Transylvania", "adv/Transylvania.td0", BM_UnwrapPackedImage);
  // The same disk with LZHUF (TeleDisk 2.15) and with the older LZW blocks (TeleDisk 1.05).
  RegisterOnCorpusFile(name, "td215", "adv/td215.td0", BM_UnwrapPackedImage);
  RegisterOnCorpusFile(name, "td105", "old/td105.td0", BM_UnwrapPackedImage);
  return true;
}();

}  // namespace
}  // namespace td::bench
