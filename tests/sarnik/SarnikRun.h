// Helpers of the sarnik program tests: a run in a folder, and the report it prints first.
#pragma once

#include <string>
#include <vector>

#include "ProgramRunner.h"
#include "TeleDisk10.h"

namespace td::test {

// Runs sarnik with `arguments` in `folder`.
inline ProgramResult RunSarnik(const TempDir& folder, std::vector<std::string> arguments) {
  return RunProgram("sarnik", {std::move(arguments), std::nullopt, folder.path(), {}});
}

// The drive type names the report shows for the default type 0 and for type 4.
inline const std::string DefaultDrive = "5.25\" / 96 tpi disk in 48 tpi drive";
inline const std::string Drive144 = "3.5\" / 1.44M";

struct ReportValues {
  std::string sides, cylinders, sectors, sectorSize, density, drive, input, output;
};

// The nine report lines, as written once in UTF-8.
inline std::string Report(const ReportValues& v) {
  return "Сторон:           = " + v.sides + "\n" + "Дорожек:          = " + v.cylinders + "\n" +
         "Секторов:         = " + v.sectors + "\n" + "Размер сектора:   = " + v.sectorSize + " байт\n" +
         "Плотность записи: = " + v.density + " кбит/с\n" + "Дисковод:         = " + v.drive + "\n" +
         "Входной файл      = " + v.input + "\n" + "Выходной файл     = " + v.output + "\n" +
         "Версия формата    = $15\n";
}

// The size of the image such a run writes: one track of one 128-byte sector packed as a repeat
// block.
inline constexpr size_t OneSectorImageSize =
    ImageHeaderSize + TrackHeaderSize + SectorHeaderSize + 2 + RepeatBlockLength + TrackHeaderSize;

// The report of a run with -h=1 -c=1 -n=1 and the default drive, sector size and data rate.
inline std::string OneSectorReport(const std::string& input, const std::string& output) {
  return Report({"1", "1", "1", "128", "250", DefaultDrive, input, output});
}

}  // namespace td::test
