// Helpers of the sarnik program tests: a run in a folder, and the report it prints first.
#pragma once

#include <string>
#include <vector>

#include "ProgramRunner.h"

namespace td::test {

// Runs sarnik with `arguments` in `folder`.
inline ProgramResult RunSarnik(const TempDir& folder, std::vector<std::string> arguments) {
  return RunProgram("sarnik", {std::move(arguments), std::nullopt, folder.path(), {}});
}

struct ReportValues {
  std::string sides, cylinders, sectors, sectorSize, density, drive, input, output;
};

// The nine report lines, as written once in UTF-8.
inline std::string Report(const ReportValues& v) {
  return "Сторон:           = " + v.sides + "\n" +
         "Дорожек:          = " + v.cylinders + "\n" +
         "Секторов:         = " + v.sectors + "\n" +
         "Размер сектора:   = " + v.sectorSize + " байт\n" +
         "Плотность записи: = " + v.density + " кбит/с\n" +
         "Дисковод:         = " + v.drive + "\n" +
         "Входной файл      = " + v.input + "\n" +
         "Выходной файл     = " + v.output + "\n" +
         "Версия формата    = $15\n";
}

}  // namespace td::test
