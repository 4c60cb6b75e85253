// The two ways Crc16Update computes the CRC-16, each reachable on its own for the tests and the
// benchmarks. Both take the register's value before the data and return it after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace td::detail {

// Eight bytes at a time through tables; any processor, any length.
uint16_t Crc16Portable(uint16_t crc, std::span<const uint8_t> data);

// Sixteen bytes at a time by carry-less multiplication, where the processor has it (x86 with
// PCLMULQDQ and SSSE3); elsewhere it is the portable path.
bool Crc16FoldSupported();
uint16_t Crc16Fold(uint16_t crc, std::span<const uint8_t> data);

// From this length on the fold is faster than the tables (measured by the Crc16 benchmarks).
constexpr size_t Crc16FoldMinimum = 32;

}  // namespace td::detail
