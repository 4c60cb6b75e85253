// Writing an output's parts on Windows: a loop of writes, zeros from one shared block, long runs
// of zeros of the temporary file skipped with the file pointer.
#include <algorithm>
#include <vector>

#include "Win32Writes.h"

namespace td::platform {
namespace {

constexpr size_t ZeroBlockSize = 65536;
// Runs of zeros from this length on are skipped where that is allowed; shorter ones are written.
constexpr size_t HoleBytes = ZeroBlockSize;

const uint8_t* ZeroBlock() {
  static const std::vector<uint8_t> zeros(ZeroBlockSize);
  return zeros.data();
}

// Writes all of `size` bytes in pieces of at most 1 GiB; false when a write fails or makes no
// progress.
bool WriteAllTo(HANDLE file, const uint8_t* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    const auto want = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
    DWORD put = 0;
    if (!WriteFile(file, bytes + done, want, &put, nullptr) || put == 0) return false;
    done += put;
  }
  return true;
}

bool WriteZerosTo(HANDLE file, size_t size) {
  for (size_t left = size; left > 0;) {
    const size_t piece = std::min(left, ZeroBlockSize);
    if (!WriteAllTo(file, ZeroBlock(), piece)) return false;
    left -= piece;
  }
  return true;
}

}  // namespace

bool WritePartsTo(HANDLE file, std::span<const OutputPart> parts, bool skipZeros, bool& endsInHole) {
  for (const OutputPart& part : parts) {
    if (part.size == 0) continue;
    if (part.bytes != nullptr || !skipZeros || part.size < HoleBytes) {
      const bool written =
          part.bytes != nullptr ? WriteAllTo(file, part.bytes, part.size) : WriteZerosTo(file, part.size);
      if (!written) return false;
      endsInHole = false;
      continue;
    }
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(part.size);
    if (!SetFilePointerEx(file, distance, nullptr, FILE_CURRENT)) return false;
    endsInHole = true;
  }
  return true;
}

bool SetEndAtPointer(HANDLE file) { return SetEndOfFile(file) != 0; }

}  // namespace td::platform
