// Writing an output's parts on POSIX, shared by the outputs of posix_files.cpp.
#pragma once

#include <span>

#include "Platform.h"

namespace td::platform {

// Writes `parts` to `fd` in order with gathered writes, resumed after short and interrupted ones.
// With `skipZeros` (a regular file of our own, written from its start) a long run of zeros is
// skipped with a seek instead, so that the file system can leave a hole; `endsInHole` then tells
// whether the file's size still has to be set after the last part. False when a write fails.
bool WriteParts(int fd, std::span<const OutputPart> parts, bool skipZeros, bool& endsInHole);

// Sets the size of a file that ends in a skipped run to its position; false when it fails.
bool SetSizeToPosition(int fd);

}  // namespace td::platform
