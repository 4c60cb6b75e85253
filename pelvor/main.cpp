// pelvor: converts one TeleDisk image into a raw sector image.
#include <optional>
#include <string>
#include <vector>

#include "Console.h"
#include "FileNames.h"
#include "ImageFile.h"
#include "PelvorTexts.h"
#include "Platform.h"
#include "Report.h"
#include "TeleDisk10.h"

namespace {

using namespace td;

// A run that did what was asked (or only showed the usage, or was declined) ends with 0;
// one that failed says so to its caller with 1; one that wrote an image lacking sectors of the
// disk, or perhaps lacking them (no end record), ends with 2.
constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitIncomplete = 2;

void WriteNameLine(std::string_view label, const std::string& name) {
  WriteOem(label);
  WriteUserText(name);
  WriteLineEnd();
}

// An existing file is replaced only after an answer of exactly "Y" or "y".
bool MayWrite(const std::string& outputName) {
  if (!platform::FileExists(outputName)) return true;
  WriteOem(pelvor::text::ReplaceQuestion);
  std::optional<std::string> answer = platform::ReadStdinLine();
  return answer && (*answer == "Y" || *answer == "y");
}

int PelvorMain(const std::vector<std::string>& arguments) {
  if (arguments.empty() || AskedAlone(arguments, "--help")) {
    WriteOemLine(pelvor::text::Usage);
    return ExitDone;
  }
  if (AskedAlone(arguments, "--version")) {
    WriteOemLine(VersionText("pelvor"));
    return ExitDone;
  }
  const std::string& inputName = arguments[0];
  WriteNameLine(pelvor::text::InputLabel, inputName);

  ImageInfo info;
  std::vector<uint8_t> raw;
  ImageError result = LoadImage(inputName, info, raw, LoadCheckCrc);
  if (result != ImageOk) {
    WriteOemLine(pelvor::LoadErrorMessage(result));
    return ExitFailed;
  }
  pelvor::WriteReport(info);
  pelvor::WriteComment(info);

  const std::string outputName =
      arguments.size() > 1 ? arguments[1] : ReplaceExtension(inputName, ".dsk", platform::FolderSeparators());
  WriteLineEnd();
  WriteNameLine(pelvor::text::OutputLabel, outputName);
  WriteLineEnd();
  // Writing over the input would destroy the image before it is converted.
  if (outputName == inputName || platform::SameFile(inputName, outputName)) {
    WriteOemLine(pelvor::text::SameFile);
    return ExitFailed;
  }

  int status = ExitDone;
  if (MayWrite(outputName)) {
    if (SaveFile(raw, outputName) != ImageOk) {
      WriteOemLine(pelvor::text::SaveFailed);
      status = ExitFailed;
    } else if (pelvor::WriteLossWarnings(info)) {
      status = ExitIncomplete;
    }
  }
  FreeImageData(raw);
  return status;
}

}  // namespace

int main(int argc, char** argv) { return td::RunMain(argc, argv, PelvorMain); }
