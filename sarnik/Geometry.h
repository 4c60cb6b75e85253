// The geometry sarnik works out from a raw image when no geometry option is given: from the FAT
// boot sector's parameter block, or from one of the standard PC disk sizes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace td::sarnik {

enum class GeometrySource { BootSector, FileSize };

struct InferredGeometry {
  uint8_t sides = 0;
  int32_t cylinders = 0;
  uint8_t sectors = 0;
  uint8_t sizeCode = 0;  // 128 << sizeCode bytes per sector
  GeometrySource source = GeometrySource::FileSize;
};

// The largest raw image a worked-out geometry can describe (2 sides, 255 cylinders, 100 sectors
// of 1024 bytes); a longer input has none.
inline constexpr uint64_t MaxInferredSize = uint64_t{2} * 255 * 100 * 1024;

// The geometry of a raw image of `raw`'s bytes (its whole contents): the FAT parameter block of
// its first sector when that one is valid and agrees with the size, else a standard PC size's
// geometry; nothing otherwise.
std::optional<InferredGeometry> InferGeometry(std::span<const uint8_t> raw);

// The drive type that fits a geometry: the four standard PC drives by their disks, else a
// 360K drive for 40 cylinders, a 720K one for 80, type 0 for any other.
uint8_t DriveTypeOf(const InferredGeometry& geometry);

}  // namespace td::sarnik
