// Trimming a user's text.
#include "UserText.h"

namespace td::policy {

// The result points into the caller's characters and must not outlive them; a text of blanks alone
// comes back empty.
std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace td::policy
