// The set-up of the sediment transport: the grain constants and the intervals derived from the
// cards, the morphology start and acceleration, and the hard-bottom list read from the grid file.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "grid/grid.hpp"
#include "model/fatal_error.hpp"
#include "sediment/sediment.hpp"
#include "support/control_files.hpp"
#include "support/grid_file.hpp"
#include "support/sediment_basin.hpp"

namespace ktz {
namespace {

// The settings of a Watanabe run on `cards`, with the derived constants, and what was said.
struct Derived {
    Model m;
    std::string console;
};
Derived derive(const test::TempDir& dir, const std::string& cards)
{
    Derived d;
    d.m.settings = test::read_control(dir, "HYDRO_TIMESTEP 60\nCALC_SEDIMENT_TRANSPORT ON\n" + cards).s;
    Reporter rep = Reporter::capturing();
    derive_sediment_constants(d.m, rep);
    d.console = rep.console_text();
    return d;
}

const std::string watanabe =
    "SED_TRANS_FORMULATION WATANABE\nA_COEFFICIENT_WATANABE 0.5\nTHETA_CRITICAL 0.05\n";

TEST(SedimentSetUp, GrainConstantsOfAFineAndAMediumSand)
{
    // Values worked out by hand from the formulas: s1 = 1625 / 1025, D* = d (g s1 / nu^2)^(1/3),
    // Soulsby's fall velocity and the Soulsby-Whitehouse threshold.
    struct Case {
        const char* grain_size_mm;
        double dstar, ws, theta_cr, tau_cr, ustar_cr;
    };
    const Case cases[] = {
        {"0.2", 4.990551293582307, 0.025289659962905334, 0.048151211172557974, 0.15336161056943443,
         0.012231969730275457},
        {"0.5", 12.476378233955765, 0.0718988835119001, 0.03092899289848772, 0.24627211074733873,
         0.01550049915002232},
    };
    const test::TempDir dir;
    for (const Case& c : cases) {
        const Derived d = derive(dir, watanabe + "SEDIMENT_GRAIN_SIZE " + c.grain_size_mm + "\n");
        const SedimentConstants& k = d.m.transport.constants;
        SCOPED_TRACE(c.grain_size_mm);
        EXPECT_NEAR(k.s1, 1.5853658536585367, 1e-15);
        EXPECT_NEAR(k.dstar, c.dstar, 1e-12 * c.dstar);
        EXPECT_NEAR(k.ws, c.ws, 1e-12 * c.ws);
        EXPECT_NEAR(k.theta_cr, c.theta_cr, 1e-12 * c.theta_cr);
        EXPECT_NEAR(k.tau_cr, c.tau_cr, 1e-12 * c.tau_cr);
        EXPECT_NEAR(k.ustar_cr, c.ustar_cr, 1e-12 * c.ustar_cr);
        // THETA_CRITICAL 0.05 asked for the computed threshold.
        EXPECT_EQ(d.m.settings.theta_critical, k.theta_cr);
    }
}

TEST(SedimentSetUp, ThresholdAndFallVelocityAsTheCardsGiveThem)
{
    const test::TempDir dir;
    const std::string base = "SED_TRANS_FORMULATION WATANABE\nA_COEFFICIENT_WATANABE 0.5\n";
    EXPECT_EQ(derive(dir, base + "THETA_CRITICAL 0\n").m.settings.theta_critical, 0.0) << "0: no threshold";
    EXPECT_EQ(derive(dir, base + "THETA_CRITICAL -0.3\n").m.settings.theta_critical, -0.3);
    EXPECT_EQ(derive(dir, watanabe + "SEDIMENT_FALL_VELOCITY 0.03\n").m.transport.constants.ws, 0.03);
}

// The transport interval is a whole number of steps, the morphology interval a whole number of
// transport intervals, each at least one.
TEST(SedimentSetUp, IntervalsInWholeStepsAndWholeTransportIntervals)
{
    struct Case {
        const char* cards;
        double transport, morphology;
    };
    const Case cases[] = {
        {"SED_TRAN_CALC_INTERVAL 250\nMORPH_UPDATE_INTERVAL 1000\n", 240.0, 960.0},
        {"", 60.0, 60.0},                                                          // no cards: every step
        {"SED_TRAN_CALC_INTERVAL 30\n", 60.0, 60.0},                               // below a step
        {"SED_TRAN_CALC_INTERVAL 250\nMORPH_UPDATE_INTERVAL 100\n", 240.0, 240.0}, // never 0
        {"SED_TRAN_CALC_INTERVAL 250\n", 240.0, 240.0},                            // the default morphology
        {"SED_TRAN_CALC_INTERVAL 600\nSED_TRAN_MORPH_UPDATE 1\n", 600.0, 3600.0},
        {"HYDRO_TIMESTEP 0.1\nSED_TRAN_CALC_INTERVAL 0.3\nMORPH_UPDATE_INTERVAL 0.7\n", 0.1 * 3, 0.1 * 3 * 2},
    };
    const test::TempDir dir;
    for (const Case& c : cases) {
        const Derived d = derive(dir, watanabe + c.cards);
        EXPECT_NEAR(d.m.settings.sed_tran_calc_interval, c.transport, 1e-12) << c.cards;
        EXPECT_NEAR(d.m.settings.morph_update_interval, c.morphology, 1e-12) << c.cards;
        EXPECT_EQ(d.m.transport.constants.avalanche_interval, d.m.settings.morph_update_interval) << c.cards;
    }
}

TEST(SedimentSetUp, MorphologyStartAndAcceleration)
{
    struct Case {
        const char* cards;
        double start; // hours
        double accel;
        const char* said; // a text of the console, or ""
    };
    const std::string lund_rona = "SED_TRANS_FORMULATION LUND-RONA\nWATER_TEMPERATURE 15\n";
    const std::string net = "SED_TRANS_FORMULATION NET\nBED_LOAD_SCALE_FACTOR 2\nSUSP_LOAD_SCALE_FACTOR 3\n";
    const Case cases[] = {
        {"", 0.0, 1.0, ""},
        {"MORPH_START_TIME 6 hours\n", 6.0, 1.0, ""},
        {"MORPH_START_TIME 0.5\n", 12.0, 1.0, ""}, // days
        // ON: morphology during the ramp, from the start; OFF: from the end of the final ramp.
        {"DURATION_RAMP 0.5\nCALC_MORPH_DURING_RAMP ON\n", 0.0, 1.0, ""},
        {"CALC_MORPH_DURING_RAMP OFF\nDURATION_RAMP 0.5\n", 12.0, 1.0, ""},
        {"MORPH_START_TIME 6 hours\nCALC_MORPH_DURING_RAMP OFF\n", 0.25, 1.0, ""},
        {"BED_LOAD_SCALE_FACTOR 5\n", 0.0, 5.0, ""},
        {"BED_LOAD_SCALE_FACTOR 0.5\nSUSP_LOAD_SCALE_FACTOR 0.2\n", 0.0, 1.0, ""},
        {"MORPH_ACCEL_FACTOR 10\n", 0.0, 1.0,
         " WARNING: MORPH_ACCEL_FACTOR 10 IS NOT USED BY WATANABE: ITS MORPHOLOGY ACCELERATION IS THE LARGER "
         "OF BED_LOAD_SCALE_FACTOR AND SUSP_LOAD_SCALE_FACTOR (AT LEAST 1), 1\n"},
    };
    const test::TempDir dir;
    for (const Case& c : cases) {
        const Derived d = derive(dir, watanabe + c.cards);
        EXPECT_EQ(d.m.settings.morph_start_time, c.start) << c.cards;
        EXPECT_EQ(d.m.settings.morph_accel_factor, c.accel) << c.cards;
        EXPECT_EQ(d.console, c.said) << c.cards;
    }
    const Derived lr = derive(dir, lund_rona + "BED_LOAD_SCALE_FACTOR 1.2\nSUSP_LOAD_SCALE_FACTOR 0.8\n");
    EXPECT_EQ(lr.m.settings.morph_accel_factor, 1.2) << "the larger load factor, not raised to 1";
    EXPECT_EQ(derive(dir, net + "MORPH_ACCEL_FACTOR 4\n").m.settings.morph_accel_factor, 4.0);
}

// The hard bottom of a 3 x 2 grid with a land cell, read from the grid file's dataset.
class HardBottom : public ::testing::Test {
protected:
    Model model(const std::vector<float>& hardbottom, const std::string& path,
                const std::string& startup = "")
    {
        test::BasinSpec basin;
        basin.nx = 3;
        basin.ny = 2;
        basin.depth = [](double x, double) { return x < 100.0 ? 2.0 : 3.0; }; // column 1: 2 m, others 3 m
        basin.land = [](int ix, int iy) { return ix == 3 && iy == 2; };
        GridSpec desc = grid_spec_from(test::make_grid(basin));
        desc.hardbottom = hardbottom;
        Settings s = test::write_grid_file(dir.file("grid.h5"), desc);
        s.hardbottom_dataset = path;
        if (!startup.empty()) s.initial_startup_file = startup;
        Model m = test::model_from_grid_file(s);
        test::set_up_sediment(m, [&](Settings& t) { t.hardbottom_dataset = path; });
        return m;
    }
    const std::string path = "Grid/Datasets/HardBottom";
    test::TempDir dir;
};

TEST_F(HardBottom, WaterCellsWithAValueFormTheListAndAColdStartLowersItToTheBed)
{
    // Grid cells 1..6 (cells 1..5, grid cell 6 is land): a layer at 2.5 m under the 2 m bed of
    // cell 1 (kept), none in cell 2, 2.5 m in cell 3, whose bed lies at 3 m (the layer above the
    // bed is lowered to it), 4 m under the 2 m bed of cell 4 (kept), none in cell 5, a value on the
    // land cell (skipped).
    const Model m = model({2.5f, -999.0f, 2.5f, 4.0f, -999.0f, 1.0f}, path);
    const Transport& t = m.transport;
    EXPECT_TRUE(t.hardbottom_active);
    EXPECT_EQ(t.hardbottom_cells, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(t.hardbottom_depth, (std::vector<double>{2.5, 3.0, 4.0}));
}

TEST_F(HardBottom, AHotStartKeepsTheDatasetsDepths)
{
    // The set-up only reads the name of the hot-start file; the initial state comes later.
    const Model m = model({2.5f, -999.0f, 2.5f, 4.0f, -999.0f, 1.0f}, path, "hot.h5");
    EXPECT_EQ(m.transport.hardbottom_depth, (std::vector<double>{2.5, 2.5, 4.0}));
}

TEST_F(HardBottom, NoCardNoHardBottomAndNothingSaid)
{
    const Model m = model({}, "");
    EXPECT_FALSE(m.transport.hardbottom_active);
    EXPECT_TRUE(m.transport.hardbottom_cells.empty());
}

TEST_F(HardBottom, ADatasetThatCannotBeReadStopsTheRun)
{
    try {
        model({}, "Grid/Datasets/Rock");
        FAIL() << "a missing hard-bottom dataset must stop the run";
    } catch (const FatalError& e) {
        EXPECT_TRUE(test::contains(e.diag_text, "HARDBOTTOM_DATASET Grid/Datasets/Rock")) << e.diag_text;
        EXPECT_TRUE(test::contains(e.diag_text, "grid.h5")) << e.diag_text;
    }
    try {
        model({2.5f, std::numeric_limits<float>::quiet_NaN(), 2.5f, 4.0f, -999.0f, 1.0f}, path);
        FAIL() << "a hard-bottom depth that is not a number must stop the run";
    } catch (const FatalError& e) {
        EXPECT_TRUE(test::contains(e.diag_text, "grid cell 2 (a water cell) is not a number")) << e.diag_text;
    }
}

} // namespace
} // namespace ktz
