// Sorting pelvor's arguments into options and names, by one table of the options it knows.
#include "Options.h"

#include <array>
#include <optional>
#include <string_view>

namespace td::pelvor {
namespace {

// A decimal number of at most `maximum`, digits only.
std::optional<unsigned> Number(std::string_view text, unsigned maximum) {
  // Five digits reach at most 99999, so the sum below cannot overflow. Leading zeros count:
  // "00128" is taken, "000128" is not.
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
  // The cast loses nothing as long as callers pass a maximum of 255 or less.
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

// --to=raw or --to=imd.
bool TakeOutputKind(std::string_view value, Options& options) {
  if (value != "raw" && value != "imd") return false;
  options.output = value == "imd" ? OutputKind::Imd : OutputKind::Raw;
  return true;
}

// Any folder name but none.
bool TakeOutputDir(std::string_view value, Options& options) {
  if (value.empty()) return false;
  options.outputDir = std::string(value);
  return true;
}

// 1 to MaxJobs images at once.
bool TakeJobs(std::string_view value, Options& options) {
  const auto jobs = Number(value, MaxJobs);
  if (!jobs || *jobs == 0) return false;
  options.jobs = *jobs;
  return true;
}

// An option is a switch, written alone ("--info"), or takes a value after '=' ("--head=0"): one
// of the raw layout's, or another; a value that it does not take is refused (false).
struct OptionRow {
  std::string_view name;
  bool Options::*flag = nullptr;
  bool (*take)(std::string_view value, LayoutChoice& layout) = nullptr;
  bool (*takeOther)(std::string_view value, Options& options) = nullptr;
};

constexpr std::array<OptionRow, 13> OptionTable{{
    {"--info", &Options::info},
    {"--json", &Options::json},
    {"--force", &Options::force},
    {"--sync", &Options::sync},
    {"--to", nullptr, nullptr, TakeOutputKind},
    {"--salvage", &Options::salvage},
    {"--output-dir", nullptr, nullptr, TakeOutputDir},
    {"--jobs", nullptr, nullptr, TakeJobs},
    {"--head", nullptr, TakeHead},
    {"--cylinders", nullptr, TakeCylinders},
    {"--sectors", nullptr, TakeSectors},
    {"--first-sector", nullptr, TakeFirstSector},
    {"--size", nullptr, TakeSize},
}};

// Whether an output name ends in ".imd", in any case.
bool NamesImageDisk(std::string_view name) {
  constexpr std::string_view Extension = ".imd";
  if (name.size() < Extension.size()) return false;
  const std::string_view end = name.substr(name.size() - Extension.size());
  for (size_t i = 0; i < Extension.size(); ++i) {
    const char c = end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] - 'A' + 'a') : end[i];
    if (c != Extension[i]) return false;
  }
  return true;
}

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
  bool kindGiven = false;
  std::string firstLayoutOption;
  for (const std::string& argument : arguments) {
    const OptionRow* row = namesOnly ? nullptr : FindOption(argument);
    if (!namesOnly && argument == "--") {
      namesOnly = true;
    } else if (row == nullptr && !namesOnly && argument.size() > 1 && argument[0] == '-') {
      if (options.badOption.empty()) {
        options.badOption = argument;
        options.unknownOption = true;
      }
    } else if (row == nullptr) {
      options.names.push_back(argument);
    } else if (row->flag != nullptr) {
      options.*(row->flag) = true;
    } else {
      const std::string_view value =
          argument.size() > row->name.size() ? std::string_view(argument).substr(row->name.size() + 1) : "";
      const bool good = argument.size() > row->name.size() &&
                        (row->take != nullptr ? row->take(value, options.layout) : row->takeOther(value, options));
      if (!good && options.badOption.empty()) options.badOption = argument;
      if (row->take != nullptr && firstLayoutOption.empty()) firstLayoutOption = argument;
      kindGiven = kindGiven || row->takeOther == TakeOutputKind;
    }
  }
  if (!kindGiven && options.names.size() > 1 && NamesImageDisk(options.names[1])) options.output = OutputKind::Imd;
  if (options.output == OutputKind::Imd && options.badOption.empty()) options.badOption = firstLayoutOption;
  return options;
}

}  // namespace td::pelvor
