/*
 * Turns the unit words written on cards into a kind and code by searching one table of units, each
 * given with its size in its kind's reference unit, and builds the factor and offset between two
 * units of the same kind from those two table entries. Time does not use the table's scale: its
 * factor is built by time_factor from single-precision steps between the units. An unknown word,
 * or two words of different kinds, throws FatalError.
 */
#include "control/unitconv.hpp"

#include <initializer_list>
#include <string>

#include "model/constants.hpp"
#include "model/fatal_error.hpp"
#include "model/text_tools.hpp"

namespace ktz {
namespace {

// One unit: its kind and code, the words that name it, and its size in the kind's reference unit
// (value_in_reference = value * scale + shift; only temperatures have a shift).
struct Unit {
    int kind;
    int code;
    // The card word is lowercased before it is compared with these words, so they are written in
    // lower case, and the first entry in table order that matches whole wins.
    std::initializer_list<const char*> words;
    double scale;
    double shift = 0.0;
};

// Time code 2 is the minute: the conversion tables give it 60 seconds, so it is named by the
// minute words. A month has no fixed length in seconds and is not offered.
// Temperatures are referred to kelvin; degrees Fahrenheit and Rankine are 5/9 of a kelvin.
const Unit kUnits[] = {
    {UNIT_ANGLE, 1, {"rad"}, 1.0},
    {UNIT_ANGLE, 2, {"deg", "\xba", "\xc2\xba"}, pi / 180.0},

    {UNIT_TIME, 1, {"s", "sec"}, 1.0},
    {UNIT_TIME, 2, {"min", "mins", "minute", "minutes"}, 60.0},
    {UNIT_TIME, 3, {"h", "hr", "hrs", "hour", "hours"}, 3600.0},
    {UNIT_TIME, 4, {"d", "dy", "day", "days"}, 86400.0},
    {UNIT_TIME, 5, {"w", "wk", "week", "weeks"}, 604800.0},
    {UNIT_TIME, 6, {"y", "yr", "yrs", "year", "years"}, 31536000.0},

    {UNIT_LENGTH, 1, {"um", "micron", "microns"}, 1.0e-6},
    {UNIT_LENGTH, 2, {"mm", "millimeter", "millimeters"}, 1.0e-3},
    {UNIT_LENGTH, 3, {"cm", "centimeter", "centimeters"}, 1.0e-2},
    {UNIT_LENGTH, 4, {"m", "meter", "meters"}, 1.0},
    {UNIT_LENGTH, 5, {"km", "kilometer", "kilometers"}, 1.0e3},
    {UNIT_LENGTH, 6, {"in", "inch", "inches"}, 0.0254},
    {UNIT_LENGTH, 7, {"ft", "feet", "foot"}, 0.3048},
    {UNIT_LENGTH, 8, {"yd", "yds", "yard", "yards"}, 0.9144},

    {UNIT_SPEED, 1, {"mm/s", "mm/sec", "millimeter/second", "millimeters/second"}, 1.0e-3},
    {UNIT_SPEED, 2, {"cm/s", "cm/sec", "centimeter/second", "centimeters/second"}, 1.0e-2},
    {UNIT_SPEED, 3, {"m/s", "m/sec", "meter/second", "meters/second"}, 1.0},
    {UNIT_SPEED, 4, {"km/hr", "km/h", "kilometer/hour", "kilometers/hour", "kph"}, 1.0 / 3.6},
    {UNIT_SPEED, 5, {"ft/s", "ft/sec", "feet/sec", "feet/second", "foot/second"}, 0.3048},
    {UNIT_SPEED, 6, {"knot", "knots"}, 1852.0 / 3600.0},
    {UNIT_SPEED, 7, {"mph", "mile/hr", "mi/hr", "miles/hour", "mile/hour"}, 0.44704},

    {UNIT_TEMPERATURE, 1, {"c", "celcius", "cel", "centigrade", "cen"}, 1.0, 273.15},
    {UNIT_TEMPERATURE, 2, {"f", "fahrenheit", "fah"}, 5.0 / 9.0, 273.15 - 32.0 * 5.0 / 9.0},
    {UNIT_TEMPERATURE, 3, {"k", "kelvin", "kel"}, 1.0},
    {UNIT_TEMPERATURE, 4, {"r", "rankine", "ran"}, 5.0 / 9.0},

    {UNIT_MASS, 1, {"mg", "milligram"}, 1.0e-6},
    {UNIT_MASS, 2, {"cg", "centigram"}, 1.0e-5},
    {UNIT_MASS, 3, {"g", "gram"}, 1.0e-3},
    {UNIT_MASS, 4, {"kg", "kilogram"}, 1.0},
    {UNIT_MASS, 5, {"oz", "once"}, 0.028349523125},
    {UNIT_MASS, 6, {"lb", "pound"}, 0.45359237},
    {UNIT_MASS, 7, {"ton", "tonus"}, 907.18474},

    {UNIT_DENSITY, 1, {"g/cm^3", "gram/cucm"}, 1000.0},
    {UNIT_DENSITY, 2, {"g/m^3"}, 1.0e-3},
    {UNIT_DENSITY, 3, {"kg/m^3"}, 1.0},
    {UNIT_DENSITY, 4, {"oz/gal"}, 0.028349523125 / 0.003785411784},
    {UNIT_DENSITY, 5, {"oz/in^3"}, 0.028349523125 / 1.6387064e-5},
    {UNIT_DENSITY, 6, {"lb/in^3"}, 0.45359237 / 1.6387064e-5},
    {UNIT_DENSITY, 7, {"lb/ft^3"}, 0.45359237 / 0.028316846592},
    {UNIT_DENSITY, 8, {"lb/yd^3"}, 0.45359237 / 0.764554857984},
    {UNIT_DENSITY, 9, {"ton/yd^3"}, 907.18474 / 0.764554857984},

    {UNIT_PRESSURE, 1, {"pa", "pascal", "pascals"}, 1.0},
    {UNIT_PRESSURE, 2, {"hpa", "heptopascal", "heptopascals"}, 100.0},
    {UNIT_PRESSURE, 3, {"kpa", "kilopascal", "kilopascals"}, 1000.0},
    {UNIT_PRESSURE, 4, {"kg/cm^2"}, 98066.5},
    {UNIT_PRESSURE, 5, {"kg/m^2"}, 9.80665},
    {UNIT_PRESSURE, 6, {"mb", "milibar"}, 100.0},
    {UNIT_PRESSURE, 7, {"b", "bar"}, 1.0e5},
    {UNIT_PRESSURE, 8, {"mmhg"}, 133.322387415},
    {UNIT_PRESSURE, 9, {"inhg"}, 3386.389},
    {UNIT_PRESSURE, 10, {"psf"}, 47.88025898},
    {UNIT_PRESSURE, 11, {"psi"}, 6894.757293},
};

// A linear search of the table that gives nullptr when no entry has this kind and code; unitconv
// only passes pairs that unitcodes found in the table, so its lookups always find one.
const Unit* find_unit(int kind, int code)
{
    for (const Unit& unit : kUnits)
        if (unit.kind == kind && unit.code == code) return &unit;
    return nullptr;
}

// Time factors are built as the single-precision products of the steps between the units
// (60 s, 60 min, 24 h to the day; a week is 7 days and a year 365), so that, for example, a
// second is (1/60)(1/60)(1/24)(1/365) = 3.17097992e-08 years.
float time_factor(int from, int to)
{
    constexpr float step[] = {60.0f, 60.0f, 24.0f}; // s->min, min->h, h->d
    // The factor from a unit to days: for the second the loop runs k = 0, 1, 2 and gives
    // (1/60)(1/60)(1/24) = 1/86400, for the day it does not run and gives 1, and a week is 7 days
    // and a year 365.
    const auto to_day = [&](int code) {             // codes 1..4: s, min, h, d; 5 w; 6 y
        if (code == 5) return 7.0f;
        if (code == 6) return 365.0f;
        float f = 1.0f;
        for (int k = code - 1; k < 3; ++k)
            f *= 1.0f / step[k];
        return f;
    };
    // The factor from days to a unit, the inverse walk: for the second k = 2, 1, 0 gives 24·60·60
    // = 86400, for the day 1, and for the week 1/7.
    const auto from_day = [&](int code) {
        if (code == 5) return 1.0f / 7.0f;
        if (code == 6) return 1.0f / 365.0f;
        float f = 1.0f;
        for (int k = 2; k >= code - 1; --k)
            f *= step[k];
        return f;
    };
    // Between seconds, minutes, hours and days the steps are walked directly, dividing toward
    // larger units and multiplying toward smaller ones: from hours (3) to seconds (1) only the
    // second loop runs, k = 1, 0, giving 60·60 = 3600.
    if (from <= 4 && to <= 4) {
        float f = 1.0f;
        for (int k = from - 1; k < to - 1; ++k)
            f *= 1.0f / step[k];
        for (int k = from - 2; k >= to - 1; --k)
            f *= step[k];
        return f;
    }
    // Weeks and years go through days: weeks to hours is to_day(5) = 7 times from_day(3) = 24, so
    // 168.
    return to_day(from) * from_day(to);
}

[[noreturn]] void stop_unit_error(std::string_view line)
{
    throw FatalError(std::string(" ERROR: Unit Conversion error\n") + std::string(line) +
                         "\n  Press any key to continue.",
                     "", false, true);
}

} // namespace

UnitCode unitcodes(std::string_view word)
{
    // The copy is cut to the length that lowercase returns, so the comparisons below see only that
    // part of the word.
    std::string copy(word);
    copy.resize(static_cast<std::size_t>(lowercase(copy)));
    // These words give the default UnitCode, kind 0 and code 0 with no error, so no unit is not
    // the same as an unknown unit.
    if (copy.empty() || copy == "!" || copy == "#") return {};
    for (const Unit& unit : kUnits)
        for (const char* candidate : unit.words)
            if (copy == candidate) return {unit.kind, unit.code, 0};
    return {UNIT_NONE, 0, -1};
}

UnitConversion unitconv(std::string_view target, std::string_view source)
{
    // The source is looked up first, so when both words are unknown the error names the source.
    const UnitCode from = unitcodes(source);
    if (from.error != 0) stop_unit_error("  Unknown unit type: " + trim(source));
    const UnitCode to = unitcodes(target);
    if (to.error != 0) stop_unit_error("  Unknown unit type: " + trim(target));
    // Two words that both mean no unit also stop here, because UNIT_NONE is rejected even when the
    // kinds agree.
    if (from.kind != to.kind || from.kind == UNIT_NONE) {
        throw FatalError(" ERROR: To and From Units do not match\n  Press any key to continue", "", false,
                         true);
    }
    if (from.kind == UNIT_TIME) return {time_factor(from.code, to.code), 0.0f};
    const Unit& a = *find_unit(from.kind, from.code);
    const Unit& b = *find_unit(to.kind, to.code);
    // Both parts are worked out in double and then cast to float: Celsius to Fahrenheit gives the
    // factor 1/(5/9) = 1.8 and the offset (273.15 − (273.15 − 160/9))/(5/9) = 32, so F = 1.8·C +
    // 32.
    return {static_cast<float>(a.scale / b.scale), static_cast<float>((a.shift - b.shift) / b.scale)};
}

} // namespace ktz
