// Unwrapping of an advanced-compression image held in memory into its plain form.
#include <algorithm>
#include <cstring>
#include <new>

#include "ImageSteps.h"
#include "UnwrapState.h"
#include "tdlzss10.h"
#include "tdlzss10Loop.h"
#include "tdlzw.h"

namespace td {
namespace {

UnwrapState State;

// Clears the shared state when an unwrapping ends, also by an exception.
struct StateGuard {
  ~StateGuard() { State = UnwrapState{}; }
};

// The two adapters' work on a given state. ReadPackedBytes and AppendPlainBytes apply it to the
// shared state; the unwrapping's own decoding loop inlines it on a local copy of that state.
inline void ReadPacked(UnwrapState& state, uint8_t* buffer, uint16_t wanted, uint16_t& got) {
  const int64_t size = static_cast<int64_t>(state.packedBuffer.size());
  const int64_t position = state.readPosition;
  const uint8_t* from = state.packedBuffer.data() + position;
  if (position + wanted < size) {
    // The usual case: `wanted` bytes, a constant count where this is inlined.
    got = wanted;
    std::memcpy(buffer, from, wanted);
  } else {
    got = position >= size ? 0 : static_cast<uint16_t>(size - position);
    std::copy_n(from, got, buffer);
  }
  state.readPosition += got;
}

// Grows the plain buffer's capacity in steps of 8192 until `count` more bytes fit; the storage
// below it grows geometrically so that a large image is not copied at every step. A capacity
// past the limit is not granted: the plain image ends at its length (capacity and limit close
// there, so nothing more is appended) and the source delivers nothing more, so the decoding
// ends as at the end of the stream.
bool GrowPlainBuffer(UnwrapState& state, uint16_t count) {
  const int64_t needed = int64_t{state.plainLength} + count;
  int64_t capacity = state.plainCapacity;
  while (capacity < needed) capacity += PlainGrowthStep;
  if (capacity > state.plainLimit) {
    state.plainCapacity = state.plainLimit = state.plainLength;
    state.packedBuffer = state.packedBuffer.first(static_cast<size_t>(state.readPosition));
    return false;
  }
  state.plainCapacity = static_cast<int32_t>(capacity);
  auto& plain = state.plainBuffer;
  const size_t wanted = static_cast<size_t>(capacity);
  if (plain.capacity() < wanted) plain.reserve(std::max(wanted, plain.capacity() * 2));
  plain.resize(wanted);
  return true;
}

inline void AppendPlain(UnwrapState& state, const uint8_t* bytes, uint16_t count, uint16_t& taken) {
  taken = count;
  if (int64_t{state.plainLength} + count > state.plainCapacity && !GrowPlainBuffer(state, count)) return;
  std::memcpy(state.plainBuffer.data() + state.plainLength, bytes, count);
  state.plainLength += count;
}

// The adapters' work on a local state, inlined into the decoding loop, which may pass them runs
// of bytes (see TakesRuns). A run is appended in whole pieces while they fit in the granted
// capacity (the bytes past the run are written over by the next one, or cut at the end); near
// the end of the capacity it is appended byte by byte, so that a refused growth cuts it where it
// would cut single bytes.
struct PackedSource {
  static constexpr bool takesRuns = true;
  UnwrapState& state;
  void operator()(uint8_t* buffer, uint16_t wanted, uint16_t& got) const { ReadPacked(state, buffer, wanted, got); }
};

struct PlainSink {
  static constexpr bool takesRuns = true;
  UnwrapState& state;
  void operator()(const uint8_t* bytes, uint16_t count, uint16_t& taken) const {
    if (int64_t{state.plainLength} + count + detail::RunPiece - 1 <= state.plainCapacity) {
      uint8_t* to = state.plainBuffer.data() + state.plainLength;
      if (count == 1) {
        to[0] = bytes[0];  // a literal: a piece would read the byte just stored, and wait for it
      } else {
        for (unsigned k = 0; k < count; k += detail::RunPiece) std::memcpy(to + k, bytes + k, detail::RunPiece);
      }
      state.plainLength += count;
      taken = count;
      return;
    }
    for (uint16_t k = 0; k < count; ++k) AppendPlain(state, bytes + k, 1, taken);
  }
};

// Sets up the shared state: the packed file, and a plain buffer that holds the rewritten header.
// Returns the header's version, which selects the decoder.
uint8_t BeginUnwrap(std::span<const uint8_t> fileBuffer) {
  ImageHeader header = ParseImageHeader(fileBuffer.first<ImageHeaderSize>());
  header.signature = PlainSignature;
  header.crc = HeaderCrc(header);
  const auto headerBytes = ToBytes(header);

  State.packedBuffer = fileBuffer;
  State.readPosition = static_cast<int32_t>(ImageHeaderSize);
  State.plainCapacity = PlainGrowthStep;
  // Room for a plain image of up to four times the packed one, so that the buffer seldom moves;
  // its pages past what is written are never touched. Without that much memory it grows as needed.
  try {
    State.plainBuffer.reserve(std::min(4 * fileBuffer.size(), size_t{MaxPlainLength}));
  } catch (const std::bad_alloc&) {
  }
  State.plainBuffer.assign(static_cast<size_t>(PlainGrowthStep), 0);
  std::copy(headerBytes.begin(), headerBytes.end(), State.plainBuffer.begin());
  State.plainLength = static_cast<int32_t>(ImageHeaderSize);
  return header.version;
}

// Hands back the plain buffer, cut to its length, in place of the file buffer. It is not shrunk:
// that would copy it, and its unwritten capacity holds no memory.
void EndUnwrap(std::vector<uint8_t>& fileBuffer) {
  State.plainBuffer.resize(static_cast<size_t>(State.plainLength));
  fileBuffer = std::move(State.plainBuffer);
}

}  // namespace

UnwrapState& CurrentUnwrapState() { return State; }

void ReadPackedBytes(uint8_t* buffer, uint16_t wanted, uint16_t& got) { ReadPacked(State, buffer, wanted, got); }

void AppendPlainBytes(const uint8_t* bytes, uint16_t count, uint16_t& taken) {
  AppendPlain(State, bytes, count, taken);
}

void UnwrapPackedImage(std::vector<uint8_t>& fileBuffer) {
  StateGuard guard;
  if (BeginUnwrap(fileBuffer) < FirstLzhufVersion) {
    LzwDecode(ReadPackedBytes, AppendPlainBytes);
  } else {
    // The decoding works on a local copy of the state, which the compiler keeps in registers;
    // every byte still passes the adapters' code once.
    UnwrapState local = std::move(State);
    const PackedSource source{local};
    const PlainSink sink{local};
    LzhufDecodeWith(source, sink);
    State = std::move(local);
  }
  EndUnwrap(fileBuffer);
}

void UnwrapPackedImageWith(std::vector<uint8_t>& fileBuffer, int32_t (*decode)(ByteSource, ByteSink)) {
  StateGuard guard;
  BeginUnwrap(fileBuffer);
  decode(ReadPackedBytes, AppendPlainBytes);
  EndUnwrap(fileBuffer);
}

}  // namespace td
