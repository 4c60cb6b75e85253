// The files of a test: a folder of its own, and whole files written, read and listed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace td::test {

// A fresh folder removed with everything in it when the test ends.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
void WriteFile(const std::filesystem::path& file, std::string_view bytes);
std::vector<uint8_t> ReadFile(const std::filesystem::path& file);
std::string ReadText(const std::filesystem::path& file);
// Names of the entries of a folder, sorted.
std::vector<std::string> ListDir(const std::filesystem::path& folder);
// Whether the folder's file system leaves a hole where a file is written past its end (known on
// POSIX only; false elsewhere).
bool HolesFit(const std::filesystem::path& folder);
// The disk bytes a file takes (POSIX); its size elsewhere.
uint64_t AllocatedBytes(const std::filesystem::path& file);

}  // namespace td::test
