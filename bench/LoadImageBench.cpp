// Whole-image loading time: reading the file, unwrapping a "td" image, both passes, CRC checks.
// Each image is loaded from a copy in the temporary folder, removed when its benchmark ends.
#include <unistd.h>

#include <fstream>

#include "BenchRegistry.h"
#include "ImageFile.h"
#include "TeleDisk10.h"

namespace td::bench {
namespace {

void BM_LoadImage(benchmark::State& bench, const Input& image) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("td_bench." + std::to_string(getpid()) + ".td0");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  ImageInfo info;
  for (auto _ : bench) {
    RawImage raw;
    const ImageError result = LoadImage(path.string(), info, raw, LoadCheckCrc);
    if (result != ImageOk) {
      bench.SkipWithError(("LoadImage failed with code " + std::to_string(static_cast<int>(result))).c_str());
      break;
    }
    benchmark::DoNotOptimize(raw);
  }
  std::filesystem::remove(path);
  bench.counters["raw MB/s"] = benchmark::Counter(
      static_cast<double>(info.imageSize) * static_cast<double>(bench.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

const bool Registered = [] {
  RegisterOn(
      "BM_LoadImage", "generated_adv_fd144", [] { return Generated144().lzhuf; }, BM_LoadImage);
  RegisterOn(
      "BM_LoadImage", "generated_plain_fd144", [] { return Generated144().plain; }, BM_LoadImage);
  RegisterOn(
      "BM_LoadImage", "generated_lzw_fd144", [] { return Generated144().lzw; }, BM_LoadImage);
  RegisterOnCorpusFile("BM_LoadImage", "adv_fd144", "adv/fd144.td0", BM_LoadImage);
  RegisterOnCorpusFile("BM_LoadImage", "plain_fd144", "plain/fd144.td0", BM_LoadImage);
  return true;
}();

}  // namespace
}  // namespace td::bench
