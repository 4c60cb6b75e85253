// Fuzz target: any bytes, encoded, decode back exactly with the fast loop.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzTarget.h"
#include "tdlzss10.h"
#include "tdlzss10Encode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  const std::vector<uint8_t> encoded = td::LzhufEncode(input);
  std::vector<uint8_t> output;
  const size_t count = td::LzhufDecode(encoded, output);
  td::fuzz::Check(count == size);
  td::fuzz::Check(std::equal(output.begin(), output.end(), input.begin(), input.end()));
  return 0;
}
