// LZHUF encoder: MB of plain image encoded per second, and the size of the stream; on a corpus
// image also against the one TeleDisk wrote for the same plain image (the corpus's "td" form).
#include <bit>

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

// What sarnik -a=1 writes of a disk's raw image (its plain image, then the packed form), against
// the "td" image TeleDisk made of the same disk. The raw image is loaded from the plain corpus image.
void SarnikImageBenchmark(benchmark::State& bench, const Input& plainImage, const std::vector<uint8_t>& theirs) {
  ImageInfo info;
  std::vector<uint8_t> raw;
  if (LoadImageBytes(plainImage, info, raw, 0) != ImageOk || theirs.size() <= ImageHeaderSize) {
    bench.SkipWithError("the plain image does not load");
    return;
  }
  const ImageHeader header{PlainSignature, 0, 0, ImageVersion, theirs[5], theirs[6], 0, 0, info.heads, 0};
  const PlainImageLayout layout{header, info.cylinders, info.sectors,
                                static_cast<uint8_t>(std::countr_zero(info.sectorSize) - 7)};
  size_t plainSize = 0;
  size_t packedSize = 0;
  for (auto _ : bench) {
    const auto plain = WritePlainImage(layout, raw);
    const auto packed = PackPlainImage(plain.value_or(std::vector<uint8_t>{}));
    plainSize = plain ? plain->size() : 0;
    packedSize = packed ? packed->size() : 0;
    benchmark::DoNotOptimize(packed);
  }
  bench.counters["plain"] = static_cast<double>(plainSize);
  bench.counters["image"] = static_cast<double>(packedSize);
  bench.counters["theirs"] = static_cast<double>(theirs.size());
  bench.counters["ours/theirs"] = static_cast<double>(packedSize) / static_cast<double>(theirs.size());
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
  for (const char* file : {"td215", "fd144"}) {
    const std::string name = std::string(file) + ".td0";
    RegisterOnCorpusFile("BM_SarnikPackedImage", file, "plain/" + name,
                         [folder, name](benchmark::State& state, const Input& plain) {
                           SarnikImageBenchmark(state, plain, ReadWholeFile(*folder / "adv" / name));
                         });
  }
  return true;
}();

}  // namespace
}  // namespace td::bench
