// Writing a raw image as the records of a plain image: header, tracks of packed sectors, end record.
#include "ByteIo.h"
#include "ImageSteps.h"

namespace td {
namespace {

void Append(std::vector<uint8_t>& image, std::span<const uint8_t> bytes) {
  image.insert(image.end(), bytes.begin(), bytes.end());
}

// One track: its header, then each sector's header, block length and packed block.
void AppendTrack(std::vector<uint8_t>& image, TrackHeader& track, uint8_t sizeCode, std::span<const uint8_t> sectors,
                 std::span<uint8_t> work) {
  track.crc = TrackCrc(track);
  Append(image, ToBytes(track));
  const size_t size = SectorSize(sizeCode);
  SectorHeader sector{track.cylinder, track.head, 0, sizeCode, 0, 0};
  for (unsigned number = 1; number <= track.sectorCount; ++number) {
    const auto data = sectors.subspan((number - 1) * size, size);
    sector.sectorNumber = static_cast<uint8_t>(number);
    sector.crc = SectorCrc(data);
    Append(image, ToBytes(sector));
    const auto blockLength = static_cast<uint16_t>(PackSectorBlock(data, work));
    std::array<uint8_t, 2> lengthBytes{};
    PutLe16(lengthBytes, 0, blockLength);
    Append(image, lengthBytes);
    Append(image, work.first(blockLength));
  }
}

// The comment block: its header with the text's length and the CRC of the header's bytes 2..9 and
// the text, then the text.
void AppendComment(std::vector<uint8_t>& image, const ImageComment& comment) {
  CommentHeader header = comment.header;
  header.length = static_cast<uint16_t>(comment.text.size());
  auto bytes = ToBytes(header);
  uint16_t crc = 0;
  Crc16Update(crc, std::span(bytes).subspan(2));
  Crc16Update(crc, comment.text);
  header.crc = crc;
  Append(image, ToBytes(header));
  Append(image, comment.text);
}

}  // namespace

int64_t RawImageSize(const PlainImageLayout& layout) {
  return int64_t{layout.header.sides} * layout.cylinders * layout.sectorCount *
         static_cast<int64_t>(SectorSize(layout.sizeCode));
}

bool LayoutReadsBack(const PlainImageLayout& layout) {
  if (layout.cylinders <= 0 || layout.header.sides == 0) return true;
  return layout.cylinders <= MaxCylinders && layout.sectorCount < EndSectorNumber && layout.header.sides <= MaxSides;
}

std::optional<std::vector<uint8_t>> WritePlainImage(const PlainImageLayout& layout, std::span<const uint8_t> raw) {
  if (layout.sizeCode > MaxWrittenSizeCode || !LayoutReadsBack(layout)) return std::nullopt;
  if (static_cast<int64_t>(raw.size()) != RawImageSize(layout)) return std::nullopt;
  if (layout.comment && layout.comment->text.size() > UINT16_MAX) return std::nullopt;
  const size_t size = SectorSize(layout.sizeCode);
  const size_t trackSize = layout.sectorCount * size;
  const size_t tracks = trackSize == 0 ? 0 : raw.size() / trackSize;

  std::vector<uint8_t> image;
  image.reserve(ImageHeaderSize + raw.size() + tracks * (TrackHeaderSize + layout.sectorCount * 9u) + TrackHeaderSize);
  ImageHeader header = layout.header;
  if (layout.comment) header.stepping = static_cast<uint8_t>(header.stepping | StepComment);
  header.crc = HeaderCrc(header);
  Append(image, ToBytes(header));
  if (layout.comment) AppendComment(image, *layout.comment);

  std::vector<uint8_t> work(size + 1);
  TrackHeader track{layout.sectorCount, 0, 0, 0};
  size_t offset = 0;
  for (int32_t cylinder = 0; cylinder < layout.cylinders; ++cylinder) {
    for (unsigned head = 0; head < layout.header.sides; ++head) {
      track.cylinder = LowByte(cylinder);
      track.head = static_cast<uint8_t>(head);
      AppendTrack(image, track, layout.sizeCode, raw.subspan(offset, trackSize), work);
      offset += trackSize;
    }
  }
  // The end record keeps bytes 1 to 3 of the last track header written.
  track.sectorCount = EndOfImageMark;
  Append(image, ToBytes(track));
  return image;
}

}  // namespace td
