// The message and the JSON key of each refusal of a run and of each load result.
#pragma once

#include <string_view>

#include "Outcome.h"

namespace td::pelvor {

struct Reason {
  std::string_view message;  // a text of PelvorTexts.h
  std::string_view key;      // the JSON object's "error"
};

// A load result other than ImageOk.
Reason ReasonOf(ImageError error);
// A refusal other than None; Refusal::Load stands for its load result.
Reason ReasonOf(const Outcome& outcome);

}  // namespace td::pelvor
