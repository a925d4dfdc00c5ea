// The astronomy of harmonic tide prediction, checked against what can be derived independently:
// the periods of the moon, sun, perigee and node from the lengths of the month and the year, the
// moon's orbit against the equator from vector geometry, V0 from the mean longitudes by each
// constituent's definition, and the nodal factors over a whole nodal cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "boundary/boundary_kernels.hpp"
#include "boundary/tidal_constituents.hpp"
#include "zarn/zarn.hpp"

namespace ktz {
namespace {

constexpr double degree = pi / 180.0;

// The difference of two angles in degrees, brought into (-180, 180].
double angle_difference(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

double julian_day(int year, int month, int day, int hour, int minute)
{
    double jd = 0.0;
    EXPECT_GE(zarn::zr_calendar_to_julian(0, year, month, day, hour, minute, 0, jd), 0);
    return jd;
}

const TidalConstituent& named(const char* name)
{
    const TidalConstituent* c = find_tidal_constituent(name);
    EXPECT_NE(c, nullptr) << name;
    return *c;
}

// Lengths of the lunar months and of the year in days, as every almanac gives them: a moving
// argument that comes round once in a period P moves 360 / (24 P) degrees an hour.
TEST(AstronomicalArguments, RatesComeRoundInTheMonthsAndTheYear)
{
    const double tropical_month = 27.321582;
    const double anomalistic_month = 27.554550;
    const double draconic_month = 27.212221;
    const double tropical_year = 365.242190;
    const double anomalistic_year = 365.259636;
    const auto per_hour = [](double days) { return 360.0 / (24.0 * days); };
    const AstronomicalArguments r = astronomical_rates();
    EXPECT_DOUBLE_EQ(r.T, 15.0);
    EXPECT_NEAR(r.s / per_hour(tropical_month), 1.0, 1e-7);
    EXPECT_NEAR(r.h / per_hour(tropical_year), 1.0, 1e-7);
    // The perigee advances by the difference of the tropical and anomalistic months (8.85
    // years), the node regresses by that of the tropical and draconic months (18.61 years), the
    // sun's perigee by that of the years.
    const double perigee = 1.0 / (1.0 / tropical_month - 1.0 / anomalistic_month);
    const double node = 1.0 / (1.0 / tropical_month - 1.0 / draconic_month);
    const double solar_perigee = 1.0 / (1.0 / tropical_year - 1.0 / anomalistic_year);
    EXPECT_NEAR(r.p / per_hour(perigee), 1.0, 1e-4);
    EXPECT_NEAR(r.N / per_hour(node), 1.0, 1e-4);
    EXPECT_NEAR(r.N * 24.0 * 365.25 * 18.61 / -360.0, 1.0, 2e-4);
    EXPECT_NEAR(r.p1 / per_hour(solar_perigee), 1.0, 2e-2);

    // The arguments grow at those rates.
    const double jd = julian_day(2010, 7, 1, 0, 0);
    const AstronomicalArguments a = astronomical_arguments(jd);
    const AstronomicalArguments b = astronomical_arguments(jd + 1000.0);
    EXPECT_NEAR(b.s - a.s, r.s * 24000.0, 1e-9);
    EXPECT_NEAR(b.N - a.N, r.N * 24000.0, 1e-9);
}

// At a mean new moon the moon's and the sun's mean longitudes agree. Mean new moons follow each
// other by the synodic month from the first of 2000 (6 January 2000, 18:14, Julian day
// 2451550.09766).
TEST(AstronomicalArguments, MoonAndSunMeetAtMeanNewMoons)
{
    for (int k : {-300, -12, 0, 1, 100, 250, 400}) {
        const double jd = 2451550.09766 + 29.530588861 * k;
        const AstronomicalArguments a = astronomical_arguments(jd);
        EXPECT_NEAR(angle_difference(a.s, a.h), 0.0, 0.05) << "lunation " << k;
    }
}

// T is the hour angle of the mean sun at Greenwich: 180 degrees at midnight universal time,
// growing 15 degrees an hour.
TEST(AstronomicalArguments, HourAngleOfTheMeanSunFollowsUniversalTime)
{
    for (int hour : {0, 6, 12, 13, 23}) {
        for (int minute : {0, 30}) {
            const AstronomicalArguments a = astronomical_arguments(julian_day(2024, 3, 15, hour, minute));
            EXPECT_NEAR(angle_difference(a.T, 180.0 + 15.0 * (hour + minute / 60.0)), 0.0, 1e-6)
                << hour << ":" << minute;
        }
    }
}

// I, nu and xi from the poles of the equator, the ecliptic and the moon's orbit: the orbit's pole
// is the ecliptic's tilted by i towards the node's longitude N, its ascending intersection with
// the equator lies along (equator pole x orbit pole), and xi is the node's longitude less the
// arc of the orbit from that intersection to the node.
TEST(LunarOrbitTerms, AgreeWithTheGeometryOfTheThreePlanes)
{
    const double w = 23.452 * degree;
    const double i = 5.145 * degree;
    using V = std::array<double, 3>;
    const auto cross = [](const V& a, const V& b) {
        return V{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    const auto dot = [](const V& a, const V& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    for (double node = -350.0; node <= 360.0; node += 12.5) {
        const double n = node * degree;
        // Equatorial frame: x towards the equinox, z the pole; the ecliptic turned by w about x.
        const V orbit_pole{std::sin(i) * std::sin(n),
                           -std::sin(i) * std::cos(n) * std::cos(w) - std::cos(i) * std::sin(w),
                           -std::sin(i) * std::cos(n) * std::sin(w) + std::cos(i) * std::cos(w)};
        V intersection = cross({0.0, 0.0, 1.0}, orbit_pole);
        const double length = std::sqrt(dot(intersection, intersection));
        for (double& x : intersection)
            x /= length;
        const V ascending_node{std::cos(n), std::sin(n) * std::cos(w), std::sin(n) * std::sin(w)};
        const double arc = std::atan2(dot(orbit_pole, cross(intersection, ascending_node)),
                                      dot(intersection, ascending_node));

        const LunarOrbitTerms o = lunar_orbit_terms(node);
        EXPECT_NEAR(o.I, std::acos(orbit_pole[2]) / degree, 1e-9) << "N " << node;
        EXPECT_NEAR(angle_difference(o.nu, std::atan2(intersection[1], intersection[0]) / degree), 0.0, 1e-9)
            << "N " << node;
        EXPECT_NEAR(angle_difference(o.xi, node - arc / degree), 0.0, 1e-9) << "N " << node;
    }
    // The inclination swings between w - i and w + i.
    EXPECT_NEAR(lunar_orbit_terms(0.0).I, 28.597, 1e-9);
    EXPECT_NEAR(lunar_orbit_terms(180.0).I, 18.307, 1e-9);
}

// V0 at Greenwich from the mean longitudes, each constituent by its definition, with T from the
// clock time and s, h, p, p1 from the model's mean longitudes.
TEST(EquilibriumArguments, FollowFromTheMeanLongitudes)
{
    struct Epoch {
        int year, month, day, hour, minute;
    };
    for (const Epoch e : {Epoch{2000, 1, 1, 0, 0}, Epoch{1985, 7, 4, 13, 0}, Epoch{2024, 3, 15, 6, 30},
                          Epoch{2051, 12, 31, 23, 0}}) {
        const AstronomicalArguments a =
            astronomical_arguments(julian_day(e.year, e.month, e.day, e.hour, e.minute));
        const double T = 180.0 + 15.0 * (e.hour + e.minute / 60.0);
        const double s = a.s, h = a.h, p = a.p, p1 = a.p1;
        const double m2 = 2 * T - 2 * s + 2 * h;
        struct Expected {
            const char* name;
            double v0;
        };
        const Expected expected[] = {
            {"M2", m2},
            {"S2", 2 * T},
            {"N2", 2 * T - 3 * s + 2 * h + p},
            {"K2", 2 * T + 2 * h},
            {"K1", T + h - 90},
            {"O1", T - 2 * s + h + 90},
            {"P1", T - h + 90},
            {"Q1", T - 3 * s + h + p + 90},
            {"M4", 2 * m2},
            {"M6", 3 * m2},
            {"MN4", m2 + (2 * T - 3 * s + 2 * h + p)},
            {"MS4", m2 + 2 * T},
            {"MK3", m2 + (T + h - 90)},
            {"2MK3", 2 * m2 - (T + h - 90)},
            {"MO3", m2 + (T - 2 * s + h + 90)},
            {"L2", 2 * T - s + 2 * h - p + 180},
            {"T2", 2 * T - h + p1},
            {"SA", h},
            {"SSA", 2 * h},
            {"MM", s - p},
            {"MF", 2 * s},
        };
        for (const Expected& x : expected) {
            const double v0 = equilibrium_argument(named(x.name), a);
            EXPECT_GE(v0, 0.0);
            EXPECT_LT(v0, 360.0);
            EXPECT_NEAR(angle_difference(v0, x.v0), 0.0, 1e-6) << x.name << " in " << e.year;
        }
    }
}

// A constituent's speed is the rate of its argument: V0 an interval later is V0 plus speed times
// the interval. The eight of the fixed table have the table's speeds to its decimals.
TEST(EquilibriumArguments, AdvanceAtTheConstituentsSpeeds)
{
    const double jd = julian_day(2019, 5, 20, 4, 0);
    const double hours = 1000.5;
    const AstronomicalArguments a = astronomical_arguments(jd);
    const AstronomicalArguments b = astronomical_arguments(jd + hours / 24.0);
    for (const TidalConstituent& c : tidal_constituent_table()) {
        const double advance = constituent_speed(c) * hours;
        EXPECT_NEAR(angle_difference(equilibrium_argument(c, b), equilibrium_argument(c, a) + advance), 0.0,
                    1e-6)
            << c.name;
    }
    const std::array<const char*, 8> fixed = {"M2", "S2", "N2", "K2", "K1", "O1", "M4", "M6"};
    for (std::size_t k = 0; k < fixed.size(); ++k)
        EXPECT_NEAR(constituent_speed(named(fixed[k])), tidal_speeds[k], 5e-4) << fixed[k];
    EXPECT_NEAR(constituent_speed(named("M2")), 28.9841042, 1e-7);
    EXPECT_NEAR(constituent_speed(named("K1")), 15.0410686, 1e-7);
}

// Over a whole nodal cycle the factors stay within their classic ranges and reach both ends, and
// M2's factor averages 1 (the normalisation of its expression is its mean over the cycle).
TEST(NodalCorrections, StayWithinTheirClassicRangesOverANodalCycle)
{
    // Extremes of f to three decimals and of |u| to a tenth of a degree (0: not checked).
    struct Range {
        const char* name;
        double f_low, f_high, u_extreme;
    };
    const Range ranges[] = {
        {"M2", 0.963, 1.038, 2.1},
        {"K1", 0.882, 1.113, 8.9},
        {"O1", 0.806, 1.183, 0.0},
        {"K2", 0.748, 1.317, 17.8},
    };
    const double start = julian_day(2000, 1, 1, 0, 0);
    const double cycle = 360.0 / -astronomical_rates().N / 24.0; // days
    const int samples = 2000;
    for (const Range& r : ranges) {
        double low = 10.0, high = 0.0, u_high = 0.0, sum = 0.0;
        for (int k = 0; k < samples; ++k) {
            const NodalCorrection c =
                nodal_correction(named(r.name), astronomical_arguments(start + cycle * k / samples));
            low = std::min(low, c.f);
            high = std::max(high, c.f);
            u_high = std::max(u_high, std::abs(c.u));
            sum += c.f;
        }
        EXPECT_GT(low, r.f_low - 0.002) << r.name;
        EXPECT_LT(low, r.f_low + 0.002) << r.name;
        EXPECT_GT(high, r.f_high - 0.002) << r.name;
        EXPECT_LT(high, r.f_high + 0.002) << r.name;
        if (r.u_extreme > 0.0) {
            EXPECT_NEAR(u_high, r.u_extreme, 0.06) << r.name;
        }
        if (std::string(r.name) == "M2") {
            EXPECT_NEAR(sum / samples, 1.0, 1e-3);
        }
    }
}

// The terms that depend on the node alone repeat with the node's period of 18.61 years (taken
// from the month lengths, not from the model), and are mirror images about the node at the
// equinox: f the same, u of opposite sign. M2's factor is smallest when the moon's orbit is most
// inclined (the node at the equinox, the major lunar standstill of 2006) and largest at the
// minor standstill of 2015.
TEST(NodalCorrections, RepeatWithTheNodalPeriod)
{
    const double node_days = 1.0 / (1.0 / 27.321582 - 1.0 / 27.212221); // negative: the node regresses
    const char* names[] = {"M2", "N2", "K1", "O1",  "Q1", "K2",  "MF",
                           "MM", "M3", "J1", "OO1", "M4", "MK3", "2MK3"};
    for (double year_start : {1975.0, 2003.5, 2040.2}) {
        const double jd = 2451545.0 + (year_start - 2000.0) * 365.25;
        for (const char* name : names) {
            const NodalCorrection a = nodal_correction(named(name), astronomical_arguments(jd));
            const NodalCorrection b = nodal_correction(named(name), astronomical_arguments(jd - node_days));
            EXPECT_NEAR(b.f, a.f, 2e-4) << name << " from " << year_start;
            EXPECT_NEAR(angle_difference(b.u, a.u), 0.0, 0.02) << name << " from " << year_start;
        }
    }
    for (double node : {10.0, 75.0, 140.0}) {
        AstronomicalArguments east, west;
        east.N = node;
        west.N = -node;
        for (const char* name : names) {
            const NodalCorrection a = nodal_correction(named(name), east);
            const NodalCorrection b = nodal_correction(named(name), west);
            EXPECT_NEAR(a.f, b.f, 1e-12) << name;
            EXPECT_NEAR(a.u, -b.u, 1e-9) << name;
        }
    }
    double lowest = 10.0, highest = 0.0;
    int lowest_year = 0, highest_year = 0;
    for (int month = 0; month < 12 * 20; ++month) {
        const double jd = julian_day(2000 + month / 12, 1 + month % 12, 1, 0, 0);
        const double f = nodal_correction(named("M2"), astronomical_arguments(jd)).f;
        if (f < lowest) lowest = f, lowest_year = 2000 + month / 12;
        if (f > highest) highest = f, highest_year = 2000 + month / 12;
    }
    EXPECT_EQ(lowest_year, 2006);
    EXPECT_EQ(highest_year, 2015);
}

// A compound constituent takes the product of its parts' factors and the sum of their angles.
TEST(NodalCorrections, CompoundsCombineTheirParts)
{
    const AstronomicalArguments a = astronomical_arguments(julian_day(2031, 9, 9, 9, 0));
    const NodalCorrection m2 = nodal_correction(named("M2"), a);
    const NodalCorrection k1 = nodal_correction(named("K1"), a);
    const NodalCorrection o1 = nodal_correction(named("O1"), a);
    struct Case {
        const char* name;
        double f, u;
    };
    const Case cases[] = {
        {"M4", m2.f * m2.f, 2 * m2.u},
        {"M6", std::pow(m2.f, 3), 3 * m2.u},
        {"M8", std::pow(m2.f, 4), 4 * m2.u},
        {"MN4", m2.f * m2.f, 2 * m2.u},
        {"MS4", m2.f, m2.u},
        {"MK3", m2.f * k1.f, m2.u + k1.u},
        {"2MK3", m2.f * m2.f * k1.f, 2 * m2.u - k1.u},
        {"MO3", m2.f * o1.f, m2.u + o1.u},
        {"N2", m2.f, m2.u},
        {"Q1", o1.f, o1.u},
        {"S2", 1.0, 0.0},
        {"P1", 1.0, 0.0},
    };
    for (const Case& c : cases) {
        const NodalCorrection n = nodal_correction(named(c.name), a);
        EXPECT_NEAR(n.f, c.f, 1e-12) << c.name;
        EXPECT_NEAR(angle_difference(n.u, c.u), 0.0, 1e-9) << c.name;
    }
}

TEST(TidalConstituentNames, MatchInAnyCaseWithTheUsualAliases)
{
    EXPECT_STREQ(find_tidal_constituent("m2")->name, "M2");
    EXPECT_STREQ(find_tidal_constituent("Mu2")->name, "MU2");
    EXPECT_STREQ(find_tidal_constituent("2n2")->name, "2N2");
    EXPECT_STREQ(find_tidal_constituent("Ssa")->name, "SSA");
    EXPECT_STREQ(find_tidal_constituent("LDA2")->name, "LAM2");
    EXPECT_STREQ(find_tidal_constituent("lambda2")->name, "LAM2");
    EXPECT_STREQ(find_tidal_constituent("RO1")->name, "RHO1");
    for (const char* unknown : {"", "M", "X2", "M2 ", "K1X", "Z0"})
        EXPECT_EQ(find_tidal_constituent(unknown), nullptr) << "\"" << unknown << "\"";
    const std::string names = tidal_constituent_names();
    EXPECT_EQ(names.rfind("M2, S2, N2, K2, K1, O1, M4, M6, ", 0), 0u) << names;
    for (const char* wanted : {"Q1", "P1", "MN4", "MS4", "2N2", "MU2", "NU2", "L2", "T2", "M3", "S4", "S6",
                               "M8", "SA", "SSA", "MM", "MF"})
        EXPECT_NE(find_tidal_constituent(wanted), nullptr) << wanted;
}

TEST(JulianDayText, GivesTheCivilDateToTheMinute)
{
    EXPECT_EQ(julian_day_text(2451545.0), "01/01/2000 12:00");
    EXPECT_EQ(julian_day_text(2454525.5), "02/29/2008 00:00");
    EXPECT_EQ(julian_day_text(2451544.5 - 1e-7), "01/01/2000 00:00"); // rounds to the minute
    EXPECT_EQ(julian_day_text(julian_day(2024, 3, 15, 11, 30)), "03/15/2024 11:30");
    EXPECT_EQ(julian_day_text(julian_day(1969, 12, 31, 23, 59)), "12/31/1969 23:59");
}

} // namespace
} // namespace ktz
