#pragma once
// A card value with an optional units word ("MORPH_START_TIME 6 hours"), converted to the units
// the program keeps.
#include <optional>
#include <string_view>

#include "control/card_line.hpp"

namespace ktz {

// Reads the number and the units word that follow the card name and returns the number converted
// from those units into `target_units`, in single precision. Without a units word, or with one
// beginning with "!" or "#", the number is in `default_units`. A card without a number gives
// nothing. An unknown units word or one of another kind stops the run (unitconv).
std::optional<float> scalar_card(CardLine& card, std::string_view default_units,
                                 std::string_view target_units);

} // namespace ktz
