// The names of the data rate and drive type codes of an image header, as both programs show them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace td::text {

// The data rate codes in kbit/s.
inline constexpr std::array<std::string_view, 3> DensityNames{"250", "300", "500"};

// The drive type codes.
inline constexpr std::array<std::string_view, 7> DriveTypeNames{
    "5.25\" / 96 tpi disk in 48 tpi drive",
    "5.25\" / 360K",
    "5.25\" / 1.2M",
    "3.5\" / 720K",
    "3.5\" / 1.44M",
    "8\" / ?",
    "3.5\" / ?",
};

// A table's name for a code, or the code itself where the table has none.
template <size_t Count>
std::string NameOrNumber(const std::array<std::string_view, Count>& names, uint8_t code) {
  return code < names.size() ? std::string(names[code]) : std::to_string(code);
}

}  // namespace td::text
