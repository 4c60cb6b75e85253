// Working out a raw image's geometry from its FAT boot sector or its size.
#include "Geometry.h"

#include <array>

#include "ByteIo.h"

namespace td::sarnik {
namespace {

struct StandardDisk {
  uint64_t size;
  uint8_t sides;
  int32_t cylinders;
  uint8_t sectors;
};

// The PC disks of 512-byte sectors: 160K, 180K, 320K, 360K, 720K, 1.2M, 1.44M and 2.88M.
constexpr std::array<StandardDisk, 8> StandardDisks{{
    {163840, 1, 40, 8},
    {184320, 1, 40, 9},
    {327680, 2, 40, 8},
    {368640, 2, 40, 9},
    {737280, 2, 80, 9},
    {1228800, 2, 80, 15},
    {1474560, 2, 80, 18},
    {2949120, 2, 80, 36},
}};

constexpr uint8_t Size512 = 2;

// The size code of a parameter block's bytes per sector; nothing for another number.
std::optional<uint8_t> SizeCodeOf(uint16_t bytesPerSector) {
  for (uint8_t code = 0; code <= 3; ++code) {
    if (bytesPerSector == (128u << code)) return code;
  }
  return std::nullopt;
}

// The BIOS parameter block's fields: bytes per sector at 11, total sectors at 19 (or, when 0, the
// 32-bit count at 32), sectors per track at 24 and heads at 26.
std::optional<InferredGeometry> FromBootSector(std::span<const uint8_t> raw) {
  if (raw.size() < 36) return std::nullopt;
  const std::optional<uint8_t> sizeCode = SizeCodeOf(GetLe16(raw, 11));
  const uint16_t sectorsPerTrack = GetLe16(raw, 24);
  const uint16_t heads = GetLe16(raw, 26);
  if (!sizeCode || sectorsPerTrack < 1 || sectorsPerTrack > 100 || heads < 1 || heads > 2) return std::nullopt;
  const uint16_t shortTotal = GetLe16(raw, 19);
  const uint64_t total = shortTotal != 0 ? shortTotal : GetLe32(raw, 32);
  const uint64_t perCylinder = uint64_t{heads} * sectorsPerTrack;
  if (total * (uint64_t{128} << *sizeCode) != raw.size() || total % perCylinder != 0) return std::nullopt;
  return InferredGeometry{static_cast<uint8_t>(heads), static_cast<int32_t>(total / perCylinder),
                          static_cast<uint8_t>(sectorsPerTrack), *sizeCode, GeometrySource::BootSector};
}

}  // namespace

std::optional<InferredGeometry> InferGeometry(std::span<const uint8_t> raw) {
  if (raw.size() > MaxInferredSize) return std::nullopt;
  if (auto fromBoot = FromBootSector(raw)) return fromBoot;
  for (const StandardDisk& disk : StandardDisks) {
    if (raw.size() == disk.size) {
      return InferredGeometry{disk.sides, disk.cylinders, disk.sectors, Size512, GeometrySource::FileSize};
    }
  }
  return std::nullopt;
}

uint8_t DriveTypeOf(const InferredGeometry& g) {
  const bool standard = g.sides == 2 && g.sizeCode == Size512;
  if (standard && g.cylinders == 40 && g.sectors == 9) return 1;
  if (standard && g.cylinders == 80 && g.sectors == 15) return 2;
  if (standard && g.cylinders == 80 && g.sectors == 9) return 3;
  if (standard && g.cylinders == 80 && g.sectors == 18) return 4;
  return g.cylinders == 40 ? 1 : g.cylinders == 80 ? 3 : 0;
}

}  // namespace td::sarnik
