// The adaptive model's update, written once for every user of the tree: the reference update
// (UpdateHuffmanTree), the fast decoding loop and the encoder. A user that keeps something in
// step with the tree (the decoder's walk tables) passes an upkeep that hears of every exchange
// and rebuild; NoUpkeep keeps nothing, and its calls compile to nothing.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tdlzss10.h"

namespace td::detail {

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

// An entry of the path that CountAlong climbs, below the leaf: its weight and its neighbour's stay
// 0, so it always looks due for an exchange, which ends the climb. It is scratch, no node.
constexpr size_t ClimbStop = NodeCount + 4;
static_assert(ClimbStop + 10 == NodeCount + FreqPadding);

// The highest l > c with freq[l] < k, given freq[c + 1] < k, the weights in order from there
// up to the sentinel, and 0 < k < 0x8000 (a non-root node's new weight): the last node of the
// old weight of c. Four weights at a time, the sentinel's copies ending the last four: in
// (w | 0x8000) - k a lane's top bit is set exactly when its weight's low 15 bits are not below
// k, no lane borrowing from the next; a weight with its own top bit set is not below k either.
inline unsigned LastBelowByFour(const uint16_t* freq, unsigned c, unsigned k) {
  constexpr uint64_t TopBits = 0x8000'8000'8000'8000;
  const uint64_t pairOfK = k | k << 16;
  const uint64_t lanesOfK = pairOfK | pairOfK << 32;
  for (unsigned l = c + 1;; l += 4) {
    const uint16_t* next = freq + l + 1;
    const uint64_t w = uint64_t{next[0]} | uint64_t{next[1]} << 16 | uint64_t{next[2]} << 32 | uint64_t{next[3]} << 48;
    const uint64_t notBelow = (((w | TopBits) - lanesOfK) | w) & TopBits;
    if (notBelow != 0) return l + static_cast<unsigned>(std::countr_zero(notBelow)) / 16;
  }
}

#if defined(__SSE2__)
// The same, eight weights at a time: k - w saturates to 0 exactly where w is not below k. A load
// that reaches the sentinel reads at most seven entries past it, all inside freq.
inline unsigned LastBelowByEight(const uint16_t* freq, unsigned c, unsigned k) {
  const __m128i lanesOfK = _mm_set1_epi16(static_cast<int16_t>(k));
  for (unsigned l = c + 1;; l += 8) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(freq + l + 1));
    const __m128i notBelow = _mm_cmpeq_epi16(_mm_subs_epu16(lanesOfK, w), _mm_setzero_si128());
    const auto lanes = static_cast<unsigned>(_mm_movemask_epi8(notBelow));  // two bits a lane
    if (lanes != 0) return l + static_cast<unsigned>(std::countr_zero(lanes)) / 2;
  }
}
#endif

inline unsigned LastBelow(const uint16_t* freq, unsigned c, unsigned k) {
#if defined(__SSE2__)
  return LastBelowByEight(freq, c, k);
#else
  return LastBelowByFour(freq, c, k);
#endif
}

// Node c has just reached weight k, above its right neighbour: it moves to l, the last node of
// its old weight, and the subtrees hanging from c and l change places. Node c still holds the
// old weight, which is l's, so of the two weights only l's changes.
inline void SwapNodes(HuffmanModel& tree, unsigned c, unsigned l, unsigned k) {
  uint16_t* freq = tree.freq.data();
  uint16_t* parent = tree.parent.data();
  uint16_t* child = tree.child.data();
  freq[l] = static_cast<uint16_t>(k);
  const unsigned i = child[c];
  const unsigned j = child[l];
  // Both slots of each child entry, a leaf's as well.
  parent[i] = static_cast<uint16_t>(l);
  parent[i + 1] = static_cast<uint16_t>(l);
  parent[j] = static_cast<uint16_t>(c);
  parent[j + 1] = static_cast<uint16_t>(c);
  child[l] = static_cast<uint16_t>(i);
  child[c] = static_cast<uint16_t>(j);
}

// Counts one occurrence at node c and returns its new weight k, or returns 0 when c is to be
// exchanged first (k would pass the weight of its right neighbour; that is, the two weights are
// equal, for the weights are in order): then its weight is left as it was for the exchange.
inline unsigned CountNode(uint16_t* weight) {
  const unsigned own = weight[0];
  if (own == weight[1]) return 0;
  *weight = static_cast<uint16_t>(own + 1);
  return own + 1;
}

// The upkeep of a user that keeps nothing in step with the tree. An upkeep says which exchanges
// it must hear of (Watches), makes those itself (SwapWatched, around SwapNodes), and hears of
// every rebuild (Rebuilt). It may also know, for some nodes, the KnownLevels nodes from the
// root's child down to the node (PathTo, as WeightOffset; null for the others), and for the
// nodes above those their level (LevelOf; 0 for a node it does not know) and the nodes down to
// them (PathAt, the same).
struct NoUpkeep {
  static constexpr size_t KnownLevels = 0;
  static constexpr const uint16_t* PathTo(size_t) { return nullptr; }
  static constexpr size_t LevelOf(size_t) { return 0; }
  static constexpr const uint16_t* PathAt(size_t, size_t) { return nullptr; }
  static constexpr bool Watches(unsigned, unsigned) { return false; }
  static void SwapWatched(HuffmanModel&, unsigned, unsigned, unsigned) {}
  static void Rebuilt(const HuffmanModel&) {}
};

// The exchange of node c, which has just reached weight k above its right neighbour; returns
// where c moved. Inline in the climbs: the search and the swap are a few instructions, and an
// upkeep keeps its own work on a watched exchange out of line.
template <typename Upkeep>
inline unsigned Exchange(HuffmanModel& tree, Upkeep& upkeep, unsigned c, unsigned k) {
  const unsigned l = LastBelow(tree.freq.data(), c, k);
  if (upkeep.Watches(c, l)) {
    upkeep.SwapWatched(tree, c, l, k);
  } else {
    SwapNodes(tree, c, l, k);
  }
  return l;
}

// A node as the paths of CountNodes hold it: the byte offset of its weight in `freq`, which
// the climb adds to the array's address as it is, without scaling it first.
constexpr uint16_t WeightOffset(size_t node) { return static_cast<uint16_t>(node * sizeof(uint16_t)); }
constexpr size_t NodeAtOffset(size_t offset) { return offset / sizeof(uint16_t); }
inline uint16_t* WeightAt(uint16_t* freq, size_t offset) {
  return reinterpret_cast<uint16_t*>(reinterpret_cast<unsigned char*>(freq) + offset);
}

// Counts path[n - 1] up to path[0] (as WeightOffset), each the parent of the one before, until
// one is to be exchanged: then exchanges it and returns its new parent, where the climb goes on
// (never 0: a parent has a higher index than its children). Returns 0 when it counted all n.
template <typename Upkeep>
inline size_t CountNodes(HuffmanModel& tree, Upkeep& upkeep, const uint16_t* path, size_t n) {
  uint16_t* const freq = tree.freq.data();
  for (const uint16_t* node = path + n; node != path;) {
    uint16_t* const weight = WeightAt(freq, *--node);
    const unsigned w = weight[0];
    if (w >= weight[1]) return tree.parent[Exchange(tree, upkeep, static_cast<unsigned>(weight - freq), w + 1)];
    *weight = static_cast<uint16_t>(w + 1);
  }
  return 0;
}

// The same for the KnownLevels nodes of a path that the upkeep knows (PathTo), then the root: a
// count of fixed length, without a loop's exit to foresee; 0 when it counted them all.
template <typename Upkeep>
inline size_t CountKnown(HuffmanModel& tree, Upkeep& upkeep, const uint16_t* path) {
  if (const size_t next = CountNodes(tree, upkeep, path, Upkeep::KnownLevels)) return next;
  ++tree.freq[RootNode];  // the root is never exchanged: its right neighbour is the sentinel
  return 0;
}

// The climb of the update from node c to the root, along the parents: each node's weight grows
// by one, and a node that passes its right neighbour is exchanged first. From a node whose path
// the upkeep knows, the climb reads the nodes above it from there: loads that do not wait for
// one another, as the parents' do. Always inline: the decoder's loop would otherwise call it
// after every exchange, saving and passing its registers.
template <typename Upkeep>
[[gnu::always_inline]] inline void CountFrom(HuffmanModel& tree, Upkeep& upkeep, size_t c) {
  uint16_t* const freq = tree.freq.data();
  do {
    if (const uint16_t* path = upkeep.PathTo(c)) {
      c = CountKnown(tree, upkeep, path);
      continue;
    }
    if (const size_t levels = upkeep.LevelOf(c)) {  // a count whose length is known at once
      c = CountNodes(tree, upkeep, upkeep.PathAt(c, levels), levels);
      if (c == 0) ++freq[RootNode];
      continue;
    }
    if (CountNode(freq + c) == 0) c = Exchange(tree, upkeep, static_cast<unsigned>(c), freq[c] + 1u);
    c = tree.parent[c];
  } while (c != 0);
}

// Rebuilds the tree when its root has reached FreqLimit, before a count.
template <typename Upkeep>
inline bool RebuildWhenFull(HuffmanModel& tree, Upkeep& upkeep) {
  if (tree.freq[RootNode] != FreqLimit) return false;
  RebuildHuffmanTree(tree);
  upkeep.Rebuilt(tree);
  return true;
}

// The update for `symbol`: counts its leaf and every node above it.
template <typename Upkeep>
inline void CountSymbol(HuffmanModel& tree, Upkeep& upkeep, int symbol) {
  RebuildWhenFull(tree, upkeep);
  CountFrom(tree, upkeep, tree.parent[LeafEntry(symbol)]);
}

// The same update for a symbol whose nodes below the root are known, from the root down to its
// leaf, after a ClimbStop entry (`path`, ClimbStop first): until the first exchange the parents
// are the path's nodes, so the climb reads them from there; after it, it follows the parents. The
// stop needs no test of the path's end in the loop. A rebuild makes the path useless.
template <typename Upkeep>
inline void CountAlong(HuffmanModel& tree, Upkeep& upkeep, int symbol, std::span<const uint16_t> path) {
  if (RebuildWhenFull(tree, upkeep)) {
    CountFrom(tree, upkeep, tree.parent[LeafEntry(symbol)]);
    return;
  }
  uint16_t* const freq = tree.freq.data();
  for (const uint16_t* node = path.data() + path.size();;) {
    uint16_t* const weight = freq + *--node;
    const unsigned w = weight[0];
    if (w >= weight[1]) {  // the new weight would pass the neighbour's
      const auto c = static_cast<unsigned>(weight - freq);
      if (c == ClimbStop) break;
      CountFrom(tree, upkeep, tree.parent[Exchange(tree, upkeep, c, w + 1)]);
      return;
    }
    *weight = static_cast<uint16_t>(w + 1);
  }
  ++freq[RootNode];  // the root is never exchanged: its right neighbour is the sentinel
}

}  // namespace td::detail
