// Little-endian byte readers and writers for the image records and the compressed streams, and a
// bounds-checked reader of records front to back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace td {

inline uint16_t GetLe16(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline uint32_t GetLe32(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint32_t>(GetLe16(bytes, offset)) | (static_cast<uint32_t>(GetLe16(bytes, offset + 2)) << 16);
}

inline void PutLe16(std::span<uint8_t> bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Reads records front to back from a byte range; a take that cannot be filled yields nothing
// and leaves the position where it was.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data, size_t position = 0)
      : data_(data), position_(position < data.size() ? position : data.size()) {}

  size_t position() const { return position_; }
  size_t remaining() const { return data_.size() - position_; }
  bool atEnd() const { return position_ >= data_.size(); }

  std::optional<std::span<const uint8_t>> take(size_t count) {
    if (count > remaining()) return std::nullopt;
    auto part = data_.subspan(position_, count);
    position_ += count;
    return part;
  }

  std::optional<uint16_t> le16() {
    auto part = take(2);
    if (!part) return std::nullopt;
    return GetLe16(*part, 0);
  }

 private:
  std::span<const uint8_t> data_;
  size_t position_;
};

}  // namespace td
