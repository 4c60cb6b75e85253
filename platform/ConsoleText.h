// Console and text helpers that both platform implementations share.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace td::platform {

// A character the terminal would act on instead of showing it (the tab is shown).
bool IsControl(unsigned char c);
// Comment bytes with each control character replaced by '?'; the other bytes are kept as they are.
std::string FilterComment(std::span<const uint8_t> bytes);

}  // namespace td::platform
