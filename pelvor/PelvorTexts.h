// Every fixed text pelvor prints, named once for the program and its tests. The literals take the
// execution character set of the file that includes them: UTF-8, or code page 1251 in the Windows
// build, which WriteOem converts to the console's code page. A test compiled as Windows code
// includes this header only in a file built with -fexec-charset=UTF-8.
#pragma once

#include <string_view>

namespace td::pelvor::text {

inline constexpr std::string_view Usage = "Формат запуска: pelvor <входной_файл> [выходной файл]";

// Labels of the report lines, each followed by its value.
inline constexpr std::string_view InputLabel = "Файл               = ";
inline constexpr std::string_view SidesLabel = "Сторон             = ";
inline constexpr std::string_view CylindersLabel = "Дорожек            = ";
inline constexpr std::string_view SectorsLabel = "Секторов           = ";
inline constexpr std::string_view SectorSizeLabel = "Размер сектора     = ";
inline constexpr std::string_view ImageSizeLabel = "Размер образа      = ";
inline constexpr std::string_view CommentLengthLabel = "Длина комментария  = ";
inline constexpr std::string_view CommentDateLabel = "Дата комментария   = ";
inline constexpr std::string_view OutputLabel = "Образ              = ";

// Asked before an existing output file is replaced; the answer follows on the same line.
inline constexpr std::string_view ReplaceQuestion = "Выходной файл уже существует, перезаписать? (y/n):";

// The messages of a failed load, one per kind of failure.
inline constexpr std::string_view ReadFailed = "Ошибка: Не удалось прочитать входной файл!";
inline constexpr std::string_view NoMemory = "Ошибка: Не удалось выделить буфер в памяти!";
inline constexpr std::string_view NotRecognised = "Ошибка: Формат не распознан или файл поврежден!";
inline constexpr std::string_view NotSupported = "Ошибка: Данный формат не поддерживается!";
inline constexpr std::string_view BadCrc = "Ошибка CRC: Входной файл поврежден!";
inline constexpr std::string_view BadSectorHeader = "Ошибка: Заголовок сектора содержит неверные данные!";
inline constexpr std::string_view BadSectorData = "Ошибка: Сектор содержит неверные данные!";

// The messages of a refused or failed save.
inline constexpr std::string_view SameFile = "Ошибка: Выходной файл совпадает с входным!";
inline constexpr std::string_view SaveFailed = "Ошибка: Не удалось записать выходной файл";

// The warnings after a save of an image the raw image cannot hold whole or faithfully; the first
// three are followed by their count.
inline constexpr std::string_view UnplacedWarning = "Предупреждение: секторов с данными вне образа: ";
inline constexpr std::string_view ResizedWarning = "Предупреждение: секторов другого размера: ";
inline constexpr std::string_view CrcErrorWarning = "Предупреждение: секторов с ошибкой чтения: ";
inline constexpr std::string_view NoEndWarning = "Предупреждение: нет записи конца образа, образ может быть неполным";

}  // namespace td::pelvor::text
