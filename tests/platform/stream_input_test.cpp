// An input that cannot seek, read to its end: what is kept below the caller's bound and the true
// length above it, read in pieces of any size.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "StreamInput.h"

namespace td::platform {
namespace {

TEST(StreamInput, KeepsUpToTheBoundAndCountsTheRest) {
  const struct {
    const char* name;
    size_t length;
    uint64_t bound;
    size_t piece;  // the most one read delivers, as a pipe hands out what it holds
  } cases[] = {
      {"empty", 0, 100, 7},
      {"below the bound, in small pieces", 99, 100, 7},
      {"exactly the bound", 100, 100, 100},
      {"one past the bound", 101, 100, 1000},
      {"far past the bound, beyond one buffer", 300000, 100, 4096},
      {"larger than one buffer and kept", 200000, 300000, 65536},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> source(c.length);
    std::iota(source.begin(), source.end(), uint8_t{1});
    size_t at = 0;
    const auto read = [&](std::span<uint8_t> buffer) {
      const size_t count = std::min({buffer.size(), c.piece, source.size() - at});
      std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(at), count, buffer.begin());
      at += count;
      return count;
    };
    StreamInput stream;
    stream.KeepUpTo(c.bound);
    EXPECT_EQ(stream.ReadToEnd(read), static_cast<int64_t>(c.length));
    EXPECT_EQ(at, c.length);  // read to the end, also past the bound
    std::vector<uint8_t> out(c.length + 1);
    const size_t copied = stream.CopyTo(out);
    if (c.length <= c.bound) {
      ASSERT_EQ(copied, c.length);
      out.resize(copied);
      EXPECT_EQ(out, source);
    } else {
      EXPECT_EQ(copied, 0u);  // too long for the caller: nothing to hand out
    }
  }
}

// A stream longer than 2 GiB, past what any caller keeps, is measured to its last byte: the count
// does not wrap at 31 or 32 bits. The bytes past the bound are only counted, so the reads here
// hand out lengths without filling them.
TEST(StreamInput, CountsAStreamPastTwoGibibytes) {
  for (const uint64_t length : {(uint64_t{2} << 30) + 1, (uint64_t{4} << 30) + 3}) {
    SCOPED_TRACE(length);
    uint64_t at = 0;
    const auto read = [&](std::span<uint8_t> buffer) {
      const auto count = static_cast<size_t>(std::min<uint64_t>(buffer.size(), length - at));
      at += count;
      return count;
    };
    StreamInput stream;
    stream.KeepUpTo(1152);
    EXPECT_EQ(stream.ReadToEnd(read), static_cast<int64_t>(length));
    EXPECT_EQ(at, length);
    std::vector<uint8_t> out(2000);
    EXPECT_EQ(stream.CopyTo(out), 0u);
  }
}

}  // namespace
}  // namespace td::platform
