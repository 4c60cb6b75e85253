// CRC-16 of the image records, eight bytes at a time ("slicing by eight").
//
// Table[0][b] is the CRC register after shifting the byte b through it from zero; Table[k][b]
// is the same byte followed by k zero bytes. The CRC is linear, so the register after eight
// bytes is the XOR of each byte's contribution, each looked up in the table of the number of
// bytes that still follow it; the register's old value enters through the first two bytes.
// Long runs go to the carry-less-multiply fold where the processor has it (Crc16Fold.cpp).
#include <array>

#include "Crc16Paths.h"
#include "TeleDisk10.h"

namespace td {
namespace {

constexpr unsigned CrcPolynomial = 0xA097;
constexpr int Slices = 8;

using CrcTables = std::array<std::array<uint16_t, 256>, Slices>;

constexpr CrcTables MakeCrcTables() {
  CrcTables tables{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? ((crc << 1) ^ CrcPolynomial) : (crc << 1);
    tables[0][i] = static_cast<uint16_t>(crc);
  }
  for (size_t k = 1; k < Slices; ++k) {
    for (size_t i = 0; i < 256; ++i) {
      const unsigned previous = tables[k - 1][i];
      tables[k][i] = static_cast<uint16_t>((previous << 8) ^ tables[0][previous >> 8]);
    }
  }
  return tables;
}

constexpr CrcTables Table = MakeCrcTables();

}  // namespace

uint16_t detail::Crc16Portable(uint16_t crc, std::span<const uint8_t> data) {
  unsigned value = crc;
  const uint8_t* p = data.data();
  size_t left = data.size();
  for (; left >= Slices; left -= Slices, p += Slices) {
    value = Table[7][p[0] ^ (value >> 8)] ^ Table[6][p[1] ^ (value & 0xFF)] ^ Table[5][p[2]] ^ Table[4][p[3]] ^
            Table[3][p[4]] ^ Table[2][p[5]] ^ Table[1][p[6]] ^ Table[0][p[7]];
  }
  for (; left > 0; --left, ++p) value = ((value << 8) ^ Table[0][*p ^ (value >> 8)]) & 0xFFFF;
  return static_cast<uint16_t>(value);
}

void Crc16Update(uint16_t& crc, std::span<const uint8_t> data) {
  using namespace detail;
  crc = data.size() >= Crc16FoldMinimum && Crc16FoldSupported() ? Crc16Fold(crc, data) : Crc16Portable(crc, data);
}

uint16_t Crc16(std::span<const uint8_t> data) {
  uint16_t crc = 0;
  Crc16Update(crc, data);
  return crc;
}

}  // namespace td
