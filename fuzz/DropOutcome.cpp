// Under the fuzzer nobody reads the outcome of an input.
#include "FuzzTarget.h"

namespace td::fuzz {

void Outcome(std::string_view) {}

}  // namespace td::fuzz
