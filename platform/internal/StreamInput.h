// An input that cannot seek (a pipe, a console), read to its end in one go so that its length is
// known before the caller asks for its bytes. The POSIX and Windows input files use it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace td::platform {

// Pipes (and other inputs that cannot seek) are kept whole up to this many bytes unless a caller
// asks for fewer; a 32-bit process could not hold more.
inline constexpr uint64_t MaxStreamBytes = uint64_t{INT32_MAX} + 1;

class StreamInput {
 public:
  // Bytes past `bytes` are counted, not kept: the caller takes no more.
  void KeepUpTo(uint64_t bytes);
  // Reads with `read` (one read into the span: the number of bytes read, 0 at the end or on an
  // error) until the end; returns the stream's true length.
  int64_t ReadToEnd(const std::function<size_t(std::span<uint8_t>)>& read);
  // Hands out the kept bytes from the start, as far as `buffer` holds them.
  size_t CopyTo(std::span<uint8_t> buffer) const;

 private:
  uint64_t keepAtMost_ = 0;
  std::vector<uint8_t> kept_;
};

}  // namespace td::platform
