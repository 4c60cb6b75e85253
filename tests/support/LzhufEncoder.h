// Test-only encoder for the advanced-compression stream, the inverse of td::LzhufDecode.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tdlzss10.h"

namespace td::test {

// Greedy LZSS over the decoder's ring, coded with the decoder's adaptive Huffman model. The
// stream ends with padding that completes no symbol, so decoding gives back exactly `data`.
std::vector<uint8_t> LzhufEncode(std::span<const uint8_t> data);

// The current code of `symbol` in `model` as '0'/'1', first bit first.
std::string SymbolCodeBits(const HuffmanModel& model, int symbol);

// A "td" image from a plain one: its 12 header bytes with the signature "td" and the CRC of
// those bytes, then the encoded rest of the image. `plainImage` holds at least 12 bytes.
std::vector<uint8_t> MakePackedImage(std::span<const uint8_t> plainImage);

}  // namespace td::test
