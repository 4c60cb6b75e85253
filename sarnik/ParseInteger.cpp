// The number reader of sarnik's options: decimal or hexadecimal, 32 bits, an optional sign.
#include <optional>
#include <string>

#include "CommandLine.h"
#include "Console.h"
#include "SarnikTexts.h"

namespace td::sarnik {
namespace {

constexpr int64_t DecimalLimit = 2147483648;  // the magnitude of the lowest int32
constexpr size_t MaxHexDigits = 8;

// Length of a hexadecimal prefix at the start of `text`: "0x"/"0X" (2), '$', 'x', 'X' (1), or 0.
size_t HexPrefixLength(std::string_view text) {
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return 2;
  if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X')) return 1;
  return 0;
}

std::optional<unsigned> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return std::nullopt;
}

// One or more hex digits, at most 8 after the leading zeros; the 32 bits as they stand.
std::optional<uint32_t> ParseHexDigits(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  uint32_t value = 0;
  size_t significant = 0;
  for (char c : digits) {
    auto digit = HexDigit(c);
    if (!digit) return std::nullopt;
    if (value != 0 || *digit != 0) ++significant;
    if (significant > MaxHexDigits) return std::nullopt;
    value = (value << 4) | *digit;
  }
  return value;
}

// One or more decimal digits whose value, with its sign, lies within 32 bits.
std::optional<int32_t> ParseDecimalDigits(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  int64_t magnitude = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > DecimalLimit) return std::nullopt;
  }
  if (!negative && magnitude == DecimalLimit) return std::nullopt;
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

int32_t ParseInteger(std::string_view text) {
  std::string_view rest = text;
  bool negative = false;
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
    negative = rest[0] == '-';
    rest.remove_prefix(1);
  }
  std::optional<int32_t> value;
  if (size_t prefix = HexPrefixLength(rest)) {
    // Two's complement of the 32 bits; a minus sign negates them in 32-bit arithmetic.
    if (auto bits = ParseHexDigits(rest.substr(prefix))) value = static_cast<int32_t>(negative ? 0u - *bits : *bits);
  } else {
    value = ParseDecimalDigits(rest, negative);
  }
  if (!value) throw FatalError(std::string(text::BadNumberKind), text::BadNumberMessage(text));
  return *value;
}

}  // namespace td::sarnik
