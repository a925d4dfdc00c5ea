#pragma once
// The point-wise rules of the boundary routines: small pure functions of scalars, tested on tables
// of cases without a grid.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>

#include "boundary/boundaries.hpp"
#include "model/constants.hpp"
#include "model/time_series.hpp"

namespace ktz {

// --- Time series ----------------------------------------------------------------------------------

// Advances the series to t and returns its value in column `column` (single-valued series: 0),
// held at its ends (see model/time_series.hpp).
inline double series_value(BoundarySeries& series, double t, int column = 0)
{
    const SeriesPosition at = locate_in_series(std::span<const float>(series.times), series.interval, t);
    const std::size_t n = static_cast<std::size_t>(series.nvalues);
    const std::size_t c = static_cast<std::size_t>(column);
    return at.blend(series.values[at.k0 * n + c], series.values[at.k1 * n + c]);
}

// --- Water levels ---------------------------------------------------------------------------------

// The level imposed on a boundary cell: the boundary level L, unless the bed lies so high that L
// would leave less than the drying depth of water; such a cell keeps half the drying depth.
constexpr double boundary_level(double level, double depth, double drying_depth)
{
    return drying_depth > level + depth ? 0.5 * drying_depth - depth : level;
}

// The fixed constituent table: speeds in degrees per hour of M2, S2, N2, K2, K1, O1, M4, M6, in the
// order the constituent block's lines fill them.
inline constexpr std::array<double, 8> tidal_speeds = {28.9841, 30.0,   28.4397, 30.0821,
                                                       15.0411, 13.943, 57.9682, 86.9523};

// The tide at model time t (hours): ramp * sum A(k) cos((t speed(k) - P(k)) deg). No nodal factors
// or equilibrium arguments: the phases are relative to model time zero.
inline double tidal_level(const std::array<double, 8>& amplitude, const std::array<double, 8>& phase,
                          double t, float ramp)
{
    constexpr double degrees_to_radians = 0.017453293;
    double sum = 0.0;
    for (std::size_t k = 0; k < tidal_speeds.size(); ++k)
        sum += amplitude[k] * std::cos((t * tidal_speeds[k] - phase[k]) * degrees_to_radians);
    return static_cast<double>(ramp) * sum;
}

// The tide of published harmonic constants at model time t (hours):
// ramp * sum f A cos(speed t + V0 + u - G), phases in degrees.
inline double harmonic_tidal_level(std::span<const HarmonicConstituent> constituents, double t, float ramp)
{
    constexpr double degrees_to_radians = pi / 180.0;
    double sum = 0.0;
    for (const HarmonicConstituent& c : constituents)
        sum += c.f * c.amplitude * std::cos((c.speed * t + c.v0 + c.u - c.greenwich_phase) * degrees_to_radians);
    return static_cast<double>(ramp) * sum;
}

// --- Discharge strings ----------------------------------------------------------------------------

// The side of a discharge string: the side on which most of its cells face a ghost cell. Equal
// counts go to the first of north, east, south, west, so the string gets one side and its flow an
// existing face.
constexpr BoundarySide discharge_side(int north, int east, int south, int west)
{
    BoundarySide side = BoundarySide::north;
    int best = north;
    if (east > best) side = BoundarySide::east, best = east;
    if (south > best) side = BoundarySide::south, best = south;
    if (west > best) side = BoundarySide::west;
    return side;
}

// --- Along-boundary set-up ------------------------------------------------------------------------

// The quadratic friction coefficient of the along-boundary flow, held in single precision.
inline constexpr double along_friction = static_cast<double>(0.02f);

// New along-flow of a pair of a single-level or tidal string, positive from b towards a: the
// pressure gradient between the two total depths Ha, Hb over the spacing (the bed term makes it the
// level difference), the wave force F along the string, semi-implicit friction on the old flow m.
constexpr double along_flow_single(double ha, double hb, double depth_a, double depth_b, double spacing,
                                   double force, double m, double dt)
{
    const double gradient = -0.5 * gravity * (ha * ha - hb * hb - (depth_a - depth_b) * (ha + hb)) / spacing;
    const double mean_depth = (ha + hb) / 2.0;
    return ((gradient + force) * dt + m) /
           (along_friction * dt * std::abs(m) / (mean_depth * mean_depth) + 1.0);
}

// New along-flow of a pair of a multiple-level string: no force and no bed term; the flow only
// evens out the set-up s_a, s_b carried on a common mean depth E.
constexpr double along_flow_multiple(double ha, double hb, double setup_a, double setup_b, double spacing,
                                     double m, double dt)
{
    const double e = ((ha - setup_a) + (hb - setup_b)) / 2.0;
    const double f = ((e + setup_a) + (e + setup_b)) / 2.0;
    const double ea = e + setup_a;
    const double eb = e + setup_b;
    return (-0.5 * gravity * (ea * ea - eb * eb) / spacing * dt + m) /
           (along_friction * dt * std::abs(m) / (f * f) + 1.0);
}

// No along-flow out of a dry cell: both dry, none; only a dry, only flow into a (positive); only b
// dry, only flow into b (negative).
constexpr double limit_dry_pair(double qn, double ha, double hb, double drying_depth)
{
    const bool a_dry = drying_depth >= ha;
    const bool b_dry = drying_depth >= hb;
    if (a_dry && b_dry) return 0.0;
    if (a_dry) return std::max(qn, 0.0);
    if (b_dry) return std::min(qn, 0.0);
    return qn;
}

} // namespace ktz
