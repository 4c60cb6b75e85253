// The file helpers of the tests: temporary folders, whole files written, read and listed.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#include "TestFiles.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace td::test {
namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
  // Binary mode keeps CR LF pairs as they are on Windows; a file that cannot be opened reads as an
  // empty string, just like an empty file.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TempDir::TempDir() {
  static std::mt19937_64 random{std::random_device{}()};
  for (;;) {
    path_ = fs::temp_directory_path() / ("td-test-" + std::to_string(random()));
    // create_directory returns false for a folder that already exists, so a taken name draws
    // another number; other failures throw and end the loop.
    if (fs::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken the owner's rights off the folder, and without them its entries could
  // not be removed. The error codes keep the destructor from throwing.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void WriteFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteFile(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const fs::path& file) {
  std::string bytes = ReadText(file);
  return {bytes.begin(), bytes.end()};
}

std::vector<std::string> ListDir(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // directory_iterator gives entries in no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

bool HolesFit(const fs::path& folder) {
#ifdef _WIN32
  (void)folder;
  return false;
#else
  const std::string probe = (folder / ".hole-probe").string();
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  bool holed = false;
  if (fd >= 0) {
    struct stat info {};
    // One byte at offset 8 MiB: written out in full, the file would take about 16384 blocks of 512
    // bytes, so fewer than 1024 (512 KiB) shows a hole.
    holed = pwrite(fd, "x", 1, 8 << 20) == 1 && fstat(fd, &info) == 0 && info.st_blocks < 1024;
    close(fd);
    unlink(probe.c_str());
  }
  return holed;
#endif
}

uint64_t AllocatedBytes(const fs::path& file) {
#ifdef _WIN32
  return fs::file_size(file);
#else
  struct stat info {};
  // st_blocks leaves holes out, so the result can be below the file's size; a failed stat also
  // gives 0.
  return stat(file.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_blocks) * 512 : 0;
#endif
}

}  // namespace td::test
