// Default output names: the input name with its extension replaced.
#include "FileNames.h"

namespace td {

std::string ReplaceExtension(std::string_view name, std::string_view extension, std::string_view separators) {
  std::string stops(separators);
  stops += '.';
  size_t last = name.find_last_of(stops);
  std::string result(last != std::string_view::npos && name[last] == '.' ? name.substr(0, last) : name);
  result += extension;
  return result;
}

}  // namespace td
