// Sorting pelvor's arguments into options and names, by one table of the options it knows.
#include "Options.h"

#include <array>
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

bool TakeHead(std::string_view value, LayoutChoice& layout) { return (layout.head = Byte(value, 0, 127)).has_value(); }

bool TakeSectors(std::string_view value, LayoutChoice& layout) {
  return (layout.sectors = Byte(value, 1, 255)).has_value();
}

bool TakeFirstSector(std::string_view value, LayoutChoice& layout) {
  return (layout.firstSector = Byte(value, 0, 255)).has_value();
}

// A power of two from 128 to 16384.
bool TakeSize(std::string_view value, LayoutChoice& layout) {
  const auto size = Number(value, 16384);
  if (!size || *size < 128 || (*size & (*size - 1)) != 0) return false;
  layout.sectorSize = static_cast<uint16_t>(*size);
  return true;
}

// FIRST-LAST: physical cylinders, inclusive; a reader refuses cylinder 255.
bool TakeCylinders(std::string_view value, LayoutChoice& layout) {
  const size_t dash = value.find('-');
  if (dash == std::string_view::npos) return false;
  layout.firstCylinder = Byte(value.substr(0, dash), 0, 254);
  layout.lastCylinder = Byte(value.substr(dash + 1), 0, 254);
  return layout.firstCylinder && layout.lastCylinder && *layout.firstCylinder <= *layout.lastCylinder;
}

// An option is a switch, written alone ("--info"), or takes a value after '=' ("--head=0"); a
// value that it does not take is refused (false).
struct OptionRow {
  std::string_view name;
  bool Options::*flag = nullptr;
  bool (*take)(std::string_view value, LayoutChoice& layout) = nullptr;
};

constexpr std::array<OptionRow, 9> OptionTable{{
    {"--info", &Options::info},
    {"--json", &Options::json},
    {"--force", &Options::force},
    {"--sync", &Options::sync},
    {"--head", nullptr, TakeHead},
    {"--cylinders", nullptr, TakeCylinders},
    {"--sectors", nullptr, TakeSectors},
    {"--first-sector", nullptr, TakeFirstSector},
    {"--size", nullptr, TakeSize},
}};

// The row an argument names: a switch by the whole argument, a value option by the name before '='.
const OptionRow* FindOption(std::string_view argument) {
  const std::string_view name = argument.substr(0, argument.find('='));
  for (const OptionRow& row : OptionTable) {
    if (row.flag != nullptr ? argument == row.name : name == row.name) return &row;
  }
  return nullptr;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool namesOnly = false;
  for (const std::string& argument : arguments) {
    const OptionRow* row = namesOnly ? nullptr : FindOption(argument);
    if (!namesOnly && argument == "--") {
      namesOnly = true;
    } else if (row == nullptr) {
      options.names.push_back(argument);
    } else if (row->flag != nullptr) {
      options.*(row->flag) = true;
    } else {
      const bool good = argument.size() > row->name.size() &&
                        row->take(std::string_view(argument).substr(row->name.size() + 1), options.layout);
      if (!good && options.badOption.empty()) options.badOption = argument;
    }
  }
  return options;
}

}  // namespace td::pelvor
