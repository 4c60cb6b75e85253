// The adaptive Huffman model: starting tree, counting a symbol, periodic rebuild, symbol walk.
#include <algorithm>

#include "tdlzss10.h"

namespace td {

void InitHuffmanTree(HuffmanModel& model) {
  // Leaves 0..313 of weight 1, joined pairwise in index order.
  for (int s = 0; s < SymbolCount; ++s) {
    model.freq[s] = 1;
    model.child[s] = static_cast<uint16_t>(NodeCount + s);
    model.parent[NodeCount + s] = static_cast<uint16_t>(s);
  }
  int i = 0;
  for (int n = SymbolCount; n < NodeCount; ++n, i += 2) {
    model.freq[n] = static_cast<uint16_t>(model.freq[i] + model.freq[i + 1]);
    model.child[n] = static_cast<uint16_t>(i);
    model.parent[i] = static_cast<uint16_t>(n);
    model.parent[i + 1] = static_cast<uint16_t>(n);
  }
  model.freq[NodeCount] = FreqSentinel;
  model.parent[RootNode] = 0;
}

void RebuildHuffmanTree(HuffmanModel& model) {
  auto& freq = model.freq;
  auto& child = model.child;
  // Gather the leaves at the bottom, halving their weights and rounding up.
  int j = 0;
  for (int n = 0; n < NodeCount; ++n) {
    if (child[n] >= NodeCount) {
      freq[j] = static_cast<uint16_t>((freq[n] + 1) / 2);
      child[j] = child[n];
      ++j;
    }
  }
  // Rebuild the internal nodes, each placed behind all nodes of equal or lower weight.
  int i = 0;
  for (int n = SymbolCount; n < NodeCount; ++n, i += 2) {
    const auto f = static_cast<uint16_t>(freq[i] + freq[i + 1]);
    freq[n] = f;
    int k = n - 1;
    while (f < freq[k]) --k;
    ++k;
    std::copy_backward(freq.begin() + k, freq.begin() + n, freq.begin() + n + 1);
    std::copy_backward(child.begin() + k, child.begin() + n, child.begin() + n + 1);
    freq[k] = f;
    child[k] = static_cast<uint16_t>(i);
  }
  // Relink the parents from the children.
  for (int n = 0; n < NodeCount; ++n) {
    const int c = child[n];
    model.parent[c] = static_cast<uint16_t>(n);
    if (c < NodeCount) model.parent[c + 1] = static_cast<uint16_t>(n);
  }
}

void UpdateHuffmanTree(HuffmanModel& model, int symbol) {
  auto& freq = model.freq;
  auto& parent = model.parent;
  auto& child = model.child;
  if (freq[RootNode] == FreqLimit) RebuildHuffmanTree(model);
  int c = parent[NodeCount + symbol];
  do {
    const auto k = static_cast<uint16_t>(++freq[c]);
    if (k > freq[c + 1]) {
      // Move the node behind the last node of its old weight, swapping their subtrees.
      int l = c + 1;
      while (k > freq[l + 1]) ++l;
      freq[c] = freq[l];
      freq[l] = k;
      const int i = child[c];
      parent[i] = static_cast<uint16_t>(l);
      if (i < NodeCount) parent[i + 1] = static_cast<uint16_t>(l);
      const int j = child[l];
      child[l] = static_cast<uint16_t>(i);
      parent[j] = static_cast<uint16_t>(c);
      if (j < NodeCount) parent[j + 1] = static_cast<uint16_t>(c);
      child[c] = static_cast<uint16_t>(j);
      c = l;
    }
    c = parent[c];
  } while (c != 0);
}

int16_t DecodeSymbol(HuffmanModel& model, BitReader& reader, ByteSource source) {
  int n = model.child[RootNode];
  while (n < NodeCount) {
    const int16_t bit = ReadBit(reader, source);
    if (bit < 0) return -1;
    n = model.child[n + bit];
  }
  const int symbol = n - NodeCount;
  UpdateHuffmanTree(model, symbol);
  return static_cast<int16_t>(symbol);
}

}  // namespace td
