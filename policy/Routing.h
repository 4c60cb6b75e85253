// Where the report and the messages of a run go.
#pragma once

#include <string_view>

#include "TextSink.h"

namespace td::policy {

// To standard error when the output named is standard output ("-"), which then carries the image
// alone; to standard output otherwise, no output named included.
Stream MessagesFor(std::string_view outputName);

}  // namespace td::policy
