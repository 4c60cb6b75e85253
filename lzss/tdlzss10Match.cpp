// Hash chains over the last RingSize positions.
#include "tdlzss10Match.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace td::detail {

// Finds earlier copies of the bytes at a position by walking positions that share a hash. head_
// holds the newest position of each hash and previous_ the link to the one before it, so adding
// pushes to the front and Find walks from near to far. The data is viewed, not copied, and must
// outlive the finder.
MatchFinder::MatchFinder(std::span<const uint8_t> data) : data_(data) {}

namespace {

// How many of the first `limit` bytes at `a` and `b` agree, eight at a time while they fit.
unsigned CommonLength(const uint8_t* a, const uint8_t* b, unsigned limit) {
  unsigned length = 0;
  for (; length + 8 <= limit; length += 8) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, a + length, 8);
    std::memcpy(&y, b + length, 8);
    if (const uint64_t differ = x ^ y; differ != 0) {
      // The first differing byte in memory is the low end of the word on little-endian machines
      // and the high end on big-endian ones; 16 trailing zero bits there mean two equal bytes.
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(differ) : std::countl_zero(differ);
      return length + static_cast<unsigned>(bit) / 8;
    }
  }
  while (length < limit && a[length] == b[length]) ++length;
  return length;
}

}  // namespace

unsigned MatchFinder::Hash(size_t p) const {
  const uint8_t* bytes = data_.data() + p;
  const uint32_t key = uint32_t{bytes[0]} << 16 | uint32_t{bytes[1]} << 8 | bytes[2];
  return (key * 0x9E3779B1u) >> (32 - HashBits);
}

void MatchFinder::Insert(size_t p) {
  if (data_.size() - p < MinMatch) return;
  const unsigned h = Hash(p);
  previous_[p & RingMask] = head_[h];
  head_[h] = static_cast<uint32_t>(p);
}

Match MatchFinder::FindAndInsert(size_t p, unsigned atLeast, unsigned tries) {
  if (data_.size() - p < MinMatch) return {};
  const unsigned h = Hash(p);
  // Search before linking p: with p already at the head, the first distance would be 0 and end the
  // walk at once.
  const Match match = Find(p, head_[h], atLeast, tries);
  previous_[p & RingMask] = head_[h];
  head_[h] = static_cast<uint32_t>(p);
  return match;
}

Match MatchFinder::Find(size_t p, uint32_t candidate, unsigned atLeast, unsigned tries) const {
  const auto limit = static_cast<unsigned>(std::min<size_t>(MaxMatch, data_.size() - p));
  // Keeps bestLength below limit, so the probe at bestLength stays inside the data.
  if (atLeast >= limit) return {};
  const uint8_t* here = data_.data() + p;
  const auto reach = static_cast<uint32_t>(std::min<size_t>(p, RingSize));
  const auto now = static_cast<uint32_t>(p);
  Match best;
  unsigned bestLength = atLeast;
  for (uint32_t u = candidate, last = 0; tries > 0; --tries, u = previous_[u & RingMask]) {
    const uint32_t distance = now - u;
    // The unsigned difference stays right when positions wrap; one that fails to grow exposes an
    // overwritten link.
    if (distance <= last || distance > reach) break;
    last = distance;
    const uint8_t* there = here - distance;
    // A candidate can only be longer when it agrees at the best length so far.
    if (there[bestLength] != here[bestLength]) continue;
    const unsigned length = CommonLength(there, here, limit);
    if (length > bestLength) {
      bestLength = length;
      best = {length, distance - 1};
      if (length == limit) break;
    }
  }
  return best;
}

}  // namespace td::detail
