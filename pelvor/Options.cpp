// Sorting pelvor's arguments into options and names.
#include "Options.h"

#include <optional>
#include <string_view>

namespace td::pelvor {
namespace {

// A decimal number of at most `maximum`, digits only.
std::optional<unsigned> Number(std::string_view text, unsigned maximum) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > maximum) return std::nullopt;
  return value;
}

std::optional<uint8_t> Byte(std::string_view text, unsigned minimum, unsigned maximum) {
  const auto value = Number(text, maximum);
  if (!value || *value < minimum) return std::nullopt;
  return static_cast<uint8_t>(*value);
}

// Reads the value of a layout option into `layout`; false when the value is not one it takes.
bool TakeLayoutValue(std::string_view name, std::string_view value, LayoutChoice& layout) {
  if (name == "--head") return (layout.head = Byte(value, 0, 127)).has_value();
  if (name == "--sectors") return (layout.sectors = Byte(value, 1, 255)).has_value();
  if (name == "--first-sector") return (layout.firstSector = Byte(value, 0, 255)).has_value();
  if (name == "--size") {
    const auto size = Number(value, 16384);
    if (!size || *size < 128 || (*size & (*size - 1)) != 0) return false;
    layout.sectorSize = static_cast<uint16_t>(*size);
    return true;
  }
  // --cylinders=FIRST-LAST: physical cylinders, inclusive; a reader refuses cylinder 255.
  const size_t dash = value.find('-');
  if (dash == std::string_view::npos) return false;
  layout.firstCylinder = Byte(value.substr(0, dash), 0, 254);
  layout.lastCylinder = Byte(value.substr(dash + 1), 0, 254);
  return layout.firstCylinder && layout.lastCylinder && *layout.firstCylinder <= *layout.lastCylinder;
}

bool IsLayoutOption(std::string_view name) {
  return name == "--head" || name == "--cylinders" || name == "--sectors" || name == "--first-sector" ||
         name == "--size";
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool namesOnly = false;
  for (const std::string& argument : arguments) {
    const std::string_view text = argument;
    const std::string_view name = text.substr(0, text.find('='));
    if (namesOnly) {
      options.names.push_back(argument);
    } else if (argument == "--") {
      namesOnly = true;
    } else if (argument == "--info") {
      options.info = true;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == "--force") {
      options.force = true;
    } else if (argument == "--sync") {
      options.sync = true;
    } else if (IsLayoutOption(name)) {
      const bool good =
          name.size() < text.size() && TakeLayoutValue(name, text.substr(name.size() + 1), options.layout);
      if (!good && options.badOption.empty()) options.badOption = argument;
    } else {
      options.names.push_back(argument);
    }
  }
  return options;
}

}  // namespace td::pelvor
