// The fast decoding loop's walk of the tree: a table over the top levels, kept in step with the
// tree as the model's upkeep, and the path of the latest walk, which the update climbs.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "tdlzss10.h"
#include "tdlzss10Model.h"

namespace td::detail {

// Levels of the tree that one table lookup walks at once.
constexpr int TopLevels = 6;

// The weights that a table entry of a leaf above the last level names past the leaf, one for
// each of the table's levels 2 to TopLevels, so that every path counts TopLevels nodes: each
// starts one above the one before it and stays above (a deeper level's is counted whenever a
// shallower one's is), and the last lies below a permanent 0xFFFF, so none ever looks due for
// an exchange. Set anew at each rebuild, after which fewer than FreqLimit counts come.
constexpr size_t ShortPathScratch = NodeCount + 8;
static_assert(ShortPathScratch + TopLevels == NodeCount + FreqPadding);
inline void ResetShortPathScratch(HuffmanModel& tree) {
  for (size_t d = 0; d + 1 < TopLevels; ++d) tree.freq[ShortPathScratch + d] = static_cast<uint16_t>(d);
  tree.freq[ShortPathScratch + TopLevels - 1] = 0xFFFF;
}

// Where the first TopLevels bits lead from the root: the nodes passed (as TreePath::node, each
// as WeightOffset) and the child entry of the last of them, from which the walk goes on (a
// leaf's entry when the walk reached a leaf within fewer levels; then the levels past it name
// ShortPathScratch).
struct TopEntry {
  std::array<uint16_t, TopLevels> node;
  uint16_t next = 0;
  uint8_t depth = 0;
};

// The part of an entry that the walk goes on from, also kept apart in four bytes: read by the
// table bits with no more arithmetic than a scaled index, it starts the walk sooner.
struct TopStart {
  uint16_t next = 0;
  uint8_t depth = 0;
};
static_assert(sizeof(TopStart) == 4);

// The table of the top levels, and for each node that the table passes (its child entry read)
// the level it sits at (1 to TopLevels; 0: not passed) and the bits that lead to it. An
// exchange changes the child entries of just the two nodes it swaps, so only the table's
// entries below those nodes are filled anew; a rebuild fills the whole table anew. It is the
// model's upkeep (see NoUpkeep): it hears of the exchanges of the nodes it passes.
class TopTable {
 public:
  // The whole table, from the tree as it stands.
  void Rebuilt(const HuffmanModel& tree) {
    level_.fill(0);
    TopEntry entry;
    Fill(tree, tree.child[RootNode], 0, 0, entry);
  }
  bool Watches(unsigned c, unsigned l) const { return (level_[c] | level_[l]) != 0; }
  // For a node at the table's last level, the nodes from the root's child down to it.
  static constexpr size_t KnownLevels = TopLevels;
  const uint16_t* PathTo(size_t n) const { return level_[n] == TopLevels ? entry_[prefix_[n]].node.data() : nullptr; }
  // For any node that the table passes, its level and the nodes from the root's child down to it.
  size_t LevelOf(size_t n) const { return level_[n]; }
  const uint16_t* PathAt(size_t n, size_t level) const {
    return entry_[size_t{prefix_[n]} << (TopLevels - level)].node.data();
  }
  // Kept out of line, so that the usual exchange needs no registers saved. Most of these
  // exchanges swap two nodes of the table's last level: their entries' next child entries swap.
  [[gnu::noinline]] void SwapWatched(HuffmanModel& tree, unsigned c, unsigned l, unsigned k) {
    if ((level_[c] & level_[l]) == TopLevels) {  // a & b <= min(a, b): both at TopLevels
      SwapNodes(tree, c, l, k);
      std::swap(entry_[prefix_[c]].next, entry_[prefix_[l]].next);
      std::swap(start_[prefix_[c]].next, start_[prefix_[l]].next);
      return;
    }
    SwapRefilled(tree, c, l, k);
  }
  const TopEntry& operator[](size_t index) const { return entry_[index]; }
  TopStart Start(size_t index) const { return start_[index]; }

 private:
  // Any other exchange of a node that the table passes: two nodes of one level trade the lower
  // parts of their entries; otherwise the entries below either node are filled anew.
  [[gnu::noinline]] void SwapRefilled(HuffmanModel& tree, unsigned c, unsigned l, unsigned k) {
    if (level_[c] == level_[l]) {
      SwapNodes(tree, c, l, k);
      return SwapBelow(level_[c], prefix_[c], prefix_[l]);
    }
    if (level_[c]) ForgetBelow(c);
    if (level_[l]) ForgetBelow(l);
    SwapNodes(tree, c, l, k);
    if (level_[c]) RefillBelow(tree, c);
    if (level_[l]) RefillBelow(tree, l);
  }

  // Fills the entries of every code that starts with the `depth` bits `prefix`, which lead to
  // the child entry `n`; `entry` holds the nodes passed so far.
  void Fill(const HuffmanModel& tree, unsigned n, int depth, unsigned prefix, TopEntry& entry) {
    if (n >= NodeCount || depth == TopLevels) {
      for (int d = depth; d < TopLevels; ++d)
        entry.node[static_cast<size_t>(d)] = WeightOffset(ShortPathScratch + static_cast<size_t>(d) - 1);
      entry.next = static_cast<uint16_t>(n);
      entry.depth = static_cast<uint8_t>(depth);
      const unsigned span = 1u << (TopLevels - depth);
      std::fill_n(entry_.begin() + prefix * span, span, entry);
      std::fill_n(start_.begin() + prefix * span, span, TopStart{entry.next, entry.depth});
      return;
    }
    for (unsigned bit = 0; bit < 2; ++bit) {
      const unsigned node = n + bit;
      entry.node[static_cast<size_t>(depth)] = WeightOffset(node);
      level_[node] = static_cast<uint8_t>(depth + 1);
      prefix_[node] = static_cast<uint8_t>(prefix * 2 + bit);
      Fill(tree, tree.child[node], depth + 1, prefix * 2 + bit, entry);
    }
  }

  // The entries below the node that the table passes at `level` by the bits `prefix`.
  std::span<TopEntry> EntriesBelow(unsigned level, unsigned prefix) {
    const unsigned span = 1u << (TopLevels - level);
    return std::span(entry_).subspan(prefix * span, span);
  }

  // Before an exchange of node x: the nodes below it no longer count as passed by the table.
  void ForgetBelow(unsigned x) {
    const unsigned level = level_[x];
    for (const TopEntry& entry : EntriesBelow(level, prefix_[x])) {
      for (unsigned d = level; d < entry.depth; ++d) level_[NodeAtOffset(entry.node[d])] = 0;
    }
  }

  // After an exchange of two nodes that the table passes at the same level, by the bits a and b:
  // their subtrees change places, and so do the entries' nodes below that level. The moved
  // nodes keep their levels and take the bits of their new entries.
  void SwapBelow(unsigned level, unsigned a, unsigned b) {
    const unsigned span = 1u << (TopLevels - level);
    TopEntry* const belowA = entry_.data() + a * span;
    TopEntry* const belowB = entry_.data() + b * span;
    for (unsigned e = 0; e < span; ++e) {
      TopEntry& x = belowA[e];
      TopEntry& y = belowB[e];
      for (unsigned d = level; d < TopLevels; ++d) std::swap(x.node[d], y.node[d]);
      std::swap(x.next, y.next);
      std::swap(x.depth, y.depth);
      std::swap(start_[a * span + e], start_[b * span + e]);
      for (unsigned d = level; d < x.depth; ++d)
        prefix_[NodeAtOffset(x.node[d])] = static_cast<uint8_t>((a * span + e) >> (TopLevels - 1 - d));
      for (unsigned d = level; d < y.depth; ++d)
        prefix_[NodeAtOffset(y.node[d])] = static_cast<uint8_t>((b * span + e) >> (TopLevels - 1 - d));
    }
  }

  // After an exchange of node x: the entries below it, from its new child entry.
  void RefillBelow(const HuffmanModel& tree, unsigned x) {
    const unsigned level = level_[x];
    const unsigned prefix = prefix_[x];
    TopEntry entry = EntriesBelow(level, prefix)[0];
    Fill(tree, tree.child[x], static_cast<int>(level), prefix, entry);
  }

  std::array<TopEntry, 1 << TopLevels> entry_;
  std::array<TopStart, 1 << TopLevels> start_;
  std::array<uint8_t, NodeCount> level_{};
  std::array<uint8_t, NodeCount> prefix_{};
};

// Nodes passed below the root on the way to a leaf, node[0] to node[depth - 1] (the leaf), each
// as WeightOffset. Every step goes to a lower index, so no walk, whatever the tree, is longer
// than RootNode steps; the table writes TopLevels entries whatever the depth (past a shorter
// path's leaf, scratch ones).
struct TreePath {
  std::array<uint16_t, RootNode + TopLevels> node;
  int depth = 0;
  int top = 0;  // nodes of it that the table gave
};

// The decoder's model: the tree, its top table and the path of the latest walk.
struct FastModel {
  HuffmanModel tree;
  TopTable top;
  TreePath path;

  void Init() {
    InitHuffmanTree(tree);
    ResetShortPathScratch(tree);
    top.Rebuilt(tree);
  }
};

// Walks from the root by `bits`, first bit first, into model.path; returns the symbol and leaves
// `bits` shifted past the bits it used. The table is read by the top bits of `lead`, which are
// those of `bits` (the same value, or one that is ready sooner).
inline int Walk(FastModel& model, uint64_t& bits, uint64_t lead) {
  const auto index = static_cast<size_t>(lead >> (64 - TopLevels));
  const TopStart top = model.top.Start(index);
  TreePath& path = model.path;
  std::memcpy(path.node.data(), model.top[index].node.data(), sizeof(TopEntry::node));  // inline: no overlap
  uint16_t* const first = path.node.data();
  uint16_t* next = first + top.depth;
  unsigned n = top.next;
  bits <<= top.depth;
  const uint16_t* child = model.tree.child.data();
  while (n < NodeCount) {
    // The bit shifted out is the carry of the doubling: one add and one add-with-carry.
    const unsigned node = n + static_cast<unsigned>(__builtin_add_overflow(bits, bits, &bits));
    *next++ = WeightOffset(node);
    n = child[node];
  }
  path.depth = static_cast<int>(next - first);
  path.top = top.depth;
  return SymbolOfLeaf(n);
}

// The update for the symbol whose walk is model.path: its nodes below the table's levels, then
// those levels as a count of fixed length (CountKnown), a shorter path's scratch ones included.
[[gnu::always_inline]] inline void Count(FastModel& model, int symbol) {
  HuffmanModel& tree = model.tree;
  const TreePath& path = model.path;
  if (RebuildWhenFull(tree, model.top)) {
    ResetShortPathScratch(tree);
    return CountFrom(tree, model.top, tree.parent[LeafEntry(symbol)]);
  }
  const uint16_t* const nodes = path.node.data();
  const auto below = static_cast<size_t>(path.depth - path.top);
  if (const size_t next = CountNodes(tree, model.top, nodes + TopLevels, below))
    return CountFrom(tree, model.top, next);
  if (const size_t next = CountKnown(tree, model.top, nodes)) CountFrom(tree, model.top, next);
}

}  // namespace td::detail
