// The DOS Cyrillic code page 866, in which disk comments were typed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace td::platform {

// The Unicode code point of a code page 866 byte.
char32_t Cp866ToUnicode(uint8_t byte);
// Appends a code point to a text as UTF-8.
void AppendUtf8(std::string& text, char32_t codePoint);
// The UTF-8 character that starts at `at` (within `text`): its code point and its length in
// bytes; length 0 when no well-formed character starts there (a byte that starts none, an overlong
// form, a surrogate, a code point beyond U+10FFFF or a sequence cut short).
struct Utf8Character {
  char32_t codePoint = 0;
  size_t length = 0;
};
Utf8Character DecodeUtf8At(std::string_view text, size_t at);
// The code points of a UTF-8 text; nothing when it is not well-formed UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view text);
// The code page 866 bytes of a text's code points; nothing when one of them has no byte there.
std::optional<std::string> ToCp866(std::u32string_view text);

}  // namespace td::platform
