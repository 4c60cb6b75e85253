// The second half of a sarnik run: the report, the raw file, the size check and the image.
#pragma once

#include "ConversionState.h"
#include "TextSink.h"

namespace td::sarnik {

// Prints the report of the settings on `out`, where the run's messages go, refuses a geometry
// whose image would not read back and, when the raw file's measured size matches the geometry,
// reads it whole and writes the plain TeleDisk image through a temporary file that replaces the target only when
// complete. Without a geometry option the raw file is read first and the geometry worked out from it; a read failure
// then ends the run before the report. Returns the exit status: 0 for a written image, 1 after
// any message. Expects the state as ParseCommandLine leaves it (size code 0 to 5).
int RunConversion(ConversionState state, TextSink& out);

}  // namespace td::sarnik
