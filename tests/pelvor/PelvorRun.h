// Helpers of the pelvor program tests: a run in a folder, and the lines of its console text.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "ImageBuilder.h"
#include "PelvorTexts.h"
#include "ProgramRunner.h"
#include "Reasons.h"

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

// The question, ended by a line end when the answer comes from no terminal, as in the tests; and
// the line after an answer that declines.
inline const std::string Question = std::string(pelvor::text::ReplaceQuestion) + "\n";
inline const std::string NotReplaced = Line(pelvor::text::NotReplaced);

// 128 cylinders x 128 heads x 8 sectors of 16384 bytes: a raw image of 2 GiB, one byte more than a
// 32-bit program can hold, described by a file of a few bytes.
inline Bytes TwoGibibyteDisk() {
  ImageBuilder image(2);
  image.track(8, 127, 127);
  for (uint8_t number = 1; number < 8; ++number) image.sector({127, 127, number, 7, 0x10, 0}, {});
  image.sector({127, 127, 8, 7, 0, 0}, Bytes(16384, 0xE5), RepeatBlock(8192, 0xE5, 0xE5));
  return image.end().build();
}

// The lines of a text, each with its line end.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  return lines;
}

// Runs pelvor in `dir` with the given arguments and standard input.
inline ProgramResult RunPelvor(const TempDir& dir, std::vector<std::string> arguments,
                               std::optional<std::string> input = std::nullopt) {
  return RunProgram("pelvor", {std::move(arguments), std::move(input), dir.path(), {}});
}

}  // namespace td::test
