// Fills a load's RawImage during the placement pass, slot by slot in whatever order the records
// come: a slot numbered in raw order, its track's entries made when a sector first lands there.
#pragma once

#include <span>
#include <vector>

#include "ImageInfo.h"
#include "RawImage.h"

namespace td {

class RawImageBuilder {
 public:
  // Starts `image` anew over `plain`, for a raw image of `info`'s geometry with no slot filled.
  RawImageBuilder(RawImage& image, ImageBytes plain, const ImageInfo& info);
  // The plain image the records are read from; the sectors' blocks are spans of it.
  std::span<const uint8_t> Plain() const { return image_.PlainImage(); }
  bool Filled(size_t slot) const;
  // Fills an empty slot with the first `count` bytes of the sector whose data block is `block`; a
  // slot is filled once.
  void Fill(size_t slot, std::span<const uint8_t> block, uint8_t sizeCode, size_t count);
  // Whether the filled slot's first data.size() bytes are `data`.
  bool Holds(size_t slot, std::span<const uint8_t> data);

 private:
  uint32_t& Entry(size_t slot);

  RawImage& image_;
  std::vector<uint8_t> scratch_;
};

}  // namespace td
