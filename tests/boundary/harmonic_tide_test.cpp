// A tidal boundary from published harmonic constants (TIDAL_HARMONIC_CONSTANTS ON): names select
// the constituents, phases are Greenwich phase lags, the model adds V0 for the start and the
// nodal corrections; with the card off the tidal boundary is the fixed table's, bit for bit.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "boundary/boundary_kernels.hpp"
#include "boundary/tidal_constituents.hpp"
#include "model/fatal_error.hpp"
#include "output/zarn_helpers.hpp"
#include "support/boundary_case.hpp"
#include "zarn/zarn.hpp"

namespace ktz {
namespace {

using test::BoundaryCase;

constexpr double degree = pi / 180.0;

double julian_day(int year, int month, int day, int hour, int minute)
{
    double jd = 0.0;
    EXPECT_GE(zarn::zr_calendar_to_julian(0, year, month, day, hour, minute, 0, jd), 0);
    return jd;
}

// A tide on the north row of a 4 x 3 basin, from the constituent block `block`, starting on
// 15 March 2024 (day 75) at `hour` on a clock `zone` hours ahead of UTC.
void add_tide(BoundaryCase& k, const std::vector<TidalConstituentCard>& block, bool harmonic = true,
              double hour = 6.5, double zone = 0.0)
{
    Settings& s = k.m.settings;
    s.tidal_boundary = true;
    s.tidal_cells = k.row_ids(3, 1, 4);
    s.tidal_constituents = block;
    s.tidal_harmonic_constants = harmonic;
    s.starting_jdate = "24075";
    s.starting_jdate_hour = hour;
    s.tidal_time_zone = zone;
    k.m.outputs.reftime = compute_reftime(s);
}

double level_at(BoundaryCase& k, double t, float ramp = 1.0f)
{
    k.m.clock.timehrs = t;
    k.m.clock.ramp = ramp;
    update_wse_bc(k.m);
    return k.m.hydro.eta(k.cell(2, 3));
}

const std::vector<TidalConstituentCard> atlas = {
    {"K1", 0.31, 40.0, 11}, {"m2", 0.52, 100.0, 12}, {"Q1", 0.05, 10.0, 13},    {"S2", 0.21, 130.0, 14},
    {"N2", 0.11, 80.0, 15}, {"O1", 0.22, 20.0, 16},  {"P1", 0.1, 38.0, 17},     {"K2", 0.06, 128.0, 18},
    {"Mf", 0.02, 5.0, 19},  {"L2", 0.01, 90.0, 20},  {"MS4", 0.004, 200.0, 21},
};

// With f = 1 and u = 0 the tide of harmonic constants is the fixed table's formula with each
// phase less its V0: A cos(speed t + V0 - G) = A cos(speed t - (G - V0)).
TEST(HarmonicTidalLevel, IsTheFixedFormulaWithPhasesShiftedByV0)
{
    const AstronomicalArguments start = astronomical_arguments(julian_day(2024, 3, 15, 6, 30));
    const char* names[8] = {"M2", "S2", "N2", "K2", "K1", "O1", "M4", "M6"};
    std::array<double, 8> amplitude{};
    std::array<double, 8> phase{};
    std::vector<HarmonicConstituent> constituents;
    for (std::size_t k = 0; k < 8; ++k) {
        HarmonicConstituent c;
        c.constituent = find_tidal_constituent(names[k]);
        c.amplitude = 0.1 * static_cast<double>(k + 1);
        c.greenwich_phase = 45.0 * static_cast<double>(k);
        c.speed = tidal_speeds[k];
        c.v0 = equilibrium_argument(*c.constituent, start);
        constituents.push_back(c);
        amplitude[k] = c.amplitude;
        phase[k] = c.greenwich_phase - c.v0;
    }
    for (double t : {0.0, 1.25, 7.5, 30.0, 47.0})
        EXPECT_NEAR(harmonic_tidal_level(constituents, t, 0.75f), tidal_level(amplitude, phase, t, 0.75f),
                    5e-6)
            << "t " << t;
}

// Each line's name selects its constituent, in any order and more than eight of them; the level
// is ramp sum f A cos(speed t + V0 + u - G) with V0, f and u of the start.
TEST(HarmonicTide, NamesSelectTheConstituentsAndTheStartGivesV0AndNodalCorrections)
{
    BoundaryCase k(test::basin(4, 3), 48.0);
    add_tide(k, atlas);
    k.initialize();
    const TidalString& tidal = k.m.bc.tidal;
    ASSERT_TRUE(tidal.harmonic_constants);
    ASSERT_EQ(tidal.constituents.size(), atlas.size());
    EXPECT_DOUBLE_EQ(tidal.epoch, julian_day(2024, 3, 15, 6, 30));
    EXPECT_STREQ(tidal.constituents[0].constituent->name, "K1");
    EXPECT_STREQ(tidal.constituents[1].constituent->name, "M2");
    EXPECT_EQ(tidal.constituents[1].line, 12);
    EXPECT_NEAR(tidal.constituents[0].speed, 15.0410686, 1e-7); // K1 first runs at K1's speed

    const AstronomicalArguments start = astronomical_arguments(julian_day(2024, 3, 15, 6, 30));
    for (double t : {0.0, 2.0, 13.7, 47.5}) {
        double expected = 0.0;
        for (const TidalConstituentCard& line : atlas) {
            const TidalConstituent& c = *find_tidal_constituent(line.name);
            const NodalCorrection n = nodal_correction(c, start);
            expected +=
                n.f * line.amplitude *
                std::cos((constituent_speed(c) * t + equilibrium_argument(c, start) + n.u - line.phase) *
                         degree);
        }
        EXPECT_NEAR(level_at(k, t, 0.5f), 0.5 * expected, 1e-12) << "t " << t;
        EXPECT_EQ(k.m.hydro.eta(k.cell(4, 3)), k.m.hydro.eta(k.cell(2, 3)));
    }
}

// The start's clock and its zone place the tide in universal time: 06:30 at UTC-5 is 11:30 UTC;
// a run that starts six hours later sees at t the tide the earlier run sees at t + 6 (V0 and the
// speeds agree; f and u differ by the node's motion in six hours only, a few 1e-5 m here).
TEST(HarmonicTide, StartAndTimeZonePlaceTheTideInUniversalTime)
{
    BoundaryCase local(test::basin(4, 3), 48.0);
    add_tide(local, atlas, true, 6.5, -5.0);
    local.initialize();
    EXPECT_NEAR(local.m.bc.tidal.epoch, julian_day(2024, 3, 15, 11, 30), 1e-9);

    BoundaryCase utc(test::basin(4, 3), 48.0);
    add_tide(utc, atlas, true, 11.5, 0.0);
    utc.initialize();

    BoundaryCase later(test::basin(4, 3), 48.0);
    add_tide(later, atlas, true, 17.5, 0.0);
    later.initialize();

    for (double t : {0.0, 3.3, 20.0}) {
        EXPECT_NEAR(level_at(local, t), level_at(utc, t), 1e-8) << "t " << t;
        EXPECT_NEAR(level_at(later, t), level_at(utc, t + 6.0), 5e-5) << "t " << t;
    }
}

// With TIDAL_NODAL_UPDATE DAILY, f and u follow the day of the run: the first day is the start's,
// day 40 has the factors of its own start.
TEST(HarmonicTide, DailyNodalUpdateFollowsTheDayOfTheRun)
{
    BoundaryCase fixed(test::basin(4, 3), 1200.0);
    add_tide(fixed, atlas);
    fixed.initialize();
    BoundaryCase daily(test::basin(4, 3), 1200.0);
    add_tide(daily, atlas);
    daily.m.settings.tidal_nodal_update = "DAILY";
    daily.initialize();
    ASSERT_TRUE(daily.m.bc.tidal.nodal_daily);

    for (double t : {0.0, 11.0, 23.9})
        EXPECT_EQ(level_at(daily, t), level_at(fixed, t)) << "t " << t;

    const double t = 24.0 * 40 + 5.0;
    level_at(daily, t);
    const AstronomicalArguments day40 = astronomical_arguments(daily.m.bc.tidal.epoch + 40.0);
    for (const HarmonicConstituent& c : daily.m.bc.tidal.constituents) {
        const NodalCorrection n = nodal_correction(*c.constituent, day40);
        EXPECT_EQ(c.f, n.f) << c.constituent->name;
        EXPECT_EQ(c.u, n.u) << c.constituent->name;
    }
    EXPECT_NE(daily.m.bc.tidal.constituents[0].f, fixed.m.bc.tidal.constituents[0].f);
    // A hot start that begins on day 40 has the same factors at once.
    BoundaryCase continued(test::basin(4, 3), 1200.0);
    add_tide(continued, atlas);
    continued.m.settings.tidal_nodal_update = "DAILY";
    continued.initialize();
    EXPECT_EQ(level_at(continued, t), level_at(daily, t));
}

TEST(HarmonicTide, BadBlocksStopNamingTheLine)
{
    struct Case {
        std::vector<TidalConstituentCard> block;
        std::string jdate;
        std::string message;
    };
    const Case cases[] = {
        {{{"M2", 0.5, 0.0, 20}, {"X7", 0.1, 0.0, 21}},
         "24075",
         "TIDAL_CONSTITUENTS_BEGIN, line 21 of \"ktz2d.ktcards\": the constituent \"X7\" is not known. With "
         "TIDAL_HARMONIC_CONSTANTS ON the names are (in any case) M2, S2, N2"},
        {{{"M2", 0.5, 0.0, 20}, {"K1", 0.1, 0.0, 21}, {"m2", 0.5, 0.0, 22}},
         "24075",
         "line 22 of \"ktz2d.ktcards\": the constituent M2 is given a second time (first as \"M2\" on line "
         "20)"},
        {{{"M2", 0.5, 0.0, 20}}, "00000", "TIDAL_HARMONIC_CONSTANTS ON needs the start date of the run"},
    };
    for (const Case& c : cases) {
        BoundaryCase k(test::basin(4, 3));
        add_tide(k, c.block);
        k.m.settings.control_file = "ktz2d.ktcards";
        k.m.settings.starting_jdate = c.jdate;
        try {
            k.initialize();
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const FatalError& e) {
            EXPECT_NE(e.diag_text.find(c.message), std::string::npos) << e.diag_text;
            EXPECT_EQ(e.console_text, kSeeDiag);
        }
    }
}

// With the card off the block fills the fixed slots in order whatever the names, and the zone and
// nodal cards change nothing but a warning: the level is the fixed formula's, bit for bit.
TEST(HarmonicTide, CardOffKeepsTheFixedTableBitForBit)
{
    BoundaryCase k(test::basin(4, 3), 48.0);
    add_tide(k, {{"K1", 0.31, 40.0, 11}, {"Q1", 0.52, 100.0, 12}}, false, 6.5, -5.0);
    k.m.settings.tidal_nodal_update = "DAILY";
    k.initialize();
    EXPECT_FALSE(k.m.bc.tidal.harmonic_constants);
    EXPECT_NE(
        k.rep.console_text().find(" WARNING: TIDAL_TIME_ZONE and TIDAL_NODAL_UPDATE have no effect without "
                                  "TIDAL_HARMONIC_CONSTANTS ON"),
        std::string::npos)
        << k.rep.console_text();
    std::array<double, 8> amplitude{0.31, 0.52};
    std::array<double, 8> phase{40.0, 100.0};
    for (double t : {0.0, 2.0, 13.7, 47.5})
        EXPECT_EQ(level_at(k, t, 0.5f), tidal_level(amplitude, phase, t, 0.5f)) << "t " << t;
}

} // namespace
} // namespace ktz
