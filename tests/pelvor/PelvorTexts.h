// Expected console texts of pelvor runs, written once for the program-level tests.
#pragma once

#include <string>

#include "ProgramRunner.h"

namespace td::test {

// Builds the exact console text a pelvor run should print and starts such a run in a test's own
// folder. The text of a plain conversion is InputLine, ReportLines and OutputLines joined in that
// order, with ReportValues carrying the numbers of the report.
struct ReportValues {
  unsigned heads = 0;
  unsigned cylinders = 0;
  unsigned sectors = 0;
  unsigned sectorSize = 0;
  unsigned imageSize = 0;
  unsigned commentLength = 0;
};

inline std::string InputLine(const std::string& name) { return "Файл               = " + name + "\n"; }

inline std::string ReportLines(const ReportValues& v) {
  return "Сторон             = " + std::to_string(v.heads) + "\n" +
         "Дорожек            = " + std::to_string(v.cylinders) + "\n" +
         "Секторов           = " + std::to_string(v.sectors) + "\n" +
         "Размер сектора     = " + std::to_string(v.sectorSize) + "\n" +
         "Размер образа      = " + std::to_string(v.imageSize) + "\n" +
         "Длина комментария  = " + std::to_string(v.commentLength) + "\n";
}

// The leading newline leaves a blank line after the report; the two at the end close the name's
// line and add another blank one.
inline std::string OutputLines(const std::string& name) { return "\nОбраз              = " + name + "\n\n"; }

// Unlike SaveFailed, it has no newline at its end.
inline const std::string Question = "Выходной файл уже существует, перезаписать? (y/n):";
inline const std::string SaveFailed = "Ошибка: Не удалось записать выходной файл\n";

// Runs pelvor in `dir` with the given arguments and standard input.
inline ProgramResult RunPelvor(const TempDir& dir, std::vector<std::string> arguments,
                               std::optional<std::string> input = std::nullopt) {
  return RunProgram("pelvor", {std::move(arguments), std::move(input), dir.path(), {}});
}

}  // namespace td::test
