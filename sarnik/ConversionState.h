// What a sarnik run carries from its command line into the image it writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TeleDisk10.h"

namespace td::sarnik {

// The options go straight into the records that carry them into the image; only the cylinder
// count, which no record holds, is a number of its own.
struct ConversionState {
  std::string InputFileName;
  std::string OutputFileName;
  int32_t CylinderCount = 0;
  ::td::ImageHeader ImageHeader{};
  ::td::TrackHeader TrackHeader{};
  ::td::SectorHeader SectorHeader{};
  bool Advanced = false;  // write the advanced-compression image ("td") instead of the plain one
  // The comment's text in code page 866, a zero byte ending each line; none: no comment block.
  std::optional<std::vector<uint8_t>> Comment;
  bool Force = false;  // replace an existing output file without asking
  bool Sync = false;   // wait until the output is on the disk, a new file too
};

}  // namespace td::sarnik
