// The second half of a sarnik run: the report, the raw file, the size check and saving the image.
#include "Conversion.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <variant>

#include "CommandLine.h"
#include "Console.h"
#include "Platform.h"

namespace td::sarnik {
namespace {

constexpr std::string_view OpenFailedMessage = "Не удалось открыть файл.";
constexpr std::string_view NoMemoryMessage = "Ошибка выделения памяти.";
constexpr std::string_view SameFileMessage = "Выходной файл совпадает с входным.";
constexpr std::string_view WriteFailedMessage = "Не удалось записать выходной файл.";
constexpr std::string_view GeometryMessage = "ОШИБКА: Такую геометрию нельзя записать в образ!";

// The whole raw file, in a buffer of exactly its size.
struct RawFile {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
  std::span<const uint8_t> data() const { return {bytes.get(), size}; }
};

// A table's name for a code, or the code itself where the table has none.
template <size_t Count>
std::string NameOrNumber(const std::array<std::string_view, Count>& names, uint8_t code) {
  return code < names.size() ? std::string(names[code]) : std::to_string(code);
}

void ReportLine(std::string_view label, const std::string& value, std::string_view ending = {}) {
  WriteOem(label);
  WriteText(value);
  WriteOemLine(ending);
}

// Names are written as the user gave them, only made safe to print.
void NameLine(std::string_view label, const std::string& name) { ReportLine(label, platform::PrintableName(name)); }

void PrintReport(const ConversionState& state, int64_t sectorSize) {
  char version[3];
  std::snprintf(version, sizeof version, "%02X", static_cast<unsigned>(state.ImageHeader.version));
  ReportLine("Сторон:           = ", std::to_string(state.ImageHeader.sides));
  ReportLine("Дорожек:          = ", std::to_string(state.CylinderCount));
  ReportLine("Секторов:         = ", std::to_string(state.TrackHeader.sectorCount));
  ReportLine("Размер сектора:   = ", std::to_string(sectorSize), " байт");
  ReportLine("Плотность записи: = ", NameOrNumber(DensityNames, state.ImageHeader.dataRate), " кбит/с");
  ReportLine("Дисковод:         = ", NameOrNumber(DriveTypeNames, state.ImageHeader.driveType));
  NameLine("Входной файл      = ", state.InputFileName);
  NameLine("Выходной файл     = ", state.OutputFileName);
  ReportLine("Версия формата    = $", version);
}

// The same name, or another name of the same file: writing would destroy the input.
bool OutputIsInput(const ConversionState& state) {
  return state.InputFileName == state.OutputFileName || platform::SameFile(state.InputFileName, state.OutputFileName);
}

// Reads the raw file of `size` bytes with one read into a buffer of exactly that size, or names
// the failure.
std::variant<RawFile, std::string_view> ReadRawFile(platform::InputFile& input, int64_t size) {
  // A 32-bit process cannot even ask for a buffer beyond its address space.
  if (static_cast<uint64_t>(size) > std::numeric_limits<size_t>::max()) return NoMemoryMessage;
  RawFile raw;
  try {
    raw.bytes = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return NoMemoryMessage;
  }
  raw.size = static_cast<size_t>(size);
  // A file that delivers fewer bytes than it measured is not converted half-read.
  if (input.Read({raw.bytes.get(), raw.size}) != raw.size) return OpenFailedMessage;
  return raw;
}

int ReportSizeMismatch(int64_t fileSize, int64_t requiredSize) {
  WriteLineEnd();
  WriteOem("ОШИБКА: Размер образа (");
  WriteText(std::to_string(fileSize));
  WriteOem(") не соответствует требуемому (");
  WriteText(std::to_string(requiredSize));
  WriteOem(")!");
  return 1;
}

}  // namespace

int RunConversion(const ConversionState& state) {
  const PlainImageLayout layout{state.ImageHeader, state.CylinderCount, state.TrackHeader.sectorCount,
                                state.SectorHeader.sizeCode};
  const int64_t requiredSize = RawImageSize(layout);
  PrintReport(state, static_cast<int64_t>(SectorSize(layout.sizeCode)));

  // An image whose numbers a reader takes for something else would load as another disk.
  if (!LayoutReadsBack(layout)) return ShowUsageOrError({GeometryMessage, {}});

  if (OutputIsInput(state)) return ShowUsageOrError({SameFileMessage, {}});
  auto input = platform::OpenInputFile(state.InputFileName);
  if (!input) return ShowUsageOrError({OpenFailedMessage, {}});
  const int64_t size = input->Size();
  if (size < 0) return ShowUsageOrError({OpenFailedMessage, {}});
  // An empty file asks for no bytes and so obtains no buffer.
  if (size == 0) return ShowUsageOrError({NoMemoryMessage, {}});
  // The measured size decides, so a file of the wrong size is never read.
  if (size != requiredSize) return ReportSizeMismatch(size, requiredSize);
  auto read = ReadRawFile(*input, size);
  input.reset();
  if (auto* failure = std::get_if<std::string_view>(&read)) return ShowUsageOrError({*failure, {}});
  const RawFile& raw = std::get<RawFile>(read);

  const auto image = WritePlainImage(layout, raw.data());
  auto output = platform::CreateOutputFile(state.OutputFileName);
  if (!image || !output || !output->Write(*image) || !output->Commit()) {
    return ShowUsageOrError({WriteFailedMessage, {}});
  }
  return 0;
}

}  // namespace td::sarnik
