// What pelvor shows of a loaded image, and its message for each load result.
#pragma once

#include <string_view>

#include "ImageInfo.h"
#include "UTypes.h"

namespace td::pelvor {

// The message for a result of LoadImage other than ImageOk (of a cut file, its first part).
std::string_view LoadErrorMessage(ImageError error);
// The message line of a failed load; a cut file's names where its cut record starts.
void WriteLoadError(ImageError error, const ImageInfo& info);

// The six lines of geometry and comment length.
void WriteReport(const ImageInfo& info);
// The comment date line and the comment text framed by empty lines; nothing without a comment.
void WriteComment(const ImageInfo& info);
// A line for each kind of sector the raw image could not hold as it was, and one when the image
// was salvaged or else has no end record; true when any was written.
bool WriteLossWarnings(const ImageInfo& info);

}  // namespace td::pelvor
