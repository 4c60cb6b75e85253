// An ImageDisk output's date and counts in a run's outcome.
#include "ImageDiskOutput.h"

#include <utility>

#include "CommentDate.h"

namespace td::pelvor {
namespace {

uint8_t Field(int value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

}  // namespace

ImdStamp StampOf(const ImageInfo& info, const platform::LocalTime& now) {
  if (IsValidCommentDate(info)) return {info.year, info.month, info.day, info.hour, info.minute, info.second};
  const auto year = static_cast<uint16_t>(now.year < 0 ? 0 : now.year > 9999 ? 9999 : now.year);
  return {year, Field(now.month), Field(now.day), Field(now.hour), Field(now.minute), Field(now.second)};
}

SectorCounts CountsOf(const ImdCounts& imd, uint32_t tracks) {
  SectorCounts counts;
  counts.tracks = tracks;
  counts.sectors = imd.sectors;
  counts.placed = imd.written;
  counts.repeated = imd.repeated;
  counts.noData = imd.noData;
  counts.madeUp = imd.madeUp;
  counts.crcError = imd.crcError;
  counts.deleted = imd.deleted;
  counts.missing = imd.missing;
  return counts;
}

void TakeImageDisk(Outcome& outcome, ImdImage& imd) {
  outcome.info.counts = CountsOf(imd.counts, outcome.info.counts.tracks);
  // Every data block goes into the file, so a salvage stops at the first damaged one of them,
  // which may come before the one the load stopped at.
  outcome.info.salvaged = imd.salvaged;
  if (imd.salvaged) outcome.info.fault = imd.fault;
  outcome.warns = outcome.info.Warns();
  if (outcome.listing) outcome.listing->tracks = std::move(imd.listing.tracks);
}

}  // namespace td::pelvor
