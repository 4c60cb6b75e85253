// CRC-16 of the image records, table driven.
#include <array>

#include "TeleDisk10.h"

namespace td {
namespace {

// Computes the checksum a byte at a time from a table built at compile time, whose entry i is the
// result of eight shifts of i. Crc16Update carries the running value in `crc`, so a record fed in
// pieces gives the same value as in one span.
constexpr uint16_t CrcPolynomial = 0xA097;

constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i << 8;
    for (int bit = 0; bit < 8; ++bit) {
      // For i = 1 the value starts at 0x0100, reaches 0x8000 after seven shifts, and the eighth
      // gives 0x1A097, which the cast below cuts to 0xA097.
      crc = (crc & 0x8000) ? ((crc << 1) ^ CrcPolynomial) : (crc << 1);
    }
    table[i] = static_cast<uint16_t>(crc);
  }
  return table;
}

constexpr std::array<uint16_t, 256> CrcTable = MakeCrcTable();

}  // namespace

void Crc16Update(uint16_t& crc, std::span<const uint8_t> data) {
  unsigned value = crc;
  for (uint8_t byte : data) {
    value = ((value << 8) ^ CrcTable[(byte ^ (value >> 8)) & 0xFF]) & 0xFFFF;
  }
  crc = static_cast<uint16_t>(value);
}

uint16_t Crc16(std::span<const uint8_t> data) {
  uint16_t crc = 0;
  Crc16Update(crc, data);
  return crc;
}

}  // namespace td
