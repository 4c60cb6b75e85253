// Helpers of the sarnik program tests: a run in a folder, and the report it prints first.
#pragma once

#include <string>
#include <vector>

#include "ProgramRunner.h"
#include "Reasons.h"
#include "SarnikTexts.h"
#include "TeleDisk10.h"

namespace td::test {

// Runs sarnik with `arguments` in `folder`.
inline ProgramResult RunSarnik(const TempDir& folder, std::vector<std::string> arguments) {
  return RunProgram("sarnik", {std::move(arguments), std::nullopt, folder.path(), {}});
}

// The drive type names the report shows for the default type 0 and for type 4.
inline const std::string DefaultDrive{sarnik::text::DriveTypeNames[0]};
inline const std::string Drive144{sarnik::text::DriveTypeNames[4]};

struct ReportValues {
  std::string sides, cylinders, sectors, sectorSize, density, drive, input, output;
};

// The nine report lines, as written once in UTF-8; `afterDrive` holds the lines that follow the
// drive's where there are any (the geometry's source, the compression, the comment).
inline std::string Report(const ReportValues& v, const std::string& afterDrive = {}) {
  namespace text = sarnik::text;
  const auto line = [](std::string_view label, const std::string& value, std::string_view unit = {}) {
    return std::string(label) + value + std::string(unit) + "\n";
  };
  return line(text::SidesLabel, v.sides) + line(text::CylindersLabel, v.cylinders) +
         line(text::SectorsLabel, v.sectors) + line(text::SectorSizeLabel, v.sectorSize, text::SectorSizeUnit) +
         line(text::DensityLabel, v.density, text::DensityUnit) + line(text::DriveLabel, v.drive) + afterDrive +
         line(text::InputLabel, v.input) + line(text::OutputLabel, v.output) + line(text::VersionLabel, "15");
}

// The report's line of the compression with -a=1, and of a comment of `length` stored bytes.
inline std::string CompressionLine() {
  return std::string(sarnik::text::CompressionLabel) + std::string(sarnik::text::CompressionAdvanced) + "\n";
}
inline std::string CommentLine(size_t length) {
  return std::string(sarnik::text::CommentLabel) + std::to_string(length) + std::string(sarnik::text::CommentUnit) +
         "\n";
}

// The size message for a raw file of `size` bytes where `required` are needed, after its empty line.
inline std::string SizeMismatch(const std::string& size, const std::string& required) {
  namespace text = sarnik::text;
  return "\n" + std::string(text::SizeMismatchStart) + size + std::string(text::SizeMismatchMiddle) + required +
         std::string(text::SizeMismatchEnd);
}

// The fatal report of a number option whose value is no number, from a program started as `module`.
inline std::string BadNumberReport(const std::string& module, std::string_view value) {
  return "Exception " + std::string(sarnik::text::BadNumberKind) + " in module " + module + " at 00000000.\n" +
         sarnik::text::BadNumberMessage(value) + ".\n\n";
}

// A message that ends a run and the argument it names, as one line.
inline std::string MessageLine(std::string_view message, std::string_view argument = {}) {
  return std::string(message) + std::string(argument) + "\n";
}

// The size of the image such a run writes: one track of one 128-byte sector packed as a repeat
// block.
inline constexpr size_t OneSectorImageSize =
    ImageHeaderSize + TrackHeaderSize + SectorHeaderSize + 2 + RepeatBlockLength + TrackHeaderSize;

// The report of a run with -h=1 -c=1 -n=1 and the default drive, sector size and data rate.
inline std::string OneSectorReport(const std::string& input, const std::string& output,
                                   const std::string& afterDrive = {}) {
  return Report({"1", "1", "1", "128", "250", DefaultDrive, input, output}, afterDrive);
}

}  // namespace td::test
