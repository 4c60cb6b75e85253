// pelvor's command line: the options it knows, anywhere among the file names, and the names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TeleDisk10.h"

namespace td::pelvor {

// The kinds of output a run writes: a raw sector image, or an ImageDisk image.
enum class OutputKind : uint8_t { Raw, Imd };

// The most images a batch converts at once: as many saves as the file layer tracks side by side.
constexpr unsigned MaxJobs = 256;

struct Options {
  bool info = false;     // --info: list the image instead of converting it
  bool json = false;     // --json: one JSON object on standard output instead of the report
  bool force = false;    // --force: replace an existing output without asking
  bool sync = false;     // --sync: wait until the output is on the disk, a new file too
  bool salvage = false;  // --salvage: what can be read of a damaged or cut image
  // --output-dir=DIR: every name is an image to convert into DIR under its default name.
  std::optional<std::string> outputDir;
  // --jobs=N: how many images a batch converts at once (by default the machine's threads).
  std::optional<unsigned> jobs;
  // --head=N, --cylinders=FIRST-LAST, --sectors=N, --first-sector=N, --size=BYTES
  LayoutChoice layout;
  // --to=raw or --to=imd; without it, an output name ending in ".imd" (in any case) chooses an
  // ImageDisk image, any other a raw one.
  OutputKind output = OutputKind::Raw;
  // The first option refused, as given: one whose value it does not take, the first layout option
  // when the output is an ImageDisk image, which has no raw layout, or, with `unknownOption`, an
  // argument that starts with "-" and names no option; empty when all are good.
  std::string badOption;
  bool unknownOption = false;
  // The input name and the optional output name (a run refuses more), or a batch's images.
  std::vector<std::string> names;
};

// Takes the options out of the arguments, wherever they stand, up to a "--", after which every
// argument is a name. "-" alone is a name (a standard stream); any other argument that starts with
// "-" and is no option is refused, so a file named "-h" is "-- -h" or "./-h".
Options ParseOptions(const std::vector<std::string>& arguments);

}  // namespace td::pelvor
