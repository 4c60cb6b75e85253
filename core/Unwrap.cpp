// Unwrapping of an advanced-compression image held in memory into its plain form.
#include <algorithm>
#include <cstring>

#include "TeleDisk10.h"
#include "UnwrapState.h"
#include "tdlzss10.h"
#include "tdlzw.h"

namespace td {
namespace {

UnwrapState State;

// Clears the shared state when an unwrapping ends, also by an exception.
struct StateGuard {
  ~StateGuard() { State = UnwrapState{}; }
};

}  // namespace

UnwrapState& CurrentUnwrapState() { return State; }

void ReadPackedBytes(uint8_t* buffer, uint16_t wanted, uint16_t& got) {
  const int64_t size = static_cast<int64_t>(State.packedBuffer.size());
  const int64_t position = State.readPosition;
  if (position + wanted < size) got = wanted;
  else got = position >= size ? 0 : static_cast<uint16_t>(size - position);
  if (got == 0) return;
  std::memcpy(buffer, State.packedBuffer.data() + position, got);
  State.readPosition += got;
}

void AppendPlainBytes(const uint8_t* bytes, uint16_t count, uint16_t& taken) {
  taken = count;
  if (State.plainLength + count > State.plainCapacity) {
    State.plainCapacity += PlainGrowthStep;
    // The capacity steps by 8192; the storage below it grows geometrically so that a large
    // image is not copied at every step.
    auto& plain = State.plainBuffer;
    const size_t wanted = static_cast<size_t>(State.plainCapacity);
    if (plain.capacity() < wanted) plain.reserve(std::max(wanted, plain.capacity() * 2));
    plain.resize(wanted);
  }
  std::memcpy(State.plainBuffer.data() + State.plainLength, bytes, count);
  State.plainLength += count;
}

void UnwrapPackedImage(std::vector<uint8_t>& fileBuffer) {
  StateGuard guard;
  ImageHeader header = ParseImageHeader(std::span(fileBuffer).first<ImageHeaderSize>());
  header.signature = PlainSignature;
  header.crc = HeaderCrc(header);
  const auto headerBytes = ToBytes(header);

  State.packedBuffer = fileBuffer;
  State.readPosition = static_cast<int32_t>(ImageHeaderSize);
  State.plainCapacity = PlainGrowthStep;
  State.plainBuffer.assign(static_cast<size_t>(PlainGrowthStep), 0);
  std::copy(headerBytes.begin(), headerBytes.end(), State.plainBuffer.begin());
  State.plainLength = static_cast<int32_t>(ImageHeaderSize);

  const auto decode = header.version < FirstLzhufVersion ? LzwDecode : LzhufDecode;
  decode(ReadPackedBytes, AppendPlainBytes);

  State.plainBuffer.resize(static_cast<size_t>(State.plainLength));
  State.plainBuffer.shrink_to_fit();
  fileBuffer = std::move(State.plainBuffer);
}

}  // namespace td
