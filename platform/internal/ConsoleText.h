// Console and text helpers that both platform implementations share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace td::platform {

// A character the terminal would act on instead of showing it (the tab is shown).
bool IsControl(unsigned char c);
// Comment bytes with each control character replaced by '?'; the other bytes are kept as they are.
std::string FilterComment(std::span<const uint8_t> bytes);
// A text with each control character (IsControl) replaced by '?'.
std::string ReplaceControls(std::string_view text);
// A text with each C1 control character replaced by '?': U+0080..U+009F written in UTF-8, and a
// byte 0x80..0x9F that belongs to no UTF-8 character, which a terminal may take as a control
// (0x9B starts a control sequence). Other characters are kept as they are.
std::string ReplaceC1Controls(std::string_view text);

// A text with each byte that belongs to no well-formed UTF-8 character replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

// Writes bytes to a standard stream and flushes it; false when the write fails.
bool WriteBytes(std::FILE* stream, std::string_view bytes);

}  // namespace td::platform
