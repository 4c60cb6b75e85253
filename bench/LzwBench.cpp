// The older compression's decoder, in MB of output per second, to compare with the LZHUF figures
// on the same disks: the generated 1.44M disk coded with the fixtures' encoder in 4096-code
// blocks, as TeleDisk 1.x closes them, and from the corpus td105, the disk of td215.
#include "BenchRegistry.h"
#include "DecodeBench.h"
#include "tdlzw.h"

namespace td::bench {
namespace {

const bool Registered = [] {
  const auto run = [](benchmark::State& state, const Input& image) { DecodeBenchmark(state, image, LzwDecodeUpTo); };
  RegisterOn(
      "BM_LzwDecode", "generated_fd144", [] { return Generated144().lzw; }, run);
  RegisterOnCorpusFile("BM_LzwDecode", "td105", "old/td105.td0", run);
  return true;
}();

}  // namespace
}  // namespace td::bench
