// The DOS Cyrillic code page 866, in which disk comments were typed.
#pragma once

#include <cstdint>
#include <string>

namespace td::platform {

// The Unicode code point of a code page 866 byte.
char32_t Cp866ToUnicode(uint8_t byte);
// Appends a code point to a text as UTF-8.
void AppendUtf8(std::string& text, char32_t codePoint);

}  // namespace td::platform
