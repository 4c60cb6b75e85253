// Builds TeleDisk images record by record for tests, so each test shows the bytes that matter.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "TeleDisk10.h"

namespace td::test {

using Bytes = std::vector<uint8_t>;

// Data block bodies (the encoding byte and what follows it).
Bytes RawBlock(std::span<const uint8_t> data);
Bytes RepeatBlock(uint16_t count, uint8_t first, uint8_t second);

class ImageBuilder {
 public:
  // Starts with a plain image header ("TD", version 0x15, the given sides), CRC computed.
  explicit ImageBuilder(uint8_t sides = 2);

  // Adds a comment block; sets the comment bit of the header.
  ImageBuilder& comment(const CommentHeader& comment, std::span<const uint8_t> text);
  // Adds a track header with a correct CRC (or the given CRC byte).
  ImageBuilder& track(uint8_t sectorCount, uint8_t cylinder, uint8_t head,
                      std::optional<uint8_t> crc = std::nullopt);
  // Adds a sector header with the CRC of `data`, then a data block holding `block`
  // (RawBlock(data) when none is given). No block is written when the header says so.
  ImageBuilder& sector(SectorHeader sector, std::span<const uint8_t> data,
                       std::optional<Bytes> block = std::nullopt);
  // Adds a sector header as given (CRC included) and raw bytes after it.
  ImageBuilder& sectorRaw(const SectorHeader& sector, std::span<const uint8_t> after);
  ImageBuilder& bytes(std::span<const uint8_t> raw);
  ImageBuilder& end();
  // The image; the header CRC is recomputed unless `keepHeaderCrc`.
  Bytes build(bool keepHeaderCrc = false) const;

 private:
  ImageHeader header_;
  Bytes body_;
};

// The sector data a whole-disk fixture uses: byte i of cylinder c, head h, sector s.
using SectorFill = std::function<uint8_t(int cylinder, int head, int sector, int index)>;
uint8_t DefaultFill(int cylinder, int head, int sector, int index);

struct Geometry {
  int heads = 2;
  int cylinders = 80;
  int sectors = 18;
  uint8_t sizeCode = 2;
  int sectorSize() const { return 128 << sizeCode; }
  size_t imageSize() const { return size_t(heads) * cylinders * sectors * sectorSize(); }
};

// A whole disk as a raw image, and as a plain TeleDisk image holding the same sectors.
Bytes MakeRawImage(const Geometry& geometry, const SectorFill& fill = DefaultFill);
Bytes MakePlainImage(const Geometry& geometry, const SectorFill& fill = DefaultFill);

}  // namespace td::test
