// What a sarnik run carries from its command line into the image it writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TeleDisk10.h"

namespace td::sarnik {

// The data rate before any option: "not given", settled by the drive type's default.
inline constexpr uint8_t DataRateNotGiven = 255;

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
  // Whether one of -h, -c, -n, -s was given; without any the geometry is worked out from the raw
  // image, and without -t the drive type with it.
  bool GeometryGiven = false;
  bool DriveTypeGiven = false;
  bool DataRateGiven = false;  // else the rate follows the drive type (DefaultDataRate)
  bool Sync = false;           // wait until the output is on the disk, a new file too
};

}  // namespace td::sarnik
