// The steering file handed to the wave model at the end of a steered turn, read back through the
// Zarn reader and set against the model's state; and steered turns run as the program.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/fatal_error.hpp"
#include "model/reporter.hpp"
#include "output/outputs.hpp"
#include "output_basin.hpp"
#include "structures/structures.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/run_folder.hpp"

namespace ktz {
namespace {

using test::cell_of;
using test::read_dataset;

// The cell that carries the rubble mound. By g = (row - 1) * 6 + column, 14 is column 2 of row 3.
constexpr int mound_grid_cell = 14; // column 2, row 3

// Makes a run steered and gives it the three dataset cards it needs. The tests read these datasets
// back under Datasets/Turn/, the simulation label, rather than under the folder the cards name.
void steer(Settings& s, const std::string& file)
{
    s.steering = true;
    s.simulation_label = "Turn";
    s.global_morphology_output = {file, "Datasets/Solution/morph", "morph"};
    s.global_water_level_output = {file, "Datasets/Solution/elev", "elev"};
    s.global_velocity_output = {file, "Datasets/Solution/vel", "vel"};
}

// The basin of the output tests with a rubble mound of base depth `base` at mound_grid_cell, run
// for a few steps so that it moves.
Model steered_basin(float base)
{
    Model m = test::output_basin();
    Settings& s = m.settings;
    steer(s, "sol.h5");
    // Both switches and the mound cards are set before initialize_structures_cwr runs, because
    // that call reads them.
    s.structures_on = s.rubble_mounds_on = true;
    s.struct_rm_cells = {mound_grid_cell};
    s.struct_rm_por = {0.4f};
    s.struct_rm_base = base;
    s.vector_output_at_centers = true; // the steering velocities stay on the faces regardless
    Reporter rep = Reporter::capturing();
    initialize_structures_cwr(m, rep);
    // Five steps of the tilted level get water moving, so velocities are no longer zero; the test
    // checks this at the wet cell.
    for (int n = 0; n < 5; ++n)
        test::advance_hydro_step(m);
    return m;
}

TEST(Steering, FileHoldsTheTurnsBedLevelsAndVelocities)
{
    // The two bases give the two sides of the mound's depth limit. With 3.0 the mound is handed
    // over at -1 m. With -2.0 it keeps -2 m.
    for (const float base : {3.0f, -2.0f}) {
        SCOPED_TRACE(base);
        const test::TempDir dir;
        const test::WorkingFolder working(dir.path());
        Model m = steered_basin(base);
        // Model seconds; each dataset in the steering file is stamped with this single time.
        m.clock.timesecs = 10800.0;
        Reporter rep = Reporter::capturing();
        write_steering_data(m, rep);

        // The steering file has a fixed name and is written in the working folder, here the
        // temporary directory.
        const test::StoredDataset depth = read_dataset("GXL_STEER.H5", "Datasets/Turn/morph");
        const test::StoredDataset level = read_dataset("GXL_STEER.H5", "Datasets/Turn/elev");
        const test::StoredDataset velocity = read_dataset("GXL_STEER.H5", "Datasets/Turn/vel", 1, 2);
        for (const test::StoredDataset* d : {&depth, &level, &velocity})
            EXPECT_EQ(d->times, std::vector<double>{10800.0});
        const Cells& c = m.cells;
        // One value for each grid cell, land included, rather than one for each computational
        // cell.
        ASSERT_EQ(depth.values.size(), static_cast<std::size_t>(c.ncells_grid));
        int wet = 0, dry = 0;
        for (int g = 1; g <= c.ncells_grid; ++g) {
            const std::size_t k = static_cast<std::size_t>(g - 1);
            const int i = cell_of(m, g);
            // A land cell maps to cell 0. It gets -999 in the depth, level and velocity datasets.
            if (i == 0) {
                EXPECT_EQ(depth.values[k], -999.0f);
                EXPECT_EQ(level.values[k], -999.0f);
                EXPECT_EQ(velocity.values[2 * k], -999.0f);
                continue;
            }
            // The mound's cell is handed over no deeper than -1 m. A deeper depth becomes -1,
            // while a depth already above it, such as -2, passes unchanged.
            const double expected_depth = g == mound_grid_cell ? std::min(-1.0, c.depth(i)) : c.depth(i);
            EXPECT_EQ(depth.values[k], static_cast<float>(expected_depth)) << "grid cell " << g;
            // Wetness uses the total depth, eta + depth, against drying_depth. A dry cell still
            // hands over its bed depth, but its level and velocity are -999.
            if (m.hydro.eta(i) + c.depth(i) > m.settings.drying_depth) {
                ++wet;
                EXPECT_EQ(level.values[k], static_cast<float>(m.hydro.eta(i)));
                EXPECT_EQ(velocity.values[2 * k], m.hydro.u(i));
                EXPECT_EQ(velocity.values[2 * k + 1], m.hydro.v(i));
            } else {
                ++dry;
                EXPECT_EQ(level.values[k], -999.0f);
                EXPECT_EQ(velocity.values[2 * k + 1], -999.0f);
            }
        }
        EXPECT_EQ(depth.values[mound_grid_cell - 1], base > 0.0f ? -1.0f : -2.0f);
        EXPECT_GT(wet, 20);
        // The shoal at -0.5 m can't hold water under the small sloshing level, so at least one
        // cell is dry.
        EXPECT_GE(dry, 1); // the shoal (and a mound with no water over it)
        EXPECT_NE(velocity.values[2 * (test::wet_grid_cell - 1)], 0.0f) << "the basin moves";

        // The next turn replaces the file: one step again.
        m.clock.timesecs = 14400.0;
        // Writing again at a later time replaces the file, so only the new time stamp remains.
        write_steering_data(m, rep);
        EXPECT_EQ(read_dataset("GXL_STEER.H5", "Datasets/Turn/elev").times, std::vector<double>{14400.0});
    }
}

TEST(Steering, NaNStopsTheHandOverNamingTheField)
{
    struct Case {
        const char* field;
        void (*spoil)(Model&, int cell);
    };
    // Each case puts a NaN into one field of the wet cell and expects the write to stop with that
    // field's name.
    const Case cases[] = {
        {"DEPTH", [](Model& m, int i) { m.cells.depth(i) = std::nan(""); }},
        {"ETA", [](Model& m, int i) { m.hydro.eta(i) = std::nan(""); }},
        {"VELOCITY", [](Model& m, int i) { m.hydro.v(i) = std::nanf(""); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.field);
        const test::TempDir dir;
        const test::WorkingFolder working(dir.path());
        Model m = test::output_basin();
        steer(m.settings, "sol.h5");
        k.spoil(m, cell_of(m, test::wet_grid_cell));
        Reporter rep = Reporter::capturing();
        try {
            write_steering_data(m, rep);
            // Reached only when write_steering_data returned without throwing.
            ADD_FAILURE() << "the NaN was handed over";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.console_text, std::string("ERROR: NaN ") + k.field + " VALUE ENCOUNTERED");
            // The diagnostic names the grid cell number (8), not the computational cell index that
            // was spoiled.
            EXPECT_NE(e.diag_text.find("AT GRID CELL 8"), std::string::npos) << e.diag_text;
        }
    }
}

TEST(Steering, SteeredRunNeedsThePathsOfItsDatasets)
{
    for (const char* card :
         {"GLOBAL_MORPHOLOGY_OUTPUT", "GLOBAL_WATER_LEVEL_OUTPUT", "GLOBAL_VELOCITY_OUTPUT"}) {
        SCOPED_TRACE(card);
        Settings s;
        steer(s, "sol.h5");
        // With all three paths given, the check must pass; if it throws here, the test errors out.
        check_steering_paths(s);
        const std::string name = card;
        OutputDatasetCard& missing = name == "GLOBAL_MORPHOLOGY_OUTPUT"    ? s.global_morphology_output
                                     : name == "GLOBAL_WATER_LEVEL_OUTPUT" ? s.global_water_level_output
                                                                           : s.global_velocity_output;
        // An empty path, NONE, and a folder with no dataset name after it each count as a missing
        // card.
        for (const char* path : {"", "NONE", "Datasets/"}) {
            missing.path = path;
            try {
                check_steering_paths(s);
                ADD_FAILURE() << "no stop for the path \"" << path << "\"";
            } catch (const FatalError& e) {
                EXPECT_NE(e.diag_text.find(std::string("MISSING CARD - ") + card), std::string::npos);
            }
        }
        // The steering flag alone decides whether the paths are checked.
        s.steering = false;
        EXPECT_NO_THROW(check_steering_paths(s)) << "an unsteered run needs none of them";
    }
}

// Two turns as the host runs them: a cold start to 1 hour, then a turn from the hot start at 1 hour
// to 2 hours. The steering file holds only the second turn, stamped with its HOT_START_TIME, and
// hands over the state its hot start saves.
TEST(Steering, TwoTurnsLeaveTheSecondTurnsState)
{
    test::BasinSpec desc = test::output_basin_spec();
    desc.hydro_timestep = 20.0;
    const test::RunFolder run(desc);
    // Both turns share these cards. The mound at 14 with base 3.0 should be handed over at -1 m.
    const std::string outputs = "GLOBAL_WATER_LEVEL_OUTPUT sol.h5 'Datasets/Bay/elev'\n"
                                "GLOBAL_VELOCITY_OUTPUT sol.h5 'Datasets/Bay/vel'\n"
                                "GLOBAL_MORPHOLOGY_OUTPUT sol.h5 'Datasets/Bay/morph'\n"
                                "SIMULATION_LABEL Bay\n"
                                "STRUCT_RM 1 14\nSTRUCT_RM_POR 0.4\nSTRUCT_RM_BASE 3.0\n"
                                "HYDRO_TIMESTEP 20\nDURATION_RUN 1\nSTEERING_FILE\n";
    // The first turn is a cold start that saves its hot start at 1 hour to turn1.h5. The second
    // turn starts from that file and saves again at 2 hours.
    run.write_control("turn1.ktcards",
                      outputs + "STEERING_TIME 0\nHOT_START_TIME 1\nHOT_START_OUTPUT_FILE turn1.h5\n");
    run.write_control("turn2.ktcards", outputs + "STEERING_TIME 1\nINITIAL_STARTUP_FILE turn1.h5\n"
                                                 "HOT_START_TIME 2\nHOT_START_OUTPUT_FILE turn2.h5\n");
    for (const char* turn : {"turn1.ktcards", "turn2.ktcards"}) {
        const test::ProcessResult r = run.run(turn);
        // On failure, the console and the diagnostic file are printed to show why the turn
        // stopped.
        ASSERT_EQ(r.status, 0) << turn << "\n" << r.console << run.text_of("KTZ_DIAG.TXT");
        EXPECT_FALSE(test::reports_a_fault(r.console)) << r.console;
    }

    const std::string steer_file = run.file("GXL_STEER.H5");
    const test::StoredDataset elev = read_dataset(steer_file, "Datasets/Bay/elev");
    const test::StoredDataset depth = read_dataset(steer_file, "Datasets/Bay/morph");
    // 7200 s is the second turn's HOT_START_TIME of 2 hours; nothing of the first turn remains.
    EXPECT_EQ(elev.times, std::vector<double>{7200.0});
    EXPECT_EQ(depth.times, std::vector<double>{7200.0});

    // The state the second turn's hot start saved, per computational cell (ghost cells follow).
    const test::StoredDataset saved_eta = read_dataset(run.file("turn2.h5"), "HotstartInfo/ETA");
    const test::StoredDataset saved_depth = read_dataset(run.file("turn2.h5"), "HotstartInfo/DEPTH");
    EXPECT_EQ(saved_eta.times, std::vector<double>{7200.0});
    // Building the same basin again gives the mapping from grid cell to computational cell that
    // the run used.
    const Model layout = test::make_basin(desc); // the same cell numbering as the run's
    for (int g = 1; g <= layout.cells.ncells_grid; ++g) {
        const std::size_t k = static_cast<std::size_t>(g - 1);
        const int i = cell_of(layout, g);
        if (i == 0) continue;
        const std::size_t at = static_cast<std::size_t>(i - 1);
        const float d = saved_depth.values[at];
        EXPECT_EQ(depth.values[k], g == mound_grid_cell ? std::min(-1.0f, d) : d) << "grid cell " << g;
        // The same wet test as for the steering file, using total depth against a limit of 0.05 m.
        const bool wet = double(saved_eta.values[at]) + d > 0.05;
        EXPECT_EQ(elev.values[k], wet ? saved_eta.values[at] : -999.0f) << "grid cell " << g;
    }
    // Base 3.0 lies below the limit, so the mound's cell is handed over at -1 m.
    EXPECT_EQ(depth.values[mound_grid_cell - 1], -1.0f);
    EXPECT_EQ(elev.values[test::shoal_grid_cell - 1], -999.0f);
}

} // namespace
} // namespace ktz
