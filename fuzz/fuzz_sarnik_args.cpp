// Fuzz target: any argument list (the input split at zero bytes) ends sarnik's command line in
// settings that hold together, a message or a conversion error, and every number that
// ParseInteger accepts reads back the same from its decimal and its hexadecimal form.
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "CommandLine.h"
#include "Console.h"
#include "FuzzTarget.h"
#include "SarnikTexts.h"

namespace {

using td::fuzz::Check;

// The words between zero bytes; empty ones are dropped, as the platform drops them.
std::vector<std::string> SplitArguments(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments;
  std::string word;
  for (size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] != 0) {
      word += static_cast<char>(data[i]);
    } else if (!word.empty()) {
      arguments.push_back(std::move(word));
      word.clear();
    }
  }
  return arguments;
}

bool IsConversionError(const td::FatalError& error, std::string_view text) {
  return error.kind() == td::sarnik::text::BadNumberKind && error.what() == td::sarnik::text::BadNumberMessage(text);
}

// A number accepted once is accepted again, with the same value, in both of its printed forms.
void CheckInteger(const std::string& text) {
  int32_t value = 0;
  try {
    value = td::sarnik::ParseInteger(text);
  } catch (const td::FatalError& error) {
    Check(IsConversionError(error, text));
    return;
  }
  char hex[16];
  std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(value));
  Check(td::sarnik::ParseInteger(std::to_string(value)) == value);
  Check(td::sarnik::ParseInteger(hex) == value);
}

void CheckSettings(const td::sarnik::ConversionState& state) {
  // Words that start with '-' are options, but for "-", which names standard input.
  Check(!state.InputFileName.empty() && (state.InputFileName == "-" || state.InputFileName[0] != '-'));
  Check(!state.OutputFileName.empty());
  Check(state.SectorHeader.sizeCode <= 5);
  Check(state.ImageHeader.dataRate != 255);
  Check(state.ImageHeader.signature == td::PlainSignature && state.ImageHeader.version == 0x15 &&
        state.ImageHeader.stepping == 0);
}

std::string Describe(const td::sarnik::ConversionState& state) {
  const auto& header = state.ImageHeader;
  return "convert " + state.InputFileName + " -> " + state.OutputFileName + ": t=" + std::to_string(header.driveType) +
         " h=" + std::to_string(header.sides) + " c=" + std::to_string(state.CylinderCount) +
         " n=" + std::to_string(state.TrackHeader.sectorCount) + " s=" + std::to_string(state.SectorHeader.sizeCode) +
         " d=" + std::to_string(header.dataRate);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> arguments = SplitArguments(data, size);
  for (const std::string& argument : arguments) CheckInteger(argument);
  try {
    auto outcome = td::sarnik::ParseCommandLine(arguments);
    if (auto* state = std::get_if<td::sarnik::ConversionState>(&outcome)) {
      CheckSettings(*state);
      td::fuzz::Outcome(Describe(*state));
    } else {
      const auto& message = std::get<td::sarnik::Message>(outcome);
      td::fuzz::Outcome("message " + std::string(message.text) + message.argument);
    }
  } catch (const td::FatalError& error) {
    Check(error.kind() == td::sarnik::text::BadNumberKind);
    td::fuzz::Outcome(std::string("fatal ") + error.what());
  }
  return 0;
}
