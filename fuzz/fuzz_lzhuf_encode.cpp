// Fuzz target: any bytes, encoded, decode back exactly with the fast loop.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzTarget.h"
#include "tdlzss10.h"
#include "tdlzss10Encode.h"

namespace {

// The callbacks take no context: one stream and one output for the decoding under way.
std::span<const uint8_t> stream;
size_t position = 0;
std::vector<uint8_t> output;

void Source(uint8_t* buffer, uint16_t wanted, uint16_t& got) {
  got = 0;
  if (wanted > 0 && position < stream.size()) {
    buffer[0] = stream[position++];
    got = 1;
  }
}

void Sink(const uint8_t* bytes, uint16_t count, uint16_t& taken) {
  output.insert(output.end(), bytes, bytes + count);
  taken = count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  const std::vector<uint8_t> encoded = td::LzhufEncode(input);
  stream = encoded;
  position = 0;
  output.clear();
  const int32_t count = td::LzhufDecode(Source, Sink);
  td::fuzz::Check(static_cast<size_t>(count) == size);
  td::fuzz::Check(std::equal(output.begin(), output.end(), input.begin(), input.end()));
  return 0;
}
