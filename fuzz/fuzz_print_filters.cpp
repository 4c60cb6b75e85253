// Fuzz target: whatever bytes a comment or a file name holds, what the programs print of them
// carries no control character a terminal would act on: no byte below 0x20 but tab, no 0x7F,
// and no C1 control, neither U+0080..U+009F nor a byte 0x80..0x9F that belongs to no character
// of well-formed UTF-8 (where a terminal of an 8-bit character set would see a control).
#include <string>

#include "FuzzTarget.h"
#include "Platform.h"

namespace {

bool Within(unsigned byte, unsigned low, unsigned high) { return byte >= low && byte <= high; }

// The length of the well-formed UTF-8 character at the start of `text` (the table of well-formed
// byte sequences of the Unicode standard: no overlong forms, no surrogates, nothing past
// U+10FFFF), or 0 when none starts there.
size_t CharacterLength(std::string_view text) {
  auto byte = [&text](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
  const unsigned lead = byte(0);
  if (lead < 0x80) return 1;
  if (Within(lead, 0xC2, 0xDF)) return Within(byte(1), 0x80, 0xBF) ? 2 : 0;
  const unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  const size_t length = Within(lead, 0xE0, 0xEF) ? 3 : Within(lead, 0xF0, 0xF4) ? 4 : 0;
  if (length == 0 || !Within(byte(1), low, high)) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (!Within(byte(i), 0x80, 0xBF)) return 0;
  }
  return length;
}

bool IsPrintable(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t length = CharacterLength(text.substr(i));
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
    if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return false;
    if (length == 0 && Within(c, 0x80, 0x9F)) return false;
    i += length == 0 ? 1 : length;
  }
  return true;
}

std::string Hex(std::string_view text) {
  constexpr std::string_view Digits = "0123456789abcdef";
  std::string hex(3 * text.size(), ' ');
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    hex[3 * i + 1] = Digits[byte >> 4];
    hex[3 * i + 2] = Digits[byte & 15];
  }
  return hex;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const std::string comment = td::platform::CommentToConsole(bytes);
  const std::string name = td::platform::PrintableName(std::string(bytes.begin(), bytes.end()));
  td::fuzz::Check(IsPrintable(comment));
  td::fuzz::Check(IsPrintable(name));
  td::fuzz::Outcome("comment:" + Hex(comment));
  td::fuzz::Outcome("name:" + Hex(name));
  return 0;
}
