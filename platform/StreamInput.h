// An input that cannot seek (a pipe, a console), read to its end in one go so that its length is
// known before the caller asks for its bytes. The Windows implementation of InputFile uses it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace td::platform {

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
