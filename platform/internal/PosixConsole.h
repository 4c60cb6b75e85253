// The POSIX console's conversion of the programs' UTF-8 texts to another character set, apart
// from the locale so that a test can give it the set.
#pragma once

#include <string>
#include <string_view>

namespace td::platform {

// Converts UTF-8 to `charset` (an iconv name), writing '?' for each character the set cannot show
// and for each byte sequence that is no UTF-8 character. Unknown to iconv: the text unchanged.
std::string ConvertFromUtf8(std::string_view text, const std::string& charset);

}  // namespace td::platform
