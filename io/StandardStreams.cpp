// What a run's input and output names allow before anything is read.
#include "StandardStreams.h"

#include "Platform.h"

namespace td {

bool NeedsOutputName(const std::string& inputName) {
  return IsStandardStream(inputName) || platform::KindOf(inputName) == platform::FileKind::Other;
}

bool ReplacesFile(const std::string& outputName) {
  return !IsStandardStream(outputName) && platform::KindOf(outputName) == platform::FileKind::Regular;
}

bool OutputIsInput(const std::string& inputName, const std::string& outputName) {
  if (IsStandardStream(inputName) || IsStandardStream(outputName)) return false;
  return outputName == inputName || platform::SameFile(inputName, outputName);
}

}  // namespace td
