// Fuzz target: any bytes loaded from memory as a file's bytes (plain, or packed either way), with
// and without CRC checks, stay in bounds, end and agree: a load that passes the CRC checks gives
// the same description and raw image without them, and no more slots are filled than the geometry
// has. Inputs whose geometry asks for more than 64 MB stop after the geometry pass.
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "ImageSteps.h"

namespace {

using td::fuzz::Check;

constexpr uint32_t MaxLoadedSize = 64u << 20;

struct Load {
  td::ImageError result = td::ImageOk;
  td::ImageInfo info;
  std::vector<uint8_t> raw;
};

bool SameDescription(const td::ImageInfo& a, const td::ImageInfo& b) {
  return a.heads == b.heads && a.cylinders == b.cylinders && a.sectors == b.sectors && a.sectorSize == b.sectorSize &&
         a.imageSize == b.imageSize && a.commentLength == b.commentLength && a.comment == b.comment;
}

std::string Describe(const Load& load) {
  const td::ImageInfo& info = load.info;
  return "result " + std::to_string(static_cast<int>(load.result)) + ", " + std::to_string(info.heads) + "x" +
         std::to_string(info.cylinders) + "x" + std::to_string(info.sectors) + "x" + std::to_string(info.sectorSize) +
         ", raw " + std::to_string(load.raw.size()) + " bytes crc " + std::to_string(td::Crc16(load.raw));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  std::vector<uint8_t> plain = file;
  if (const td::ImageError error = td::CheckImageBytes(plain); error != td::ImageOk) {
    td::fuzz::Outcome("refused: " + std::to_string(static_cast<int>(error)));
    return 0;
  }
  td::ImageInfo geometry;
  if (td::ScanGeometry(plain, geometry, 0) == td::ImageOk && geometry.imageSize > MaxLoadedSize) {
    td::fuzz::Outcome("geometry only: " + std::to_string(geometry.imageSize) + " bytes");
    return 0;
  }
  // The file's bytes as they are, and (saving one unwrapping) their plain form.
  Load loads[2];
  const unsigned flags[2] = {0, td::LoadCheckCrc};
  for (int i = 0; i < 2; ++i) {
    Load& load = loads[i];
    load.result = td::LoadImageBytes(i == 0 ? file : plain, load.info, load.raw, flags[i]);
    const td::ImageInfo& info = load.info;
    Check(load.raw.empty() || load.raw.size() == info.imageSize);
    // A slot is filled once, by the first copy of its sector, whichever track record holds it.
    Check(info.counts.placed <= uint64_t{info.heads} * info.cylinders * info.sectors);
    if (load.result == td::ImageOk) {
      Check(load.raw.size() == info.imageSize);
      Check(info.imageSize == uint64_t{info.heads} * info.cylinders * info.sectors * info.sectorSize);
    }
    td::fuzz::Outcome("flags " + std::to_string(flags[i]) + ": " + Describe(load));
  }
  if (loads[1].result == td::ImageOk) {
    Check(loads[0].result == td::ImageOk && SameDescription(loads[0].info, loads[1].info) &&
          loads[0].raw == loads[1].raw);
  }
  return 0;
}
