// The records of an ImageDisk file as the writer gathers them, and their bytes: the header line
// with the comment, and one track record with its sector data records.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ImageDisk.h"

namespace td::imd {

// IMD sector types: the record's data mark (plus one for a sector of one byte value).
constexpr uint8_t TypeUnavailable = 0;
constexpr uint8_t TypeNormal = 1;
constexpr uint8_t TypeDeleted = 3;
constexpr uint8_t TypeCrcError = 5;
constexpr uint8_t TypeDeletedCrcError = 7;
constexpr uint8_t VariableSizes = 0xFF;  // a track's size code when a table of sizes follows
constexpr uint8_t CylinderMapFlag = 0x80;
constexpr uint8_t HeadMapFlag = 0x40;
constexpr uint8_t CommentEnd = 0x1A;

// One sector to write: its ID, size code, mark (one of the types above, never a compressed one)
// and data (empty for TypeUnavailable).
struct Sector {
  uint8_t number = 0;
  uint8_t cylinder = 0;
  uint8_t head = 0;
  uint8_t sizeCode = 0;
  uint8_t type = TypeUnavailable;
  std::vector<uint8_t> data;
  friend bool operator==(const Sector&, const Sector&) = default;
};

// One physical track: its mode, position and sectors in file order.
struct Track {
  uint8_t mode = 0;
  uint8_t cylinder = 0;
  uint8_t side = 0;
  std::vector<Sector> sectors;
};

// The IMD mode of a track: the data rate of the image header's byte (bits 0-1: 250, 300, 500
// kbit/s, 3 taken as 250), in FM or MFM.
uint8_t ModeOf(uint8_t dataRate, bool fm);

// The mark of a TeleDisk sector's flags: no data, or deleted and CRC error as its bits say.
uint8_t TypeOf(const SectorHeader& sector);

// The bytes an IMD size table gives a size code: 128 << code up to 16384, 0 from 8 on.
uint16_t TableSize(uint8_t sizeCode);

// Appends the header line of `stamp`, CR LF, the comment `text` (empty without a comment) and
// the comment's end byte.
void AppendHeader(std::vector<uint8_t>& file, const ImdStamp& stamp, std::span<const uint8_t> text);

// Appends `track`'s record and its sectors' data records; `typeOffsets` receives the offset of
// each sector's type byte, in order. The track holds at most MaxImdSectors sectors and a side of
// at most MaxImdSide.
void AppendTrack(std::vector<uint8_t>& file, const Track& track, std::vector<size_t>& typeOffsets);

}  // namespace td::imd
