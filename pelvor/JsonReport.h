// The JSON form of a pelvor run, for scripts: one object with what the image holds and what the
// run did with it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TeleDisk10.h"

namespace td::pelvor {

struct JsonOutput {
  std::string name;
  bool written = false;
  bool exists = false;  // kept because it exists and replacing it was not asked for
};

struct JsonRun {
  std::string file;
  ImageError load = ImageOk;
  std::string_view failure;  // the key of a failure other than the load's, empty when none
  const ImageInfo* info = nullptr;
  const ImageListing* listing = nullptr;
  std::optional<JsonOutput> output;  // none for --info
};

// Whether a run of that load would warn: data left out, changed or known bad, or no end record.
bool Warns(const ImageInfo& info);

// The object as UTF-8 text, with a line end.
std::string JsonReport(const JsonRun& run);

}  // namespace td::pelvor
