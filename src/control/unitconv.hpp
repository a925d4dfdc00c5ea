#pragma once
// The unit library: a units word written on a card (for example "hours", "d", "weeks") turned into
// its kind and code, and the factor and offset that convert a value between two units of a kind.
#include <string_view>

namespace ktz {

// Kinds of units. Codes number the units within a kind from 1 (kind 0, code 0: no unit).
enum UnitKind : int {
    UNIT_NONE = 0,
    UNIT_ANGLE = 1,
    UNIT_TIME = 2,
    UNIT_LENGTH = 3,
    UNIT_SPEED = 4,
    UNIT_TEMPERATURE = 5,
    UNIT_MASS = 6,
    UNIT_DENSITY = 7,
    UNIT_PRESSURE = 8,
};

struct UnitCode {
    int kind = UNIT_NONE;
    int code = 0;
    int error = 0; // -1: the word names no unit
};

// Kind and code of a units word, matched whole and without regard to case. " ", "!" and "#"
// mean no unit (kind 0, code 0, no error).
UnitCode unitcodes(std::string_view word);

// value_in_target = factor * value_in_source + offset, in single precision.
struct UnitConversion {
    float factor = 0.0f;
    float offset = 0.0f;
};

// The conversion from `source` units into `target` units. An unknown word or two words of
// different kinds stop the run (FatalError with its own prompt, nothing in the diagnostic file).
UnitConversion unitconv(std::string_view target, std::string_view source);

} // namespace ktz
