// The second half of a sarnik run: the report, the raw file, the size check and saving the image.
#include "Conversion.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ByteBuffer.h"
#include "CommandLine.h"
#include "Consent.h"
#include "Geometry.h"
#include "ImageFile.h"
#include "Platform.h"
#include "SarnikTexts.h"
#include "StandardStreams.h"

namespace td::sarnik {
namespace {

void ReportLine(TextSink& out, std::string_view label, const std::string& value, std::string_view ending = {}) {
  out.Oem(label);
  out.Write(value);
  out.OemLine(ending);
}

// Names are written as the user gave them, only made safe to print.
void NameLine(TextSink& out, std::string_view label, const std::string& name) {
  ReportLine(out, label, platform::PrintableName(name));
}

// The report; after the drive, the lines that say more than the options: where a worked-out
// geometry came from, the compression and the comment when there are any.
void PrintReport(TextSink& out, const ConversionState& state, int64_t sectorSize,
                 std::optional<GeometrySource> source) {
  char version[3];
  std::snprintf(version, sizeof version, "%02X", static_cast<unsigned>(state.ImageHeader.version));
  ReportLine(out, text::SidesLabel, std::to_string(state.ImageHeader.sides));
  ReportLine(out, text::CylindersLabel, std::to_string(state.CylinderCount));
  ReportLine(out, text::SectorsLabel, std::to_string(state.TrackHeader.sectorCount));
  ReportLine(out, text::SectorSizeLabel, std::to_string(sectorSize), text::SectorSizeUnit);
  ReportLine(out, text::DensityLabel, ::td::text::NameOrNumber(text::DensityNames, state.ImageHeader.dataRate),
             text::DensityUnit);
  ReportLine(out, text::DriveLabel, ::td::text::NameOrNumber(text::DriveTypeNames, state.ImageHeader.driveType));
  if (source) {
    out.Oem(text::GeometryLabel);
    out.OemLine(*source == GeometrySource::BootSector ? text::GeometryFromBootSector : text::GeometryFromFileSize);
  }
  if (state.Advanced) {
    out.Oem(text::CompressionLabel);
    out.OemLine(text::CompressionAdvanced);
  }
  if (state.Comment) ReportLine(out, text::CommentLabel, std::to_string(state.Comment->size()), text::CommentUnit);
  NameLine(out, text::InputLabel, state.InputFileName);
  NameLine(out, text::OutputLabel, state.OutputFileName);
  ReportLine(out, text::VersionLabel, version);
}

// The comment header's date fields for a local time: the year less 1900, the month from 0.
CommentHeader CommentDate(const platform::LocalTime& now) {
  CommentHeader header;
  header.year = LowByte(now.year - 1900);
  header.month = LowByte(now.month - 1);
  header.day = LowByte(now.day);
  header.hour = LowByte(now.hour);
  header.minute = LowByte(now.minute);
  header.second = LowByte(now.second);
  return header;
}

int ReportSizeMismatch(TextSink& out, int64_t fileSize, int64_t requiredSize) {
  out.LineEnd();
  out.Oem(text::SizeMismatchStart);
  out.Write(std::to_string(fileSize));
  out.Oem(text::SizeMismatchMiddle);
  out.Write(std::to_string(requiredSize));
  out.Oem(text::SizeMismatchEnd);
  return 1;
}

// Reads the raw file whole when `check` takes its measured size (which goes to `measured`;
// `refused` says when it did not, and nothing is read); the exit status of the message that ends
// the run when the read fails.
std::optional<int> ReadRaw(TextSink& out, const ConversionState& state, uint64_t largest, const SizeCheck& check,
                           ByteBuffer& raw, int64_t& measured, bool& refused) {
  const auto measure = [&](int64_t size) {
    measured = size;
    return check(size);
  };
  platform::SystemReason reason;
  switch (ReadWholeFile(state.InputFileName, raw, largest, measure, &reason)) {
    case ImageOk: break;
    case ImageWrongSize: refused = true; return std::nullopt;
    case ImageNoMemory: return ShowUsageOrError({text::NoMemory, {}}, out);
    case ImageEmpty: return ShowUsageOrError({text::EmptyInput, {}}, out);
    default: out.MessageLine(text::OpenFailed, reason); return 1;
  }
  // A file that delivers fewer bytes than it measured is not converted half-read.
  if (static_cast<int64_t>(raw.size()) != measured) return ShowUsageOrError({text::OpenFailed, {}}, out);
  return std::nullopt;
}

// Takes the geometry worked out from the raw image into the settings, and the drive type with it
// unless -t gave one; nothing when there is none to work out.
std::optional<GeometrySource> TakeInferredGeometry(ConversionState& state, std::span<const uint8_t> raw) {
  const std::optional<InferredGeometry> geometry = InferGeometry(raw);
  if (!geometry) return std::nullopt;
  state.ImageHeader.sides = geometry->sides;
  state.CylinderCount = geometry->cylinders;
  state.TrackHeader.sectorCount = geometry->sectors;
  state.SectorHeader.sizeCode = geometry->sizeCode;
  if (!state.DriveTypeGiven) state.ImageHeader.driveType = DriveTypeOf(*geometry);
  if (!state.DataRateGiven) state.ImageHeader.dataRate = DefaultDataRate(state.ImageHeader.driveType);
  return geometry->source;
}

PlainImageLayout LayoutOf(const ConversionState& state) {
  return {state.ImageHeader, state.CylinderCount, state.TrackHeader.sectorCount, state.SectorHeader.sizeCode};
}

}  // namespace

int RunConversion(ConversionState state, TextSink& out) {
  ByteBuffer raw;
  int64_t measured = -1;
  bool refused = false;
  std::optional<GeometrySource> source;
  if (!state.GeometryGiven) {
    // The geometry comes from the raw image, so it is read before the report that shows it; a
    // file longer than any geometry it could have is not read at all.
    const auto inferable = [](int64_t size) { return size > int64_t{MaxInferredSize} ? ImageWrongSize : ImageOk; };
    if (auto failed = ReadRaw(out, state, MaxInferredSize, inferable, raw, measured, refused)) return *failed;
    if (!refused) source = TakeInferredGeometry(state, raw);
  }
  PlainImageLayout layout = LayoutOf(state);
  const int64_t requiredSize = RawImageSize(layout);
  PrintReport(out, state, static_cast<int64_t>(SectorSize(layout.sizeCode)), source);
  if (!state.GeometryGiven && !source) {
    ReportSizeMismatch(out, measured, requiredSize);
    out.LineEnd();
    out.OemLine(text::GiveGeometry);
    return 1;
  }

  // An image whose numbers a reader takes for something else would load as another disk.
  if (!LayoutReadsBack(layout)) return ShowUsageOrError({text::GeometryRefused, {}}, out);

  // The same name, or another name of the same file: writing would destroy the input.
  if (OutputIsInput(state.InputFileName, state.OutputFileName)) return ShowUsageOrError({text::SameFile, {}}, out);
  policy::ConsoleQuestion question(out, text::ReplaceQuestion, text::NotReplaced);
  switch (policy::ConsentToReplace(state.InputFileName, state.OutputFileName, state.Force, &question)) {
    case policy::Consent::Given: break;
    case policy::Consent::NeedsForce: return ShowUsageOrError({text::NeedsForce, {}}, out);
    // Declined: nothing is read or written, and the run has done what the user asked.
    case policy::Consent::Declined:
    case policy::Consent::Kept: return 0;
  }
  if (state.GeometryGiven) {
    // The measured size decides, so a file of the wrong size is never read; a pipe is measured by
    // reading it, and no more of it is kept than the geometry takes.
    const auto geometrySize = [&](int64_t size) { return size == requiredSize ? ImageOk : ImageWrongSize; };
    const auto largest = static_cast<uint64_t>(std::max<int64_t>(requiredSize, 0));
    if (auto failed = ReadRaw(out, state, largest, geometrySize, raw, measured, refused)) return *failed;
    if (refused) return ReportSizeMismatch(out, measured, requiredSize);
  }

  if (state.Comment) layout.comment = ImageComment{CommentDate(platform::CurrentLocalTime()), *state.Comment};
  auto image = WritePlainImage(layout, raw);
  ByteBuffer().swap(raw);  // the raw image is done with: the packing needs only the plain one
  if (image && state.Advanced) image = PackPlainImage(*image);
  platform::SystemReason reason;
  if (!image || SaveFile(*image, state.OutputFileName, policy::FlushFor(state.Sync), &reason) != ImageOk) {
    out.MessageLine(text::WriteFailed, reason);
    return 1;
  }
  return 0;
}

}  // namespace td::sarnik
