// Writing a TeleDisk image's records as an ImageDisk (.imd) file, in memory: the header line and
// comment, one track record per physical track, and what became of every sector record.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "TeleDisk10.h"

namespace td {

// The highest side an IMD track record can name: its head byte keeps the side in 6 bits.
constexpr uint8_t MaxImdSide = 63;
// The most sectors an IMD track record holds: its sector count is one byte.
constexpr size_t MaxImdSectors = 255;

// The moment the IMD header line names, as the caller chooses it (the image's comment date when
// that is a real moment, else the time of the conversion): year 0..9999, month 1..12, day
// 1..31, hour 0..23, minute and second 0..59. Each is written in its fixed width.
struct ImdStamp {
  uint16_t year = 0;
  uint8_t month = 1;
  uint8_t day = 1;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
};

// What became of the sector records: the IMD track records, the sector records read, those
// written (with no data, with the CRC-error mark, with the deleted-data mark among them), and
// those not written: TeleDisk's own, a later copy of a written sector holding the same record
// (no loss), and one holding another size, mark or data (its record is lost).
struct ImdCounts {
  uint32_t tracks = 0;
  uint32_t sectors = 0;
  uint32_t written = 0;
  uint32_t noData = 0;
  uint32_t crcError = 0;
  uint32_t deleted = 0;
  uint32_t madeUp = 0;
  uint32_t sameCopies = 0;
  uint32_t repeated = 0;
  uint32_t missing = 0;  // under LoadSalvage: the damaged sector whose header was read
  // Whether the IMD file lacks a record of the image, or holds data known to be bad.
  bool Warns() const { return repeated != 0 || crcError != 0; }
  friend bool operator==(const ImdCounts&, const ImdCounts&) = default;
};

// Why an image cannot be written as an IMD file: a track of a side above MaxImdSide, or a
// physical track of more than MaxImdSectors distinct sectors once its records are merged.
enum class ImdLimit : uint8_t { None, Side, Sectors };

// An IMD file and what it holds of the image. `listing` has every track and sector record of the
// image in file order, as the placement pass lists them; a sector's `offset` is that of its type
// byte in `bytes` (for a copy of the same record, that of the copy written), its `reason` None
// when its record is in the file, else MadeUp or Repeated. With a limit, `bytes` stays empty and
// `limitTrack` is the first track that meets it.
struct ImdImage {
  std::vector<uint8_t> bytes;
  ImageListing listing;
  ImdCounts counts;
  bool endMark = false;  // an end record or a sector numbered 101 ended the image
  ImdLimit limit = ImdLimit::None;
  TrackHeader limitTrack;
  RecordFault fault;      // where the walk stopped at a damaged or cut record
  bool salvaged = false;  // LoadSalvage: the file holds the records before `fault`
};

// The IMD file of a plain image's records, walked with `flags` (every data block is decoded and,
// under LoadCheckCrc, checked, also one that no raw slot would take):
// - the header line "IMD 1.18: DD/MM/YYYY HH:MM:SS" of `stamp`, CR LF, the comment text as stored
//   (its zero-separated lines joined with CR LF, trailing zeros dropped, 0x1A written as '?'),
//   and the byte 0x1A;
// - one track record per physical track (cylinder, side), in the order the image first records
//   it, holding the sectors of all its records in file order; a later sector with the number and
//   ID of one already there is dropped, and TeleDisk's own sectors (no ID field) are not written;
// - a track's mode from the header's data rate and the FM marks, its cylinder and head maps when
//   an ID differs from the physical position, its size code, or 0xFF and a table of 16-bit sizes
//   when the sizes differ or one is above 8192;
// - for each sector a type byte (0 without data; 1, 3, 5, 7 for normal, deleted, CRC error,
//   both; one more when every byte is the same, which is then written once) and its data.
// Under LoadSalvage a damaged or cut record ends the walk instead of failing it: the file holds the
// records before it, and a damaged sector whose header was read is listed as missing.
// The walk's error, if any; else ImageOk, with a limit in `out.limit`.
ImageError WriteImageDisk(std::span<const uint8_t> plainImage, const ImdStamp& stamp, unsigned flags, ImdImage& out);

}  // namespace td
