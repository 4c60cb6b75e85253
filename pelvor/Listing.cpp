// The listing of pelvor --info.
#include "Listing.h"

#include <cstdio>
#include <string>

#include "Console.h"
#include "DiskNames.h"
#include "PelvorTexts.h"

namespace td::pelvor {
namespace {

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

void Line(std::string_view label, const std::string& value, std::string_view ending = {}) {
  WriteOem(label);
  WriteText(value);
  WriteOemLine(ending);
}

std::string_view FormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::Lzhuf: return text::FormatLzhuf;
    case ImageFormat::Lzw: return text::FormatLzw;
    case ImageFormat::Plain: break;
  }
  return text::FormatPlain;
}

void WriteHeader(const ImageHeader& header) {
  WriteOem(text::FormatLabel);
  WriteOemLine(FormatName(FormatOf(header)));
  Line(text::VersionLabel, Hex(header.version));
  WriteOem(text::DataRateLabel);
  WriteText(td::text::NameOrNumber(td::text::DensityNames, DataRateCode(header.dataRate)));
  WriteOem(text::DataRateUnit);
  WriteOemLine((header.dataRate & FmDiskFlag) != 0 ? text::FmDisk : std::string_view{});
  Line(text::DriveLabel, td::text::NameOrNumber(td::text::DriveTypeNames, header.driveType));
  Line(text::SteppingLabel, Hex(header.stepping));
  Line(text::AllocationLabel, std::to_string(header.allocationFlag));
  Line(text::SidesByteLabel, std::to_string(header.sides));
  Line(text::VolumeLabel, std::to_string(header.volumeSequence));
}

// A sector as the track line shows it: its number, its size where it differs from the image's
// ("?" for a size code without data), its flags where there are any, and the cylinder and head of
// its ID where they differ from its track's.
std::string SectorText(const SectorHeader& sector, const TrackHeader& track, uint16_t imageSectorSize) {
  std::string out = std::to_string(sector.sectorNumber);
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

std::string_view ReasonText(SectorLoss reason) {
  switch (reason) {
    case SectorLoss::NumberedOutside: return text::NumberedOutsideReason;
    case SectorLoss::OutsideGeometry: return text::OutsideGeometryReason;
    case SectorLoss::OtherSize: return text::OtherSizeReason;
    case SectorLoss::Repeated: return text::RepeatedReason;
    case SectorLoss::NoData: return text::NoDataReason;
    case SectorLoss::MadeUp: return text::MadeUpReason;
    case SectorLoss::Missing: return text::MissingReason;
    case SectorLoss::None: break;
  }
  return {};
}

void WriteReason(const ListedSector& sector, std::string_view reason) {
  WriteOem(text::SectorLabel);
  WriteText(std::to_string(sector.header.sectorNumber));
  WriteOemLine(reason);
}

void WriteTrack(const ListedTrack& track, uint16_t imageSectorSize) {
  WriteOem(text::TrackLabel);
  std::string line = std::to_string(track.header.cylinder);
  line += '.';
  line += std::to_string(SideOf(track.header));
  WriteText(line);
  if (!track.read) {
    WriteOemLine(text::TrackNotRead);
  } else {
    WriteOem(IsFm(track.header) ? text::FmTrack : text::MfmTrack);
    line = std::to_string(track.header.sectorCount);
    line += ':';
    for (const ListedSector& sector : track.sectors) {
      if (!sector.read) continue;
      line += ' ';
      line += SectorText(sector.header, track.header, imageSectorSize);
    }
    WriteText(line);
    WriteLineEnd();
  }
  for (const ListedSector& sector : track.sectors) {
    if (sector.reason != SectorLoss::None) WriteReason(sector, ReasonText(sector.reason));
    // Placed data TeleDisk could not read without an error is known to be bad.
    if (sector.offset && (sector.header.flags & CrcErrorFlag) != 0) WriteReason(sector, text::CrcErrorReason);
  }
}

void WriteCounts(const SectorCounts& counts) {
  const auto count = [](std::string_view label, uint32_t value) { Line(label, std::to_string(value)); };
  count(text::TrackCountLabel, counts.tracks);
  count(text::SectorCountLabel, counts.sectors);
  count(text::PlacedCountLabel, counts.placed);
  count(text::LostCountLabel, counts.Lost());
  count(text::OtherSizeCountLabel, counts.otherSize);
  count(text::CrcErrorCountLabel, counts.crcError);
  count(text::DeletedCountLabel, counts.deleted);
  count(text::NoDataCountLabel, counts.noData);
  count(text::MadeUpCountLabel, counts.madeUp);
  if (counts.missing != 0) count(text::MissingCountLabel, counts.missing);
}

}  // namespace

void WriteListing(const ImageInfo& info, const ImageListing& listing) {
  WriteLineEnd();
  if (listing.fileHeader) WriteHeader(*listing.fileHeader);
  WriteLineEnd();
  WriteOemLine(text::TracksLegend);
  for (const ListedTrack& track : listing.tracks) WriteTrack(track, info.sectorSize);
  WriteLineEnd();
  WriteCounts(info.counts);
}

}  // namespace td::pelvor
