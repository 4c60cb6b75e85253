// What a load tells of an image: its description (ImageInfo), the counts of its sectors by what
// became of them (SectorCounts, SectorLoss), and the load flags.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "UTypes.h"

namespace td {

constexpr int MaxCommentBytes = 1024;

// Why a sector does not land in the raw image as it is.
enum class SectorLoss : uint8_t {
  None = 0,
  NumberedOutside,  // numbered 0 or above its track's sector count: no slot is its own
  OutsideGeometry,  // its track lies outside the counted geometry (the tracks before an end mark)
  OtherSize,        // placed, but of another size than the image's sectors (padded or cut)
  Repeated,         // a second copy of a sector of its track, with other data than the placed one
  NoData,           // the image holds no data for it
  MadeUp,           // TeleDisk's own sector (no ID field): the disk never had it
  Missing,          // salvage: its record was damaged, cut or never read, so its slot stays zero
};

// What the placement pass counts of an image's records: the tracks and sector records read, the
// slots of the raw image that a sector filled, one count per reason a sector does not land as it
// is, the sectors that filled a slot with data read with a CRC error, the sectors with a
// deleted-data mark; after a salvage, the slots left zero because their records were damaged,
// cut or not read (a damaged sector record is not one of the records counted as read).
struct SectorCounts {
  uint32_t tracks = 0;
  uint32_t sectors = 0;
  uint32_t placed = 0;
  uint32_t numberedOutside = 0;
  uint32_t outsideGeometry = 0;
  uint32_t repeated = 0;
  uint32_t otherSize = 0;
  uint32_t noData = 0;
  uint32_t madeUp = 0;
  uint32_t crcError = 0;
  uint32_t deleted = 0;
  uint32_t missing = 0;
  // The real sectors with data whose data is not in the raw image.
  uint32_t Lost() const { return numberedOutside + outsideGeometry + repeated; }
  // Whether the raw image misses or changes data the disk had, or holds data known to be bad.
  bool Warns() const { return Lost() != 0 || otherSize != 0 || crcError != 0 || missing != 0; }
  friend bool operator==(const SectorCounts&, const SectorCounts&) = default;
};

// A damaged or cut record after the image header, where a walk stopped: the error it gives and
// the offset in the plain image of the record's first byte (for a cut sector, of its header, or
// where the header its track still owes would start). ImageOk when the walk met none.
struct RecordFault {
  ImageError error = ImageOk;
  size_t offset = 0;
  friend bool operator==(const RecordFault&, const RecordFault&) = default;
};

// Description of a loaded image, filled by the geometry pass; the placement pass adds the counts
// of the sectors that the raw image cannot hold as they are. Both passes note an end mark.
struct ImageInfo {
  uint8_t heads = 0;
  uint8_t cylinders = 0;
  uint8_t sectors = 0;
  uint16_t sectorSize = 0;
  uint32_t imageSize = 0;
  uint16_t commentLength = 0;
  uint16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  std::array<uint8_t, MaxCommentBytes> comment{};
  uint8_t firstSector = 1;     // the sector number of each track's first slot
  uint8_t firstCylinder = 0;   // the physical cylinder of the raw image's first tracks
  uint8_t firstHead = 0;       // the side of each cylinder's first track
  SectorCounts counts;         // placement pass
  bool endRecordSeen = false;  // the tracks ended at an end mark, not at the end of the bytes (a cut file)
  RecordFault fault;           // where the walk stopped at a damaged or cut record, kept on a failed load
  bool salvaged = false;       // LoadSalvage: the load kept the records before `fault` and succeeded
  // Whether a run of this load warns: data left out, changed or known bad, no end record, or a
  // salvage.
  bool Warns() const { return counts.Warns() || !endRecordSeen || salvaged; }
};

// Bits of the load flags, combined by OR.
enum LoadFlags : unsigned {
  LoadCheckCrc = 1,
  // Stop at the first damaged or cut record after the header as at the end of the image, keeping
  // what came before it (ImageInfo::fault, ImageInfo::salvaged), and count the slots that no
  // record read fills as missing when the records did not end with an end mark.
  LoadSalvage = 2,
};

}  // namespace td
