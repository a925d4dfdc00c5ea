/*
 * Reads a card's number and its optional units word, and converts the number linearly into the
 * target units using the factor and offset that unitconv returns.
 */
#include "control/scalar_card.hpp"

#include <string>

#include "control/unitconv.hpp"

namespace ktz {

std::optional<float> scalar_card(CardLine& card, std::string_view default_units,
                                 std::string_view target_units)
{
    const std::optional<float> value = card.next_single();
    if (!value) return std::nullopt;

    std::string units = card.next_text().value_or("");
    // A missing units word, or one starting with a blank, "!" or "#", is taken as the default
    // units. MORPH_START_TIME 6 with no units word is therefore read as 6 days.
    if (units.empty() || units[0] == ' ' || units[0] == '!' || units[0] == '#')
        units = std::string(default_units);

    const UnitConversion c = unitconv(target_units, units);
    // With factor f and offset o the result is f * value + o, computed in the precision of the
    // conversion and returned as float.
    return c.factor * *value + c.offset;
}

} // namespace ktz
