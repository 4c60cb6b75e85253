// Decoder of the advanced-compression stream: LZSS over a 4096-byte ring with adaptive Huffman
// coding of the symbols. The operations below are the step-by-step definition of the format;
// LzhufDecode is the fast decoding loop that produces exactly the same output.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace td {

// Symbols 0..255 are literal bytes, 256..313 matches of length symbol - 253.
inline constexpr int SymbolCount = 314;
// Nodes 0..626; also the offset that marks a leaf in `child` and a symbol in `parent`.
inline constexpr int NodeCount = 2 * SymbolCount - 1;
inline constexpr int RootNode = NodeCount - 1;
// Root weight at which the tree is halved and rebuilt.
inline constexpr uint16_t FreqLimit = 0x8000;
// Permanent weight of freq[NodeCount]; it ends the upward scans of an update.
inline constexpr uint16_t FreqSentinel = 0xFFFF;
// Entries of `freq` past the nodes: the sentinel four times, so that a scan four weights at a
// time needs no bound of its own, then two scratch entries (see detail::ClimbStop), then two
// zeros, so that a scan eight at a time that reaches the sentinel reads inside the array, then
// six scratch entries of the fast decoder's short paths (see detail::ShortPathScratch).
inline constexpr int FreqPadding = 14;

inline constexpr int RingSize = 4096;
inline constexpr int RingMask = RingSize - 1;
// First write position; positions 0..RingStart-1 start as spaces.
inline constexpr int RingStart = 4036;
inline constexpr int MinMatch = 3;
inline constexpr int MaxMatch = 60;
inline constexpr int MatchSymbolBase = MinMatch + 253;  // symbol of the shortest match

namespace detail {
// Length in bits of the prefix that selects the upper six distance bits, by the first 8 bits v.
constexpr uint8_t DistancePrefixBits(unsigned v) {
  if (v < 0x20) return 3;
  if (v < 0x50) return 4;
  if (v < 0x90) return 5;
  if (v < 0xC0) return 6;
  if (v < 0xF0) return 7;
  return 8;
}

// Upper six distance bits selected by the first 8 bits v of a distance code.
constexpr uint8_t DistanceHighOf(unsigned v) {
  if (v < 0x20) return 0;
  if (v < 0x50) return static_cast<uint8_t>(1 + (v - 0x20) / 16);
  if (v < 0x90) return static_cast<uint8_t>(4 + (v - 0x50) / 8);
  if (v < 0xC0) return static_cast<uint8_t>(12 + (v - 0x90) / 4);
  if (v < 0xF0) return static_cast<uint8_t>(24 + (v - 0xC0) / 2);
  return static_cast<uint8_t>(48 + (v - 0xF0));
}

template <uint8_t (*Rule)(unsigned)>
constexpr std::array<uint8_t, 256> MakeByteTable() {
  std::array<uint8_t, 256> table{};
  for (unsigned v = 0; v < 256; ++v) table[v] = Rule(v);
  return table;
}
}  // namespace detail

// Indexed by the first eight bits of a distance code: the distance's upper six bits, and the
// code's bit count, of which DistanceCodeBits[v] - 2 follow the first eight.
inline constexpr std::array<uint8_t, 256> DistanceHigh = detail::MakeByteTable<detail::DistanceHighOf>();
inline constexpr std::array<uint8_t, 256> DistanceCodeBits = detail::MakeByteTable<detail::DistancePrefixBits>();

// Bit input from a stream in memory: the next bit is bit 15 of bitBuffer; the top bitCount bits
// are valid, the rest zero; the stream's bytes from `position` on are not read yet.
struct BitReader {
  std::span<const uint8_t> input;
  size_t position = 0;
  uint16_t bitBuffer = 0;
  uint8_t bitCount = 0;
};

// The entry of symbol s's leaf in `child` and `parent`, and the symbol of an entry: a leaf has
// two parent slots like an internal node's pair of children, so that an exchange writes both
// slots of whatever it moves without a test.
constexpr size_t LeafEntry(int symbol) { return static_cast<size_t>(NodeCount + 2 * symbol); }
constexpr int SymbolOfLeaf(size_t entry) { return static_cast<int>(entry - NodeCount) / 2; }

// The adaptive tree. freq[n] is the weight of node n (then FreqPadding more entries);
// parent[n] the parent of node n and parent[LeafEntry(s)] the leaf of symbol s, as is the slot
// after it; child[n] the first of the two children of an internal node, or LeafEntry(symbol)
// for a leaf.
struct HuffmanModel {
  std::array<uint16_t, NodeCount + FreqPadding> freq{};
  std::array<uint16_t, NodeCount + 2 * SymbolCount> parent{};
  std::array<uint16_t, NodeCount> child{};
};

// The next bit (0 or 1), or -1 when the input ran out; keeps 9..16 bits buffered.
int16_t ReadBit(BitReader& reader);
// The next eight bits, first bit most significant, or -1 when the input ran out.
int16_t ReadEightBits(BitReader& reader);

void InitHuffmanTree(HuffmanModel& model);
// Counts one occurrence of `symbol` (0..313), rebuilding first when the root reached FreqLimit.
void UpdateHuffmanTree(HuffmanModel& model, int symbol);
// Halves the leaf weights (rounding up) and rebuilds the internal nodes.
void RebuildHuffmanTree(HuffmanModel& model);
// Walks the tree from the root by the input bits; the symbol, or -1 if the input ran out first.
int16_t DecodeSymbol(HuffmanModel& model, BitReader& reader);

// A match distance code 0..4095 (the match starts code + 1 bytes back), or -1.
int16_t DecodeMatchDistance(BitReader& reader);

// Decodes the whole stream `input`, appending the bytes to `output`, and returns their number.
// Decoding stops at the first symbol or distance that the input cannot complete (the last input
// byte never contributes), or once `output` has reached `limit` bytes: it never grows past them,
// a match that would take it further is cut there. The bytes already in `output` are not part of
// the history: a match that reaches back before the first decoded byte reads the ring's initial
// content. Besides `output`, the memory used is fixed.
size_t LzhufDecodeUpTo(std::span<const uint8_t> input, std::vector<uint8_t>& output, size_t limit);
// The same without a limit of its own (the vector's largest size).
size_t LzhufDecode(std::span<const uint8_t> input, std::vector<uint8_t>& output);

// The same decoding, built literally from the operations above; slower, kept to check
// LzhufDecodeUpTo against.
size_t LzhufDecodeReference(std::span<const uint8_t> input, std::vector<uint8_t>& output, size_t limit);

}  // namespace td
