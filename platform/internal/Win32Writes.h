// Writing an output's parts on Windows, shared by the outputs of win32_files.cpp.
#pragma once

#include <windows.h>

#include <span>

#include "Platform.h"

namespace td::platform {

// Writes `parts` to `file` in order. With `skipZeros` (the temporary file, written from its
// start) a long run of zeros is skipped by moving the file pointer, so that the file system need
// not write it; `endsInHole` then tells whether the file's end still has to be set after the last
// part. False when a write fails or makes no progress.
bool WritePartsTo(HANDLE file, std::span<const OutputPart> parts, bool skipZeros, bool& endsInHole);

// Sets the end of a file that ends in a skipped run at its file pointer; false when it fails.
bool SetEndAtPointer(HANDLE file);

}  // namespace td::platform
