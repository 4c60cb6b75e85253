// sarnik's option parsing, the usage text and the printing of its messages.
#include "CommandLine.h"

#include <algorithm>
#include <optional>

#include "FileNames.h"
#include "Platform.h"
#include "SarnikTexts.h"
#include "StandardStreams.h"
#include "UserText.h"

namespace td::sarnik {
namespace {

enum class OptionField { DriveType, Sides, Cylinders, SectorCount, SizeCode, DataRate, Advanced, Comment };

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

// An option's value without the blanks and control characters at its ends.
std::string_view TrimControls(std::string_view text) {
  while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

struct OptionRow {
  std::string_view shortName;
  std::string_view longName;
  OptionField field;
  std::string_view alias = {};  // a second short name
  // How its value is trimmed: a comment keeps every character but the blanks and tabs at its ends.
  std::string_view (*trim)(std::string_view) = TrimControls;
};

// Looked up in this order; the first row whose short or long name matches applies. The usage
// text shows the cylinders option with a Cyrillic es, so that letter names it too: an option
// copied from the usage text works.
constexpr std::array<OptionRow, 8> OptionTable{{
    {"t", "type", OptionField::DriveType},
    {"h", "heads", OptionField::Sides},
    {"c", "cylinders", OptionField::Cylinders, "с"},
    {"n", "nsec", OptionField::SectorCount},
    {"s", "size", OptionField::SizeCode},
    {"d", "density", OptionField::DataRate},
    {"a", "advanced", OptionField::Advanced},
    {"comment", "comment", OptionField::Comment, {}, policy::TrimBlanks},
}};

// The comment text in code page 866, each '|' starting a new line and every line ended by a zero
// byte, as TeleDisk ends them; nothing when a character has no code page 866 form or the text
// would not fit its 16-bit length. `value` is a part of the argument at `index`.
std::optional<std::vector<uint8_t>> CommentText(size_t index, const std::string& argument, std::string_view value) {
  const auto dos = platform::ArgumentPartToCp866(index, argument, value);
  if (!dos || dos->size() >= UINT16_MAX) return std::nullopt;
  std::vector<uint8_t> text(dos->begin(), dos->end());
  text.push_back('|');
  for (uint8_t& byte : text) {
    if (byte == '|') byte = 0;
  }
  return text;
}

// Stores one option value into its field; a message when the value is refused (`argument` is
// the whole option as typed, the argument at `index`).
std::optional<Message> StoreOption(ConversionState& state, OptionField field, std::string_view value,
                                   const std::string& argument, size_t index) {
  switch (field) {
    case OptionField::DriveType:
      state.ImageHeader.driveType = LowByte(ParseInteger(value));
      state.DriveTypeGiven = true;
      break;
    case OptionField::Sides:
      state.ImageHeader.sides = LowByte(ParseInteger(value));
      state.GeometryGiven = true;
      break;
    case OptionField::Cylinders:
      state.CylinderCount = ParseInteger(value);
      state.GeometryGiven = true;
      break;
    case OptionField::SectorCount:
      state.TrackHeader.sectorCount = LowByte(ParseInteger(value));
      state.GeometryGiven = true;
      break;
    case OptionField::DataRate: state.ImageHeader.dataRate = LowByte(ParseInteger(value)); break;
    case OptionField::SizeCode: {
      // Compared as texts: 0512 or $200 are no size.
      uint8_t code = 255;
      for (size_t i = 0; i < SectorSizeTexts.size(); ++i) {
        if (value == SectorSizeTexts[i]) code = static_cast<uint8_t>(i);
      }
      if (code == 255) return Message{text::BadSize, {}};
      state.SectorHeader.sizeCode = code;
      state.GeometryGiven = true;
      break;
    }
    case OptionField::Advanced: {
      // 0 writes the plain image, 1 the advanced-compression one; no other compression exists.
      const int32_t advanced = ParseInteger(value);
      if (advanced != 0 && advanced != 1) return Message{text::BadOption, argument};
      state.Advanced = advanced == 1;
      break;
    }
    case OptionField::Comment:
      state.Comment = CommentText(index, argument, value);
      if (!state.Comment) return Message{text::BadOption, argument};
      break;
  }
  return std::nullopt;
}

// An argument that starts with '-': "-name=value", the name compared lower-cased and untrimmed.
std::optional<Message> TakeOption(ConversionState& state, const std::string& argument, size_t index) {
  const size_t equals = argument.find('=');
  if (equals == std::string::npos) return Message{text::BadOption, argument};
  const std::string name = platform::LowerCase(std::string_view(argument).substr(1, equals - 1));
  const auto row = std::find_if(OptionTable.begin(), OptionTable.end(), [&name](const OptionRow& r) {
    return name == r.shortName || name == r.longName || (!r.alias.empty() && name == r.alias);
  });
  const std::string_view given = std::string_view(argument).substr(equals + 1);
  const std::string_view value = row != OptionTable.end() ? row->trim(given) : TrimControls(given);
  // An empty value is refused before an unknown name is.
  if (value.empty()) return Message{text::NoValue, name};
  if (row == OptionTable.end()) return Message{text::BadOption, argument};
  return StoreOption(state, row->field, value, argument, index);
}

std::optional<Message> TakeFileName(ConversionState& state, const std::string& argument) {
  if (state.InputFileName.empty()) {
    state.InputFileName = argument;
  } else if (state.OutputFileName.empty()) {
    state.OutputFileName = argument;
  } else {
    return Message{text::BadOption, argument};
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

}  // namespace

uint8_t DefaultDataRate(uint8_t driveType) { return (driveType == 2 || driveType == 4) ? 2 : 0; }

ParseOutcome ParseCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return Message{};
  ConversionState state;
  state.ImageHeader.dataRate = DataRateNotGiven;
  for (size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    // The platform never hands over an empty argument; one given anyway counts as absent.
    if (argument.empty()) continue;
    if (argument == "--force" || argument == "--sync") {
      (argument == "--force" ? state.Force : state.Sync) = true;
      continue;
    }
    // "-" alone names a standard stream, as a file name does a file.
    const bool option = argument[0] == '-' && !IsStandardStream(argument);
    auto stop = option ? TakeOption(state, argument, index) : TakeFileName(state, argument);
    if (stop) return *stop;
  }
  if (state.InputFileName.empty()) return Message{text::NoInput, {}};
  if (state.OutputFileName.empty()) {
    // "-.td0" or "/dev/stdin.td0" would name no place to write.
    if (NeedsOutputName(state.InputFileName)) return Message{text::NoOutputName, {}};
    state.OutputFileName = ReplaceExtension(state.InputFileName, ".td0", platform::FolderSeparators());
  }
  SetFixedHeaderFields(state.ImageHeader);
  state.DataRateGiven = state.ImageHeader.dataRate != DataRateNotGiven;
  if (!state.DataRateGiven) state.ImageHeader.dataRate = DefaultDataRate(state.ImageHeader.driveType);
  return state;
}

std::string_view OutputNameIn(const std::vector<std::string>& arguments) {
  int names = 0;
  for (const std::string& argument : arguments) {
    const bool name = !argument.empty() && (argument[0] != '-' || IsStandardStream(argument));
    if (name && ++names == 2) return argument;
  }
  return {};
}

int ShowHelp() {
  ConsoleSink out;
  ShowUsageOrError({}, out);
  for (std::string_view line : text::HelpLines) out.OemLine(line);
  return 0;
}

int ShowUsageOrError(const Message& message, TextSink& out) {
  if (message.text.empty()) {
    out.LineEnd();
    out.Oem(text::ProgramName);
    out.Oem(platform::ProgramFileSuffix());
    out.OemLine(text::UsageCommand);
    for (std::string_view line : text::UsageOptions) out.OemLine(line);
    return 0;
  }
  out.Oem(message.text);
  out.User(message.argument);
  out.LineEnd();
  return 1;
}

}  // namespace td::sarnik
