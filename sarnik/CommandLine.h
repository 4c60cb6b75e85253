// sarnik's command line: the options into the conversion settings, the usage text and the messages.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ConversionState.h"
#include "TextSink.h"

namespace td::sarnik {

// The values the size option accepts; a text's position is its size code.
inline constexpr std::array<std::string_view, 6> SectorSizeTexts{"128", "256", "512", "1024", "2048", "4096"};

// A message that ends a run: a fixed text, then an argument text exactly as the user typed it.
// A message with an empty text stands for the usage text.
struct Message {
  std::string_view text;
  std::string argument;
};

// Either the settings of a conversion, or the message that ends the run instead.
using ParseOutcome = std::variant<ConversionState, Message>;

// Turns the arguments into the conversion settings: options into their records, the file names,
// the default output name, the fixed header values and the data-rate default. The first refused
// argument decides the message; a number option with a value that is no number throws the
// conversion error of ParseInteger.
ParseOutcome ParseCommandLine(const std::vector<std::string>& arguments);

// The data rate code without a density option, which follows the drive: 500 kbit/s for the
// high-density drives (1.2M and 1.44M), 250 kbit/s for every other.
uint8_t DefaultDataRate(uint8_t driveType);

// Reads a decimal or hexadecimal ($, x, X, 0x, 0X) 32-bit number with an optional sign;
// anything else throws td::FatalError of kind EConvertError.
int32_t ParseInteger(std::string_view text);

// The output name among the arguments, as the run will take it: the second argument that is a name
// (no option, or "-"); empty when there is none. Known before the arguments are judged, it says
// where the messages go, those of refused arguments included.
std::string_view OutputNameIn(const std::vector<std::string>& arguments);

// Prints the usage text (empty message) or the message as one line, and returns the run's exit
// status: 0 for the usage text, 1 for a message, which always means no image was written.
int ShowUsageOrError(const Message& message, TextSink& out);

// Prints the usage text and the lines of what it leaves out (--help); returns 0.
int ShowHelp();

}  // namespace td::sarnik
