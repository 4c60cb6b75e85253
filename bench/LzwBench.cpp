// The older compression's decoder, in MB of output per second, to compare with the LZHUF figures
// on the same disks: td105 is the disk of td215 (identical records), and fd144 is coded here with
// the fixtures' encoder in 4096-code blocks, as TeleDisk 1.x closes them.
#include "DecodeBench.h"
#include "LzwEncoder.h"
#include "tdlzw.h"

namespace td::bench {
namespace {

void BM_LzwDecode_td105(benchmark::State& bench) { DecodeBenchmark(bench, CorpusStream("old/td105.td0"), LzwDecode); }

void BM_LzwDecode_fd144(benchmark::State& bench) {
  const auto plain = ReadCorpusFile("plain/fd144.td0");
  std::vector<uint8_t> stream;
  if (plain.size() > 12) stream = test::LzwEncode(std::span(plain).subspan(12));
  DecodeBenchmark(bench, stream, LzwDecode);
}

BENCHMARK(BM_LzwDecode_td105)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzwDecode_fd144)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace td::bench
