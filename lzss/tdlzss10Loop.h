// The decoding loop in its fast form. It gives exactly the output of LzhufDecodeReference; the
// differences are of technique only:
// - input bits are fetched ahead into a 64-bit window, and a read is allowed only while more
//   than eight bits would stay behind it, which is the reference reader's end-of-input rule;
// - the tree walk runs on a copy of the window without per-bit checks and records the nodes it
//   passes, so the update climbs that recorded path without reloading parents;
// - the update is split: the lowest levels, where nearly all exchanges happen, are counted at
//   once, and the climb above them is finished during the next walk, which does not depend on
//   it unless it exchanges nodes (then the walk is redone);
// - the exchange partner, the last node below the new weight, is found by one vector compare
//   over the next eight weights where possible.
//
// The loop is a template over its source and sink, so that a caller with its own inline
// callbacks (the image core's unwrapping) gets them inlined; LzhufDecode instantiates it with
// the plain function pointers.
#pragma once

#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tdlzss10.h"

namespace td {
namespace detail {

// Every read needs more than eight bits buffered, so the last input byte never contributes.
constexpr int MinBuffered = 9;

// Input bits fetched ahead from the source, most significant bit first.
template <typename Source>
class BitWindow {
 public:
  explicit BitWindow(Source& source) : source_(source) {}

  // Fetches whole bytes while one more fits; stops for good at the first empty fetch.
  void Fill() {
    while (live_ && count_ <= 56) {
      uint8_t byte = 0;
      uint16_t got = 0;
      source_(&byte, 1, got);
      if (got == 0) {
        live_ = false;
        return;
      }
      bits_ |= static_cast<uint64_t>(byte) << (56 - count_);
      count_ += 8;
    }
  }

  // True when `bits` more bits can be read under the look-ahead rule.
  bool Has(int bits) {
    if (count_ >= bits + MinBuffered - 1) return true;
    Fill();
    return count_ >= bits + MinBuffered - 1;
  }
  // Like Has, but without fetching: for bits already looked at in a copy of the window.
  bool Holds(int bits) const { return count_ >= bits + MinBuffered - 1; }
  bool Live() const { return live_; }
  // Tops the window up when fewer than `bits` are buffered.
  void Reserve(int bits) {
    if (count_ < bits) Fill();
  }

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

// The highest index l > c with freq[l] < k, given freq[c + 1] < k and the weights from c + 1
// up to the sentinel in order: the node the update's linear scan stops at.
inline int LastBelow(const uint16_t* freq, int c, unsigned k) {
#if defined(__SSE2__)
  // freq[c + 2 .. c + 9] in one compare: the first of them not below k ends the run.
  if (c + 9 <= NodeCount) {
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(freq + c + 2));
    const __m128i shortfall = _mm_subs_epu16(_mm_set1_epi16(static_cast<int16_t>(k)), next);
    const auto notBelow = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi16(shortfall, _mm_setzero_si128())));
    if (notBelow != 0) return c + 1 + __builtin_ctz(notBelow) / 2;
  }
#endif
  int l = c + 1;
  while (k > freq[l + 1]) ++l;
  return l;
}

// Node c has just reached weight k, above its right neighbour: it moves to l, the last node of
// its old weight, and the subtrees hanging from c and l change places. Returns l.
inline int Exchange(HuffmanModel& model, int c, unsigned k) {
  uint16_t* freq = model.freq.data();
  uint16_t* parent = model.parent.data();
  uint16_t* child = model.child.data();
  const int l = LastBelow(freq, c, k);
  freq[c] = freq[l];
  freq[l] = static_cast<uint16_t>(k);
  const int i = child[c];
  const int j = child[l];
  // A leaf has no second child: its entry is simply written twice.
  parent[i] = static_cast<uint16_t>(l);
  parent[i + (i < NodeCount)] = static_cast<uint16_t>(l);
  parent[j] = static_cast<uint16_t>(c);
  parent[j + (j < NodeCount)] = static_cast<uint16_t>(c);
  child[l] = static_cast<uint16_t>(i);
  child[c] = static_cast<uint16_t>(j);
  return l;
}

// The climb of UpdateHuffmanTree from node c to the root.
inline void CountFrom(HuffmanModel& model, int c) {
  uint16_t* freq = model.freq.data();
  do {
    const unsigned k = ++freq[c];
    if (k > freq[c + 1]) c = Exchange(model, c, k);
    c = model.parent[c];
  } while (c != 0);
}

// Nodes passed below the root on the way to a leaf, node[1] to node[depth] (the leaf). Every
// step goes to a lower index, so no walk is longer than RootNode steps.
struct TreePath {
  std::array<uint16_t, RootNode + 1> node;
  int depth = 0;
};

// Walks from the root on a copy of the window; returns the leaf's child entry (NodeCount +
// symbol). The bits it used are not yet taken from the window.
inline int WalkAhead(const uint16_t* child, uint64_t bits, TreePath& path) {
  int depth = 0;
  int n = child[RootNode];
  while (n < NodeCount) {
    const int node = n + static_cast<int>(bits >> 63);
    path.node[++depth] = static_cast<uint16_t>(node);
    n = child[node];
    bits <<= 1;
  }
  path.depth = depth;
  return n;
}

// The same walk bit by bit, fetching as it goes; -1 when the input cannot complete it.
template <typename Source>
inline int WalkChecked(const uint16_t* child, BitWindow<Source>& window, TreePath& path) {
  int depth = 0;
  int n = child[RootNode];
  while (n < NodeCount) {
    if (!window.Has(1)) return -1;
    const int node = n + static_cast<int>(window.Peek(1));
    window.Skip(1);
    path.node[++depth] = static_cast<uint16_t>(node);
    n = child[node];
  }
  path.depth = depth;
  return n;
}

// Levels counted right after a walk, from the leaf up: over nine in ten exchanges happen there.
constexpr int LowLevels = 3;

// The climb from node x for at most `levels` nodes; returns the next node to count, or 0 once
// the root has been counted.
inline int CountLevels(HuffmanModel& model, int x, int levels) {
  uint16_t* freq = model.freq.data();
  for (; levels > 0 && x != 0; --levels) {
    const unsigned k = ++freq[x];
    if (k > freq[x + 1]) x = Exchange(model, x, k);
    x = model.parent[x];
  }
  return x;
}

// The first part of UpdateHuffmanTree for the symbol whose walk is `path`: the rebuild when it
// is due, and the lowest levels along the recorded path. Returns the node where the rest of
// the climb starts, or 0 when nothing is left.
inline int CountLow(HuffmanModel& model, const TreePath& path, int symbol) {
  uint16_t* freq = model.freq.data();
  if (freq[RootNode] == FreqLimit) {
    RebuildHuffmanTree(model);
    CountFrom(model, model.parent[NodeCount + symbol]);
    return 0;
  }
  const int stop = path.depth - LowLevels;
  int i = path.depth;
  for (; i > 0 && i > stop; --i) {
    const int c = path.node[i];
    const unsigned k = ++freq[c];
    if (k > freq[c + 1]) return CountLevels(model, model.parent[Exchange(model, c, k)], i - stop - 1);
  }
  return i > 0 ? path.node[i] : RootNode;
}

// The rest of the climb from node x, interleaved with the walk by `bits`: the walk reads only
// `child`, which the climb leaves alone unless it exchanges; then the climb is finished first
// and the walk done again. Returns the leaf's child entry, as WalkAhead.
inline int WalkWhileCounting(HuffmanModel& model, uint64_t bits, TreePath& path, int x) {
  uint16_t* freq = model.freq.data();
  const uint16_t* parent = model.parent.data();
  const uint16_t* child = model.child.data();
  const uint64_t start = bits;
  int depth = 0;
  int n = child[RootNode];
  for (;;) {
    if (n < NodeCount) {
      const int node = n + static_cast<int>(bits >> 63);
      path.node[++depth] = static_cast<uint16_t>(node);
      n = child[node];
      bits <<= 1;
    } else if (x == 0) {
      break;
    }
    if (x != 0) {
      const unsigned k = ++freq[x];
      if (k > freq[x + 1]) {
        CountFrom(model, parent[Exchange(model, x, k)]);
        return WalkAhead(child, start, path);
      }
      x = parent[x];
    }
  }
  path.depth = depth;
  return n;
}

// The next symbol, or -1 when the input cannot complete it. `pending` is the node where the
// previous symbol's climb goes on (0: none); on return it is this symbol's.
template <typename Source>
inline int NextSymbol(HuffmanModel& model, BitWindow<Source>& window, TreePath& path, int& pending) {
  // Enough for any walk seen in practice; a longer one, or one near the end of the input, is
  // redone bit by bit.
  window.Reserve(32);
  int leaf = WalkWhileCounting(model, window.Bits(), path, pending);
  pending = 0;
  if (window.Holds(path.depth)) {
    window.Skip(path.depth);
  } else {
    if (!window.Live()) return -1;
    leaf = WalkChecked(model.child.data(), window, path);
    if (leaf < 0) return -1;
  }
  const int symbol = leaf - NodeCount;
  pending = CountLow(model, path, symbol);
  return symbol;
}

// The next match distance code, or -1 when the input cannot complete it.
template <typename Source>
inline int NextDistance(BitWindow<Source>& window) {
  if (!window.Has(8)) return -1;
  const unsigned v = window.Peek(8);
  const int bits = 6 + DistanceCodeBits[v];
  if (!window.Has(bits)) return -1;
  const unsigned code = window.Peek(bits);
  window.Skip(bits);
  return DistanceHigh[v] * 64 + static_cast<int>(code & 63);
}

struct DecoderState {
  HuffmanModel model;
  TreePath path;
  std::array<uint8_t, RingSize> ring{};
};

}  // namespace detail

// The fast decoding loop over any source and sink callable as ByteSource and ByteSink are.
template <typename Source, typename Sink>
int32_t LzhufDecodeWith(Source source, Sink sink) {
  using namespace detail;
  auto state = std::make_unique<DecoderState>();
  InitHuffmanTree(state->model);
  uint8_t* ring = state->ring.data();
  for (int p = 0; p < RingStart; ++p) ring[p] = ' ';
  BitWindow<Source> window(source);
  int r = RingStart;
  int32_t count = 0;
  uint16_t taken = 0;
  int pending = 0;
  for (;;) {
    const int s = NextSymbol(state->model, window, state->path, pending);
    if (s < 0) break;
    if (s < MatchSymbolBase) {
      const auto byte = static_cast<uint8_t>(s);
      sink(&byte, 1, taken);
      ring[r] = byte;
      r = (r + 1) & RingMask;
      ++count;
      continue;
    }
    const int d = NextDistance(window);
    if (d < 0) break;
    const int length = s - MatchSymbolBase + MinMatch;
    int from = r - d - 1;
    for (int k = 0; k < length; ++k, ++from) {
      const uint8_t byte = ring[from & RingMask];
      sink(&byte, 1, taken);
      ring[r] = byte;
      r = (r + 1) & RingMask;
    }
    count += length;
  }
  return count;
}

}  // namespace td
