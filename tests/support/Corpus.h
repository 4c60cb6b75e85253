// The reference corpus of real images, found at run time in TD_CORPUS_DIR, and the checksums
// its README lists.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace td::test {

// A file of the reference corpus; the test is skipped when the corpus is not configured, and
// fails when it is required (CI) but missing.
std::optional<std::filesystem::path> CorpusFile(std::string_view relative);
// The raw image MD5 that the corpus README's table lists for each file ("plain/x.td0" -> md5).
std::map<std::string, std::string> CorpusListedMd5s(const std::filesystem::path& readme);
// MD5 of a byte range as 32 lowercase hex digits.
std::string Md5Hex(const std::vector<uint8_t>& bytes);

}  // namespace td::test

// Skips (or, where the corpus is required, fails) the current test when the corpus is absent.
#define TD_CORPUS_OR_SKIP(var, relative)                                  \
  auto var##_opt = ::td::test::CorpusFile(relative);                      \
  if (!var##_opt) {                                                       \
    if (TD_REQUIRE_CORPUS) FAIL() << "corpus file missing: " << relative; \
    GTEST_SKIP() << "corpus not configured";                              \
  }                                                                       \
  const std::filesystem::path var = *var##_opt
