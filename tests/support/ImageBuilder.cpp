/*
 * Assembles disk images in memory as test fixtures. A builder keeps the image header apart from a
 * growing body of records: the record methods append to the body in call order and return the
 * builder for chaining, and build puts the header in front. Neither the order of the records nor
 * the sector counts are checked, so a test can also compose malformed images. MakeRawImage and
 * MakePlainImage walk the same geometry with the same fill function, which makes their sectors
 * comparable.
 */
#include "ImageBuilder.h"

#include <algorithm>

namespace td::test {

Bytes RawBlock(std::span<const uint8_t> data) {
  Bytes block(data.size() + 1);
  block[0] = EncodingRaw;
  std::copy(data.begin(), data.end(), block.begin() + 1);
  return block;
}

Bytes RepeatBlock(uint16_t count, uint8_t first, uint8_t second) {
  // The count is stored low byte first: 0x0102 becomes 02 01.
  return {EncodingRepeat, static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8), first, second};
}

ImageBuilder::ImageBuilder(uint8_t sides) {
  header_.signature = PlainSignature;
  header_.version = 0x15;
  header_.sides = sides;
}

ImageBuilder& ImageBuilder::comment(const CommentHeader& comment, std::span<const uint8_t> text) {
  header_.stepping |= StepComment;
  auto bytesOf = ToBytes(comment);
  body_.insert(body_.end(), bytesOf.begin(), bytesOf.end());
  body_.insert(body_.end(), text.begin(), text.end());
  return *this;
}

ImageBuilder& ImageBuilder::track(uint8_t sectorCount, uint8_t cylinder, uint8_t head,
                                  std::optional<uint8_t> crc) {
  TrackHeader t{sectorCount, cylinder, head, 0};
  auto b = ToBytes(t);
  // The CRC covers the first three serialized bytes and keeps only the low byte of the 16-bit
  // result, so the header is serialized once to compute it and again to include it.
  t.crc = crc.value_or(static_cast<uint8_t>(Crc16(std::span(b).first(3)) & 0xFF));
  b = ToBytes(t);
  body_.insert(body_.end(), b.begin(), b.end());
  return *this;
}

ImageBuilder& ImageBuilder::sector(SectorHeader sector, std::span<const uint8_t> data,
                                   std::optional<Bytes> block) {
  // Replaces whatever CRC the caller put in the header. It is taken over `data` even when `block`
  // holds something else; sectorRaw keeps the caller's value.
  sector.crc = static_cast<uint8_t>(Crc16(data) & 0xFF);
  auto b = ToBytes(sector);
  body_.insert(body_.end(), b.begin(), b.end());
  if ((sector.flags & NoDataMask) != 0 || sector.sizeCode >= NoDataSizeCode) return *this;
  Bytes payload = block ? *block : RawBlock(data);
  // The length counts the encoding byte and goes low byte first: 512 raw data bytes make a payload
  // of 513 (0x0201), written as 01 02. The payload must fit in 16 bits.
  body_.push_back(static_cast<uint8_t>(payload.size() & 0xFF));
  body_.push_back(static_cast<uint8_t>(payload.size() >> 8));
  body_.insert(body_.end(), payload.begin(), payload.end());
  return *this;
}

ImageBuilder& ImageBuilder::sectorRaw(const SectorHeader& sector, std::span<const uint8_t> after) {
  auto b = ToBytes(sector);
  body_.insert(body_.end(), b.begin(), b.end());
  return bytes(after);
}

ImageBuilder& ImageBuilder::bytes(std::span<const uint8_t> raw) {
  body_.insert(body_.end(), raw.begin(), raw.end());
  return *this;
}

ImageBuilder& ImageBuilder::end() {
  body_.insert(body_.end(), {EndOfImageMark, 0, 0, 0});
  return *this;
}

Bytes ImageBuilder::build(bool keepHeaderCrc) const {
  ImageHeader h = header_;
  auto b = ToBytes(h);
  // The CRC covers the first ten header bytes, so it is computed after every change to them.
  // Working on a copy leaves the builder unchanged.
  if (!keepHeaderCrc) h.crc = Crc16(std::span(b).first(10));
  b = ToBytes(h);
  Bytes image(ImageHeaderSize + body_.size());
  std::copy(b.begin(), b.end(), image.begin());
  std::copy(body_.begin(), body_.end(), image.begin() + ImageHeaderSize);
  return image;
}

uint8_t DefaultFill(int cylinder, int head, int sector, int index) {
  // The sum wraps at 256: cylinder 79, head 1, sector 18, index 511 gives 1329, stored as 49.
  return static_cast<uint8_t>(cylinder * 7 + head * 31 + sector * 13 + index);
}

Bytes MakeRawImage(const Geometry& g, const SectorFill& fill) {
  Bytes raw;
  raw.reserve(g.imageSize());
  // Sectors count from 1, and both heads of a cylinder precede the next cylinder. With the default
  // geometry, head 1 of cylinder 0 starts at 18 * 512 = 9216.
  for (int c = 0; c < g.cylinders; ++c)
    for (int h = 0; h < g.heads; ++h)
      for (int s = 1; s <= g.sectors; ++s)
        for (int i = 0; i < g.sectorSize(); ++i) raw.push_back(fill(c, h, s, i));
  return raw;
}

Bytes MakePlainImage(const Geometry& g, const SectorFill& fill) {
  ImageBuilder image(static_cast<uint8_t>(g.heads));
  Bytes data(static_cast<size_t>(g.sectorSize()));
  for (int c = 0; c < g.cylinders; ++c) {
    for (int h = 0; h < g.heads; ++h) {
      image.track(static_cast<uint8_t>(g.sectors), static_cast<uint8_t>(c), static_cast<uint8_t>(h));
      for (int s = 1; s <= g.sectors; ++s) {
        for (int i = 0; i < g.sectorSize(); ++i) data[static_cast<size_t>(i)] = fill(c, h, s, i);
        image.sector({static_cast<uint8_t>(c), static_cast<uint8_t>(h), static_cast<uint8_t>(s), g.sizeCode, 0, 0},
                     data);
      }
    }
  }
  return image.end().build();
}

}  // namespace td::test
