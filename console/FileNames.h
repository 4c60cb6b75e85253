// Derivation of default output names.
#pragma once

#include <string>
#include <string_view>

namespace td {

// Replaces the extension of `name` with `extension` (".dsk", ".td0"): the extension starts at
// the last full stop after the last of `separators`; a name without one gets it appended.
std::string ReplaceExtension(std::string_view name, std::string_view extension, std::string_view separators);

}  // namespace td
