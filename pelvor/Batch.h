// pelvor --output-dir=DIR IMAGE...: every image converted into one folder, side by side on the
// machine's cores, each by the one decision procedure, the reports in the order of the names.
#pragma once

#include <string>
#include <vector>

#include "Options.h"
#include "TextSink.h"

namespace td::pelvor {

// An image's output name in `folder`: its own name without its folders, its extension replaced
// by `extension`.
std::string OutputNameIn(const std::string& folder, const std::string& input, std::string_view extension);

// The first pair of names (by their positions) that are the same but for letter case, if any.
std::optional<std::pair<size_t, size_t>> FirstCollision(const std::vector<std::string>& names);

// Runs the batch that `options` ask for (outputDir set, at least one name): its refusals before
// any image is read (an option, "-" among the names, two images into one file, a folder that
// cannot be made), then each image's run, the reports (JSON Lines with --json) and the summary
// on `out`, the progress line on `progress` when given. Returns the status: 1 when any image
// failed, else 2 when any warned, else 0.
int RunBatch(const Options& options, TextSink& out, TextSink* progress);

}  // namespace td::pelvor
