// The adaptive Huffman model: starting tree, counting a symbol, periodic rebuild, symbol walk.
#include <algorithm>

#include "tdlzss10.h"
#include "tdlzss10Model.h"

namespace td {

void InitHuffmanTree(HuffmanModel& model) {
  // Leaves 0..313 of weight 1, joined pairwise in index order.
  for (size_t s = 0; s < SymbolCount; ++s) {
    model.freq[s] = 1;
    model.child[s] = static_cast<uint16_t>(LeafEntry(static_cast<int>(s)));
    model.parent[LeafEntry(static_cast<int>(s))] = static_cast<uint16_t>(s);
    model.parent[LeafEntry(static_cast<int>(s)) + 1] = static_cast<uint16_t>(s);
  }
  size_t i = 0;
  for (size_t n = SymbolCount; n < NodeCount; ++n, i += 2) {
    model.freq[n] = static_cast<uint16_t>(model.freq[i] + model.freq[i + 1]);
    model.child[n] = static_cast<uint16_t>(i);
    model.parent[i] = static_cast<uint16_t>(n);
    model.parent[i + 1] = static_cast<uint16_t>(n);
  }
  std::fill_n(model.freq.begin() + NodeCount, 4, FreqSentinel);
  std::fill_n(model.freq.begin() + NodeCount + 4, FreqPadding - 4, 0);
  model.parent[RootNode] = 0;
}

void RebuildHuffmanTree(HuffmanModel& model) {
  auto& freq = model.freq;
  auto& child = model.child;
  // Gather the leaves at the bottom, halving their weights and rounding up.
  size_t j = 0;
  for (size_t n = 0; n < NodeCount; ++n) {
    if (child[n] >= NodeCount) {
      freq[j] = static_cast<uint16_t>((freq[n] + 1) / 2);
      child[j] = child[n];
      ++j;
    }
  }
  // Rebuild the internal nodes: the t-th joins nodes 2t and 2t + 1 and is placed behind all
  // nodes of equal or lower weight. The leaves are in order and so are the internal nodes (each
  // joins a pair no lighter than the one before), so the nodes are the two runs merged, a leaf
  // first among equals. The t-th internal node comes behind node 2t + 1, so its pair is in place
  // before it is needed.
  std::array<uint16_t, SymbolCount> leafFreq;
  std::array<uint16_t, SymbolCount> leafChild;
  std::copy_n(freq.begin(), SymbolCount, leafFreq.begin());
  std::copy_n(child.begin(), SymbolCount, leafChild.begin());
  size_t leaf = 0;
  size_t pair = 0;  // 2t for the next internal node t
  for (size_t n = 0; n < NodeCount; ++n) {
    const bool pairPlaced = pair + 1 < n;
    const unsigned joined = pairPlaced ? freq[pair] + freq[pair + 1] : 0;
    if (leaf < SymbolCount && (!pairPlaced || leafFreq[leaf] <= joined)) {
      freq[n] = leafFreq[leaf];
      child[n] = leafChild[leaf];
      ++leaf;
    } else {
      freq[n] = static_cast<uint16_t>(joined);
      child[n] = static_cast<uint16_t>(pair);
      pair += 2;
    }
  }
  // Relink the parents from the children.
  for (size_t n = 0; n < NodeCount; ++n) {
    const size_t c = child[n];
    model.parent[c] = static_cast<uint16_t>(n);
    model.parent[c + 1] = static_cast<uint16_t>(n);
  }
}

void UpdateHuffmanTree(HuffmanModel& model, int symbol) {
  detail::NoUpkeep upkeep;
  detail::CountSymbol(model, upkeep, symbol);
}

int16_t DecodeSymbol(HuffmanModel& model, BitReader& reader) {
  size_t n = model.child[RootNode];
  while (n < NodeCount) {
    const int16_t bit = ReadBit(reader);
    if (bit < 0) return -1;
    n = model.child[n + static_cast<size_t>(bit)];
  }
  const int symbol = SymbolOfLeaf(n);
  UpdateHuffmanTree(model, symbol);
  return static_cast<int16_t>(symbol);
}

}  // namespace td
