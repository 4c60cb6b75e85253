// Every fixed text pelvor prints, named once for the program and its tests. The literals take the
// execution character set of the file that includes them: UTF-8, or code page 1251 in the Windows
// build, which WriteOem converts to the console's code page. A test compiled as Windows code
// includes this header only in a file built with -fexec-charset=UTF-8.
#pragma once

#include <array>
#include <string_view>

namespace td::pelvor::text {

inline constexpr std::string_view Usage = "Формат запуска: pelvor <входной_файл> [выходной файл]";
// After the usage line when pelvor is run without a file name.
inline constexpr std::string_view MoreHelp = "Подробнее: pelvor --help";

// --help: after the usage line, one line for each option and for "-".
inline constexpr std::array<std::string_view, 17> HelpLines{
    "  -                       стандартный ввод (вместо входного файла) или вывод (вместо выходного)",
    "  --force                 заменить существующий выходной файл без вопроса",
    "  --sync                  дождаться записи выходного файла на диск",
    "  --info                  показать содержимое образа, ничего не записывая",
    "  --json                  вывести отчет одним объектом JSON",
    "  --to=raw|imd            записать сырой образ (так по умолчанию) или образ ImageDisk",
    "  --salvage               записать прочитанное из повреждённого или обрезанного образа",
    "  --output-dir=DIR        преобразовать каждый из образов в папку DIR",
    "  --jobs=N                преобразовывать до N образов одновременно (1-256)",
    "  --head=N                взять только сторону N (0-127)",
    "  --cylinders=FIRST-LAST  взять только цилиндры с FIRST по LAST (0-254)",
    "  --sectors=N             секторов на дорожке образа (1-255)",
    "  --first-sector=N        номер сектора первого места дорожки (0-255)",
    "  --size=BYTES            размер сектора образа (128-16384, степень двойки)",
    "  --                      дальше только имена файлов",
    "  --help                  показать эту справку",
    "  --version               показать версию программы",
};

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

// An argument that starts with "-" and names no option; the argument follows as given.
inline constexpr std::string_view UnknownOption = "Неизвестный параметр ";
// A layout option whose value it does not take; the option follows as given.
inline constexpr std::string_view BadOptionValue = "Ошибка: Неверное значение параметра ";
// An ImageDisk image names a track's side in 6 bits and counts its sectors in a byte: the side
// N, or the track C.S, stands between the two parts.
inline constexpr std::string_view ImdSide = "Ошибка: Образ со стороной ";
inline constexpr std::string_view ImdSideEnd = " нельзя записать в формате IMD!";
inline constexpr std::string_view ImdSectors = "Ошибка: На дорожке ";
inline constexpr std::string_view ImdSectorsEnd = " больше 255 секторов, её нельзя записать в формате IMD!";
// A name past the ones the form takes (the input and the output) is an unknown parameter too; the
// line after it names the form for many images.
inline constexpr std::string_view ExtraNameHint = "Несколько образов преобразует pelvor --output-dir=ПАПКА ОБРАЗ...";
// A layout that takes no sector of the image: there is nothing to write.
inline constexpr std::string_view EmptyLayout = "Ошибка: В выбранных дорожках нет секторов для образа!";

// Asked before an existing output file is replaced; the answer follows on the same line.
inline constexpr std::string_view ReplaceQuestion = "Выходной файл уже существует, перезаписать? (y/n):";
// After an answer that declines: the file stays as it was.
inline constexpr std::string_view NotReplaced = "Файл не заменён.";

// The messages of a failed load, one per kind of failure.
inline constexpr std::string_view ReadFailed = "Ошибка: Не удалось прочитать входной файл!";
inline constexpr std::string_view NoMemory = "Ошибка: Не удалось выделить буфер в памяти!";
inline constexpr std::string_view EmptyInput = "Ошибка: Входной файл пуст!";
inline constexpr std::string_view NotRecognised = "Ошибка: Формат не распознан или файл поврежден!";
inline constexpr std::string_view NotSupported = "Ошибка: Данный формат не поддерживается!";
inline constexpr std::string_view BadCrc = "Ошибка CRC: Входной файл поврежден!";
inline constexpr std::string_view BadSectorHeader = "Ошибка: Заголовок сектора содержит неверные данные!";
inline constexpr std::string_view BadSectorData = "Ошибка: Сектор содержит неверные данные!";
// A file that ends inside a track's sector records; the offset of the cut record goes between.
inline constexpr std::string_view Truncated = "Ошибка: Файл обрезан: запись на позиции ";
inline constexpr std::string_view TruncatedEnd = " не закончена!";

// The messages of a refused or failed save.
inline constexpr std::string_view SameFile = "Ошибка: Выходной файл совпадает с входным!";
inline constexpr std::string_view TeleDiskOutput =
    "Ошибка: Выходной файл является образом TeleDisk, он не будет заменён!";
inline constexpr std::string_view SaveFailed = "Ошибка: Не удалось записать выходной файл";
// An input that is no regular file (standard input, a pipe, a device) and no output name.
inline constexpr std::string_view NeedsOutputName =
    "Ошибка: Вход не является обычным файлом, укажите имя выходного файла!";
// The image comes from standard input, so no answer to the question can: only --force replaces.
inline constexpr std::string_view NeedsForce =
    "Ошибка: Выходной файл уже существует! Образ читается со стандартного ввода: заменить его можно только с --force";

// The warnings after a save of an image the raw image cannot hold whole or faithfully; the first
// three are followed by their count.
inline constexpr std::string_view UnplacedWarning = "Предупреждение: секторов с данными вне образа: ";
inline constexpr std::string_view ResizedWarning = "Предупреждение: секторов другого размера: ";
inline constexpr std::string_view CrcErrorWarning = "Предупреждение: секторов с ошибкой чтения: ";
inline constexpr std::string_view NoEndWarning = "Предупреждение: нет записи конца образа, образ может быть неполным";
// A salvage: reading stopped at a damaged or cut record, whose offset goes between.
inline constexpr std::string_view SalvageWarning = "Предупреждение: образ повреждён или обрезан на позиции ";
inline constexpr std::string_view SalvageWarningEnd = "; записано прочитанное до неё";

// A batch (--output-dir) refused before any image is read, and the line that ends a batch.
inline constexpr std::string_view StreamInBatch =
    "Ошибка: Стандартный ввод (-) не может быть одним из образов --output-dir!";
inline constexpr std::string_view CollisionStart = "Ошибка: Образы ";
inline constexpr std::string_view CollisionAnd = " и ";
inline constexpr std::string_view CollisionInto = " записываются в один файл ";
inline constexpr std::string_view CollisionEnd = "!";
inline constexpr std::string_view NoOutputFolder = "Ошибка: Не удалось создать папку для образов ";
inline constexpr std::string_view SummaryImages = "Образов: ";
inline constexpr std::string_view SummaryOk = ", без замечаний: ";
inline constexpr std::string_view SummaryWarnings = ", с предупреждениями: ";
inline constexpr std::string_view SummaryFailed = ", не преобразовано: ";

// --info: what the image header says.
inline constexpr std::string_view FormatLabel = "Формат             = ";
inline constexpr std::string_view FormatPlain = "TD, без сжатия";
inline constexpr std::string_view FormatLzhuf = "td, сжатие LZHUF (TeleDisk 2.x)";
inline constexpr std::string_view FormatLzw = "td, сжатие LZW (TeleDisk 1.x)";
inline constexpr std::string_view VersionLabel = "Версия формата     = $";
inline constexpr std::string_view DataRateLabel = "Плотность записи   = ";
inline constexpr std::string_view DataRateUnit = " кбит/с";
inline constexpr std::string_view FmDisk = ", FM";
inline constexpr std::string_view DriveLabel = "Дисковод           = ";
inline constexpr std::string_view SteppingLabel = "Шаг                = $";
inline constexpr std::string_view AllocationLabel = "Распределение DOS  = ";
inline constexpr std::string_view SidesByteLabel = "Сторон в заголовке = ";
inline constexpr std::string_view VolumeLabel = "Номер тома         = ";

// --info: one line per track, each sector as its number, its size where it differs from the
// image's, its flags where there are any and its ID's cylinder and head where they differ from the
// track's; then a line for each sector that does not land in the raw image as it is.
inline constexpr std::string_view TracksLegend =
    "Дорожка цил.стор запись число: сектор[:размер][/флаги][@цил.стор ID]...";
inline constexpr std::string_view TrackLabel = "Дорожка ";
inline constexpr std::string_view FmTrack = " FM ";
inline constexpr std::string_view MfmTrack = " MFM ";
inline constexpr std::string_view SectorLabel = "  сектор ";
inline constexpr std::string_view NumberedOutsideReason = ": вне образа, номер 0 или больше числа секторов дорожки";
inline constexpr std::string_view OutsideGeometryReason = ": вне образа, дорожка вне геометрии образа";
inline constexpr std::string_view RepeatedReason = ": вне образа, повтор с другими данными";
inline constexpr std::string_view OtherSizeReason = ": другого размера, дополнен нулями или обрезан";
inline constexpr std::string_view NoDataReason = ": без данных";
inline constexpr std::string_view MadeUpReason = ": создан TeleDisk, на диске его не было";
inline constexpr std::string_view CrcErrorReason = ": прочитан с ошибкой CRC, данные могут быть неверны";
inline constexpr std::string_view MissingReason = ": нет в образе, запись повреждена или не прочитана";
// A track of a salvaged image of which no record was read.
inline constexpr std::string_view TrackNotRead = " не прочитана";

// --info: the counts at the end.
inline constexpr std::string_view TrackCountLabel = "Записей дорожек    = ";
inline constexpr std::string_view SectorCountLabel = "Записей секторов   = ";
inline constexpr std::string_view PlacedCountLabel = "Заполнено мест     = ";
inline constexpr std::string_view LostCountLabel = "Вне образа         = ";
inline constexpr std::string_view OtherSizeCountLabel = "Другого размера    = ";
inline constexpr std::string_view CrcErrorCountLabel = "С ошибкой чтения   = ";
inline constexpr std::string_view DeletedCountLabel = "С меткой удаления  = ";
inline constexpr std::string_view NoDataCountLabel = "Без данных         = ";
inline constexpr std::string_view MadeUpCountLabel = "Созданы TeleDisk   = ";
inline constexpr std::string_view MissingCountLabel = "Не прочитано       = ";

}  // namespace td::pelvor::text
