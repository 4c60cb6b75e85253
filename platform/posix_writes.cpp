// Writing an output's parts on POSIX: gathered writes resumed after short and interrupted ones,
// zeros from one shared block, long runs of zeros of a file of our own skipped as holes.
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "PosixFileCalls.h"
#include "PosixWrites.h"

namespace td::platform {
namespace {

// Runs of zeros from this length on are skipped where holes are allowed; shorter ones are written.
constexpr size_t HoleBytes = 65536;
// Zeros are written from one block of this size, as many times over as a run needs.
constexpr size_t ZeroBlockSize = 16384;
// One vector and one batch at most, so that a gathered write stays below SSIZE_MAX everywhere.
constexpr size_t MaxVectorBytes = size_t{1} << 29;
constexpr size_t MaxBatchBytes = size_t{1} << 30;
constexpr size_t MaxVectors = IOV_MAX;

// Zero-initialised and never written, so that it takes no memory: its pages are the system's zero
// page. They are mapped in by a read before the first write that uses them, as a write whose
// source faults goes on in smaller steps.
uint8_t zeroBlock[ZeroBlockSize];
constexpr size_t PageStep = 4096;

const uint8_t* ZeroBlock() {
  static const bool mapped = [] {
    const volatile uint8_t* bytes = zeroBlock;
    uint8_t any = 0;
    for (size_t at = 0; at < ZeroBlockSize; at += PageStep) any = static_cast<uint8_t>(any | bytes[at]);
    return any == 0;
  }();
  (void)mapped;
  return zeroBlock;
}

// Collects vectors and writes them in batches of at most MaxVectors and MaxBatchBytes.
class Gather {
 public:
  explicit Gather(int fd) : fd_(fd) { vectors_.reserve(MaxVectors); }

  bool Add(const uint8_t* bytes, size_t size) {
    while (size > 0) {
      const size_t piece = std::min(size, MaxVectorBytes);
      vectors_.push_back({const_cast<uint8_t*>(bytes), piece});
      total_ += piece;
      bytes += piece;
      size -= piece;
      if ((vectors_.size() == MaxVectors || total_ >= MaxBatchBytes) && !Flush()) return false;
    }
    return true;
  }

  bool AddZeros(size_t size) {
    for (size_t left = size; left > 0;) {
      const size_t piece = std::min(left, ZeroBlockSize);
      if (!Add(ZeroBlock(), piece)) return false;
      left -= piece;
    }
    return true;
  }

  // Writes what is collected, resuming after a short write where it stopped.
  bool Flush() {
    size_t first = 0;
    while (first < vectors_.size()) {
      const int count = static_cast<int>(vectors_.size() - first);
      const ssize_t put = fileCalls.writev(fd_, vectors_.data() + first, count);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      auto done = static_cast<size_t>(put);
      while (first < vectors_.size() && done >= vectors_[first].iov_len) done -= vectors_[first++].iov_len;
      if (done > 0) {
        vectors_[first].iov_base = static_cast<uint8_t*>(vectors_[first].iov_base) + done;
        vectors_[first].iov_len -= done;
      }
    }
    vectors_.clear();
    total_ = 0;
    return true;
  }

 private:
  int fd_;
  std::vector<iovec> vectors_;
  size_t total_ = 0;
};

}  // namespace

bool WriteParts(int fd, std::span<const OutputPart> parts, bool skipZeros, bool& endsInHole) {
  Gather gather(fd);
  for (const OutputPart& part : parts) {
    if (part.size == 0) continue;
    if (part.bytes != nullptr) {
      if (!gather.Add(part.bytes, part.size)) return false;
      endsInHole = false;
    } else if (skipZeros && part.size >= HoleBytes) {
      if (!gather.Flush() || fileCalls.lseek(fd, static_cast<off_t>(part.size), SEEK_CUR) < 0) return false;
      endsInHole = true;
    } else {
      if (!gather.AddZeros(part.size)) return false;
      endsInHole = false;
    }
  }
  return gather.Flush();
}

bool SetSizeToPosition(int fd) {
  const off_t end = fileCalls.lseek(fd, 0, SEEK_CUR);
  return end >= 0 && fileCalls.ftruncate(fd, end) == 0;
}

}  // namespace td::platform
