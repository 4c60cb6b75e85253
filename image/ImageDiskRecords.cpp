// The bytes of an ImageDisk file's parts: the header line and comment, a track record and the
// data records of its sectors.
#include "ImageDiskRecords.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "ByteIo.h"

namespace td::imd {
namespace {

// A sector whose bytes are all one value is written as that one byte.
bool OneValue(std::span<const uint8_t> data) {
  return !data.empty() && std::all_of(data.begin(), data.end(), [&](uint8_t b) { return b == data[0]; });
}

// The track's size code: the one its sectors share when it is at most 6 (8192 bytes), else
// VariableSizes. A track without sectors has size code 0.
uint8_t SizeCodeOf(const Track& track) {
  if (track.sectors.empty()) return 0;
  const uint8_t first = track.sectors.front().sizeCode;
  const bool same =
      std::all_of(track.sectors.begin(), track.sectors.end(), [first](const Sector& s) { return s.sizeCode == first; });
  return same && first <= 6 ? first : VariableSizes;
}

}  // namespace

uint8_t ModeOf(uint8_t dataRate, bool fm) {
  // IMD numbers the modes from 500 kbit/s down: 0-2 FM, 3-5 MFM.
  static constexpr std::array<uint8_t, 4> RateIndex = {2, 1, 0, 2};  // 250, 300, 500, 250
  const uint8_t index = RateIndex[dataRate & 3];
  return fm ? index : static_cast<uint8_t>(index + 3);
}

uint8_t TypeOf(const SectorHeader& sector) {
  if (!HasDataBlock(sector)) return TypeUnavailable;
  const bool deleted = (sector.flags & DeletedDataFlag) != 0;
  const bool crcError = (sector.flags & CrcErrorFlag) != 0;
  if (crcError) return deleted ? TypeDeletedCrcError : TypeCrcError;
  return deleted ? TypeDeleted : TypeNormal;
}

uint16_t TableSize(uint8_t sizeCode) {
  return sizeCode < NoDataSizeCode ? static_cast<uint16_t>(SectorSize(sizeCode)) : uint16_t{0};
}

void AppendHeader(std::vector<uint8_t>& file, const ImdStamp& stamp, std::span<const uint8_t> text) {
  char line[64];
  const int length = std::snprintf(line, sizeof line, "IMD 1.18: %02u/%02u/%04u %02u:%02u:%02u\r\n",
                                   unsigned{stamp.day}, unsigned{stamp.month}, unsigned{stamp.year},
                                   unsigned{stamp.hour}, unsigned{stamp.minute}, unsigned{stamp.second});
  file.insert(file.end(), line, line + std::clamp(length, 0, static_cast<int>(sizeof line) - 1));
  // Trailing zero bytes end the last line; the others separate lines. The end byte cannot stand
  // inside the comment, which it would end early.
  size_t kept = text.size();
  while (kept > 0 && text[kept - 1] == 0) --kept;
  for (uint8_t b : text.first(kept)) {
    if (b == 0) {
      file.push_back('\r');
      file.push_back('\n');
    } else {
      file.push_back(b == CommentEnd ? uint8_t{'?'} : b);
    }
  }
  file.push_back(CommentEnd);
}

void AppendTrack(std::vector<uint8_t>& file, const Track& track, std::vector<size_t>& typeOffsets) {
  const auto& sectors = track.sectors;
  const bool cylinderMap =
      std::any_of(sectors.begin(), sectors.end(), [&](const Sector& s) { return s.cylinder != track.cylinder; });
  const bool headMap =
      std::any_of(sectors.begin(), sectors.end(), [&](const Sector& s) { return s.head != track.side; });
  const uint8_t sizeCode = SizeCodeOf(track);
  uint8_t head = track.side;
  if (cylinderMap) head |= CylinderMapFlag;
  if (headMap) head |= HeadMapFlag;
  file.insert(file.end(), {track.mode, track.cylinder, head, static_cast<uint8_t>(sectors.size()), sizeCode});
  for (const Sector& s : sectors) file.push_back(s.number);
  if (cylinderMap) {
    for (const Sector& s : sectors) file.push_back(s.cylinder);
  }
  if (headMap) {
    for (const Sector& s : sectors) file.push_back(s.head);
  }
  if (sizeCode == VariableSizes) {
    for (const Sector& s : sectors) {
      std::array<uint8_t, 2> size{};
      PutLe16(size, 0, TableSize(s.sizeCode));
      file.insert(file.end(), size.begin(), size.end());
    }
  }
  typeOffsets.clear();
  for (const Sector& s : sectors) {
    typeOffsets.push_back(file.size());
    if (s.type == TypeUnavailable) {
      file.push_back(TypeUnavailable);
    } else if (OneValue(s.data)) {
      file.push_back(static_cast<uint8_t>(s.type + 1));
      file.push_back(s.data[0]);
    } else {
      file.push_back(s.type);
      file.insert(file.end(), s.data.begin(), s.data.end());
    }
  }
}

}  // namespace td::imd
