// The listing of pelvor --info.
#include "Listing.h"

#include <cstdio>
#include <string>

#include "DiskNames.h"
#include "PelvorTexts.h"
#include "Refusals.h"

namespace td::pelvor {
namespace {

// Prints a loaded image as console text: the header fields, a legend, a line for each track with
// notes on its sectors, then the counts. WriteListing drives the other functions and hands the
// image's sector size down to SectorText, so that a track line gives a size only where it differs.
// Fixed texts go out through Oem and OemLine, values built here through Write. No state is kept
// between calls, so the order of the calls is the order of the output.
std::string Hex(unsigned value) {
  // Room for seven digits and the terminator; snprintf cuts a longer value instead of overrunning.
  // 5 gives "05".
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

void Line(TextSink& out, std::string_view label, const std::string& value, std::string_view ending = {}) {
  out.Oem(label);
  out.Write(value);
  out.OemLine(ending);
}

void WriteHeader(TextSink& out, const ImageHeader& header) {
  out.Oem(text::FormatLabel);
  out.OemLine(ReasonOf(FormatOf(header)).message);
  Line(out, text::VersionLabel, Hex(header.version));
  out.Oem(text::DataRateLabel);
  out.Write(td::text::NameOrNumber(td::text::DensityNames, DataRateCode(header.dataRate)));
  out.Oem(text::DataRateUnit);
  // The FM bit shares its byte with the rate code, so DataRateCode masks it off for the name
  // lookup above and it is tested separately here.
  out.OemLine((header.dataRate & FmDiskFlag) != 0 ? text::FmDisk : std::string_view{});
  Line(out, text::DriveLabel, td::text::NameOrNumber(td::text::DriveTypeNames, header.driveType));
  Line(out, text::SteppingLabel, Hex(header.stepping));
  Line(out, text::AllocationLabel, std::to_string(header.allocationFlag));
  Line(out, text::SidesByteLabel, std::to_string(header.sides));
  Line(out, text::VolumeLabel, std::to_string(header.volumeSequence));
}

// A sector as the track line shows it: its number, its size where it differs from the image's
// ("?" for a size code without data), its flags where there are any, and the cylinder and head of
// its ID where they differ from its track's.
std::string SectorText(const SectorHeader& sector, const TrackHeader& track, uint16_t imageSectorSize) {
  std::string out = std::to_string(sector.sectorNumber);
  // Tested first, so that SectorSize is asked only about codes below NoDataSizeCode.
  if (sector.sizeCode >= NoDataSizeCode) {
    out += ":?";
  } else if (SectorSize(sector.sizeCode) != imageSectorSize) {
    out += ':';
    out += std::to_string(SectorSize(sector.sizeCode));
  }
  if (sector.flags != 0) {
    out += '/';
    out += Hex(sector.flags);
  }
  if (sector.cylinder != track.cylinder || sector.head != SideOf(track)) {
    out += '@';
    out += std::to_string(sector.cylinder);
    out += '.';
    out += std::to_string(sector.head);
  }
  return out;
}

void WriteReason(TextSink& out, const ListedSector& sector, std::string_view reason) {
  out.Oem(text::SectorLabel);
  out.Write(std::to_string(sector.header.sectorNumber));
  out.OemLine(reason);
}

void WriteTrack(TextSink& out, const ListedTrack& track, uint16_t imageSectorSize) {
  out.Oem(text::TrackLabel);
  std::string line = std::to_string(track.header.cylinder);
  line += '.';
  line += std::to_string(SideOf(track.header));
  out.Write(line);
  if (!track.read) {
    out.OemLine(text::TrackNotRead);
  } else {
    out.Oem(IsFm(track.header) ? text::FmTrack : text::MfmTrack);
    // The count is the track header's own; sectors not read are skipped below, so fewer numbers
    // may follow it.
    line = std::to_string(track.header.sectorCount);
    line += ':';
    for (const ListedSector& sector : track.sectors) {
      if (!sector.read) continue;
      line += ' ';
      line += SectorText(sector.header, track.header, imageSectorSize);
    }
    out.Write(line);
    out.LineEnd();
  }
  // Runs for unread tracks and sectors too, so their reasons still appear. One sector can get two
  // lines, its reason and the CRC note.
  for (const ListedSector& sector : track.sectors) {
    if (sector.reason != SectorLoss::None) WriteReason(out, sector, ReasonOf(sector.reason).message);
    // Placed data TeleDisk could not read without an error is known to be bad.
    if (sector.offset && (sector.header.flags & CrcErrorFlag) != 0) WriteReason(out, sector, text::CrcErrorReason);
  }
}

void WriteCounts(TextSink& out, const SectorCounts& counts) {
  const auto count = [&out](std::string_view label, uint32_t value) { Line(out, label, std::to_string(value)); };
  count(text::TrackCountLabel, counts.tracks);
  count(text::SectorCountLabel, counts.sectors);
  count(text::PlacedCountLabel, counts.placed);
  count(text::LostCountLabel, counts.Lost());
  count(text::OtherSizeCountLabel, counts.otherSize);
  count(text::CrcErrorCountLabel, counts.crcError);
  count(text::DeletedCountLabel, counts.deleted);
  count(text::NoDataCountLabel, counts.noData);
  count(text::MadeUpCountLabel, counts.madeUp);
  // Unlike the counts above, which print even as 0, this line appears only when something is
  // missing.
  if (counts.missing != 0) count(text::MissingCountLabel, counts.missing);
}

}  // namespace

void WriteListing(TextSink& out, const ImageInfo& info, const ImageListing& listing) {
  out.LineEnd();
  // Without a file header its block is left out, but the blank lines around it stay.
  if (listing.fileHeader) WriteHeader(out, *listing.fileHeader);
  out.LineEnd();
  out.OemLine(text::TracksLegend);
  for (const ListedTrack& track : listing.tracks) WriteTrack(out, track, info.sectorSize);
  out.LineEnd();
  WriteCounts(out, info.counts);
}

}  // namespace td::pelvor
