// LZHUF decoder throughput in MB of output per second, on the generated 1.44M disk and on the
// streams of real "td" images.
#include "BenchRegistry.h"
#include "DecodeBench.h"
#include "tdlzss10.h"

namespace td::bench {
namespace {

const bool Registered = [] {
  // The step-by-step loop, for comparison.
  const std::pair<const char*, DecodeFunction> loops[] = {{"BM_LzhufDecode", LzhufDecodeUpTo},
                                                          {"BM_LzhufDecodeReference", LzhufDecodeReference}};
  for (const auto& [name, decode] : loops) {
    const auto run = [decode](benchmark::State& state, const Input& image) { DecodeBenchmark(state, image, decode); };
    RegisterOn(
        name, "generated_fd144", [] { return Generated144().lzhuf; }, run);
    for (const char* file : {"fd144", "Transylvania", "td215"}) {
      RegisterOnCorpusFile(name, file, std::string("adv/") + file + ".td0", run);
    }
  }
  return true;
}();

}  // namespace
}  // namespace td::bench
