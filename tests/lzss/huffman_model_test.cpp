// The adaptive Huffman model: starting codes, updates with their exchanges, rebuilds, and the
// tree's invariants under long random use.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <utility>

#include "DecodeHarness.h"
#include "LzhufEncoder.h"
#include "tdlzss10.h"
#include "tdlzss10Model.h"

namespace td::test {
namespace {

std::unique_ptr<HuffmanModel> StartingModel() {
  auto model = std::make_unique<HuffmanModel>();
  InitHuffmanTree(*model);
  return model;
}

uint16_t LeafWeight(const HuffmanModel& m, int symbol) { return m.freq[m.parent[LeafEntry(symbol)]]; }

// Checks every invariant the decoder relies on between two operations.
::testing::AssertionResult IsConsistent(const HuffmanModel& m) {
  if (m.freq[NodeCount] != FreqSentinel) return ::testing::AssertionFailure() << "sentinel";
  if (m.freq[RootNode] > FreqLimit) return ::testing::AssertionFailure() << "root weight";
  if (m.parent[RootNode] != 0) return ::testing::AssertionFailure() << "root parent";
  uint32_t leafSum = 0;
  int leaves = 0;
  for (size_t n = 0; n < NodeCount; ++n) {
    if (m.freq[n] > m.freq[n + 1] || (n == RootNode && m.freq[n] == m.freq[n + 1]))
      return ::testing::AssertionFailure() << "weights out of order at " << n;
    const size_t c = m.child[n];
    if (c >= NodeCount) {
      ++leaves;
      leafSum += m.freq[n];
      if (m.freq[n] == 0) return ::testing::AssertionFailure() << "leaf of weight 0 at " << n;
      if (c != LeafEntry(SymbolOfLeaf(c))) return ::testing::AssertionFailure() << "leaf entry at " << n;
      if (m.parent[c] != n || m.parent[c + 1] != n) return ::testing::AssertionFailure() << "symbol's leaf at " << n;
      continue;
    }
    if (c + 1 >= n) return ::testing::AssertionFailure() << "children not below " << n;
    if (m.freq[n] != m.freq[c] + m.freq[c + 1]) return ::testing::AssertionFailure() << "sum at " << n;
    if (m.parent[c] != n || m.parent[c + 1] != n)
      return ::testing::AssertionFailure() << "parents of the children of " << n;
  }
  if (leaves != SymbolCount) return ::testing::AssertionFailure() << leaves << " leaves";
  if (leafSum != m.freq[RootNode]) return ::testing::AssertionFailure() << "root is not the leaf sum";
  return ::testing::AssertionSuccess();
}

TEST(HuffmanModel, StartingCodes) {
  auto model = StartingModel();
  ASSERT_TRUE(IsConsistent(*model));
  EXPECT_EQ(model->freq[RootNode], 314);
  struct Row {
    int symbol;
    const char* code;
  };
  for (const auto& row : {Row{0, "110001100"}, Row{0x41, "111001101"}, Row{313, "11000101"}}) {
    EXPECT_EQ(SymbolCodeBits(*model, row.symbol), row.code) << row.symbol;
    // The decoder reads the same code back, with two more bytes for its look-ahead.
    auto input = BitsToBytes(row.code);
    input.insert(input.end(), 2, 0);
    BitReader reader{input};
    auto fresh = StartingModel();
    EXPECT_EQ(DecodeSymbol(*fresh, reader), row.symbol);
  }
  for (int s = 0; s < SymbolCount; ++s) EXPECT_EQ(SymbolCodeBits(*model, s).size(), s < 116 ? 9u : 8u) << s;
}

TEST(HuffmanModel, IncompleteCodeLeavesTheModelAlone) {
  auto model = StartingModel();
  const auto before = *model;
  const auto input = BitsToBytes("111001101");  // the whole code of 0x41, but no byte after it
  BitReader reader{input};
  EXPECT_EQ(DecodeSymbol(*model, reader), -1);
  EXPECT_EQ(model->freq, before.freq);
  EXPECT_EQ(model->child, before.child);
  EXPECT_EQ(model->parent, before.parent);
}

TEST(HuffmanModel, FirstUpdateExchangesWithTheLastNodeOfWeightOne) {
  auto model = StartingModel();
  UpdateHuffmanTree(*model, 5);
  EXPECT_EQ(model->parent[LeafEntry(5)], 313);
  EXPECT_EQ(model->parent[LeafEntry(313)], 5);
  EXPECT_EQ(model->freq[313], 2);
  EXPECT_EQ(model->freq[RootNode], 315);
  EXPECT_TRUE(IsConsistent(*model));

  // Symbol 313 already sits on node 313: nothing moves.
  auto other = StartingModel();
  const auto start = *other;
  UpdateHuffmanTree(*other, 313);
  EXPECT_EQ(other->child, start.child);
  EXPECT_EQ(other->parent, start.parent);
  EXPECT_EQ(LeafWeight(*other, 313), 2);
}

TEST(HuffmanModel, RebuildHalvesLeafWeightsRoundingUp) {
  auto model = StartingModel();
  for (int s = 1; s <= 3; ++s) {
    for (int k = 0; k < s; ++k) UpdateHuffmanTree(*model, s);
  }
  ASSERT_EQ(LeafWeight(*model, 3), 4);
  RebuildHuffmanTree(*model);
  EXPECT_TRUE(IsConsistent(*model));
  EXPECT_EQ(LeafWeight(*model, 0), 1);
  EXPECT_EQ(LeafWeight(*model, 1), 1);
  EXPECT_EQ(LeafWeight(*model, 2), 2);
  EXPECT_EQ(LeafWeight(*model, 3), 2);
}

TEST(HuffmanModel, RebuildPlacesANodeAfterItsEqualsSoTheStartingTreeComesBack) {
  // All leaves stay at weight 1, and each new node of weight 2, 4, ... goes behind the nodes of
  // the same weight: exactly the pairing of the starting tree.
  auto model = StartingModel();
  const auto start = *model;
  RebuildHuffmanTree(*model);
  EXPECT_EQ(model->freq, start.freq);
  EXPECT_EQ(model->child, start.child);
  EXPECT_EQ(model->parent, start.parent);
}

TEST(HuffmanModel, FirstRebuildComesAtThe32455thUpdate) {
  auto model = StartingModel();
  std::mt19937 random(7);
  for (int k = 0; k < 32454; ++k) UpdateHuffmanTree(*model, static_cast<int>(random() % 40));
  ASSERT_EQ(model->freq[RootNode], FreqLimit);  // grew by one each time, never rebuilt
  uint32_t halved = 0;
  for (int s = 0; s < SymbolCount; ++s) halved += (LeafWeight(*model, s) + 1u) / 2;
  UpdateHuffmanTree(*model, 0);
  EXPECT_EQ(model->freq[RootNode], halved + 1);
  EXPECT_TRUE(IsConsistent(*model));
}

TEST(HuffmanModel, StaysConsistentThroughManyUpdatesAndRebuilds) {
  auto model = StartingModel();
  std::mt19937 random(11);
  std::geometric_distribution<int> skewed(0.05);
  for (int k = 1; k <= 200000; ++k) {
    UpdateHuffmanTree(*model, std::min(skewed(random), SymbolCount - 1));
    if (k % 997 == 0) {
      ASSERT_TRUE(IsConsistent(*model)) << "after update " << k;
    }
  }
  EXPECT_TRUE(IsConsistent(*model));
}

// The exchange's search for the last node of a weight, four lanes at a time and as the build
// makes it, against a plain scan, for every node due for an exchange in states of long use.
TEST(HuffmanModel, ExchangeSearchFindsTheLastNodeOfTheWeight) {
  auto model = StartingModel();
  std::mt19937 random(5);
  std::geometric_distribution<int> skewed(0.02);
  int searches = 0;
  for (int k = 1; k <= 60000; ++k) {
    UpdateHuffmanTree(*model, std::min(skewed(random), SymbolCount - 1));
    if (k % 211 != 0) continue;
    const uint16_t* freq = model->freq.data();
    for (unsigned c = 0; c + 1 < RootNode; ++c) {
      if (freq[c] != freq[c + 1]) continue;
      unsigned last = c + 1;
      while (freq[last + 1] == freq[c]) ++last;
      ASSERT_EQ(detail::LastBelowByFour(freq, c, freq[c] + 1u), last) << "node " << c << " after " << k;
      ASSERT_EQ(detail::LastBelow(freq, c, freq[c] + 1u), last) << "node " << c << " after " << k;
      ++searches;
    }
  }
  EXPECT_GT(searches, 10000);
}

// The depth of the deepest leaf: every parent sits above its children, so one pass downwards.
int DeepestLeaf(const HuffmanModel& m) {
  std::array<int, NodeCount> depth{};
  int deepest = 0;
  for (size_t n = RootNode; n-- > 0;) {
    depth[n] = depth[m.parent[n]] + 1;
    if (m.child[n] >= NodeCount) deepest = std::max(deepest, depth[n]);
  }
  return deepest;
}

TEST(HuffmanModel, NoCodeIsLongerThanTheFastLoopAllowsFor) {
  // Symbol weights that grow like the Fibonacci numbers make the deepest trees there are; these
  // stay below the root weight of the first rebuild.
  auto model = StartingModel();
  int deepest = 0;
  unsigned smaller = 0, larger = 1;
  for (int symbol = 0; symbol < 21; ++symbol) {
    for (unsigned k = 0; k < larger; ++k) {
      UpdateHuffmanTree(*model, symbol);
      deepest = std::max(deepest, DeepestLeaf(*model));
    }
    larger += std::exchange(smaller, larger);
  }
  EXPECT_LE(deepest, detail::MaxCodeLength);
  EXPECT_GT(deepest, 9);  // deeper than any code of the starting tree
  EXPECT_TRUE(IsConsistent(*model));
}

}  // namespace
}  // namespace td::test
