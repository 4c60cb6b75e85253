// Reading an input that cannot seek to its end: kept up to the caller's bound, the rest counted.
#include "StreamInput.h"

#include <algorithm>
#include <cstdint>

namespace td::platform {
namespace {
constexpr size_t Piece = 65536;
}  // namespace

void StreamInput::KeepUpTo(uint64_t bytes) { keepAtMost_ = bytes; }

int64_t StreamInput::ReadToEnd(const std::function<size_t(std::span<uint8_t>)>& read) {
  kept_.clear();
  for (;;) {
    // One byte past the bound is kept, so that a stream of exactly the bound's length is told
    // from a longer one.
    const size_t done = kept_.size();
    kept_.resize(done + static_cast<size_t>(std::min<uint64_t>(Piece, keepAtMost_ + 1 - done)));
    const size_t got = read({kept_.data() + done, kept_.size() - done});
    kept_.resize(done + got);
    if (got == 0) return static_cast<int64_t>(kept_.size());
    if (kept_.size() > keepAtMost_) break;
  }
  // More than the caller takes: the rest is only counted, so that the true length is known.
  const auto counted = static_cast<int64_t>(kept_.size());
  std::vector<uint8_t>().swap(kept_);
  std::vector<uint8_t> scratch(Piece);
  int64_t more = 0;
  while (const size_t got = read(scratch)) more += static_cast<int64_t>(got);
  return counted + more;
}

size_t StreamInput::CopyTo(std::span<uint8_t> buffer) const {
  const size_t count = std::min(buffer.size(), kept_.size());
  std::copy_n(kept_.begin(), count, buffer.begin());
  return count;
}

}  // namespace td::platform
