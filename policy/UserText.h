// How a text the user gives for the image (a comment) is taken from the command line.
#pragma once

#include <string_view>

namespace td::policy {

// The text without the blanks and tabs at its start and its end; every other character, a control
// character included, stays as it is.
std::string_view TrimBlanks(std::string_view text);

}  // namespace td::policy
