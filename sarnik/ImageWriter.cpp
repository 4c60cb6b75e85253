// The report, the reading of the raw file and the writing of the TeleDisk records.
#include "ImageWriter.h"

#include <cstdio>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "ByteIo.h"
#include "CommandLine.h"
#include "Console.h"
#include "Platform.h"

namespace td::sarnik {
namespace {

constexpr std::string_view OpenFailedMessage = "Не удалось открыть файл.";
constexpr std::string_view NoMemoryMessage = "Ошибка выделения памяти.";
constexpr std::string_view SameFileMessage = "Выходной файл совпадает с входным.";
constexpr std::string_view WriteFailedMessage = "Не удалось записать выходной файл.";

// The whole raw file, in a buffer of exactly its size.
struct RawFile {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
  std::span<const uint8_t> data() const { return {bytes.get(), size}; }
};

uint8_t LowByte(unsigned value) { return static_cast<uint8_t>(value & 0xFF); }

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

void PrintReport(const ConversionState& state, int64_t sectorSize) {
  char version[3];
  std::snprintf(version, sizeof version, "%02X", static_cast<unsigned>(state.ImageHeader.version));
  ReportLine("Сторон:           = ", std::to_string(state.ImageHeader.sides));
  ReportLine("Дорожек:          = ", std::to_string(state.CylinderCount));
  ReportLine("Секторов:         = ", std::to_string(state.TrackHeader.sectorCount));
  ReportLine("Размер сектора:   = ", std::to_string(sectorSize), " байт");
  ReportLine("Плотность записи: = ", NameOrNumber(DensityNames, state.ImageHeader.dataRate), " кбит/с");
  ReportLine("Дисковод:         = ", NameOrNumber(DriveTypeNames, state.ImageHeader.driveType));
  ReportLine("Входной файл      = ", state.InputFileName);
  ReportLine("Выходной файл     = ", state.OutputFileName);
  ReportLine("Версия формата    = $", version);
}

// The same name, or another name of the same file: writing would destroy the input.
bool OutputIsInput(const ConversionState& state) {
  return state.InputFileName == state.OutputFileName || platform::SameFile(state.InputFileName, state.OutputFileName);
}

// Reads the raw file with one read into a buffer of its exact size, or names the failure.
std::variant<RawFile, std::string_view> ReadRawFile(const std::string& name) {
  auto input = platform::OpenInputFile(name);
  if (!input) return OpenFailedMessage;
  const int64_t size = input->Size();
  if (size < 0) return OpenFailedMessage;
  // An empty file asks for no bytes and so obtains no buffer.
  if (size == 0) return NoMemoryMessage;
  RawFile raw;
  try {
    raw.bytes = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return NoMemoryMessage;
  }
  raw.size = static_cast<size_t>(size);
  // A file that delivers fewer bytes than it measured is not converted half-read.
  if (input->Read({raw.bytes.get(), raw.size}) != raw.size) return OpenFailedMessage;
  return raw;
}

int ReportSizeMismatch(size_t fileSize, int64_t requiredSize) {
  WriteLineEnd();
  WriteOem("ОШИБКА: Размер образа (");
  WriteText(std::to_string(fileSize));
  WriteOem(") не соответствует требуемому (");
  WriteText(std::to_string(requiredSize));
  WriteOem(")!");
  return 1;
}

// One track: its header, then each sector's header, block length and packed block.
bool WriteTrack(ConversionState& state, int32_t cylinder, uint8_t head, std::span<const uint8_t> track,
                std::span<uint8_t> work, platform::OutputFile& output) {
  ::td::TrackHeader& trackHeader = state.TrackHeader;
  trackHeader.cylinder = LowByte(static_cast<unsigned>(cylinder));
  trackHeader.head = head;
  const auto trackBytes = ToBytes(trackHeader);
  trackHeader.crc = LowByte(Crc16(std::span(trackBytes).first(3)));
  if (!output.Write(ToBytes(trackHeader))) return false;

  ::td::SectorHeader& sectorHeader = state.SectorHeader;
  const size_t sectorSize = work.size() - 1;
  sectorHeader.cylinder = trackHeader.cylinder;
  sectorHeader.head = head;
  sectorHeader.flags = 0;
  for (unsigned number = 1; number <= trackHeader.sectorCount; ++number) {
    const auto data = track.subspan((number - 1) * sectorSize, sectorSize);
    sectorHeader.sectorNumber = static_cast<uint8_t>(number);
    sectorHeader.crc = LowByte(Crc16(data));
    const int32_t blockLength = PackSectorBlock(data, work);
    std::array<uint8_t, 2> lengthBytes{};
    PutLe16(lengthBytes, 0, static_cast<uint16_t>(blockLength));
    if (!output.Write(ToBytes(sectorHeader)) || !output.Write(lengthBytes) ||
        !output.Write(work.first(static_cast<size_t>(blockLength)))) {
      return false;
    }
  }
  return true;
}

// The whole image, front to back: header, every cylinder's tracks head by head, end record.
// `raw` holds exactly heads x cylinders x sectors x sectorSize bytes.
bool WriteRecords(ConversionState& state, std::span<const uint8_t> raw, size_t sectorSize,
                  platform::OutputFile& output) {
  std::vector<uint8_t> work(sectorSize + 1);
  if (!output.Write(ToBytes(state.ImageHeader))) return false;
  const size_t trackSize = state.TrackHeader.sectorCount * sectorSize;
  size_t offset = 0;
  for (int32_t cylinder = 0; cylinder < state.CylinderCount; ++cylinder) {
    for (unsigned head = 0; head < state.ImageHeader.sides; ++head) {
      if (!WriteTrack(state, cylinder, static_cast<uint8_t>(head), raw.subspan(offset, trackSize), work, output)) {
        return false;
      }
      offset += trackSize;
    }
  }
  // The end record keeps bytes 1 to 3 of the last track header written.
  state.TrackHeader.sectorCount = EndOfImageMark;
  return output.Write(ToBytes(state.TrackHeader));
}

}  // namespace

int ConvertImage(ConversionState& state) {
  const int64_t sectorSize = int64_t{128} << state.SectorHeader.sizeCode;
  const int64_t requiredSize = int64_t{state.ImageHeader.sides} * state.CylinderCount *
                               state.TrackHeader.sectorCount * sectorSize;
  PrintReport(state, sectorSize);

  const auto headerBytes = ToBytes(state.ImageHeader);
  state.ImageHeader.crc = Crc16(std::span(headerBytes).first(10));

  if (OutputIsInput(state)) return ShowUsageOrError({SameFileMessage, {}});
  auto read = ReadRawFile(state.InputFileName);
  if (auto* failure = std::get_if<std::string_view>(&read)) return ShowUsageOrError({*failure, {}});
  const RawFile& raw = std::get<RawFile>(read);
  if (static_cast<int64_t>(raw.size) != requiredSize) return ReportSizeMismatch(raw.size, requiredSize);

  auto output = platform::CreateOutputFile(state.OutputFileName);
  if (!output || !WriteRecords(state, raw.data(), static_cast<size_t>(sectorSize), *output) || !output->Commit()) {
    return ShowUsageOrError({WriteFailedMessage, {}});
  }
  return 0;
}

}  // namespace td::sarnik
