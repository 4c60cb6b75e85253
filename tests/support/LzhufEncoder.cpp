// Test-only encoder: greedy LZSS matching with hash chains, adaptive Huffman symbol codes taken
// from the decoder's own model, and distance codes built from the inverse of its tables.
#include "LzhufEncoder.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <utility>

#include "ByteIo.h"
#include "TeleDisk10.h"

namespace td::test {

namespace {

// Bits packed most significant first, as the decoder reads them.
class BitWriter {
 public:
  void Put(uint64_t code, int length) {
    for (int b = length - 1; b >= 0; --b) {
      if (count_ % 8 == 0) bytes_.push_back(0);
      if ((code >> b) & 1) bytes_.back() = static_cast<uint8_t>(bytes_.back() | (0x80 >> (count_ % 8)));
      ++count_;
    }
  }
  int BitsToByteEnd() const { return (8 - count_ % 8) % 8; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
  long count_ = 0;
};

struct Code {
  uint64_t bits = 0;
  int length = 0;
};

// The current code of `symbol`: the path from the root to its leaf.
Code SymbolCode(const HuffmanModel& model, int symbol) {
  Code code;
  for (int c = model.parent[NodeCount + symbol]; c != RootNode; c = model.parent[c]) {
    const int p = model.parent[c];
    if (code.length == 64) throw std::logic_error("symbol code longer than 64 bits");
    code.bits |= static_cast<uint64_t>(c - model.child[p]) << code.length;
    ++code.length;
  }
  return code;
}

// The prefix that selects the upper six bits `high`, then the lower six bits of the distance.
Code DistanceCode(int distance) {
  const int high = distance >> 6;
  unsigned v = 0;
  while (DistanceHigh[v] != high) ++v;
  const int prefixBits = DistanceCodeBits[v];
  const unsigned prefix = v >> (8 - prefixBits);
  return {static_cast<uint64_t>(prefix << 6 | (distance & 63)), prefixBits + 6};
}

// Finds matches in the stream as the decoder's ring sees it: 60 unset positions, 4036 spaces,
// then the data. Matches never reach back into the unset positions.
class MatchFinder {
 public:
  static constexpr int Unset = RingSize - RingStart;
  static constexpr int MaxChain = 128;

  explicit MatchFinder(std::span<const uint8_t> data)
      : text_(RingSize + data.size(), ' '), prev_(text_.size(), -1) {
    std::fill(text_.begin(), text_.begin() + Unset, 0);
    std::copy(data.begin(), data.end(), text_.begin() + RingSize);
    head_.fill(-1);
    for (int t = Unset; t < RingSize; ++t) Insert(t);
  }

  size_t Size() const { return text_.size(); }
  uint8_t At(size_t t) const { return text_[t]; }

  // Longest match for position t as {length, distance code}; length 0 when below MinMatch.
  std::pair<int, int> Find(int t) const {
    const int limit = std::min<int>(MaxMatch, static_cast<int>(text_.size()) - t);
    if (limit < MinMatch) return {0, 0};
    int bestLength = 0;
    int bestFrom = 0;
    int steps = 0;
    for (int u = head_[Hash(t)]; u >= 0 && u >= t - RingSize && steps < MaxChain; u = prev_[u], ++steps) {
      int length = 0;
      while (length < limit && text_[u + length] == text_[t + length]) ++length;
      if (length > bestLength) {
        bestLength = length;
        bestFrom = u;
      }
    }
    if (bestLength < MinMatch) return {0, 0};
    return {bestLength, t - bestFrom - 1};
  }

  void Insert(int t) {
    if (t + MinMatch > static_cast<int>(text_.size())) return;
    const unsigned h = Hash(t);
    prev_[t] = head_[h];
    head_[h] = t;
  }

 private:
  unsigned Hash(int t) const {
    return (text_[t] * 0x9E37u ^ text_[t + 1] * 0x3B1u ^ text_[t + 2]) & (head_.size() - 1);
  }

  std::vector<uint8_t> text_;
  std::vector<int> prev_;
  std::array<int, 1 << 14> head_{};
};

// Codes `symbol` with the current tree, then counts it as the decoder will.
void PutSymbol(BitWriter& out, HuffmanModel& model, int symbol) {
  const Code code = SymbolCode(model, symbol);
  out.Put(code.bits, code.length);
  UpdateHuffmanTree(model, symbol);
}

// Fills to the byte end with the start of the longest code, which no padding can complete
// (314 leaves force a code of 9 bits or more), then adds the last byte, which is never decoded.
void PutPadding(BitWriter& out, const HuffmanModel& model) {
  Code longest;
  for (int s = 0; s < SymbolCount; ++s) {
    const Code code = SymbolCode(model, s);
    if (code.length > longest.length) longest = code;
  }
  const int pad = out.BitsToByteEnd();
  out.Put(longest.bits >> (longest.length - pad), pad);
  out.Put(0, 8);
}

}  // namespace

std::vector<uint8_t> LzhufEncode(std::span<const uint8_t> data) {
  auto model = std::make_unique<HuffmanModel>();
  InitHuffmanTree(*model);
  MatchFinder finder(data);
  BitWriter out;
  for (int t = RingSize; t < static_cast<int>(finder.Size());) {
    const auto [length, distance] = finder.Find(t);
    if (length == 0) {
      PutSymbol(out, *model, finder.At(t));
      finder.Insert(t++);
      continue;
    }
    PutSymbol(out, *model, MatchSymbolBase + length - MinMatch);
    const Code code = DistanceCode(distance);
    out.Put(code.bits, code.length);
    for (int k = 0; k < length; ++k) finder.Insert(t++);
  }
  PutPadding(out, *model);
  return out.Take();
}

std::string SymbolCodeBits(const HuffmanModel& model, int symbol) {
  const Code code = SymbolCode(model, symbol);
  std::string bits;
  for (int b = code.length - 1; b >= 0; --b) bits += static_cast<char>('0' + ((code.bits >> b) & 1));
  return bits;
}

std::vector<uint8_t> MakePackedImage(std::span<const uint8_t> plainImage) {
  if (plainImage.size() < ImageHeaderSize) throw std::invalid_argument("image shorter than its header");
  std::vector<uint8_t> packed(plainImage.begin(), plainImage.begin() + ImageHeaderSize);
  packed[0] = 't';
  packed[1] = 'd';
  PutLe16(packed, 10, Crc16(std::span(packed).first(10)));
  const auto stream = LzhufEncode(plainImage.subspan(ImageHeaderSize));
  packed.insert(packed.end(), stream.begin(), stream.end());
  return packed;
}

}  // namespace td::test
