// Fuzz target: whatever bytes a comment or a file name holds, what the programs print of them
// carries no control character a terminal would act on: no byte below 0x20 but tab, no 0x7F.
#include <string>

#include "FuzzTarget.h"
#include "Platform.h"

namespace {

bool IsPrintable(std::string_view text) {
  for (char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  td::fuzz::Check(IsPrintable(td::platform::CommentToConsole(bytes)));
  td::fuzz::Check(IsPrintable(td::platform::PrintableName(std::string(bytes.begin(), bytes.end()))));
  return 0;
}
