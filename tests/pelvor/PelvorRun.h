// Helpers of the pelvor program tests: a run in a folder, and the lines of its console text.
#pragma once

#include <string>

#include "PelvorTexts.h"
#include "ProgramRunner.h"

namespace td::test {

struct ReportValues {
  unsigned heads = 0;
  unsigned cylinders = 0;
  unsigned sectors = 0;
  unsigned sectorSize = 0;
  unsigned imageSize = 0;
  unsigned commentLength = 0;
};

inline std::string InputLine(const std::string& name) { return std::string(pelvor::text::InputLabel) + name + "\n"; }

inline std::string ReportLines(const ReportValues& v) {
  const auto line = [](std::string_view label, unsigned value) {
    return std::string(label) + std::to_string(value) + "\n";
  };
  return line(pelvor::text::SidesLabel, v.heads) + line(pelvor::text::CylindersLabel, v.cylinders) +
         line(pelvor::text::SectorsLabel, v.sectors) + line(pelvor::text::SectorSizeLabel, v.sectorSize) +
         line(pelvor::text::ImageSizeLabel, v.imageSize) + line(pelvor::text::CommentLengthLabel, v.commentLength);
}

inline std::string OutputLines(const std::string& name) {
  // Appended piece by piece: gcc 12 takes "\n" + std::string(...) for an overlapping copy (-Wrestrict).
  std::string lines = "\n";
  return lines.append(pelvor::text::OutputLabel).append(name).append("\n\n");
}

// The message of a file cut inside the record that starts at `offset`.
inline std::string TruncatedMessage(size_t offset) {
  return std::string(pelvor::text::Truncated) + std::to_string(offset) + std::string(pelvor::text::TruncatedEnd);
}

inline const std::string Question{pelvor::text::ReplaceQuestion};
inline const std::string SaveFailed = Line(pelvor::text::SaveFailed);

// Runs pelvor in `dir` with the given arguments and standard input.
inline ProgramResult RunPelvor(const TempDir& dir, std::vector<std::string> arguments,
                               std::optional<std::string> input = std::nullopt) {
  return RunProgram("pelvor", {std::move(arguments), std::move(input), dir.path(), {}});
}

}  // namespace td::test
