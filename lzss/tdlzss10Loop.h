// The decoding loop in its fast form, a template over its source and sink so that a caller with
// inline callbacks (the image core's unwrapping) gets them inlined; LzhufDecode instantiates it
// with plain function pointers.
//
// Invariant: after each symbol, the model, the last RingSize bytes of history, the count and the
// bytes handed to the sink are those of LzhufDecodeReference after the same symbol, and the input
// bits not yet used are the same. Only the technique differs:
// - input bytes are fetched ahead into a 64-bit window, each from the source once, in order, and
//   never after the source first reports its end; a read is allowed only while more than eight
//   bits stay behind it, the reference reader's end-of-input rule;
// - the tree walk runs on a copy of the window without per-bit checks and records the nodes it
//   passes; that is the reference's walk whenever the window holds the walk's bits, and it
//   always does unless the input has ended (see MaxCodeLength);
// - its first TopLevels steps come from a table that is kept in step with the tree's child
//   entries (see TopTable);
// - the update climbs that recorded path, which is the chain of parents the reference climbs
//   until the first exchange; from the exchange on it follows the parents as the reference does;
// - the exchange partner, the end of the reference's linear scan, is found four weights at a time;
// - the history is a straight buffer rather than a ring (see WindowSize), so a match is copied in
//   pieces of RunPiece bytes when it does not overlap itself within one piece;
// - a source or sink that takes runs (TakesRuns) gets several bytes per call: four input bytes
//   at a time, a whole match at a time. Plain function pointers get one byte per call.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <span>

#include "tdlzss10.h"

namespace td {
namespace detail {

// A callback type that declares `static constexpr bool takesRuns = true` may be passed (source)
// or handed (sink) more than one byte per call, with the same result as one call per byte. Such
// a sink may read a run in whole pieces of RunPiece bytes, so up to RunPiece - 1 bytes past its
// end: the decoding loop's history always has them.
template <typename Callback>
constexpr bool TakesRuns = requires {
  requires Callback::takesRuns;
};
constexpr unsigned RunPiece = 16;

// Every read needs more than eight bits buffered, so the last input byte never contributes.
constexpr int MinBuffered = 9;

// The deepest leaf a tree of the model can have. On the path from the root to a leaf at depth
// d, the sibling of each node weighs at least as much as either child of that node (siblings are
// adjacent, a node's children sit below it and below its sibling too, and weights grow with the
// index); every weight is at least 1. So the weights on the path, from the leaf up, are at least
// 1, 2, 3, 5, 8, ... and the root weighs at least Fibonacci(d + 2); it never exceeds FreqLimit.
constexpr int MaxCodeLengthFor(unsigned rootLimit) {
  unsigned smaller = 1;  // Fibonacci(d + 1)
  unsigned larger = 1;   // Fibonacci(d + 2)
  int d = 0;
  while (smaller + larger <= rootLimit) {
    const unsigned next = smaller + larger;
    smaller = larger;
    larger = next;
    ++d;
  }
  return d;
}
constexpr int MaxCodeLength = MaxCodeLengthFor(FreqLimit);

// The window is topped up below this many bits, which covers any walk with its look-ahead.
constexpr int ReserveBits = 32;
static_assert(MaxCodeLength + MinBuffered - 1 <= ReserveBits);

// Input bits fetched ahead from the source, most significant bit first.
template <typename Source>
class BitWindow {
 public:
  explicit BitWindow(Source& source) : source_(source) {}

  // Fetches whole bytes while one more fits; stops for good at the first empty fetch.
  void Fill() {
    while (live_ && count_ <= 56) Fetch();
  }

  // Fetches four bytes (a source that takes runs; they fit), fewer at the end of the input.
  void FetchFour() {
    std::array<uint8_t, 4> bytes{};
    uint16_t got = 0;
    source_(bytes.data(), 4, got);
    if (got == 4) {
      const uint32_t word = uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
      bits_ |= uint64_t{word} << (32 - count_);
      count_ += 32;
      return;
    }
    for (uint16_t i = 0; i < got; ++i, count_ += 8) bits_ |= uint64_t{bytes[i]} << (56 - count_);
    live_ = got != 0;
  }

  // Fetches one byte; the first empty fetch ends the input.
  void Fetch() {
    uint8_t byte = 0;
    uint16_t got = 0;
    source_(&byte, 1, got);
    if (got == 0) {
      live_ = false;
      return;
    }
    bits_ |= uint64_t{byte} << (56 - count_);
    count_ += 8;
  }

  // Tops the window up when fewer than `bits` are buffered; before that, fetches four bytes
  // from a source that takes runs when they fit, else one, which most of the time keeps the
  // window above `bits` without a full top-up.
  void Reserve(int bits) {
    if constexpr (TakesRuns<Source>) {
      if (live_ && count_ <= 32) FetchFour();
    } else {
      if (live_ && count_ <= 56) Fetch();
    }
    if (count_ < bits) Fill();
  }
  // True when `bits` more bits can be read under the look-ahead rule, without fetching.
  bool Holds(int bits) const { return count_ >= bits + MinBuffered - 1; }

  uint64_t Bits() const { return bits_; }
  unsigned Peek(int bits) const { return static_cast<unsigned>(bits_ >> (64 - bits)); }
  void Skip(int bits) {
    bits_ <<= bits;
    count_ -= bits;
  }

 private:
  Source& source_;
  uint64_t bits_ = 0;
  int count_ = 0;
  bool live_ = true;
};

// The highest l > c with freq[l] < k, given freq[c + 1] < k, the weights in order from there
// up to the sentinel, and 0 < k < 0x8000 (a non-root node's new weight): where the update's
// linear scan stops. Four weights at a time: in (w | 0x8000) - k a lane's top bit is set exactly
// when its weight's low 15 bits are not below k, no lane borrowing from the next; a weight with
// its own top bit set is not below k either.
inline unsigned LastBelow(const uint16_t* freq, unsigned c, unsigned k) {
  constexpr uint64_t TopBits = 0x8000'8000'8000'8000;
  const uint64_t lanesOfK = k * 0x0001'0001'0001'0001;
  unsigned l = c + 1;
  for (; l + 4 <= NodeCount; l += 4) {
    const uint16_t* next = freq + l + 1;
    const uint64_t w = uint64_t{next[0]} | uint64_t{next[1]} << 16 | uint64_t{next[2]} << 32 | uint64_t{next[3]} << 48;
    const uint64_t notBelow = (((w | TopBits) - lanesOfK) | w) & TopBits;
    if (notBelow != 0) return l + static_cast<unsigned>(std::countr_zero(notBelow)) / 16;
  }
  while (k > freq[l + 1]) ++l;  // the last few nodes below the sentinel
  return l;
}

// Levels of the tree that one table lookup walks at once.
constexpr int TopLevels = 6;

// Where the first TopLevels bits lead from the root: the nodes passed (as TreePath::node from
// 1) and the child entry of the last of them, from which the walk goes on (NodeCount + symbol
// when the walk reached a leaf within fewer levels).
struct TopEntry {
  std::array<uint16_t, TopLevels> node;
  uint16_t next = 0;
  uint8_t depth = 0;
};

// The table of the top levels, and for each node that the table passes (its child entry read)
// the level it sits at (1 to TopLevels; 0: not passed) and the bits that lead to it. An
// exchange changes the child entries of just the two nodes it swaps, so only the table's
// entries below those nodes are filled anew; a rebuild fills the whole table anew.
struct TopTable {
  std::array<TopEntry, 1 << TopLevels> entry;
  std::array<uint8_t, NodeCount> level{};
  std::array<uint8_t, NodeCount> prefix{};
};

// Nodes passed below the root on the way to a leaf, node[1] to node[depth] (the leaf). Every
// step goes to a lower index, so no walk, whatever the tree, is longer than RootNode steps; the
// table writes TopLevels entries whatever the depth.
struct TreePath {
  std::array<uint16_t, RootNode + TopLevels> node;
  int depth = 0;
};

// The decoder's model: the tree, its top table and the path of the latest walk.
struct FastModel {
  HuffmanModel tree;
  TopTable top;
  TreePath path;
};

// Fills the table entries of every code that starts with the `depth` bits `prefix`, which lead
// to the child entry `n`; `entry` holds the nodes passed so far.
inline void FillTop(FastModel& model, unsigned n, int depth, unsigned prefix, TopEntry& entry) {
  TopTable& top = model.top;
  if (n >= NodeCount || depth == TopLevels) {
    entry.next = static_cast<uint16_t>(n);
    entry.depth = static_cast<uint8_t>(depth);
    const unsigned span = 1u << (TopLevels - depth);
    std::fill_n(top.entry.begin() + prefix * span, span, entry);
    return;
  }
  for (unsigned bit = 0; bit < 2; ++bit) {
    const unsigned node = n + bit;
    entry.node[static_cast<size_t>(depth)] = static_cast<uint16_t>(node);
    top.level[node] = static_cast<uint8_t>(depth + 1);
    top.prefix[node] = static_cast<uint8_t>(prefix * 2 + bit);
    FillTop(model, model.tree.child[node], depth + 1, prefix * 2 + bit, entry);
  }
}

inline void RefreshTop(FastModel& model) {
  model.top.level.fill(0);
  TopEntry entry;
  FillTop(model, model.tree.child[RootNode], 0, 0, entry);
}

// The table entries below node x, which the table passes at `level` by the bits `prefix`.
inline std::span<TopEntry> EntriesBelow(TopTable& top, unsigned level, unsigned prefix) {
  const unsigned span = 1u << (TopLevels - level);
  return std::span(top.entry).subspan(prefix * span, span);
}

// Before an exchange of node x: the nodes below it no longer count as passed by the table.
inline void ForgetBelow(TopTable& top, unsigned x) {
  const unsigned level = top.level[x];
  for (const TopEntry& entry : EntriesBelow(top, level, top.prefix[x])) {
    for (unsigned d = level; d < entry.depth; ++d) top.level[entry.node[d]] = 0;
  }
}

// After an exchange of node x: the entries below it, from its new child entry.
inline void RefillBelow(FastModel& model, unsigned x) {
  const unsigned level = model.top.level[x];
  const unsigned prefix = model.top.prefix[x];
  TopEntry entry = EntriesBelow(model.top, level, prefix)[0];
  FillTop(model, model.tree.child[x], static_cast<int>(level), prefix, entry);
}

// Node c has just reached weight k, above its right neighbour: it moves to l, the last node of
// its old weight, and the subtrees hanging from c and l change places.
inline void SwapNodes(HuffmanModel& tree, unsigned c, unsigned l, unsigned k) {
  uint16_t* freq = tree.freq.data();
  uint16_t* parent = tree.parent.data();
  uint16_t* child = tree.child.data();
  freq[c] = freq[l];
  freq[l] = static_cast<uint16_t>(k);
  const unsigned i = child[c];
  const unsigned j = child[l];
  // A leaf has no second child: its entry is simply written twice.
  parent[i] = static_cast<uint16_t>(l);
  parent[i + (i < NodeCount)] = static_cast<uint16_t>(l);
  parent[j] = static_cast<uint16_t>(c);
  parent[j + (j < NodeCount)] = static_cast<uint16_t>(c);
  child[l] = static_cast<uint16_t>(i);
  child[c] = static_cast<uint16_t>(j);
}

// The same where the table passes c or l: its entries below them are filled anew.
[[gnu::noinline]] inline unsigned SwapPassedNodes(FastModel& model, unsigned c, unsigned l, unsigned k) {
  TopTable& top = model.top;
  if (top.level[c]) ForgetBelow(top, c);
  if (top.level[l]) ForgetBelow(top, l);
  SwapNodes(model.tree, c, l, k);
  if (top.level[c]) RefillBelow(model, c);
  if (top.level[l]) RefillBelow(model, l);
  return l;
}

// The exchange of UpdateHuffmanTree for node c at its new weight k; returns where c moved (l).
// Kept out of line, so the climbs that call it stay small loops with their state in registers;
// the table's upkeep is out of line again, so the usual exchange needs no registers saved.
[[gnu::noinline]] inline unsigned Exchange(FastModel& model, unsigned c, unsigned k) {
  const unsigned l = LastBelow(model.tree.freq.data(), c, k);
  const TopTable& top = model.top;
  if (top.level[c] | top.level[l]) return SwapPassedNodes(model, c, l, k);
  SwapNodes(model.tree, c, l, k);
  return l;
}

// The climb of UpdateHuffmanTree from node c to the root, along the parents.
inline void CountFrom(FastModel& model, unsigned c) {
  uint16_t* freq = model.tree.freq.data();
  do {
    const unsigned k = ++freq[c];
    if (k > freq[c + 1]) c = Exchange(model, c, k);
    c = model.tree.parent[c];
  } while (c != 0);
}

// Walks from the root by `bits`, first bit first, into model.path; returns the symbol. The bits
// it used are not yet taken from the window.
inline int Walk(FastModel& model, uint64_t bits) {
  const TopEntry& top = model.top.entry[static_cast<size_t>(bits >> (64 - TopLevels))];
  TreePath& path = model.path;
  std::memcpy(path.node.data() + 1, top.node.data(), sizeof top.node);  // inline: no overlap
  int depth = top.depth;
  unsigned n = top.next;
  bits <<= depth;
  const uint16_t* child = model.tree.child.data();
  while (n < NodeCount) {
    const unsigned node = n + static_cast<unsigned>(bits >> 63);
    path.node[static_cast<size_t>(++depth)] = static_cast<uint16_t>(node);
    n = child[node];
    bits <<= 1;
  }
  path.depth = depth;
  return static_cast<int>(n) - NodeCount;
}

// UpdateHuffmanTree for the symbol whose walk is model.path.
inline void Count(FastModel& model, int symbol) {
  uint16_t* freq = model.tree.freq.data();
  if (freq[RootNode] == FreqLimit) {
    RebuildHuffmanTree(model.tree);  // the recorded path is gone with the old tree
    RefreshTop(model);
    CountFrom(model, model.tree.parent[static_cast<size_t>(NodeCount + symbol)]);
    return;
  }
  const TreePath& path = model.path;
  for (int i = path.depth; i > 0; --i) {
    const unsigned c = path.node[static_cast<size_t>(i)];
    const unsigned k = ++freq[c];
    if (k > freq[c + 1]) {
      CountFrom(model, model.tree.parent[Exchange(model, c, k)]);
      return;
    }
  }
  ++freq[RootNode];  // the root is never exchanged: its right neighbour is the sentinel
}

// The next symbol, or -1 when the input cannot complete it.
template <typename Source>
inline int NextSymbol(FastModel& model, BitWindow<Source>& window) {
  window.Reserve(ReserveBits);
  const int symbol = Walk(model, window.Bits());
  // With the window reserved, only an ended input can leave it short of the walk's bits.
  if (!window.Holds(model.path.depth)) return -1;
  window.Skip(model.path.depth);
  Count(model, symbol);
  return symbol;
}

// The longest distance code: a prefix of eight bits and six more.
constexpr int DistanceBits = 14;

// The next match distance code, or -1 when the input cannot complete it.
template <typename Source>
inline int NextDistance(BitWindow<Source>& window) {
  window.Reserve(DistanceBits + MinBuffered - 1);
  if (!window.Holds(8)) return -1;
  const unsigned v = window.Peek(8);
  const int bits = 6 + DistanceCodeBits[v];
  if (!window.Holds(bits)) return -1;
  const unsigned code = window.Peek(bits);
  window.Skip(bits);
  return DistanceHigh[v] * 64 + static_cast<int>(code & 63);
}

// The history: the bytes written so far in a straight buffer, the latest at the write position
// p, which runs from RingSize to at most WindowSize - MaxMatch and then slides back to RingSize
// with the last RingSize bytes. A distance reaches at most RingSize bytes back, so the reference's
// ring at its write position r = (RingStart + n) & RingMask, after n bytes, holds at r - m what
// the history holds at p - m. So before the first byte the RingSize bytes below p are the ring's
// initial content read from RingStart on: its RingSize - RingStart unwritten zeros, then spaces.
constexpr unsigned WindowSize = 1u << 16;
// The buffer has room for a last piece of RunPiece bytes that starts before the end of a match.
struct DecoderState {
  FastModel model;
  std::array<uint8_t, WindowSize + RunPiece> history;
};

// Hands `count` bytes of the history to the sink: at once when it takes runs, else byte by byte
// from a variable of the decoder's own.
template <typename Sink>
inline void Emit(Sink& sink, const uint8_t* bytes, unsigned count) {
  uint16_t taken = 0;
  if constexpr (TakesRuns<Sink>) {
    sink(bytes, static_cast<uint16_t>(count), taken);
  } else {
    for (unsigned k = 0; k < count; ++k) {
      const uint8_t byte = bytes[k];
      sink(&byte, 1, taken);
    }
  }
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

}  // namespace detail

// The fast decoding loop over any source and sink callable as ByteSource and ByteSink are.
template <typename Source, typename Sink>
int32_t LzhufDecodeWith(Source source, Sink sink) {
  using namespace detail;
  auto state = std::make_unique_for_overwrite<DecoderState>();  // the history: written before read
  InitHuffmanTree(state->model.tree);
  RefreshTop(state->model);
  uint8_t* history = state->history.data();
  std::fill_n(history, RingSize - RingStart, uint8_t{0});
  std::fill_n(history + (RingSize - RingStart), RingStart, uint8_t{' '});
  BitWindow<Source> window(source);
  unsigned p = RingSize;
  int32_t count = 0;
  for (;;) {
    if (p > WindowSize - MaxMatch) {
      std::memcpy(history, history + p - RingSize, RingSize);
      p = RingSize;
    }
    const int s = NextSymbol(state->model, window);
    if (s < 0) break;
    if (s < MatchSymbolBase) {
      history[p] = static_cast<uint8_t>(s);
      Emit(sink, history + p, 1);
      ++p;
      ++count;
      continue;
    }
    const int d = NextDistance(window);
    if (d < 0) break;
    const auto length = static_cast<unsigned>(s - MatchSymbolBase + MinMatch);
    CopyMatch(history + p, static_cast<unsigned>(d), length);
    Emit(sink, history + p, length);
    p += length;
    count += static_cast<int32_t>(length);
  }
  return count;
}

}  // namespace td
