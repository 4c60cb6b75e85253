// The encoder: lazy LZSS parsing over the match finder, symbol codes from the adaptive model.
#include "tdlzss10Encode.h"

#include <memory>

#include "tdlzss10Match.h"
#include "tdlzss10Model.h"

namespace td {
namespace {

using detail::Match;

// Bits packed most significant first, as the decoder reads them, into a stream that grows in
// steps as it fills.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& bytes) : bytes_(bytes), used_(bytes.size()) {
    bytes_.resize(used_ + Reserve);
  }

  // Appends the low `length` bits of `bits`, the highest first; `length` is at most 32.
  void Put(uint32_t bits, int length) {
    pending_ = pending_ << length | bits;
    count_ += length;
    if (count_ < 32) return;
    if (bytes_.size() - used_ < 4) bytes_.resize(bytes_.size() + bytes_.size() / 2 + Reserve);
    count_ -= 32;
    const auto word = static_cast<uint32_t>(pending_ >> count_);
    for (int k = 0; k < 4; ++k) bytes_[used_ + static_cast<size_t>(k)] = static_cast<uint8_t>(word >> (24 - 8 * k));
    used_ += 4;
  }
  int BitsToByteEnd() const { return (8 - count_ % 8) % 8; }

  // Writes the bits still pending, which fill whole bytes, and cuts the stream to its length.
  void Finish() {
    for (; count_ >= 8; ++used_) {
      count_ -= 8;
      if (used_ == bytes_.size()) bytes_.push_back(0);
      bytes_[used_] = static_cast<uint8_t>(pending_ >> count_);
    }
    bytes_.resize(used_);
  }

 private:
  static constexpr size_t Reserve = 4096;

  std::vector<uint8_t>& bytes_;
  size_t used_ = 0;
  uint64_t pending_ = 0;
  int count_ = 0;  // bits of pending_ not yet written, fewer than 32 between calls
};

struct Code {
  uint32_t bits = 0;
  int length = 0;
};

// The distance code of each value of the upper six bits: the prefix that makes the decoder's
// first eight bits select it (DistanceHigh), DistanceCodeBits of them long.
constexpr std::array<Code, 64> MakeDistancePrefixes() {
  std::array<Code, 64> prefixes{};
  for (unsigned v = 256; v-- > 0;) {
    const int bits = DistanceCodeBits[v];
    prefixes[DistanceHigh[v]] = {v >> (8 - bits), bits};
  }
  return prefixes;
}
constexpr std::array<Code, 64> DistancePrefixes = MakeDistancePrefixes();

Code DistanceCode(unsigned distance) {
  const Code prefix = DistancePrefixes[distance >> 6];
  return {prefix.bits << 6 | (distance & 63), prefix.length + 6};
}

// The decoder's model, used forwards: a symbol's current code, then the same update.
class SymbolCoder {
 public:
  SymbolCoder() { InitHuffmanTree(model_); }

  // Writes the symbol's current code: the path from the root to its leaf, climbed from the leaf
  // and recorded. The first child of every internal node has an even index (the starting tree and
  // a rebuild pair nodes 2i and 2i + 1, and an exchange swaps whole pairs), so a node's own index
  // tells which child it is. Then counts the symbol along the recorded path, as the decoder does.
  void Put(BitWriter& out, int symbol) {
    uint16_t* const end = path_.data() + path_.size();
    uint16_t* top = end;
    uint32_t bits = 0;
    unsigned depth = 0;
    for (unsigned c = model_.parent[LeafEntry(symbol)]; c != RootNode; c = model_.parent[c], ++depth) {
      *--top = static_cast<uint16_t>(c);
      bits |= (c & 1u) << depth;
    }
    *--top = detail::ClimbStop;
    out.Put(bits, static_cast<int>(depth));
    detail::NoUpkeep upkeep;
    detail::CountAlong(model_, upkeep, symbol, std::span<const uint16_t>(top, end));
  }

  // Fills to the byte end with the start of the longest code, which no padding completes: 314
  // leaves give some code at least 9 bits.
  void PutPadding(BitWriter& out) const {
    Code longest;
    for (int s = 0; s < SymbolCount; ++s) {
      Code code;
      for (unsigned c = model_.parent[LeafEntry(s)]; c != RootNode; c = model_.parent[c]) {
        code.bits |= (c & 1u) << code.length++;
      }
      if (code.length > longest.length) longest = code;
    }
    const int pad = out.BitsToByteEnd();
    out.Put(longest.bits >> (longest.length - pad), pad);
  }

 private:
  // No code is longer than 32 bits, so it fits the bit writer's word.
  static_assert(detail::MaxCodeLength <= 32);

  HuffmanModel model_;
  // From the root down, the leaf last, at the end, after the climb's stop; no path is longer.
  std::array<uint16_t, RootNode + 1> path_{};
};

// Candidates tried for the match at a position, and for the longer one at the next position
// before a match is taken; fewer there, since most of the time there is none.
constexpr unsigned MatchTries = 32;
constexpr unsigned LookAheadTries = 16;

struct Encoder {
  explicit Encoder(std::span<const uint8_t> input, std::vector<uint8_t>& output)
      : data(input), finder(input), out(output) {}

  void PutLiteral(size_t p) { coder.Put(out, data[p]); }
  void PutMatch(const Match& match) {
    coder.Put(out, static_cast<int>(MatchSymbolBase + match.length - MinMatch));
    const Code code = DistanceCode(match.distance);
    out.Put(code.bits, code.length);
  }

  void Run();

  std::span<const uint8_t> data;
  detail::MatchFinder finder;
  SymbolCoder coder;
  BitWriter out;
};

// At each position the longest match is found; before it is taken, the next position is
// searched for a longer one, and where there is one the byte goes as a literal instead.
void Encoder::Run() {
  const size_t size = data.size();
  size_t p = 0;
  Match match = finder.FindAndInsert(0, MinMatch - 1, MatchTries);
  while (p < size) {
    if (match.length == 0) {
      PutLiteral(p++);
      match = finder.FindAndInsert(p, MinMatch - 1, MatchTries);
      continue;
    }
    size_t added = p + 1;  // the first position of the match not yet added to the chains
    if (match.length < MaxMatch) {
      const Match next = finder.FindAndInsert(p + 1, match.length, LookAheadTries);
      if (next.length != 0) {
        PutLiteral(p++);
        match = next;
        continue;
      }
      ++added;
    }
    PutMatch(match);
    p += match.length;
    for (; added < p; ++added) finder.Insert(added);
    match = finder.FindAndInsert(p, MinMatch - 1, MatchTries);
  }
  // The decoder never reads the last byte of a stream into a symbol, and MAME's reader runs on
  // forever where a stream ends right after its last code: one byte follows the padding.
  coder.PutPadding(out);
  out.Put(0, 8);
  out.Finish();
}

}  // namespace

void LzhufEncode(std::span<const uint8_t> data, std::vector<uint8_t>& stream) {
  auto encoder = std::make_unique<Encoder>(data, stream);
  encoder->Run();
}

std::vector<uint8_t> LzhufEncode(std::span<const uint8_t> data) {
  std::vector<uint8_t> stream;
  LzhufEncode(data, stream);
  return stream;
}

}  // namespace td
