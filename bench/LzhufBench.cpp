// LZHUF decoder throughput in MB of output per second on the streams of real "td" images.
#include "DecodeBench.h"
#include "tdlzss10.h"

namespace td::bench {
namespace {

void BM_LzhufDecode(benchmark::State& bench, const std::string& file) {
  DecodeBenchmark(bench, CorpusStream("adv/" + file), LzhufDecode);
}
// The step-by-step loop, for comparison.
void BM_LzhufDecodeReference(benchmark::State& bench, const std::string& file) {
  DecodeBenchmark(bench, CorpusStream("adv/" + file), LzhufDecodeReference);
}

BENCHMARK_CAPTURE(BM_LzhufDecode, fd144, std::string("fd144.td0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LzhufDecode, Transylvania, std::string("Transylvania.td0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LzhufDecode, td215, std::string("td215.td0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LzhufDecodeReference, fd144, std::string("fd144.td0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LzhufDecodeReference, Transylvania, std::string("Transylvania.td0"))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace td::bench
