// Fuzz target: for any bytes that load as an image file, the ImageDisk file written from its
// records reads back with the test reader, every sector record is in it as the writer lists it
// (with the same ID, size, data and mark) or listed as made-up or repeated, and the counts agree
// with the file. Inputs whose geometry asks for more than 64 MB are skipped.
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "ImageDisk.h"
#include "ImageSteps.h"
#include "ImdCheck.h"

namespace {

using td::fuzz::Check;

constexpr uint32_t MaxLoadedSize = 64u << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  std::vector<uint8_t> plain = file;
  td::ImageInfo info;
  if (td::CheckImageBytes(plain) == td::ImageOk && td::ScanGeometry(plain, info, 0) == td::ImageOk &&
      info.imageSize > MaxLoadedSize) {
    return 0;
  }
  std::vector<uint8_t> raw;
  td::LoadOptions options;
  options.plainImage = &plain;
  plain.clear();
  if (td::LoadImageBytes(file, info, raw, td::LoadCheckCrc, options) != td::ImageOk) {
    td::fuzz::Outcome("not loaded");
    return 0;
  }
  td::ImdImage imd;
  const td::ImageError error = td::WriteImageDisk(plain, {2000, 1, 1, 0, 0, 0}, td::LoadCheckCrc, imd);
  td::fuzz::Outcome("written: " + std::to_string(static_cast<int>(error)) + ", limit " +
                    std::to_string(static_cast<int>(imd.limit)) + ", " + std::to_string(imd.bytes.size()) + " bytes");
  if (error != td::ImageOk) return 0;
  if (imd.limit != td::ImdLimit::None) {
    Check(imd.bytes.empty());
    return 0;
  }
  Check(td::test::ImdMismatch(plain, imd.listing, imd.bytes).empty());
  const td::ImdCounts& c = imd.counts;
  const td::test::ImdFile read = td::test::ReadImd(imd.bytes);
  Check(read.tracks.size() == c.tracks && read.Sectors() == c.written);
  Check(c.written + c.sameCopies + c.repeated + c.madeUp == c.sectors);
  Check(imd.endMark == info.endRecordSeen);
  return 0;
}
