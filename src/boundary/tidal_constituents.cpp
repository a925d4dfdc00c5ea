// The constituent table and the astronomy of harmonic tide prediction (sources in the header).
#include "boundary/tidal_constituents.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/constants.hpp"

namespace ktz {

namespace {

constexpr double degree = pi / 180.0;

// Julian day of the epoch J2000.0 (1 January 2000, 12:00) and the days of a Julian century.
constexpr double j2000 = 2451545.0;
constexpr double days_per_century = 36525.0;

// Mean elements: value at J2000.0 (degrees) and rate (degrees per Julian century).
struct MeanElement {
    double at_j2000;
    double per_century;
};
constexpr MeanElement moon_longitude{218.3164477, 481267.88123421};
constexpr MeanElement moon_anomaly{134.9633964, 477198.8675055};
constexpr MeanElement sun_longitude{280.46646, 36000.76983};
constexpr MeanElement sun_anomaly{357.5291092, 35999.0502909};
constexpr MeanElement moon_node{125.0445479, -1934.1362891};

// The orbit constants of the nodal terms: obliquity of the ecliptic and inclination of the moon's
// orbit to it, degrees.
constexpr double obliquity = 23.452;
constexpr double moon_inclination = 5.145;

using NT = NodalTerm;

// Equilibrium arguments: multiples of T, s, h, p, p1 and a constant. The diurnal constants follow
// the sign of the declination factor: sin(2 dec) cos(hour angle) splits K1 (T + h - 90) from O1
// (T - 2s + h + 90) and P1 (T - h + 90).
const std::vector<TidalConstituent> table = {
    // The fixed constituent table, in its order.
    {"M2", {2, -2, 2, 0, 0}, 0.0, {{{NT::m2, 1}, {}}}},
    {"S2", {2, 0, 0, 0, 0}, 0.0, {}},
    {"N2", {2, -3, 2, 1, 0}, 0.0, {{{NT::m2, 1}, {}}}},
    {"K2", {2, 0, 2, 0, 0}, 0.0, {{{NT::k2, 1}, {}}}},
    {"K1", {1, 0, 1, 0, 0}, -90.0, {{{NT::k1, 1}, {}}}},
    {"O1", {1, -2, 1, 0, 0}, 90.0, {{{NT::o1, 1}, {}}}},
    {"M4", {4, -4, 4, 0, 0}, 0.0, {{{NT::m2, 2}, {}}}},
    {"M6", {6, -6, 6, 0, 0}, 0.0, {{{NT::m2, 3}, {}}}},
    // Long period.
    {"SA", {0, 0, 1, 0, 0}, 0.0, {}},
    {"SSA", {0, 0, 2, 0, 0}, 0.0, {}},
    {"MM", {0, 1, 0, -1, 0}, 0.0, {{{NT::mm, 1}, {}}}},
    {"MF", {0, 2, 0, 0, 0}, 0.0, {{{NT::mf, 1}, {}}}},
    // Diurnal.
    {"2Q1", {1, -4, 1, 2, 0}, 90.0, {{{NT::o1, 1}, {}}}},
    {"Q1", {1, -3, 1, 1, 0}, 90.0, {{{NT::o1, 1}, {}}}},
    {"RHO1", {1, -3, 3, -1, 0}, 90.0, {{{NT::o1, 1}, {}}}},
    {"P1", {1, 0, -1, 0, 0}, 90.0, {}},
    {"J1", {1, 1, 1, -1, 0}, -90.0, {{{NT::j1, 1}, {}}}},
    {"OO1", {1, 2, 1, 0, 0}, -90.0, {{{NT::oo1, 1}, {}}}},
    // Semidiurnal.
    {"2N2", {2, -4, 2, 2, 0}, 0.0, {{{NT::m2, 1}, {}}}},
    {"MU2", {2, -4, 4, 0, 0}, 0.0, {{{NT::m2, 1}, {}}}},
    {"NU2", {2, -3, 4, -1, 0}, 0.0, {{{NT::m2, 1}, {}}}},
    {"LAM2", {2, -1, 0, 1, 0}, 180.0, {{{NT::m2, 1}, {}}}},
    {"L2", {2, -1, 2, -1, 0}, 180.0, {{{NT::l2, 1}, {}}}},
    {"T2", {2, 0, -1, 0, 1}, 0.0, {}},
    // Terdiurnal.
    {"MO3", {3, -4, 3, 0, 0}, 90.0, {{{NT::m2, 1}, {NT::o1, 1}}}},
    {"2MK3", {3, -4, 3, 0, 0}, 90.0, {{{NT::m2, 2}, {NT::k1, -1}}}},
    {"M3", {3, -3, 3, 0, 0}, 0.0, {{{NT::m3, 1}, {}}}},
    {"MK3", {3, -2, 3, 0, 0}, -90.0, {{{NT::m2, 1}, {NT::k1, 1}}}},
    // Shallow water.
    {"MN4", {4, -5, 4, 1, 0}, 0.0, {{{NT::m2, 2}, {}}}},
    {"N4", {4, -6, 4, 2, 0}, 0.0, {{{NT::m2, 2}, {}}}},
    {"MS4", {4, -2, 2, 0, 0}, 0.0, {{{NT::m2, 1}, {}}}},
    {"S4", {4, 0, 0, 0, 0}, 0.0, {}},
    {"S6", {6, 0, 0, 0, 0}, 0.0, {}},
    {"M8", {8, -8, 8, 0, 0}, 0.0, {{{NT::m2, 4}, {}}}},
};

double element_at(const MeanElement& e, double centuries)
{
    return e.at_j2000 + e.per_century * centuries;
}

// An angle in degrees brought into (-180, 180].
double signed_degrees(double angle)
{
    const double a = wrap_degrees(angle);
    return a > 180.0 ? a - 360.0 : a;
}

// The factor and angle (radians) of one nodal term.
struct Modulation {
    double f;
    double u;
};

Modulation nodal_term(NodalTerm term, const AstronomicalArguments& a, const LunarOrbitTerms& orbit)
{
    const double I = orbit.I * degree;
    const double nu = orbit.nu * degree;
    const double xi = orbit.xi * degree;
    const double sin_i = std::sin(I);
    const double sin_2i = std::sin(2.0 * I);
    const double cos_half = std::cos(I / 2.0);
    const double m2_f = std::pow(cos_half, 4) / 0.9154;
    switch (term) {
    case NodalTerm::none:
        break;
    case NodalTerm::m2:
        return {m2_f, 2.0 * xi - 2.0 * nu};
    case NodalTerm::o1:
        return {sin_i * cos_half * cos_half / 0.3800, 2.0 * xi - nu};
    case NodalTerm::k1: {
        // The lunar part of K1 (amplitude sin 2I, phase nu) and its fixed solar part.
        const double nu_prime = std::atan2(sin_2i * std::sin(nu), sin_2i * std::cos(nu) + 0.3347);
        const double f = std::sqrt(0.8965 * sin_2i * sin_2i + 0.6001 * sin_2i * std::cos(nu) + 0.1006);
        return {f, -nu_prime};
    }
    case NodalTerm::k2: {
        const double sin2 = sin_i * sin_i;
        const double two_nu_second =
            std::atan2(sin2 * std::sin(2.0 * nu), sin2 * std::cos(2.0 * nu) + 0.0727);
        const double f = std::sqrt(19.0444 * sin2 * sin2 + 2.7702 * sin2 * std::cos(2.0 * nu) + 0.0981);
        return {f, -two_nu_second};
    }
    case NodalTerm::l2: {
        // L2 shares M2's term and adds the ellipticity of the moon's orbit through the
        // perigee's longitude from the lunar intersection, P = p - xi.
        const double two_p = 2.0 * (a.p * degree - xi);
        const double tan2 = std::pow(std::tan(I / 2.0), 2);
        const double r = std::atan2(std::sin(two_p), 1.0 / (6.0 * tan2) - std::cos(two_p));
        const double inverse_ra = std::sqrt(1.0 - 12.0 * tan2 * std::cos(two_p) + 36.0 * tan2 * tan2);
        return {m2_f * inverse_ra, 2.0 * xi - 2.0 * nu - r};
    }
    case NodalTerm::m3:
        return {std::pow(cos_half, 6) / 0.8758, 3.0 * xi - 3.0 * nu};
    case NodalTerm::mm:
        return {(2.0 / 3.0 - sin_i * sin_i) / 0.5021, 0.0};
    case NodalTerm::mf:
        return {sin_i * sin_i / 0.1578, -2.0 * xi};
    case NodalTerm::j1:
        return {sin_2i / 0.7214, -nu};
    case NodalTerm::oo1: {
        const double sin_half = std::sin(I / 2.0);
        return {sin_i * sin_half * sin_half / 0.01640, -2.0 * xi - nu};
    }
    }
    return {1.0, 0.0};
}

std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& ch : out)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return out;
}

} // namespace

double wrap_degrees(double angle)
{
    const double a = std::fmod(angle, 360.0);
    return a < 0.0 ? (a + 360.0 < 360.0 ? a + 360.0 : 0.0) : a;
}

AstronomicalArguments astronomical_arguments(double julian_day)
{
    const double c = (julian_day - j2000) / days_per_century;
    AstronomicalArguments a;
    // The mean sun crosses the Greenwich meridian at 12:00 universal time, when the Julian day
    // is whole.
    a.T = 360.0 * (julian_day - std::floor(julian_day));
    a.s = element_at(moon_longitude, c);
    a.h = element_at(sun_longitude, c);
    a.p = a.s - element_at(moon_anomaly, c);
    a.N = element_at(moon_node, c);
    a.p1 = a.h - element_at(sun_anomaly, c);
    return a;
}

AstronomicalArguments astronomical_rates()
{
    constexpr double hours_per_century = days_per_century * 24.0;
    AstronomicalArguments r;
    r.T = 15.0;
    r.s = moon_longitude.per_century / hours_per_century;
    r.h = sun_longitude.per_century / hours_per_century;
    r.p = (moon_longitude.per_century - moon_anomaly.per_century) / hours_per_century;
    r.N = moon_node.per_century / hours_per_century;
    r.p1 = (sun_longitude.per_century - sun_anomaly.per_century) / hours_per_century;
    return r;
}

LunarOrbitTerms lunar_orbit_terms(double node)
{
    const double w = obliquity * degree;
    const double i = moon_inclination * degree;
    LunarOrbitTerms o;
    o.I = std::acos(std::cos(w) * std::cos(i) - std::sin(w) * std::sin(i) * std::cos(node * degree)) / degree;
    // Napier's analogies in the triangle of the equinox, the node and the intersection:
    //   tan((N - xi + nu) / 2) = cos((w - i) / 2) / cos((w + i) / 2) tan(N / 2)
    //   tan((N - xi - nu) / 2) = sin((w - i) / 2) / sin((w + i) / 2) tan(N / 2)
    // Both factors are positive, so each half-sum lies in the quadrant of N / 2.
    const double half = signed_degrees(node) * degree / 2.0;
    const double a =
        std::atan2(std::cos((w - i) / 2.0) * std::sin(half), std::cos((w + i) / 2.0) * std::cos(half));
    const double b =
        std::atan2(std::sin((w - i) / 2.0) * std::sin(half), std::sin((w + i) / 2.0) * std::cos(half));
    o.nu = (a - b) / degree;
    o.xi = signed_degrees((2.0 * half - a - b) / degree);
    return o;
}

const std::vector<TidalConstituent>& tidal_constituent_table()
{
    return table;
}

const TidalConstituent* find_tidal_constituent(std::string_view name)
{
    std::string key = upper(name);
    if (key == "LDA2" || key == "LAMBDA2") key = "LAM2";
    if (key == "RO1") key = "RHO1";
    for (const TidalConstituent& c : table)
        if (key == c.name) return &c;
    return nullptr;
}

std::string tidal_constituent_names()
{
    std::string names;
    for (const TidalConstituent& c : table)
        names += (names.empty() ? "" : ", ") + std::string(c.name);
    return names;
}

double constituent_speed(const TidalConstituent& c)
{
    const AstronomicalArguments r = astronomical_rates();
    return c.multiples[0] * r.T + c.multiples[1] * r.s + c.multiples[2] * r.h + c.multiples[3] * r.p +
           c.multiples[4] * r.p1;
}

double equilibrium_argument(const TidalConstituent& c, const AstronomicalArguments& a)
{
    // Each argument is wrapped first, so that the sum stays small and exact to far below a
    // thousandth of a degree.
    const double v = c.multiples[0] * wrap_degrees(a.T) + c.multiples[1] * wrap_degrees(a.s) +
                     c.multiples[2] * wrap_degrees(a.h) + c.multiples[3] * wrap_degrees(a.p) +
                     c.multiples[4] * wrap_degrees(a.p1) + c.offset;
    return wrap_degrees(v);
}

NodalCorrection nodal_correction(const TidalConstituent& c, const AstronomicalArguments& a)
{
    const LunarOrbitTerms orbit = lunar_orbit_terms(a.N);
    NodalCorrection out;
    double u = 0.0;
    for (const NodalPart& part : c.nodal) {
        if (part.term == NodalTerm::none || part.times == 0) continue;
        const Modulation m = nodal_term(part.term, a, orbit);
        out.f *= std::pow(m.f, std::abs(part.times));
        u += part.times * m.u;
    }
    out.u = signed_degrees(u / degree);
    return out;
}

std::string julian_day_text(double julian_day)
{
    // Whole minutes from the start of the Julian day count (which begins at noon), then the
    // civil day from the Gregorian rule of the Julian day number.
    const long long minutes = std::llround((julian_day + 0.5) * 1440.0);
    const long long day_number = minutes / 1440;
    const int minute_of_day = static_cast<int>(minutes % 1440);
    long long a = day_number;
    if (day_number >= 2299161) {
        const long long alpha =
            static_cast<long long>(std::floor((static_cast<double>(day_number) - 1867216.25) / 36524.25));
        a = day_number + 1 + alpha - alpha / 4;
    }
    const long long b = a + 1524;
    const long long c = static_cast<long long>(std::floor((static_cast<double>(b) - 122.1) / 365.25));
    const long long d = static_cast<long long>(std::floor(365.25 * static_cast<double>(c)));
    const long long e = static_cast<long long>(std::floor(static_cast<double>(b - d) / 30.6001));
    const long long day = b - d - static_cast<long long>(std::floor(30.6001 * static_cast<double>(e)));
    const long long month = e < 14 ? e - 1 : e - 13;
    const long long year = month > 2 ? c - 4716 : c - 4715;
    char text[64];
    std::snprintf(text, sizeof text, "%02lld/%02lld/%04lld %02d:%02d", month, day, year, minute_of_day / 60,
                  minute_of_day % 60);
    return text;
}

} // namespace ktz
