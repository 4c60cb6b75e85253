// What every fuzz target shares: the entry point libFuzzer calls, the failure of a check, and
// the outcome that the replay of saved inputs compares with its expected result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace td::fuzz {

// A failed check is a finding: the run stops at once and the fuzzer keeps the input.
inline void Check(bool condition) {
  if (!condition) std::abort();
}

// Adds a line to the outcome of the current input. The replay compares the outcome with the
// input's ".expected" file, when there is one; under the fuzzer it is dropped.
void Outcome(std::string_view line);

}  // namespace td::fuzz
