// The bytes of an image held in memory, kept in the buffer that made them.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "ByteBuffer.h"

namespace td {

// An image's bytes in the buffer they came in: a file's read buffer (ByteBuffer) or a vector (a
// decoder's output, a test's bytes), taken over as it is so that a large image is never copied.
class ImageBytes {
 public:
  ImageBytes() = default;
  // Implicit, so that a load takes either buffer as it comes.
  ImageBytes(ByteBuffer bytes) : bytes_(std::move(bytes)) {}
  ImageBytes(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::span<const uint8_t> View() const {
    return std::visit([](const auto& bytes) { return std::span<const uint8_t>(bytes); }, bytes_);
  }

 private:
  std::variant<std::vector<uint8_t>, ByteBuffer> bytes_;
};

}  // namespace td
