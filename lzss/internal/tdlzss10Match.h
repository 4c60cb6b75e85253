// Match finding for the encoder: hash chains over the last RingSize bytes of the data.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "tdlzss10.h"

namespace td::detail {

// A match: `length` bytes (0 when there is none of MinMatch or more) starting `distance` + 1
// bytes back, `distance` being the code the stream stores.
struct Match {
  unsigned length = 0;
  unsigned distance = 0;
};

// Each position of the data is chained to the previous one whose first MinMatch bytes hash the
// same. The links are kept for the last RingSize positions only (the farthest a match reaches),
// so the memory is fixed whatever the data's size. Matches start inside the data, never in the
// decoder's initial spaces. The work per search is bounded by the number of candidates it may
// try, and a search ends at the first match of MaxMatch bytes (the nearest, so the cheapest to
// code): long runs and incompressible data cost no more than any other data.
class MatchFinder {
 public:
  explicit MatchFinder(std::span<const uint8_t> data);

  // Adds position p to its chain. Positions are added in order, each once.
  void Insert(size_t p);
  // The longest match for position p among the positions added so far, trying at most `tries`
  // candidates, nearest first; of equal lengths the nearest. Only a match longer than `atLeast`
  // counts. Then adds p.
  Match FindAndInsert(size_t p, unsigned atLeast, unsigned tries);

 private:
  static constexpr unsigned HashBits = 13;

  unsigned Hash(size_t p) const;
  Match Find(size_t p, uint32_t candidate, unsigned atLeast, unsigned tries) const;

  std::span<const uint8_t> data_;
  // Positions modulo 2^32. An entry is only a candidate: a chain is followed while its
  // distances grow and stay within reach, and every candidate's bytes are compared, so an entry
  // left over from an older position (or from the zero start) costs a step, never a wrong match.
  std::array<uint32_t, size_t{1} << HashBits> head_{};
  std::array<uint32_t, RingSize> previous_{};
};

}  // namespace td::detail
