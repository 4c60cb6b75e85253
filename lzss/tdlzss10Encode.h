// Encoder of the advanced-compression stream, the inverse of LzhufDecode.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace td {

// The stream that LzhufDecode decodes to exactly `data`: LZSS matches chosen with one step of
// look-ahead, coded with the decoder's adaptive Huffman model and distance codes. The stream
// ends with bits that complete no symbol and one byte that the decoder never reads into a symbol.
// Besides the data and the stream, the memory used is fixed.
std::vector<uint8_t> LzhufEncode(std::span<const uint8_t> data);
// The same stream, appended to `stream`.
void LzhufEncode(std::span<const uint8_t> data, std::vector<uint8_t>& stream);

}  // namespace td
