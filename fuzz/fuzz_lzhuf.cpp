// Fuzz target: any stream decodes to the same bytes, count and number of source calls with the
// fast loop and with the step-by-step reference loop; and a "td" image of that stream unwraps
// to the same plain image through the shipped unwrapping and through the reference loop on the
// image core's adapters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "ImageSteps.h"
#include "UnwrapState.h"
#include "tdlzss10.h"

namespace {

// The callbacks take no context: one input and one output for the decoding under way.
std::span<const uint8_t> input;
size_t position = 0;
size_t sourceCalls = 0;
std::vector<uint8_t> output;

void Source(uint8_t* buffer, uint16_t wanted, uint16_t& got) {
  ++sourceCalls;
  got = 0;
  if (wanted == 1 && position < input.size()) {
    buffer[0] = input[position++];
    got = 1;
  }
}

void Sink(const uint8_t* bytes, uint16_t count, uint16_t& taken) {
  if (count != 1) std::abort();
  output.push_back(bytes[0]);
  taken = count;
}

struct Result {
  std::vector<uint8_t> bytes;
  int32_t count;
  size_t sourceCalls;
};

Result Run(int32_t (*decode)(td::ByteSource, td::ByteSink)) {
  position = 0;
  sourceCalls = 0;
  output.clear();
  const int32_t count = decode(Source, Sink);
  return {output, count, sourceCalls};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  input = std::span<const uint8_t>(data, size);
  const Result fast = Run(td::LzhufDecode);
  const Result reference = Run(td::LzhufDecodeReference);
  if (fast.bytes != reference.bytes || fast.count != reference.count || fast.sourceCalls != reference.sourceCalls ||
      static_cast<size_t>(fast.count) != fast.bytes.size()) {
    std::abort();
  }
  std::vector<uint8_t> file(size + 12);
  const uint8_t header[12] = {'t', 'd', 0, 0, 0x15, 0, 4, 0, 0, 2, 0, 0};
  std::memcpy(file.data(), header, sizeof header);
  if (size > 0) std::memcpy(file.data() + 12, data, size);
  std::vector<uint8_t> referenceFile = file;
  td::UnwrapPackedImage(file);
  td::UnwrapPackedImageWith(referenceFile, td::LzhufDecodeReference);
  if (file != referenceFile) std::abort();
  return 0;
}
