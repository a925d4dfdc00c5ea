#pragma once
// Tidal constituents by name, and the astronomy that turns published harmonic constants into a
// tide: the equilibrium argument V0 of each constituent at a moment, its speed, and the nodal
// factor f and angle u by which the 18.61-year cycle of the moon's node modulates it.
//
// A tidal atlas or a tide-gauge analysis gives, per constituent, an amplitude H and a Greenwich
// phase lag G. The tide they describe is
//     eta(t) = sum f H cos(V0 + speed t + u - G)
// with V0 the constituent's argument at the start (Greenwich, universal time) and t the time since.
//
// Sources of the formulas:
// - Mean longitudes of the moon, sun, lunar perigee, lunar node and solar perigee: J. Meeus,
//   "Astronomical Algorithms" (2nd ed., 1998), the mean elements of chapters 25 and 47, linear
//   terms (the quadratic terms move M2 by less than 0.01 degree over two centuries around 2000).
// - Equilibrium arguments, the moon's orbit against the equator (I, nu, xi) and the nodal
//   factors and angles: P. Schureman, "Manual of Harmonic Analysis and Prediction of Tides",
//   U.S. Coast and Geodetic Survey Special Publication No. 98 (revised 1958), with its constants
//   (obliquity of the ecliptic 23.452 degrees, inclination of the moon's orbit 5.145 degrees).
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ktz {

// The astronomical arguments of the tide, degrees. Not wrapped: each grows linearly in time.
struct AstronomicalArguments {
    double T = 0.0;  // hour angle of the mean sun at Greenwich (0 at mean noon)
    double s = 0.0;  // mean longitude of the moon
    double h = 0.0;  // mean longitude of the sun
    double p = 0.0;  // mean longitude of the lunar perigee
    double N = 0.0;  // mean longitude of the moon's ascending node
    double p1 = 0.0; // mean longitude of the solar perigee
};

// The arguments at a moment given as a Julian day (universal time, with day fraction).
AstronomicalArguments astronomical_arguments(double julian_day);
// Their rates in degrees per mean solar hour.
AstronomicalArguments astronomical_rates();

// The moon's orbit against the equator for a node longitude N (degrees): its inclination I to
// the equator (18.3 to 28.6 degrees), the right ascension nu of its ascending intersection with
// the equator, and the longitude xi of that intersection in the moon's orbit (degrees).
struct LunarOrbitTerms {
    double I = 0.0;
    double nu = 0.0;
    double xi = 0.0;
};
LunarOrbitTerms lunar_orbit_terms(double node);

// The nodal modulation a constituent takes from the lunar orbit.
enum class NodalTerm { none, m2, o1, k1, k2, l2, m3, mm, mf, j1, oo1 };

// A nodal term taken `times` times: a compound constituent (MK3 = M2 + K1, 2MK3 = 2 M2 - K1)
// takes f as the product of its parts' factors and u as the sum of their angles, each times
// its multiple.
struct NodalPart {
    NodalTerm term = NodalTerm::none;
    int times = 0;
};

// A constituent: its equilibrium argument V = T_ T + s_ s + h_ h + p_ p + p1_ p1 + offset, and its
// nodal modulation.
struct TidalConstituent {
    const char* name;
    std::array<int, 5> multiples; // of T, s, h, p, p1
    double offset;                // degrees
    std::array<NodalPart, 2> nodal;
};

// The constituents the model knows, in the order the messages list them: the eight of the fixed
// constituent table first.
const std::vector<TidalConstituent>& tidal_constituent_table();

// The constituent named `name` (any case; LDA2 and LAMBDA2 for LAM2, RO1 for RHO1), or null.
const TidalConstituent* find_tidal_constituent(std::string_view name);

// The names of the table, separated by ", ", for messages and help.
std::string tidal_constituent_names();

// Speed in degrees per mean solar hour: the rate of the equilibrium argument.
double constituent_speed(const TidalConstituent& c);

// The equilibrium argument V0 at Greenwich for the arguments `a`, degrees in [0, 360).
double equilibrium_argument(const TidalConstituent& c, const AstronomicalArguments& a);

// The nodal factor f and angle u (degrees, in (-180, 180]) for the arguments `a`.
struct NodalCorrection {
    double f = 1.0;
    double u = 0.0;
};
NodalCorrection nodal_correction(const TidalConstituent& c, const AstronomicalArguments& a);

// An angle in degrees brought into [0, 360).
double wrap_degrees(double angle);

// The calendar date and time of a Julian day, to the minute: "MM/DD/YYYY HH:MM".
std::string julian_day_text(double julian_day);

} // namespace ktz
