// Reading a described raw image in raw order: runs straight from the plain image, decoded slots,
// zeros; and laying the whole image out in memory.
#include "RawImage.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "ImageSteps.h"

namespace td {
namespace {

// The reader's buffer for the slots it decodes: room for 16 of the largest.
constexpr size_t DecodedBytes = 16 * SectorSize(MaxWrittenSizeCode);

}  // namespace

void RawImage::Decode(const RawPiece& piece, uint8_t* out) const {
  // As the load decoded it: the sector from zeros, its block over them, its first `count` bytes.
  std::memset(out, 0, piece.count);
  DecodeSectorBlock(PlainImage().subspan(piece.source, piece.length), std::span(out, piece.count));
}

std::vector<uint8_t> RawImage::Bytes() const {
  std::vector<uint8_t> bytes(static_cast<size_t>(size_));
  size_t at = 0;
  RawImageReader reader(*this);
  for (auto runs = reader.Next(); !runs.empty(); runs = reader.Next()) {
    for (const RawRun& run : runs) {
      if (run.bytes != nullptr) std::memcpy(bytes.data() + at, run.bytes, run.size);
      at += run.size;
    }
  }
  return bytes;
}

RawImageReader::RawImageReader(const RawImage& image)
    : image_(image), plain_(image.PlainImage()), decoded_(new uint8_t[DecodedBytes]) {
  runs_.reserve(MaxRuns);
}

std::span<const RawRun> RawImageReader::Next() {
  runs_.clear();
  used_ = 0;
  last_ = nullptr;
  const size_t tracks = image_.trackSlots_.size();
  // A slot adds at most two runs; the last one may still grow.
  while (track_ < tracks && runs_.size() + 2 < MaxRuns) {
    const uint32_t first = image_.trackSlots_[track_];
    if (first == RawImage::None) {
      AddZeros(uint64_t{image_.slotsPerTrack_} * image_.slotSize_);
      ++track_;
      continue;
    }
    if (!AddSlot(image_.slots_[first + slot_])) break;
    if (++slot_ == image_.slotsPerTrack_) {
      slot_ = 0;
      ++track_;
    }
  }
  return runs_;
}

// Adds one slot's runs; false when its bytes must be decoded and the buffer is full.
bool RawImageReader::AddSlot(uint32_t index) {
  if (index == RawImage::None) {
    AddZeros(image_.slotSize_);
    return true;
  }
  const RawPiece& piece = image_.pieces_[index];
  if (piece.StoredRaw(plain_)) {
    // The block's bytes after its encoding byte, then the zeros of a block shorter than the slot.
    const size_t stored = std::min<size_t>(piece.count, piece.length - 1u);
    AddBytes(plain_.data() + piece.source + 1, stored);
    AddZeros(image_.slotSize_ - stored);
    return true;
  }
  if (piece.StoredZeros(plain_)) {
    AddZeros(image_.slotSize_);
    return true;
  }
  if (!SameAsLast(piece)) {
    if (DecodedBytes - used_ < piece.count) return false;
    uint8_t* out = decoded_.get() + used_;
    image_.Decode(piece, out);
    used_ += piece.count;
    last_ = &piece;
    lastBytes_ = out;
  }
  AddBytes(lastBytes_, piece.count);
  AddZeros(image_.slotSize_ - piece.count);
  return true;
}

// Whether the piece decodes to the bytes decoded last (a formatted disk's sectors, one after the
// other): the same block, filling as many bytes.
bool RawImageReader::SameAsLast(const RawPiece& piece) const {
  if (last_ == nullptr || last_->count != piece.count || last_->length != piece.length) return false;
  const uint8_t* plain = plain_.data();
  return std::memcmp(plain + last_->source, plain + piece.source, piece.length) == 0;
}

void RawImageReader::AddBytes(const uint8_t* bytes, size_t size) {
  if (size == 0) return;
  if (!runs_.empty() && runs_.back().bytes != nullptr && runs_.back().bytes + runs_.back().size == bytes) {
    runs_.back().size += size;
  } else {
    runs_.push_back({bytes, size});
  }
}

void RawImageReader::AddZeros(uint64_t size) {
  constexpr uint64_t Largest = std::numeric_limits<size_t>::max();
  while (size > 0) {
    if (runs_.empty() || runs_.back().bytes != nullptr || runs_.back().size == Largest) runs_.push_back({nullptr, 0});
    const size_t added = static_cast<size_t>(std::min<uint64_t>(size, Largest - runs_.back().size));
    runs_.back().size += added;
    size -= added;
  }
}

}  // namespace td
