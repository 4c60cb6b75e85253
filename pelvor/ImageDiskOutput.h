// What an ImageDisk output makes of a run: the date of its header line, and the outcome's counts
// and listing as the ImageDisk image keeps the records.
#pragma once

#include "ImageDisk.h"
#include "Outcome.h"
#include "Platform.h"

namespace td::pelvor {

// The header line's date: the comment's when it names a real moment, else `now`.
ImdStamp StampOf(const ImageInfo& info, const platform::LocalTime& now);

// The counts of an ImageDisk image in the form of a raw image's: the sectors written (with no
// data, the CRC-error mark, the deleted-data mark among them) are the placed ones, the copies with
// other data the repeated ones, TeleDisk's own the made-up ones; nothing is numbered outside,
// outside the geometry or of another size. `tracks` is the number of track records read.
SectorCounts CountsOf(const ImdCounts& imd, uint32_t tracks);

// Takes the counts and, when the outcome lists the records, the offsets and reasons of `imd`
// into `outcome`, and judges its warnings by them.
void TakeImageDisk(Outcome& outcome, ImdImage& imd);

}  // namespace td::pelvor
