// Runs a decoder over bytes in memory, and writes bit strings as bytes.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "tdlzss10.h"

namespace td::test {

// A decoder of lzss/: the stream in, the bytes appended to the output up to the limit.
using DecodeFunction = size_t (*)(std::span<const uint8_t> input, std::vector<uint8_t>& output, size_t limit);

struct Decoded {
  std::vector<uint8_t> bytes;
  size_t count = 0;  // what the decoder returned
};

// Decodes `input` into an output that starts with `prefix`; `bytes` is what follows the prefix.
inline Decoded Decode(DecodeFunction decode, std::span<const uint8_t> input,
                      size_t limit = std::numeric_limits<size_t>::max(), std::span<const uint8_t> prefix = {}) {
  std::vector<uint8_t> output(prefix.begin(), prefix.end());
  const size_t count = decode(input, output, limit);
  return {std::vector<uint8_t>(output.begin() + static_cast<std::ptrdiff_t>(prefix.size()), output.end()), count};
}

// Bytes from a text of '0' and '1' (other characters ignored), first bit most significant,
// the last byte filled with zeros.
inline std::vector<uint8_t> BitsToBytes(std::string_view bits) {
  std::vector<uint8_t> bytes;
  int used = 0;
  for (char c : bits) {
    if (c != '0' && c != '1') continue;
    if (used % 8 == 0) bytes.push_back(0);
    if (c == '1') bytes.back() = static_cast<uint8_t>(bytes.back() | (0x80 >> (used % 8)));
    ++used;
  }
  return bytes;
}

}  // namespace td::test
