// Filling a described raw image slot by slot.
#include "RawImageBuilder.h"

#include <algorithm>
#include <new>

#include "TeleDisk10.h"

namespace td {
namespace {

// A sector record with data: its header, the block's length and the block's encoding byte.
constexpr size_t MinDataRecord = SectorHeaderSize + 2 + 1;

}  // namespace

RawImageBuilder::RawImageBuilder(RawImage& image, ImageBytes plain, const ImageInfo& info) : image_(image) {
  image_ = RawImage();
  image_.plain_ = std::move(plain);
  image_.size_ = info.imageSize;
  image_.slotSize_ = info.sectorSize;
  image_.slotsPerTrack_ = info.sectors;
  // No track without slots: an image of no size has no tracks to read.
  const size_t tracks = info.imageSize == 0 ? 0 : size_t{info.heads} * info.cylinders;
  image_.trackSlots_.assign(tracks, RawImage::None);
  // Room for every piece at once, so that the lists are never moved while they grow: a slot takes
  // one piece at most, and each piece is a sector record of at least MinDataRecord bytes.
  const size_t slots = tracks * info.sectors;
  const size_t pieces = std::min(slots, image_.PlainImage().size() / MinDataRecord);
  // Untouched room holds no memory; without the address space for it, the lists grow as needed.
  try {
    image_.pieces_.reserve(pieces);
    image_.slots_.reserve(std::min(slots, pieces * info.sectors));
  } catch (const std::bad_alloc&) {
  }
}

bool RawImageBuilder::Filled(size_t slot) const {
  const uint32_t first = image_.trackSlots_[slot / image_.slotsPerTrack_];
  return first != RawImage::None && image_.slots_[first + slot % image_.slotsPerTrack_] != RawImage::None;
}

uint32_t& RawImageBuilder::Entry(size_t slot) {
  uint32_t& first = image_.trackSlots_[slot / image_.slotsPerTrack_];
  if (first == RawImage::None) {
    first = static_cast<uint32_t>(image_.slots_.size());
    image_.slots_.resize(image_.slots_.size() + image_.slotsPerTrack_, RawImage::None);
  }
  return image_.slots_[first + slot % image_.slotsPerTrack_];
}

void RawImageBuilder::Fill(size_t slot, std::span<const uint8_t> block, uint8_t sizeCode, size_t count) {
  Entry(slot) = static_cast<uint32_t>(image_.pieces_.size());
  RawPiece piece;
  piece.source = static_cast<size_t>(block.data() - Plain().data());
  piece.length = static_cast<uint16_t>(block.size());
  piece.count = static_cast<uint16_t>(count);
  piece.sizeCode = sizeCode;
  image_.pieces_.push_back(piece);
}

bool RawImageBuilder::Holds(size_t slot, std::span<const uint8_t> data) {
  // The slot's bytes as the first copy left them: its data, then zeros.
  scratch_.assign(image_.slotSize_, 0);
  image_.Decode(image_.pieces_[Entry(slot)], scratch_.data());
  return std::equal(data.begin(), data.end(), scratch_.begin());
}

}  // namespace td
