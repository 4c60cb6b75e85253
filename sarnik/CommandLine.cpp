// sarnik's option parsing, the usage text and the printing of its messages.
#include "CommandLine.h"

#include <optional>

#include "Console.h"
#include "FileNames.h"
#include "Platform.h"

namespace td::sarnik {
namespace {

constexpr std::string_view BadOptionMessage = "Неизвестный параметр ";
constexpr std::string_view NoValueMessage = "Не указано значение параметра ";
constexpr std::string_view BadSizeMessage = "Неизвестный размер сектора!";
constexpr std::string_view NoInputMessage = "Не указан входной файл";

// The data rate before any option: "not given", settled by the drive type's default.
constexpr uint8_t DataRateNotGiven = 255;

// The usage text, line by line. In the cylinders line the letter after '-' is the Cyrillic
// es, while the parser takes the Latin c; "кбит/c" below ends in a Latin c. Both are kept as
// the users have always seen them.
constexpr std::array<std::string_view, 21> UsageText{
    "",
    "sarnik.exe -t=X -h=X -c=XX -n=XX -s=XXX [-d=X] input_file [output_file]",
    "",
    "Обязательные параметры:",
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
};

enum class OptionField { DriveType, Sides, Cylinders, SectorCount, SizeCode, DataRate };

struct OptionRow {
  std::string_view shortName;
  std::string_view longName;
  OptionField field;
};

// Looked up in this order; the first row whose short or long name matches applies.
constexpr std::array<OptionRow, 6> OptionTable{{
    {"t", "type", OptionField::DriveType},
    {"h", "heads", OptionField::Sides},
    {"c", "cylinders", OptionField::Cylinders},
    {"n", "nsec", OptionField::SectorCount},
    {"s", "size", OptionField::SizeCode},
    {"d", "density", OptionField::DataRate},
}};

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

// Stores one option value into its field; a message when the value is refused.
std::optional<Message> StoreOption(ConversionState& state, OptionField field, std::string_view value) {
  switch (field) {
    case OptionField::DriveType: state.ImageHeader.driveType = LowByte(ParseInteger(value)); break;
    case OptionField::Sides: state.ImageHeader.sides = LowByte(ParseInteger(value)); break;
    case OptionField::Cylinders: state.CylinderCount = ParseInteger(value); break;
    case OptionField::SectorCount: state.TrackHeader.sectorCount = LowByte(ParseInteger(value)); break;
    case OptionField::DataRate: state.ImageHeader.dataRate = LowByte(ParseInteger(value)); break;
    case OptionField::SizeCode: {
      // Compared as texts: 0512 or $200 are no size.
      uint8_t code = 255;
      for (size_t i = 0; i < SectorSizeTexts.size(); ++i) {
        if (value == SectorSizeTexts[i]) code = static_cast<uint8_t>(i);
      }
      if (code == 255) return Message{BadSizeMessage, {}};
      state.SectorHeader.sizeCode = code;
      break;
    }
  }
  return std::nullopt;
}

// An argument that starts with '-': "-name=value", the name compared lower-cased and untrimmed.
std::optional<Message> TakeOption(ConversionState& state, const std::string& argument) {
  const size_t equals = argument.find('=');
  if (equals == std::string::npos) return Message{BadOptionMessage, argument};
  const std::string name = platform::LowerCase(std::string_view(argument).substr(1, equals - 1));
  const std::string_view value = Trim(std::string_view(argument).substr(equals + 1));
  // An empty value is refused before the name is looked up.
  if (value.empty()) return Message{NoValueMessage, name};
  for (const OptionRow& row : OptionTable) {
    if (name == row.shortName || name == row.longName) return StoreOption(state, row.field, value);
  }
  return Message{BadOptionMessage, argument};
}

std::optional<Message> TakeFileName(ConversionState& state, const std::string& argument) {
  if (state.InputFileName.empty()) {
    state.InputFileName = argument;
  } else if (state.OutputFileName.empty()) {
    state.OutputFileName = argument;
  } else {
    return Message{BadOptionMessage, argument};
  }
  return std::nullopt;
}

// The header bytes no option can change.
void SetFixedHeaderFields(::td::ImageHeader& header) {
  header.signature = PlainSignature;
  header.volumeSequence = 0;
  header.checkByte = 0;
  header.version = ImageVersion;
  header.stepping = 0;
  header.allocationFlag = 0;
}

// Without a density option the rate follows the drive: 500 kbit/s for the high-density drives
// (1.2M and 1.44M), 250 kbit/s for every other.
void SettleDataRate(::td::ImageHeader& header) {
  if (header.dataRate != DataRateNotGiven) return;
  header.dataRate = (header.driveType == 2 || header.driveType == 4) ? 2 : 0;
}

}  // namespace

ParseOutcome ParseCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return Message{};
  ConversionState state;
  state.ImageHeader.dataRate = DataRateNotGiven;
  for (const std::string& argument : arguments) {
    // The platform never hands over an empty argument; one given anyway counts as absent.
    if (argument.empty()) continue;
    auto stop = argument[0] == '-' ? TakeOption(state, argument) : TakeFileName(state, argument);
    if (stop) return *stop;
  }
  if (state.InputFileName.empty()) return Message{NoInputMessage, {}};
  if (state.OutputFileName.empty()) {
    state.OutputFileName = ReplaceExtension(state.InputFileName, ".td0", platform::FolderSeparators());
  }
  SetFixedHeaderFields(state.ImageHeader);
  SettleDataRate(state.ImageHeader);
  return state;
}

int ShowUsageOrError(const Message& message) {
  if (message.text.empty()) {
    for (std::string_view line : UsageText) WriteOemLine(line);
    return 0;
  }
  WriteOem(message.text);
  WriteUserText(message.argument);
  WriteLineEnd();
  return 1;
}

}  // namespace td::sarnik
