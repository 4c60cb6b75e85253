// The text and the JSON key of each value a run reports: its refusal, the load result, why a sector
// does not land as it is, the image's format.
#pragma once

#include <string_view>

#include "Outcome.h"

namespace td::pelvor {

struct Reason {
  std::string_view message;  // a text of PelvorTexts.h
  std::string_view key;      // its JSON key
};

// A load result other than ImageOk.
Reason ReasonOf(ImageError error);
// A refusal other than None; Refusal::Load stands for its load result. The key is the JSON
// object's "error".
Reason ReasonOf(const Outcome& outcome);
// A batch refused before any image is read; the collision's message parts are its own texts.
Reason ReasonOf(BatchRefusal refusal);
// Why a sector does not land as it is (not SectorLoss::None): the listing's line, the JSON
// sector's "reason".
Reason ReasonOf(SectorLoss loss);
// The image's stream: the listing's format line, the JSON object's "format".
Reason ReasonOf(ImageFormat format);

}  // namespace td::pelvor
