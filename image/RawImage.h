// The raw image a load hands out, described instead of laid out in memory: the plain image it was
// loaded from and, slot by slot, where each filled slot's data lies in it. Read in raw order by
// RawImageReader, which decodes the sectors that are not stored as they are on the way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "ImageBytes.h"

namespace td {

class RawImageBuilder;
class RawImageReader;

// What fills one slot: a sector's data block in the plain image, decoded on reading.
struct RawPiece {
  size_t source = 0;     // offset of the block's encoding byte in the plain image
  uint16_t length = 0;   // the block's length, from its encoding byte on
  uint16_t count = 0;    // bytes it fills from the slot's start; the rest of the slot is zero
  uint8_t sizeCode = 0;  // the sector's size code: the block decodes to SectorSize(sizeCode) bytes
  // Whether the slot's bytes are the block's own, stored as they are (and then zeros).
  bool StoredRaw(std::span<const uint8_t> plain) const { return plain[source] == 0; }
  // Whether the block is a run of the pattern 00 00: the slot holds zeros only.
  bool StoredZeros(std::span<const uint8_t> plain) const {
    return length >= 5 && plain[source] == 1 && plain[source + 3] == 0 && plain[source + 4] == 0;
  }
};

// A raw image: `size()` bytes, every sector of the geometry in cylinder, head, sector order, each
// slot holding the data of the sector placed there and zeros after it, a slot no sector filled
// holding zeros. Its memory follows the image's records, not its declared geometry: a slot costs
// nothing unless its track holds data. Copied or moved as a whole, plain image included.
class RawImage {
 public:
  uint64_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The raw image laid out in memory, for a caller that needs its bytes at once.
  std::vector<uint8_t> Bytes() const;
  // The plain image the load walked (a "td" image unwrapped), for a writer of another format.
  std::span<const uint8_t> PlainImage() const { return plain_.View(); }

 private:
  friend class RawImageBuilder;
  friend class RawImageReader;
  static constexpr uint32_t None = UINT32_MAX;

  // Writes the `piece.count` bytes the piece fills to `out`.
  void Decode(const RawPiece& piece, uint8_t* out) const;

  ImageBytes plain_;                  // the plain image the pieces point into
  std::vector<RawPiece> pieces_;      // one per filled slot
  std::vector<uint32_t> trackSlots_;  // per track in raw order: its first entry in slots_, or None
  std::vector<uint32_t> slots_;       // per slot of a track with data: its piece, or None
  uint64_t size_ = 0;
  uint32_t slotSize_ = 0;
  uint32_t slotsPerTrack_ = 0;
};

// A run of a raw image: `size` bytes from `bytes`, or `size` zero bytes where `bytes` is null.
struct RawRun {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
};

// Hands out a raw image's bytes in raw order, batch by batch: a sector stored as it is straight
// from the plain image, another decoded into a buffer of the reader's own, zeros where no sector
// is. A batch holds at most MaxRuns runs; its bytes stay valid until the next call.
class RawImageReader {
 public:
  static constexpr size_t MaxRuns = 1024;
  explicit RawImageReader(const RawImage& image);
  // The next runs; none at the end.
  std::span<const RawRun> Next();

 private:
  bool AddSlot(uint32_t piece);
  bool SameAsLast(const RawPiece& piece) const;
  void AddBytes(const uint8_t* bytes, size_t size);
  void AddZeros(uint64_t size);

  const RawImage& image_;
  std::span<const uint8_t> plain_;  // the image's plain image
  std::vector<RawRun> runs_;
  std::unique_ptr<uint8_t[]> decoded_;  // the decoded slots of the batch; its pages come in as used
  size_t used_ = 0;
  const RawPiece* last_ = nullptr;  // the piece decoded last in this batch, at `lastBytes_`
  const uint8_t* lastBytes_ = nullptr;
  size_t track_ = 0;
  uint32_t slot_ = 0;
};

}  // namespace td
