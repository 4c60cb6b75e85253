// Every fixed text sarnik prints, named once for the program and its tests. The literals take the
// execution character set of the file that includes them: UTF-8, or code page 1251 in the Windows
// build, which WriteOem converts to the console's code page. A test compiled as Windows code
// includes this header only in a file built with -fexec-charset=UTF-8.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "DiskNames.h"

namespace td::sarnik::text {

// The usage text: an empty line, the program file's name (ProgramName, and ".exe" on Windows)
// followed by UsageCommand, then the option lines. In the cylinders line the letter after '-'
// is the Cyrillic es, which the parser takes as the Latin c; "кбит/c" below ends in a Latin c.
// Both are kept as the users have always seen them.
inline constexpr std::string_view ProgramName = "sarnik";
inline constexpr std::string_view UsageCommand =
    " [-t=X] [-h=X -c=XX -n=XX -s=XXX] [-d=X] [-a=X] [-comment=TEXT] [--force] [--sync] input_file [output_file]";
inline constexpr std::array<std::string_view, 23> UsageOptions{
    "",
    "Параметры диска (без -h, -c, -n, -s геометрия берётся из загрузочного сектора FAT или по размеру файла):",
    " -t[ype]=X             Тип дисковода",
    "                         0=5.25\" / 96 tpi disk in 48 tpi drive",
    "                         1=5.25\" / 360K",
    "                         2=5.25\" / 1.2M",
    "                         3=3.5\"  / 720K",
    "                         4=3.5\"  / 1.44M",
    "                         5=8\"    / ?",
    "                         6=3.5\"  / ?",
    " -h[eads]=X            Количество сторон (1, 2)",
    " -с[cylinders]=XX      Количество цилиндров (обычно 40 или 80)",
    " -n[sec]=XX            Количество секторов",
    " -s[ize]=XXX           Размер сектора (128, 256, 512, 1024)",
    "",
    "Необязательные параметры:",
    " -d[ensity]=X          Плотность записи, кбит/c (0=250, 1=300, 2=500)",
    "                         (360K, 720K:  250 кбит/c)",
    "                         (1.2M, 1.44M: 500 кбит/c)",
    " -a[dvanced]=X         Расширенное сжатие (0=нет, 1=да)",
    " -comment=TEXT         Комментарий; символ | начинает новую строку",
    " --force               Заменить существующий выходной файл без вопроса",
    " --sync                Дождаться записи выходного файла на диск",
};

// --help: the usage text, then a line for each of what it leaves out.
inline constexpr std::array<std::string_view, 3> HelpLines{
    " -                     Стандартный ввод вместо входного файла или вывод вместо выходного",
    " --help                Показать эту справку",
    " --version             Показать версию программы",
};

// The command line's messages; the first two are followed by the argument (or option name) refused.
inline constexpr std::string_view BadOption = "Неизвестный параметр ";
inline constexpr std::string_view NoValue = "Не указано значение параметра ";
inline constexpr std::string_view BadSize = "Неизвестный размер сектора!";
inline constexpr std::string_view NoInput = "Не указан входной файл";
// An input that is no regular file (standard input, a pipe, a device) and no output name.
inline constexpr std::string_view NoOutputName = "Не указан выходной файл, а вход не является обычным файлом";

// Labels of the report lines, each followed by its value and, for two of them, a unit.
inline constexpr std::string_view SidesLabel = "Сторон:           = ";
inline constexpr std::string_view CylindersLabel = "Дорожек:          = ";
inline constexpr std::string_view SectorsLabel = "Секторов:         = ";
inline constexpr std::string_view SectorSizeLabel = "Размер сектора:   = ";
inline constexpr std::string_view SectorSizeUnit = " байт";
inline constexpr std::string_view DensityLabel = "Плотность записи: = ";
inline constexpr std::string_view DensityUnit = " кбит/с";
inline constexpr std::string_view DriveLabel = "Дисковод:         = ";
// After the drive, where a geometry worked out from the raw image came from, the compression and
// the comment's stored length, each only where there is one.
inline constexpr std::string_view GeometryLabel = "Геометрия:        = ";
inline constexpr std::string_view GeometryFromBootSector = "из загрузочного сектора";
inline constexpr std::string_view GeometryFromFileSize = "по размеру файла";
inline constexpr std::string_view CompressionLabel = "Сжатие:           = ";
inline constexpr std::string_view CompressionAdvanced = "расширенное";
inline constexpr std::string_view CommentLabel = "Комментарий:      = ";
inline constexpr std::string_view CommentUnit = " байт";
inline constexpr std::string_view InputLabel = "Входной файл      = ";
inline constexpr std::string_view OutputLabel = "Выходной файл     = ";
inline constexpr std::string_view VersionLabel = "Версия формата    = $";

// The data rate and drive type names, shared with pelvor's listing.
using ::td::text::DensityNames;
using ::td::text::DriveTypeNames;

// Asked after the report when the output file exists, without a line end; the answer line
// follows on standard input.
inline constexpr std::string_view ReplaceQuestion = "Выходной файл уже существует, перезаписать? (y/n):";
// After an answer that declines: the file stays as it was.
inline constexpr std::string_view NotReplaced = "Файл не заменён.";

// The messages of the conversion after the report.
inline constexpr std::string_view GeometryRefused = "ОШИБКА: Такую геометрию нельзя записать в образ!";
inline constexpr std::string_view SameFile = "Выходной файл совпадает с входным.";
// The raw image comes from standard input, so no answer to a question can: only --force replaces.
inline constexpr std::string_view NeedsForce =
    "Выходной файл уже существует, а образ читается со стандартного ввода: заменить его можно только с --force.";
inline constexpr std::string_view OpenFailed = "Не удалось открыть файл.";
inline constexpr std::string_view NoMemory = "Ошибка выделения памяти.";
inline constexpr std::string_view EmptyInput = "Ошибка: Входной файл пуст!";
inline constexpr std::string_view WriteFailed = "Не удалось записать выходной файл.";
// The size message, in three pieces around the file's size and the required one; no line end.
inline constexpr std::string_view SizeMismatchStart = "ОШИБКА: Размер образа (";
inline constexpr std::string_view SizeMismatchMiddle = ") не соответствует требуемому (";
inline constexpr std::string_view SizeMismatchEnd = ")!";
// After the size message, on a line of its own, when no geometry option was given and none could
// be worked out.
inline constexpr std::string_view GiveGeometry = "Укажите геометрию: -h, -c, -n, -s";

// The fatal report's kind and message for a number option whose value is no number.
inline constexpr std::string_view BadNumberKind = "EConvertError";
inline std::string BadNumberMessage(std::string_view value) {
  std::string message = "'";
  return message.append(value).append("' is not a valid integer value");
}

}  // namespace td::sarnik::text
