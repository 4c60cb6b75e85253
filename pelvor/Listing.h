// What pelvor --info shows of a loaded image after its report: the header's fields, a line for
// each track with its sectors, why a sector does not land in the raw image as it is, the counts.
#pragma once

#include "TeleDisk10.h"
#include "TextSink.h"

namespace td::pelvor {

void WriteListing(TextSink& out, const ImageInfo& info, const ImageListing& listing);

// The header's data rate code without its FM bit (FmDiskFlag).
constexpr uint8_t DataRateCode(uint8_t dataRate) { return dataRate & static_cast<uint8_t>(~FmDiskFlag); }

}  // namespace td::pelvor
