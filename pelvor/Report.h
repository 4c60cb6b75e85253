// What pelvor shows of a loaded image on the console.
#pragma once

#include "ImageInfo.h"
#include "TextSink.h"

namespace td::pelvor {

// The six lines of geometry and comment length.
void WriteReport(TextSink& out, const ImageInfo& info);
// The comment date line and the comment text framed by empty lines; nothing without a comment.
void WriteComment(TextSink& out, const ImageInfo& info);
// A line for each kind of sector the raw image could not hold as it was, and one when the image
// was salvaged or else has no end record.
void WriteLossWarnings(TextSink& out, const ImageInfo& info);

}  // namespace td::pelvor
