// The decoding loop in its fast form.
//
// Invariant: after each symbol, the model, the last RingSize bytes of history, the output and
// the input bits not yet used are those of LzhufDecodeReference after the same symbol. Only the
// technique differs:
// - input bytes are loaded eight at a time into a 64-bit window, byte by byte only within the
//   last eight bytes of the input; a read is allowed only while more than eight bits stay behind
//   it, the reference reader's end-of-input rule;
// - the tree walk runs on a copy of the window without per-bit checks and records the nodes it
//   passes; that is the reference's walk whenever the window holds the walk's bits, and it
//   always does unless the input has ended (see MaxCodeLength); its first TopLevels steps come
//   from a table kept in step with the tree (TopTable);
// - the update climbs that recorded path, which is the chain of parents the reference climbs
//   until the first exchange (CountNodes, then the table's levels as a count of fixed length,
//   CountKnown); after an exchange it follows the parents until it meets a node of the table,
//   whose nodes above it the table knows (CountFrom);
// - the history is the output itself: a match is copied from the bytes already written, in
//   pieces of RunPiece bytes when it does not overlap itself within one piece; only a match that
//   reaches back before the output's first byte reads the ring's initial content.
#include <algorithm>
#include <cstring>
#include <memory>

#include "tdlzss10.h"
#include "tdlzss10Walk.h"

namespace td {
namespace {

using namespace detail;

constexpr unsigned RunPiece = 16;
// The output grows in steps of this many bytes; one step holds any match with its last piece.
constexpr size_t GrowthStep = 8192;
static_assert(GrowthStep >= MaxMatch + RunPiece);

// Every read needs more than eight bits buffered, so the last input byte never contributes.
constexpr int MinBuffered = 9;
// A refill, once a symbol, leaves at least 56 bits unless the input ends: a walk with its
// look-ahead, then a distance code (a prefix of eight bits and six more) with its look-ahead
// after the longest walk. It has no branch of its own but for the input's last eight bytes:
// whether the window holds enough is as hard to foresee as the walk's length.
constexpr int DistanceBits = 14;
static_assert(MaxCodeLength + DistanceBits + MinBuffered - 1 <= 56);
// So a symbol after a Load() leaves at least TopLevels bits for the next one before its load.
static_assert(56 - MaxCodeLength - DistanceBits >= TopLevels);

// The input's bits not yet used, the first as the window's top bit: `count` of them are valid.
// The bits below them are zero or the input's next bits, which the next load brings again.
class BitWindow {
 public:
  explicit BitWindow(std::span<const uint8_t> input)
      : next_(input.data()), end_(input.data() + input.size()), loadEnd_(input.size() >= 8 ? end_ - 7 : input.data()) {
    if (Loadable()) Load();  // so that even the first symbol finds its table bits in Lead()
  }

  // True while eight input bytes can be loaded at once.
  bool Loadable() const { return next_ < loadEnd_; }
  // Loads eight bytes, leaving at least 56 bits buffered; only while Loadable().
  void Load() {
    uint64_t word = 0;
    for (int k = 0; k < 8; ++k) word = word << 8 | next_[k];  // one load, byte-swapped
    lead_ = bits_;
    bits_ |= word >> count_;
    next_ += (63 - count_) >> 3;
    count_ |= 56;
  }
  // Loads bytes until at least 56 bits are buffered or the input has no more.
  void Refill() {
    if (Loadable()) return Load();
    for (; count_ <= 56 && next_ != end_; count_ += 8) bits_ |= uint64_t{*next_++} << (56 - count_);
  }
  // True when `bits` more bits can be read under the look-ahead rule.
  bool Holds(int bits) const { return count_ >= bits + MinBuffered - 1; }

  uint64_t Bits() const { return bits_; }
  // The window as it was before the latest Load(). When the load before that one was a Load()
  // too and one symbol was read in between, its top TopLevels bits are those of Bits(), and they
  // do not wait for the latest load: the next symbol's table entry can be read from them.
  uint64_t Lead() const { return lead_; }
  unsigned Peek(int bits) const { return static_cast<unsigned>(bits_ >> (64 - bits)); }
  // The same as Skip(bits), where `rest` is the window shifted by them.
  void Took(uint64_t rest, int bits) {
    bits_ = rest;
    count_ -= bits;
  }
  void Skip(int bits) {
    bits_ <<= bits;
    count_ -= bits;
  }

 private:
  const uint8_t* next_;
  const uint8_t* end_;
  const uint8_t* loadEnd_;  // an eight-byte load starts before it
  uint64_t bits_ = 0;
  uint64_t lead_ = 0;
  int count_ = 0;
};

// The next symbol, or -1 when the input cannot complete it. After a Load() the window holds
// any symbol's bits, so only a Refill() near the input's end needs the check (`Checked`).
// The walk hands back the window past its bits, so that the next symbol's table bits do not wait
// for the walk's depth.
template <bool Checked>
inline int NextSymbol(FastModel& model, BitWindow& window) {
  uint64_t rest = window.Bits();
  const int symbol = Walk(model, rest, Checked ? rest : window.Lead());
  if (Checked && !window.Holds(model.path.depth)) return -1;
  window.Took(rest, model.path.depth);
  Count(model, symbol);
  return symbol;
}

// The next match distance code, or -1 when the input cannot complete it; the same for `Checked`.
template <bool Checked>
inline int NextDistance(BitWindow& window) {
  if (Checked && !window.Holds(8)) return -1;
  const unsigned v = window.Peek(8);
  const int bits = 6 + DistanceCodeBits[v];
  if (Checked && !window.Holds(bits)) return -1;
  const unsigned code = window.Peek(bits);
  window.Skip(bits);
  return DistanceHigh[v] * 64 + static_cast<int>(code & 63);
}

// Copies a match of `length` bytes from `distance` + 1 bytes back to `to`, byte after byte as the
// ring does; in whole pieces when no piece overlaps itself. The bytes past the match that the last
// piece writes lie ahead of the write position and are written anew before anything reads them.
inline void CopyMatch(uint8_t* to, unsigned distance, unsigned length) {
  const uint8_t* from = to - distance - 1;
  if (distance + 1 >= RunPiece) {
    for (unsigned k = 0; k < length; k += RunPiece) std::memcpy(to + k, from + k, RunPiece);
  } else {
    for (unsigned k = 0; k < length; ++k) to[k] = from[k];
  }
}

// The same for a match that starts `back` bytes before the output's first byte `first`: the
// RingSize bytes before it are the ring's initial content read from its first write position on,
// its RingSize - RingStart unwritten zeros, then spaces.
[[gnu::noinline]] void CopyFromBeforeStart(const uint8_t* first, uint8_t* to, size_t back, unsigned length) {
  for (unsigned k = 0; k < length; ++k) {
    if (back > k) {
      to[k] = back - k > RingStart ? 0 : ' ';
    } else {
      to[k] = first[k - back];
    }
  }
}

// Decodes one symbol at `to` and moves it past the bytes written: a literal, or a match with its
// last piece, which needs MaxMatch + RunPiece bytes of room. False when the input cannot complete
// the symbol.
template <bool Checked>
inline bool DecodeOne(FastModel& model, BitWindow& window, const uint8_t* first, uint8_t*& to) {
  const int s = NextSymbol<Checked>(model, window);
  if (s < 0) return false;
  if (s < MatchSymbolBase) {
    *to++ = static_cast<uint8_t>(s);
    return true;
  }
  const int d = NextDistance<Checked>(window);
  if (d < 0) return false;
  const auto length = static_cast<unsigned>(s - MatchSymbolBase + MinMatch);
  const auto distance = static_cast<unsigned>(d);
  if (distance < static_cast<size_t>(to - first)) {
    CopyMatch(to, distance, length);
  } else {
    CopyFromBeforeStart(first, to, distance + 1 - static_cast<size_t>(to - first), length);
  }
  to += length;
  return true;
}

// Makes room for the next symbol's bytes and the last piece of a match behind `end`.
void MakeRoom(std::vector<uint8_t>& output, size_t end) {
  const size_t wanted = end + GrowthStep;
  if (output.capacity() < wanted) output.reserve(std::max(wanted, 2 * output.capacity()));
  output.resize(wanted);
}

}  // namespace

size_t LzhufDecodeUpTo(std::span<const uint8_t> input, std::vector<uint8_t>& output, size_t limit) {
  const size_t start = output.size();
  if (start >= limit) return 0;
  auto model = std::make_unique_for_overwrite<FastModel>();  // its parts are set up before they are read
  model->Init();
  BitWindow window(input);
  size_t p = start;
  bool more = true;
  while (more && p < limit) {
    MakeRoom(output, p);
    uint8_t* const out = output.data();
    // Decodes up to the limit or the room's end, whichever comes first; a match that goes past
    // the limit is cut there.
    const uint8_t* const stop = out + std::min(limit, output.size() - MaxMatch - RunPiece);
    uint8_t* to = out + p;
    while (to < stop) {
      if (window.Loadable()) {
        window.Load();
        DecodeOne<false>(*model, window, out + start, to);
      } else {
        window.Refill();
        if (!DecodeOne<true>(*model, window, out + start, to)) {
          more = false;
          break;
        }
      }
    }
    p = std::min(static_cast<size_t>(to - out), limit);
  }
  output.resize(p);
  return p - start;
}

size_t LzhufDecode(std::span<const uint8_t> input, std::vector<uint8_t>& output) {
  return LzhufDecodeUpTo(input, output, output.max_size());
}

}  // namespace td
