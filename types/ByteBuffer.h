// A byte vector whose resize leaves the new bytes unwritten, for a buffer that a read fills.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace td {

// std::allocator, except that an element made without a value is default-initialised: a byte is
// left unwritten instead of zeroed, since the read that follows writes it anyway.
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
  DefaultInitAllocator() = default;
  template <class U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* at) noexcept(noexcept(::new (static_cast<void*>(at)) U)) {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    std::construct_at(at, std::forward<Args>(args)...);
  }
};

// resize() and ByteBuffer(n) leave the new bytes unwritten: only the bytes a read delivered may be
// looked at, so a read that delivers fewer shrinks the buffer to them. A value given (assign,
// ByteBuffer(n, value), insert) is written as in any vector.
using ByteBuffer = std::vector<uint8_t, DefaultInitAllocator<uint8_t>>;

}  // namespace td
