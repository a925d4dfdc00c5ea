// Lund-RONA transport over the cells of a basin: the rate follows the current as it turns, each cell
// uses its own depth, grain size and waves (a wave higher than 0.7 of the depth counts as that), the
// load factors scale their loads, a dry cell carries nothing, and RNST smooths the wave heights the
// transport reads over the wet cells without touching the wave field.
#include <gtest/gtest.h>

#include <cmath>

#include "model/constants.hpp"
#include "sediment/lund_rona.hpp"
#include "sediment/sediment.hpp"
#include "support/sediment_basin.hpp"

namespace ktz {
namespace {

void lund_rona_cards(Settings& s)
{
    s.sed_trans_formulation = FORMULATION_LUND_RONA;
    s.bed_load_scale_factor = 1.0;
    s.susp_load_scale_factor = 1.0;
    s.water_temperature = 15.0;
}

struct Waves {
    float height = 0.0f, period = 0.0f, direction = 0.0f, dissipation = 0.0f;
};

// A 3 x 3 basin 2 m deep carrying the current (u, v) in every cell, with `w` in every cell when
// `waves` is set.
Model current_over_sand(float u, float v, bool waves, const Waves& w,
                        const std::function<void(Settings&)>& more = {})
{
    test::BasinSpec desc;
    desc.nx = 3;
    desc.ny = 3;
    desc.depth = [](double, double) { return 2.0; };
    Model m = test::sediment_basin(desc, [&](Settings& s) {
        lund_rona_cards(s);
        if (more) more(s);
    });
    m.hydro.qx.fill(2.0f * u);
    m.hydro.qy.fill(2.0f * v);
    Forcing& f = m.forcing;
    f.wave_data = waves;
    const int n = m.cells.ncells_all;
    f.wave_height.fill(w.height);
    f.wave_period.resize(n, w.period);
    f.wave_direction.resize(n, w.direction);
    f.wave_dissipation.resize(n, w.dissipation);
    m.transport.sed_elapsed = 60.0f;
    return m;
}

// The point of the middle cell (5) as the formulas see it.
LundRonaPoint middle_point(const Model& m, double height, double period, double dissipation, double phi)
{
    LundRonaPoint p;
    p.u = std::sqrt(double(m.hydro.uc(5)) * m.hydro.uc(5) + double(m.hydro.vc(5)) * m.hydro.vc(5));
    p.h = 2.0;
    p.d = m.cells.d50(5);
    p.height = height;
    p.period = period;
    p.dissipation = dissipation;
    p.phi = phi;
    return p;
}

// Turning the current (and the waves with it) turns the transport by the same angle and keeps its
// size: the total load of the point, bed plus suspended.
TEST(LundRonaTransport, TurnsWithTheCurrent)
{
    for (const bool waves : {false, true}) {
        for (const double degrees : {0.0, 30.0, 90.0, 135.0, 200.0, 270.0, 333.0}) {
            SCOPED_TRACE(std::string(waves ? "with" : "without") + " waves, current towards " +
                         std::to_string(degrees));
            const double a = degrees * pi / 180.0;
            Waves w{1.0f, 8.0f, static_cast<float>(degrees + 40.0), 30.0f};
            Model m = current_over_sand(static_cast<float>(0.8 * std::cos(a)),
                                        static_cast<float>(0.8 * std::sin(a)), waves, w);
            st_lundrona(m);
            const double qx = m.transport.qsx(5), qy = m.transport.qsy(5);
            const LundRonaResult r =
                lund_rona(middle_point(m, waves ? 1.0 : 0.0, waves ? 8.0 : 0.0, waves ? 30.0 : 0.0,
                                       waves ? 40.0 * pi / 180.0 : 0.0));
            // The velocities are single precision: the size to their rounding, the direction to theirs.
            EXPECT_NEAR(std::hypot(qx, qy), r.qs + r.qb, 1e-6 * (r.qs + r.qb));
            EXPECT_NEAR(std::remainder(std::atan2(qy, qx) - a, 2.0 * pi), 0.0, 1e-6);
            for (int i = 1; i <= m.cells.ncells; ++i) {
                ASSERT_EQ(m.transport.qsx(i), qx) << "a uniform current moves every cell alike, cell " << i;
                ASSERT_EQ(m.transport.qsy(i), qy) << "cell " << i;
            }
        }
    }
}

// What each cell hands the formulas, and what comes back.
TEST(LundRonaTransport, EachCellUsesItsOwnDepthGrainAndWaves)
{
    const Waves waves{1.0f, 8.0f, 0.0f, 0.0f};
    const auto rate = [](const Model& m) { return std::hypot(m.transport.qsx(5), m.transport.qsy(5)); };

    // A wave higher than 0.7 of the depth has broken: it counts as 0.7 h.
    Model tall = current_over_sand(0.6f, 0.0f, true, Waves{5.0f, 8.0f, 0.0f, 0.0f});
    Model limit =
        current_over_sand(0.6f, 0.0f, true, Waves{static_cast<float>(0.7f * 2.0), 8.0f, 0.0f, 0.0f});
    st_lundrona(tall);
    st_lundrona(limit);
    EXPECT_EQ(rate(tall), rate(limit));
    EXPECT_GT(rate(tall), 0.0);

    // With waves as without, the grain size is the cell's: a coarser sand moves less.
    for (const bool with_waves : {false, true}) {
        Model fine = current_over_sand(0.6f, 0.0f, with_waves, waves);
        Model coarse = current_over_sand(0.6f, 0.0f, with_waves, waves);
        coarse.cells.d50(5) = 0.5e-3;
        st_lundrona(fine);
        st_lundrona(coarse);
        LundRonaPoint p = middle_point(coarse, with_waves ? 1.0 : 0.0, with_waves ? 8.0 : 0.0, 0.0, 0.0);
        const LundRonaResult r = lund_rona(p);
        EXPECT_NEAR(rate(coarse), r.qs + r.qb, 1e-12 * (r.qs + r.qb)) << with_waves;
        EXPECT_LT(rate(coarse), 0.5 * rate(fine)) << with_waves;
    }

    // The load factors scale their loads.
    Model scaled = current_over_sand(0.6f, 0.0f, true, waves, [](Settings& s) {
        s.bed_load_scale_factor = 0.5;
        s.susp_load_scale_factor = 3.0;
    });
    st_lundrona(scaled);
    const LundRonaResult r = lund_rona(middle_point(scaled, 1.0, 8.0, 0.0, 0.0));
    EXPECT_NEAR(rate(scaled), 3.0 * r.qs + 0.5 * r.qb, 1e-12 * rate(scaled));

    // No ripples: only the grain and the sheet flow roughen the bed.
    Model smooth = current_over_sand(0.6f, 0.0f, true, waves, [](Settings& s) { s.ripple_calculations = 0; });
    st_lundrona(smooth);
    LundRonaPoint p = middle_point(smooth, 1.0, 8.0, 0.0, 0.0);
    p.ripples = false;
    const LundRonaResult flat = lund_rona(p);
    EXPECT_NEAR(rate(smooth), flat.qs + flat.qb, 1e-12 * rate(smooth));

    // A dry cell carries nothing, whatever its current.
    Model dry = current_over_sand(0.6f, 0.0f, true, waves);
    dry.hydro.wet(5) = 0;
    st_lundrona(dry);
    EXPECT_EQ(dry.transport.qsx(5), 0.0);
    EXPECT_EQ(dry.transport.qsy(5), 0.0);
    EXPECT_GT(dry.transport.qsx(4), 0.0);
}

// RNST passes of the mean over a cell and its wet neighbours: a 2 m wave in the middle of 1 m waves
// spreads to its neighbours; a dry cell neither takes nor gives height. The wave field itself stays.
TEST(LundRonaTransport, RnstSmoothsTheWaveHeightsOverWetCells)
{
    test::BasinSpec desc;
    desc.nx = 3;
    desc.ny = 3;
    // The north-east corner is a bank above the water.
    desc.depth = [](double x, double y) { return x > 200.0 && y > 200.0 ? -1.0 : 2.0; };
    Model m = test::sediment_basin(desc, [](Settings& s) {
        lund_rona_cards(s);
        s.rnst_on = true;
        s.rnst = 1;
    });
    const int middle = 5, corner = 9, east = 6, south_west = 1;
    ASSERT_EQ(m.hydro.wet(corner), 0);
    m.forcing.wave_data = true;
    m.forcing.wave_height.fill(1.0f);
    m.forcing.wave_height(middle) = 2.0f;
    m.forcing.wave_height(corner) = 7.0f;
    const float* smoothed = lund_rona_wave_heights(m);
    // Middle: itself and four wet neighbours. East edge: itself, the middle, its south neighbour and
    // its east ghost (a mirror of itself), the dry corner left out. South-west corner: two
    // neighbours and two ghosts.
    EXPECT_FLOAT_EQ(smoothed[middle], (2.0f + 4.0f) / 5.0f);
    EXPECT_FLOAT_EQ(smoothed[east], (1.0f + 2.0f + 1.0f + 1.0f) / 4.0f);
    EXPECT_FLOAT_EQ(smoothed[south_west], 1.0f);
    EXPECT_EQ(smoothed[corner], 0.0f);
    EXPECT_EQ(m.forcing.wave_height(middle), 2.0f) << "the wave field stays as the wave update left it";

    m.settings.rnst = 3;
    const float* thrice = lund_rona_wave_heights(m);
    EXPECT_LT(thrice[middle], 1.2f);
    EXPECT_GT(thrice[middle], 1.0f);
    m.settings.rnst_on = false;
    EXPECT_EQ(lund_rona_wave_heights(m)[middle], 2.0f) << "without RNST the wave field itself";
}

} // namespace
} // namespace ktz
