// A continued run really continues: a 2-hour run, and a 1-hour run followed by a run hot-started
// from its hot-start file, end with the same fields (within the single precision in which the
// hot-start file stores them), write the same observation lines after the restart and leave one
// solution file whose datasets hold each output time once.
//
// In memory, the runs go through the set-up of the outputs, the initial state (the hot-start
// reader) and the time step of the program; as processes, the program runs on control files, in
// one continuation and in a chain of them from the automatic hot starts, from files that keep
// every automatic hot start or only the latest, and from what runs killed mid-write leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "boundary/boundary_file_writer.hpp"
#include "driver/time_loop.hpp"
#include "forcing/forcing_file_writer.hpp"
#include "grid/grid.hpp"
#include "model/reporter.hpp"
#include "output_basin.hpp"
#include "support/sediment_basin.hpp"
#include "support/run_folder.hpp"
#include "support/working_folder.hpp"

namespace ktz {
namespace {

constexpr double dt = 10.0;
constexpr const char* elev = "Datasets/Solution/elev";
constexpr const char* vel = "Datasets/Solution/vel";

constexpr const char* trans = "Datasets/Solution/trans";
constexpr const char* morph = "Datasets/Solution/morph";

// A sloshing basin whose solution, observation and hot-start files go to `dir`.
// A fixed bed, a sandy bed that Watanabe's transport moves, a muddy one (cohesive transport), sand
// in suspension (the advection-diffusion transport), or sand carried as a non-equilibrium load.
enum class Bed { fixed, sand, mud, suspension, load };

Model configured_basin(const std::filesystem::path& dir, double duration_hours, Bed bed = Bed::fixed)
{
    const bool moving_bed = bed != Bed::fixed;
    test::BasinSpec desc = test::output_basin_spec();
    // The suspension and the load need currents strong enough to stir the sand: a steeper tilt.
    if (bed == Bed::suspension || bed == Bed::load)
        desc.level = [](double x, double) { return 0.5 * (x - 300.0) / 300.0; };
    Model m = test::output_basin(desc);
    Settings& s = m.settings;
    s.hydro_timestep = dt;
    s.duration_run = duration_hours;
    s.solution_file = (dir / "basin_sol.h5").string();
    s.global_water_level_output = {s.solution_file, elev, "elev"};
    s.global_velocity_output = {s.solution_file, vel, "vel"};
    s.output_time_lists[0].times = {0.0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
    s.wse_out_times_list = 1;
    s.vel_out_times_list = 1;
    s.elev_obs_cells = {test::wet_grid_cell, test::east_edge_grid_cell};
    s.flow_obs_cells = {test::wet_grid_cell};
    s.u_time_series_output = s.v_time_series_output = s.eta_time_series_output = (dir / "site.dat").string();
    s.x_flow_rate_output = s.y_flow_rate_output = (dir / "flow.dat").string();
    // The continued run's clock starts at the stored 3600 s / 3600 = 1 h exactly, while the
    // uninterrupted run's has summed 360 steps of 10/3600 h and differs in its last bits; a line
    // due exactly at a step's clock could then fall one step apart. Increments of 660 s and 770 s
    // never make a next time (single precision) equal to a step's clock within two hours.
    s.time_series_increment = 660;
    s.flow_rate_increment = 770;
    if (moving_bed) {
        // Watanabe transport every 7 steps, the bed moved every 2 transport intervals: the hot start
        // at 1 hour (after step 360) falls inside both intervals, with the bed change of the
        // transport at step 357 not yet applied.
        if (bed == Bed::sand) {
            test::set_up_sediment(m, [](Settings& t) {
                t.theta_critical = 0.0;
                t.bed_load_scale_factor = 1000.0;
                t.sed_tran_calc_interval = 70.0;
                t.morph_update_interval = 140.0;
            });
        } else if (bed == Bed::suspension) {
            // A fine sand that the sloshing stirs up; transport every 6 steps, so that the hot start
            // at 1 hour falls between two intervals (the face flows summed within an interval are
            // not part of a hot start).
            test::set_up_sediment(m, [](Settings& t) {
                t.sed_trans_formulation = FORMULATION_AD;
                t.concentration_profile = 3;
                t.water_temperature = 15.0;
                t.bed_load_scale_factor = 10.0;
                t.susp_load_scale_factor = 10.0;
                t.sediment_grain_size = 0.06e-3;
                t.sed_tran_calc_interval = 60.0;
                t.morph_update_interval = 180.0;
            });
            m.cells.d50.fill(0.06e-3);
        } else if (bed == Bed::load) {
            // A fine sand taken up and carried as the non-equilibrium load; transport every 6
            // steps and the bed moved every 3 transport intervals, so that the hot start at 1 hour
            // falls at the end of both (the bed-change rates summed since the last bed update are
            // not part of a hot start).
            test::set_up_sediment(m, [](Settings& t) {
                t.sed_trans_formulation = FORMULATION_NET;
                t.bed_load_scale_factor = 10.0;
                t.susp_load_scale_factor = 10.0;
                t.sediment_grain_size = 0.1e-3;
                t.slope_coefficient = 1.0;
                t.sed_tran_calc_interval = 60.0;
                t.morph_update_interval = 180.0;
            });
        } else {
            // Cohesive sediment every 6 steps, the bed moved every 2 transport intervals: the hot
            // start at 1 hour falls at the end of both (the face flows summed within an unfinished
            // interval are not part of a hot-start file). Muddy water over a bed the currents
            // erode, sped up a thousand times.
            test::set_up_sediment(m, [](Settings& t) {
                t.sed_trans_formulation = FORMULATION_COHES;
                t.cohesive_e = 500.0f;
                t.cohesive_tcrit_erosion = 0.01f;
                t.cohesive_tcrit_deposition = 0.005f;
                t.cohesive_ws_max = 0.5f;
                t.morph_accel_factor = 1000.0;
                t.sed_tran_calc_interval = 60.0;
                t.morph_update_interval = 120.0;
            });
            for (int i = 1; i <= m.cells.ncells; ++i)
                m.transport.cohesive.record.c(i) = static_cast<float>((50.0 + 10.0 * (i % 7)) / 2.65e6);
        }
        s.global_trans_rate_output = {s.solution_file, trans, "trans"};
        s.global_morphology_output = {s.solution_file, morph, "morph"};
        s.trans_out_times_list = 1;
        s.morph_out_times_list = 1;
    }
    return m;
}

// The set-up of the outputs and the initial state, as the start-up runs them: a continuation
// restores the state and the run counters of the hot-start file.
void set_up(Model& m, Reporter& rep)
{
    m.clock.run_end_time = m.settings.duration_run;
    initialize_output_lists_cwr(m);
    initialize_cell_outputs_ascii_cwr(m);
    initialize_cold_hot_start_zr_cwr(m, rep);
}

// The loop of the run driver.
void run(Model& m, Reporter& rep)
{
    m.clock.nsteps = compute_nsteps(m.clock.run_end_time, m.clock.timehrs, dt);
    for (m.clock.istep = 1; m.clock.istep <= m.clock.nsteps; ++m.clock.istep)
        advance_one_step(m, rep);
}

using test::lines_of;

// The data lines whose clock lies after `hours`.
std::vector<std::string> lines_after(const std::string& name, double hours)
{
    std::vector<std::string> later;
    for (const std::string& line : lines_of(name))
        if (line.find("time(hrs)") == std::string::npos && std::stod(line.substr(0, 11)) > hours + 1.0e-9)
            later.push_back(line);
    return later;
}

std::vector<double> numbers_of(const std::string& line)
{
    std::istringstream in(line);
    std::vector<double> numbers;
    for (double v; in >> v;)
        numbers.push_back(v);
    return numbers;
}

const std::vector<double> hourly_quarters = {0.0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};

// The observation files of a continued run go on after `restart` hours as the uninterrupted run's
// do, with one header: the same clocks, the same values to the precision they are written in.
void expect_same_observations_after(const std::filesystem::path& whole_dir,
                                    const std::filesystem::path& split_dir, double restart,
                                    std::initializer_list<const char*> names, double tolerance = 1.0e-6)
{
    for (const char* name : names) {
        const std::vector<std::string> whole_lines = lines_after((whole_dir / name).string(), restart);
        const std::vector<std::string> split_lines = lines_after((split_dir / name).string(), restart);
        ASSERT_EQ(split_lines.size(), whole_lines.size()) << name;
        ASSERT_FALSE(whole_lines.empty());
        for (std::size_t n = 0; n < whole_lines.size(); ++n) {
            EXPECT_EQ(split_lines[n].substr(0, 11), whole_lines[n].substr(0, 11)) << name << " line " << n;
            const std::vector<double> a = numbers_of(whole_lines[n]);
            const std::vector<double> b = numbers_of(split_lines[n]);
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t k = 1; k < a.size(); ++k)
                EXPECT_NEAR(b[k], a[k], tolerance) << name << " line " << n;
        }
        std::size_t headers = 0;
        for (const std::string& line : lines_of((split_dir / name).string()))
            headers += line.find("time(hrs)") != std::string::npos;
        EXPECT_EQ(headers, 1u) << name;
    }
}

// One solution file each, every quarter hour once; the continued run's steps after the first hour
// those of the uninterrupted run.
void expect_same_solution_after_the_first_hour(const std::string& whole_solution,
                                               const std::string& split_solution)
{
    for (const char* path : {elev, vel}) {
        EXPECT_EQ(test::read_dataset(whole_solution, path).times, hourly_quarters) << path;
        EXPECT_EQ(test::read_dataset(split_solution, path).times, hourly_quarters) << path;
    }
    for (int step = 5; step <= 9; ++step) {
        const std::vector<float> a = test::read_dataset(whole_solution, elev, step).values;
        const std::vector<float> b = test::read_dataset(split_solution, elev, step).values;
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t g = 0; g < a.size(); ++g)
            EXPECT_NEAR(b[g], a[g], 1.0e-6) << "grid cell " << g + 1 << " at step " << step;
    }
}

TEST(Continuation, HotStartedRunEndsWhereTheUninterruptedRunEnds)
{
    test::TempDir whole_dir;
    test::TempDir split_dir;
    Reporter rep = Reporter::capturing();

    // Two hours in one go.
    Model whole = configured_basin(whole_dir.path(), 2.0);
    set_up(whole, rep);
    run(whole, rep);

    // One hour with a hot start at its end, then a second hour from it.
    const std::string hot = split_dir.file("hot.h5");
    {
        Model first = configured_basin(split_dir.path(), 1.0);
        first.settings.hot_start_output = true;
        first.settings.hot_start_output_file = hot;
        first.settings.hot_start_time = 1.0;
        set_up(first, rep);
        run(first, rep);
        ASSERT_TRUE(first.outputs.single_hotstart_written);
    }
    Model second = configured_basin(split_dir.path(), 1.0);
    second.settings.initial_startup_file = hot;
    set_up(second, rep);
    ASSERT_EQ(second.clock.timehrs, 1.0);
    ASSERT_EQ(second.clock.timesecs, 3600.0);
    ASSERT_EQ(second.clock.run_end_time, 2.0);
    run(second, rep);
    // 721 steps in one go; the hot start holds the state after 360 of them, and 361 follow.
    ASSERT_EQ(whole.clock.nsteps, 721);
    ASSERT_EQ(second.clock.nsteps, 361);

    // The final fields agree to the rounding of the stored state: levels of some 0.2 m stored in
    // single precision are off by about 1e-8 m, flows of some 0.5 m2/s by an ulp of 6e-8 m2/s, and
    // an hour of sloshing carries such differences along without growing them much.
    const Cells& c = whole.cells;
    for (int i = 1; i <= c.ncells; ++i) {
        ASSERT_NEAR(second.hydro.eta(i), whole.hydro.eta(i), 1.0e-7) << "cell " << i;
        ASSERT_NEAR(second.hydro.qx_old(i), whole.hydro.qx_old(i), 1.0e-6) << "cell " << i;
        ASSERT_NEAR(second.hydro.qy_old(i), whole.hydro.qy_old(i), 1.0e-6) << "cell " << i;
    }
    double largest_flow = 0.0;
    for (int i = 1; i <= c.ncells; ++i)
        largest_flow = std::max(largest_flow, std::fabs(double(whole.hydro.qx_old(i))));
    EXPECT_GT(largest_flow, 0.01) << "the basin still moves after two hours";

    expect_same_observations_after(whole_dir.path(), split_dir.path(), 1.0,
                                   {"site_eta.txt", "site_u.txt", "flow_qx.txt"});
    expect_same_solution_after_the_first_hour(whole.settings.solution_file, second.settings.solution_file);
}

// The same with a moving bed: the bed, its change since the last morphology update and the interval
// clocks carry over the restart.
TEST(Continuation, HotStartedRunWithAMovingBedEndsWhereTheUninterruptedRunEnds)
{
    test::TempDir whole_dir;
    test::TempDir split_dir;
    Reporter rep = Reporter::capturing();

    Model whole = configured_basin(whole_dir.path(), 2.0, Bed::sand);
    set_up(whole, rep);
    run(whole, rep);

    const std::string hot = split_dir.file("hot.h5");
    {
        Model first = configured_basin(split_dir.path(), 1.0, Bed::sand);
        first.settings.hot_start_output = true;
        first.settings.hot_start_output_file = hot;
        first.settings.hot_start_time = 1.0;
        set_up(first, rep);
        run(first, rep);
        ASSERT_TRUE(first.outputs.single_hotstart_written);
        EXPECT_EQ(test::read_dataset(hot, "HotstartInfo/PARMS").values.size(), 8u);
    }
    const std::vector<float> parms = test::read_dataset(hot, "HotstartInfo/PARMS").values;
    EXPECT_EQ(parms[4], 100.0f) << "morph_elapsed";
    EXPECT_EQ(parms[5], 30.0f) << "sed_elapsed";
    const std::vector<float> bed = test::read_dataset(hot, "HotstartInfo/BED").values;
    EXPECT_NE(*std::max_element(bed.begin(), bed.end()), 0.0f);

    Model second = configured_basin(split_dir.path(), 1.0, Bed::sand);
    second.settings.initial_startup_file = hot;
    set_up(second, rep);
    EXPECT_EQ(second.transport.sed_elapsed, 30.0f);
    EXPECT_EQ(second.transport.morph_elapsed, 100.0f);
    run(second, rep);

    const Cells& c = whole.cells;
    double moved = 0.0;
    for (int i = 1; i <= c.ncells; ++i) {
        ASSERT_NEAR(second.cells.depth(i), whole.cells.depth(i), 1.0e-6) << "cell " << i;
        ASSERT_NEAR(second.transport.dh(i), whole.transport.dh(i), 1.0e-9) << "cell " << i;
        ASSERT_NEAR(second.hydro.eta(i), whole.hydro.eta(i), 1.0e-6) << "cell " << i;
        moved = std::max(moved, std::fabs(whole.cells.depth(i) - c.initial_depth(i)));
    }
    EXPECT_GT(moved, 1.0e-3) << "the bed moved";
    EXPECT_EQ(second.transport.sed_elapsed, whole.transport.sed_elapsed);
    EXPECT_EQ(second.transport.morph_elapsed, whole.transport.morph_elapsed);

    expect_same_observations_after(whole_dir.path(), split_dir.path(), 1.0,
                                   {"site_eta.txt", "site_qsx.txt", "site_qsy.txt"});
    for (const char* path : {trans, morph}) {
        EXPECT_EQ(test::read_dataset(whole.settings.solution_file, path).times, hourly_quarters) << path;
        EXPECT_EQ(test::read_dataset(second.settings.solution_file, path).times, hourly_quarters) << path;
    }
    const std::vector<float> a = test::read_dataset(whole.settings.solution_file, morph, 9).values;
    const std::vector<float> b = test::read_dataset(second.settings.solution_file, morph, 9).values;
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t g = 0; g < a.size(); ++g)
        EXPECT_NEAR(b[g], a[g], 1.0e-6) << "bed depth of grid cell " << g + 1 << " at 2 hours";
}

// The mud of a cohesive run continues too: its concentration ("COHES.CONC") and the bed change
// not yet applied come back from the hot-start file, and the second hour ends where the
// uninterrupted run's does, in the water, on the bed and in the cohesive observation files.
TEST(Continuation, HotStartedCohesiveRunEndsWhereTheUninterruptedRunEnds)
{
    test::TempDir whole_dir;
    test::TempDir split_dir;
    Reporter rep = Reporter::capturing();

    std::unique_ptr<Model> whole;
    {
        // The cohesive observation files go to the working folder.
        test::WorkingFolder folder(whole_dir.path());
        whole = std::make_unique<Model>(configured_basin(whole_dir.path(), 2.0, Bed::mud));
        set_up(*whole, rep);
        run(*whole, rep);
    }

    test::WorkingFolder folder(split_dir.path());
    const std::string hot = split_dir.file("hot.h5");
    {
        Model first = configured_basin(split_dir.path(), 1.0, Bed::mud);
        first.settings.hot_start_output = true;
        first.settings.hot_start_output_file = hot;
        first.settings.hot_start_time = 1.0;
        set_up(first, rep);
        run(first, rep);
        ASSERT_TRUE(first.outputs.single_hotstart_written);
        EXPECT_EQ(test::read_dataset(hot, "HotstartInfo/PARMS").values.size(), 9u);
        const std::vector<float> mud = test::read_dataset(hot, "HotstartInfo/COHES.CONC").values;
        const std::vector<float>& c = first.transport.cohesive.record.c.raw();
        EXPECT_EQ(mud, std::vector<float>(c.begin() + 1, c.end()));
    }
    Model second = configured_basin(split_dir.path(), 1.0, Bed::mud);
    second.settings.initial_startup_file = hot;
    set_up(second, rep);
    run(second, rep);

    const Cohesive& a = whole->transport.cohesive;
    const Cohesive& b = second.transport.cohesive;
    double deepened = 0.0, raised = 0.0;
    for (int i = 1; i <= whole->cells.ncells; ++i) {
        ASSERT_NEAR(b.record.c(i), a.record.c(i), 1.0e-6 * a.record.c(i) + 1.0e-12f) << "cell " << i;
        ASSERT_NEAR(second.transport.dh(i), whole->transport.dh(i), 1.0e-12) << "cell " << i;
        ASSERT_NEAR(second.cells.depth(i), whole->cells.depth(i), 1.0e-6) << "cell " << i;
        ASSERT_NEAR(second.hydro.eta(i), whole->hydro.eta(i), 1.0e-6) << "cell " << i;
        deepened = std::max(deepened, whole->cells.depth(i) - whole->cells.initial_depth(i));
        raised = std::max(raised, whole->cells.initial_depth(i) - whole->cells.depth(i));
    }
    EXPECT_GT(deepened, 1.0e-5) << "the currents eroded";
    EXPECT_GT(raised, 1.0e-5) << "the mud settled";
    expect_same_observations_after(whole_dir.path(), split_dir.path(), 1.0,
                                   {"cohesive_conc.txt", "cohesive_tau.txt"}, 1.0e-4);
    const char* mud_path = "Datasets/Solution/Cohesive_Concentration";
    EXPECT_EQ(test::read_dataset(second.settings.solution_file, mud_path).times, hourly_quarters);
}

// The same with the advection-diffusion transport: the suspension ("ADSS.CONC") carries over the
// restart with its volumes, and the concentration goes on as in the uninterrupted run.
TEST(Continuation, HotStartedRunWithSuspendedSedimentEndsWhereTheUninterruptedRunEnds)
{
    test::TempDir whole_dir;
    test::TempDir split_dir;
    Reporter rep = Reporter::capturing();

    Model whole = configured_basin(whole_dir.path(), 2.0, Bed::suspension);
    set_up(whole, rep);
    run(whole, rep);

    const std::string hot = split_dir.file("hot.h5");
    {
        Model first = configured_basin(split_dir.path(), 1.0, Bed::suspension);
        first.settings.hot_start_output = true;
        first.settings.hot_start_output_file = hot;
        first.settings.hot_start_time = 1.0;
        set_up(first, rep);
        run(first, rep);
        ASSERT_TRUE(first.outputs.single_hotstart_written);
    }
    EXPECT_EQ(test::read_dataset(hot, "HotstartInfo/PARMS").values[5], 0.0f)
        << "sed_elapsed: the hot start falls between two intervals";
    const std::vector<float> saved = test::read_dataset(hot, "HotstartInfo/ADSS.CONC").values;
    // The sloshing has calmed and most of the sand has settled, but some is still up.
    EXPECT_GT(*std::max_element(saved.begin(), saved.end()), 1.0e-10f) << "sand in suspension";

    Model second = configured_basin(split_dir.path(), 1.0, Bed::suspension);
    second.settings.initial_startup_file = hot;
    set_up(second, rep);
    run(second, rep);

    const Cells& c = whole.cells;
    const ScalarRecord& a = whole.transport.suspended.record;
    const ScalarRecord& b = second.transport.suspended.record;
    float largest = 0.0f;
    for (int i = 1; i <= c.ncells; ++i) {
        // The pick-up is exponential in the stress near the threshold: the rounding of the stored
        // levels and flows (some 1e-8 m) shows in the fifth digit after an hour.
        ASSERT_NEAR(b.c(i), a.c(i), 1.0e-3 * a.c(i)) << "cell " << i;
        ASSERT_NEAR(second.cells.depth(i), whole.cells.depth(i), 1.0e-6) << "cell " << i;
        ASSERT_NEAR(second.transport.dh(i), whole.transport.dh(i), 1.0e-9) << "cell " << i;
        largest = std::max(largest, a.c(i));
    }
    EXPECT_GT(largest, 0.0f) << "still in suspension at the end";
}

// The non-equilibrium load carries over too: "NET.CONC" holds it, and the second hour ends where
// the uninterrupted run's does, in the load and on the bed.
TEST(Continuation, HotStartedNonEquilibriumRunEndsWhereTheUninterruptedRunEnds)
{
    test::TempDir whole_dir;
    test::TempDir split_dir;
    Reporter rep = Reporter::capturing();

    Model whole = configured_basin(whole_dir.path(), 2.0, Bed::load);
    set_up(whole, rep);
    run(whole, rep);

    const std::string hot = split_dir.file("hot.h5");
    {
        Model first = configured_basin(split_dir.path(), 1.0, Bed::load);
        first.settings.hot_start_output = true;
        first.settings.hot_start_output_file = hot;
        first.settings.hot_start_time = 1.0;
        set_up(first, rep);
        run(first, rep);
        ASSERT_TRUE(first.outputs.single_hotstart_written);
        const std::vector<float> saved = test::read_dataset(hot, "HotstartInfo/NET.CONC").values;
        const std::vector<double>& load = first.transport.net.Ctn.raw();
        EXPECT_EQ(saved, std::vector<float>(load.begin() + 1, load.end()));
        EXPECT_GT(*std::max_element(saved.begin(), saved.end()), 1.0e-9f) << "sand in the load";
    }
    const std::vector<float> parms = test::read_dataset(hot, "HotstartInfo/PARMS").values;
    EXPECT_EQ(parms[4], 0.0f) << "morph_elapsed: the hot start falls at a bed update";
    EXPECT_EQ(parms[5], 0.0f) << "sed_elapsed: the hot start falls between two intervals";

    Model second = configured_basin(split_dir.path(), 1.0, Bed::load);
    second.settings.initial_startup_file = hot;
    set_up(second, rep);
    run(second, rep);

    const Cells& c = whole.cells;
    const NetRecords& a = whole.transport.net;
    const NetRecords& b = second.transport.net;
    double moved = 0.0;
    for (int i = 1; i <= c.ncells; ++i) {
        // The load restarts from single precision, over the level the morphology update left: the
        // last call's depth differs from it by the bed's move at the hot start.
        ASSERT_NEAR(b.Ctn(i), a.Ctn(i), 1.0e-5 * a.Ctn(i)) << "cell " << i;
        ASSERT_NEAR(second.cells.depth(i), whole.cells.depth(i), 1.0e-6) << "cell " << i;
        ASSERT_NEAR(second.hydro.eta(i), whole.hydro.eta(i), 1.0e-6) << "cell " << i;
        moved = std::max(moved, std::fabs(whole.cells.depth(i) - c.initial_depth(i)));
    }
    EXPECT_GT(moved, 1.0e-4) << "the bed moved";
}

// --- The program: continuations made with control files ------------------------------------------

// An 8 x 4 bay of 100 m cells, 5 m deep, with a rock at column 5, row 2, driven through its west
// edge by a level series that rises and falls over 1.2 hours: the flow is never at rest. The
// series' group carries `salinity` when it is given.
std::unique_ptr<test::RunFolder> bay_folder(const SalinityData& salinity = {})
{
    test::BasinSpec desc;
    desc.nx = 8;
    desc.ny = 4;
    desc.land = [](int ix, int iy) { return ix == 5 && iy == 2; };
    auto folder = std::make_unique<test::RunFolder>(desc);
    std::vector<double> times;
    std::vector<double> levels;
    for (int k = 0; k <= 12; ++k) {
        const double hours = 0.25 * k;
        times.push_back(hours);
        levels.push_back(0.25 * std::sin(2.0 * 3.141592653589793 * hours / 1.2) + 0.05 * hours);
    }
    write_water_level_string(folder->file("bc.h5"), "West", folder->column_ids(1, 1, 4), times, levels, salinity);
    return folder;
}

// The cards every run of the bay shares, then a run's own cards. Observation increments of 660 s
// and 770 s keep the observation times off the restart times (see configured_basin).
void write_bay_control(const test::RunFolder& folder, const std::string& name, const std::string& own_cards)
{
    folder.write_control(name, "HYDRO_TIMESTEP 10\n"
                               "DURATION_RAMP 0.01\n"
                               "HDRIVER_CELLSTRING bc.h5 'West'\n"
                               "GLOBAL_WATER_LEVEL_OUTPUT bay_sol.h5 'Datasets/Solution/elev'\n"
                               "GLOBAL_VELOCITY_OUTPUT bay_sol.h5 'Datasets/Solution/vel'\n"
                               "TIME_LIST_1 1 0.0 2.0 0.25\n"
                               "WSE_OUT_TIMES_LIST 1\n"
                               "VEL_OUT_TIMES_LIST 1\n"
                               "ELEV_OBS_CELLS_BEGIN\n 12\n 27\nELEV_OBS_CELLS_END\n"
                               "FLOW_OBS_CELLS_BEGIN\n 20\nFLOW_OBS_CELLS_END\n"
                               "TIME_SERIES_INCREMENT 660\n"
                               "FLOW_RATE_INCREMENT 770\n"
                               "ETA_TIME_SERIES_OUTPUT site.dat\n"
                               "U_TIME_SERIES_OUTPUT site.dat\n"
                               "V_TIME_SERIES_OUTPUT site.dat\n"
                               "X_FLOW_RATE_OUTPUT flow.dat\n"
                               "Y_FLOW_RATE_OUTPUT flow.dat\n" +
                                   own_cards);
}

// Runs the control file `name` of `folder`; it must end cleanly.
void run_cleanly(const test::RunFolder& folder, const std::string& name, const std::string& expected = "")
{
    const test::ProcessResult r = folder.run(name);
    ASSERT_EQ(r.status, 0) << name << "\n" << r.console << folder.text_of("KTZ_DIAG.TXT");
    EXPECT_FALSE(test::reports_a_fault(r.console)) << name << "\n" << r.console;
    EXPECT_FALSE(test::reports_a_fault(folder.text_of("KTZ_DIAG.TXT"))) << name;
    if (!expected.empty()) {
        EXPECT_NE(r.console.find(expected), std::string::npos) << name << "\n" << r.console;
    }
}

// Two hours in one go, the state at 2 hours saved in "final.h5".
std::unique_ptr<test::RunFolder> whole_bay_run()
{
    std::unique_ptr<test::RunFolder> whole = bay_folder();
    write_bay_control(*whole, "whole.ktcards",
                      "DURATION_RUN 2\nHOT_START_OUTPUT_FILE final.h5\nHOT_START_TIME 2\n");
    run_cleanly(*whole, "whole.ktcards");
    return whole;
}

// The state at 2 hours of two runs agrees to the single precision the hot-start file stores, as
// an hour of flow carries its rounding along; the bay still moves.
void expect_same_final_state(const test::RunFolder& whole, const test::RunFolder& split,
                             double tolerance = 1.0e-6)
{
    double largest_flow = 0.0;
    for (const char* field : {"ETA", "U", "V", "Qx", "Qy"}) {
        const test::StoredDataset a =
            test::read_dataset(whole.file("final.h5"), std::string("HotstartInfo/") + field);
        const test::StoredDataset b =
            test::read_dataset(split.file("final.h5"), std::string("HotstartInfo/") + field);
        ASSERT_EQ(a.times, std::vector<double>{7200.0}) << field;
        ASSERT_EQ(b.times, std::vector<double>{7200.0}) << field;
        ASSERT_EQ(a.values.size(), b.values.size());
        for (std::size_t i = 0; i < a.values.size(); ++i) {
            EXPECT_NEAR(b.values[i], a.values[i], tolerance) << field << ", cell " << i + 1;
            if (std::string(field) == "Qx")
                largest_flow = std::max(largest_flow, std::fabs(double(a.values[i])));
        }
    }
    EXPECT_GT(largest_flow, 0.01) << "the bay still moves after two hours";
}

// The program: a 2-hour run, and a 1-hour run whose hot start a second 1-hour run continues from.
TEST(ContinuedProgramRun, EndsWhereTheUninterruptedRunEnds)
{
    const std::unique_ptr<test::RunFolder> whole = whole_bay_run();

    const std::unique_ptr<test::RunFolder> split = bay_folder();
    write_bay_control(*split, "first.ktcards",
                      "DURATION_RUN 1\nHOT_START_OUTPUT_FILE hot.h5\nHOT_START_TIME 1\n");
    write_bay_control(*split, "second.ktcards",
                      "DURATION_RUN 1\nINITIAL_STARTUP_FILE hot.h5\n"
                      "HOT_START_OUTPUT_FILE final.h5\nHOT_START_TIME 2\n");
    run_cleanly(*split, "first.ktcards");
    EXPECT_EQ(test::read_dataset(split->file("hot.h5"), "HotstartInfo/DEPTH").times,
              std::vector<double>{3600.0});
    run_cleanly(*split, "second.ktcards", " HOTSTARTED -- commencing from 1.000 hours.\n");

    expect_same_final_state(*whole, *split);
    expect_same_observations_after(whole->path(), split->path(), 1.0,
                                   {"site_eta.txt", "site_u.txt", "flow_qx.txt"});
    expect_same_solution_after_the_first_hour(whole->file("bay_sol.h5"), split->file("bay_sol.h5"));
}

// --- A storm over the bay: wind, pressure and waves ----------------------------------------------

// Oceanweather wind and pressure on a 3 x 3 node grid over the bay every half hour for 2.5 hours
// (a wind veering from south-west to north-west and freshening, a low passing from west to east),
// and the wave records of the grid file every 40 minutes: a radiation-stress force varying along
// the west boundary, so that the along-boundary set-up there builds up, and wave heights, periods,
// directions and dissipation, so that wave friction and the breaking viscosity act.
std::string add_storm(const test::RunFolder& folder)
{
    std::vector<double> x, y;
    for (double ny : {0.0, 200.0, 400.0}) {
        for (double nx : {0.0, 400.0, 800.0}) {
            x.push_back(nx);
            y.push_back(ny);
        }
    }
    write_node_coordinates(folder.file("storm.xy"), x, y);
    std::vector<OceanweatherSnapshot> wind, pressure;
    for (int k = 0; k <= 5; ++k) {
        const long long date = 2010091000 + k / 2;
        const int minutes = 30 * (k % 2);
        const double speed = 15.0 + 2.0 * k;
        const double toward = (45.0 - 20.0 * k) * 3.141592653589793 / 180.0; // from SW veering to NW
        wind.push_back({date,
                        minutes,
                        {std::vector<double>(9, speed * std::cos(toward)),
                         std::vector<double>(9, speed * std::sin(toward))}});
        std::vector<double> p;
        for (std::size_t n = 0; n < 9; ++n)
            p.push_back(1005.0 + 0.004 * std::fabs(x[n] - 160.0 * k) + 0.002 * y[n]);
        pressure.push_back({date, minutes, {p}});
    }
    write_oceanweather_file(folder.file("storm.win"), 3, 3, 0.25, 0.25, 15.0, -98.0, wind);
    write_oceanweather_file(folder.file("storm.pre"), 3, 3, 0.25, 0.25, 15.0, -98.0, pressure);

    const std::string grid = folder.file("grid.h5");
    std::vector<double> times;
    std::vector<std::vector<float>> stress, height, period, direction, dissipation;
    for (int k = 0; k <= 4; ++k) {
        times.push_back(2400.0 * k);
        std::vector<float> s, h, t, d, e;
        for (int g = 1; g <= 32; ++g) {
            const int col = (g - 1) % 8 + 1, row = (g - 1) / 8 + 1;
            s.push_back(static_cast<float>(2.0e-4 * (1 + k) * std::sin(0.7 * col)));
            s.push_back(static_cast<float>(1.5e-4 * (2 - k % 3) * std::cos(0.9 * row + 0.3 * col)));
            h.push_back(static_cast<float>(0.5 + 0.1 * k + 0.05 * col));
            t.push_back(static_cast<float>(6.0 + 0.5 * k));
            d.push_back(static_cast<float>(250.0 + 15.0 * k + 3.0 * row));
            e.push_back(col <= 2 ? static_cast<float>(0.002 * (1 + k)) : 0.0f);
        }
        stress.push_back(s);
        height.push_back(h);
        period.push_back(t);
        direction.push_back(d);
        dissipation.push_back(e);
    }
    write_wave_dataset(grid, "Waves/rstress", 2, times, stress);
    write_wave_dataset(grid, "Waves/height", 1, times, height);
    write_wave_dataset(grid, "Waves/period", 1, times, period);
    write_wave_dataset(grid, "Waves/direction", 1, times, direction);
    write_wave_dataset(grid, "Waves/dissipation", 1, times, dissipation);
    return "OCEANWEATHER_WIND_FILE storm.win\nOCEANWEATHER_XY_FILE storm.xy\nOCEANWEATHER_PRES_FILE "
           "storm.pre\n"
           "WAVE_RSTRESS_DATASET grid.h5 'Waves/rstress'\nWAVE_HEIGHT_DATASET grid.h5 'Waves/height'\n"
           "WAVE_PERIOD_DATASET grid.h5 'Waves/period'\nWAVE_DIRECTION_DATASET grid.h5 'Waves/direction'\n"
           "WAVE_DISS_DATASET grid.h5 'Waves/dissipation'\n";
}

// The program under wind, pressure and waves: a 2-hour run, and a 1-hour run whose hot start a
// second 1-hour run continues from, end in the same state, the along-boundary set-up of the west
// string included.
TEST(ContinuedProgramRun, UnderWindPressureAndWavesEndsWhereTheUninterruptedRunEnds)
{
    const std::unique_ptr<test::RunFolder> whole = bay_folder();
    const std::string storm = add_storm(*whole);
    write_bay_control(*whole, "whole.ktcards",
                      storm + "DURATION_RUN 2\nHOT_START_OUTPUT_FILE final.h5\nHOT_START_TIME 2\n");
    run_cleanly(*whole, "whole.ktcards");

    const std::unique_ptr<test::RunFolder> split = bay_folder();
    add_storm(*split);
    write_bay_control(*split, "first.ktcards",
                      storm + "DURATION_RUN 1\nHOT_START_OUTPUT_FILE hot.h5\nHOT_START_TIME 1\n");
    write_bay_control(*split, "second.ktcards",
                      storm + "DURATION_RUN 1\nINITIAL_STARTUP_FILE hot.h5\n"
                              "HOT_START_OUTPUT_FILE final.h5\nHOT_START_TIME 2\n");
    run_cleanly(*split, "first.ktcards");
    run_cleanly(*split, "second.ktcards", " HOTSTARTED -- commencing from 1.000 hours.\n");

    expect_same_final_state(*whole, *split);
    expect_same_observations_after(whole->path(), split->path(), 1.0,
                                   {"site_eta.txt", "site_u.txt", "flow_qx.txt"});
    expect_same_solution_after_the_first_hour(whole->file("bay_sol.h5"), split->file("bay_sol.h5"));

    // The set-up the waves built along the west boundary, and the flow along it.
    double largest_setup = 0.0;
    for (const char* field : {"SWABC_001.ETA", "SWABC_001.Q"}) {
        const test::StoredDataset a =
            test::read_dataset(whole->file("final.h5"), std::string("HotstartInfo/") + field);
        const test::StoredDataset b =
            test::read_dataset(split->file("final.h5"), std::string("HotstartInfo/") + field);
        ASSERT_EQ(a.values.size(), 4u) << field;
        ASSERT_EQ(b.values.size(), 4u) << field;
        for (std::size_t j = 0; j < a.values.size(); ++j) {
            EXPECT_NEAR(b.values[j], a.values[j], 1.0e-6) << field << ", cell " << j + 1;
            if (std::string(field) == "SWABC_001.ETA")
                largest_setup = std::max(largest_setup, std::fabs(double(a.values[j])));
        }
    }
    EXPECT_GT(largest_setup, 1.0e-4) << "the waves build a set-up along the boundary";
    // The wind stress and the pressure were written with the solution.
    for (const char* path : {"Datasets/Simulation/WndStressFld", "Datasets/Simulation/PressureFld"})
        EXPECT_EQ(test::read_dataset(whole->file("bay_sol.h5"), path).times, hourly_quarters) << path;
}

// A run continued from an earlier hot start than the last one: the first run saved its state at
// 0.5 hours and went on to 1 hour; the continuation from 0.5 hours writes its own observation lines
// and solution steps from 0.5 hours on, one of each per time, as the uninterrupted run does.
TEST(ContinuedProgramRun, FromAnEarlierHotStartGoesOnAsTheUninterruptedRun)
{
    const std::unique_ptr<test::RunFolder> whole = whole_bay_run();

    const std::unique_ptr<test::RunFolder> split = bay_folder();
    write_bay_control(*split, "first.ktcards",
                      "DURATION_RUN 1\nHOT_START_OUTPUT_FILE hot.h5\nHOT_START_TIME 0.5\n");
    write_bay_control(*split, "second.ktcards",
                      "DURATION_RUN 1.5\nINITIAL_STARTUP_FILE hot.h5\n"
                      "HOT_START_OUTPUT_FILE final.h5\nHOT_START_TIME 2\n");
    run_cleanly(*split, "first.ktcards");
    run_cleanly(*split, "second.ktcards", " HOTSTARTED -- commencing from 0.500 hours.\n");

    expect_same_final_state(*whole, *split);
    expect_same_observations_after(
        whole->path(), split->path(), 0.5,
        {"site_eta.txt", "site_u.txt", "site_v.txt", "flow_qx.txt", "flow_qy.txt"});
    EXPECT_EQ(lines_of(split->file("site_eta.txt")).size(), lines_of(whole->file("site_eta.txt")).size());
    for (const char* path : {elev, vel})
        EXPECT_EQ(test::read_dataset(split->file("bay_sol.h5"), path).times, hourly_quarters) << path;
}

// The same continuation under another forcing (the boundary raised by 0.2 m from 0.5 hours on):
// the first run's lines and steps after 0.5 hours are stale, and the continued run's replace them
// instead of standing beside them or being kept.
TEST(ContinuedProgramRun, FromAnEarlierHotStartReplacesTheStaleTail)
{
    const std::unique_ptr<test::RunFolder> split = bay_folder();
    write_bay_control(*split, "first.ktcards",
                      "DURATION_RUN 1\nHOT_START_OUTPUT_FILE hot.h5\nHOT_START_TIME 0.5\n");
    write_bay_control(*split, "second.ktcards",
                      "DURATION_RUN 0.5\nINITIAL_STARTUP_FILE hot.h5\nMODIFY_BC_CONSTANT 0.2\n");
    run_cleanly(*split, "first.ktcards");
    const std::vector<std::string> stale = lines_after(split->file("site_eta.txt"), 0.5);
    const std::vector<float> stale_levels = test::read_dataset(split->file("bay_sol.h5"), elev, 5).values;
    ASSERT_GE(stale.size(), 2u) << "the first run wrote lines after its hot start";
    run_cleanly(*split, "second.ktcards", " HOTSTARTED -- commencing from 0.500 hours.\n");

    const std::vector<std::string> fresh = lines_after(split->file("site_eta.txt"), 0.5);
    ASSERT_EQ(fresh.size(), stale.size()) << "one line per time";
    for (std::size_t n = 0; n < fresh.size(); ++n)
        EXPECT_EQ(fresh[n].substr(0, 11), stale[n].substr(0, 11)) << "line " << n;
    EXPECT_NE(fresh.back(), stale.back()) << "the last line is the continued run's";
    EXPECT_EQ(test::read_dataset(split->file("bay_sol.h5"), elev).times,
              (std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}));
    EXPECT_NE(test::read_dataset(split->file("bay_sol.h5"), elev, 5).values, stale_levels);
}

// A chain of continuations from the automatic hot starts, as a host restarting a long run would
// make it: each run continues from the last step of "AUTO_HOTSTART.H5" and adds its own steps to
// it at model times, half an hour apart, so the file's times only grow and each run starts where
// the last one ended. The interval alone asks for them (no HOT_START_OUTPUT_FILE).
TEST(ContinuedProgramRun, ChainOfAutomaticHotStartsKeepsModelTime)
{
    const std::unique_ptr<test::RunFolder> whole = whole_bay_run();

    const std::unique_ptr<test::RunFolder> chain = bay_folder();
    const std::string automatic = "AUTO_HOT_START_INTERVAL 0.5\n";
    write_bay_control(*chain, "c1.ktcards", "DURATION_RUN 1\n" + automatic);
    write_bay_control(*chain, "c2.ktcards",
                      "DURATION_RUN 0.5\nINITIAL_STARTUP_FILE AUTO_HOTSTART.H5\n" + automatic);
    write_bay_control(*chain, "c3.ktcards",
                      "DURATION_RUN 0.5\nINITIAL_STARTUP_FILE AUTO_HOTSTART.H5\n"
                      "AUTO_HOT_START_INTERVAL 0.5\nHOT_START_OUTPUT_FILE final.h5\nHOT_START_TIME 2\n");
    const auto saved_times = [&] {
        return test::read_dataset(chain->file("AUTO_HOTSTART.H5"), "HotstartInfo/DEPTH").times;
    };
    const auto info = [&](const char* seconds) {
        return " AUTO_HOTSTART.H5" + std::string(200 - 16, ' ') + "\n " + seconds + "\n";
    };

    run_cleanly(*chain, "c1.ktcards");
    EXPECT_EQ(saved_times(), (std::vector<double>{1800.0, 3600.0}));
    EXPECT_EQ(chain->text_of("HOTSTART.INFO"), info("3600.0000"));

    run_cleanly(*chain, "c2.ktcards", " HOTSTARTED -- commencing from 1.000 hours.\n");
    EXPECT_EQ(saved_times(), (std::vector<double>{1800.0, 3600.0, 5400.0}));
    EXPECT_EQ(chain->text_of("HOTSTART.INFO"), info("5400.0000"));

    run_cleanly(*chain, "c3.ktcards", " HOTSTARTED -- commencing from 1.500 hours.\n");
    EXPECT_EQ(saved_times(), (std::vector<double>{1800.0, 3600.0, 5400.0, 7200.0}));
    EXPECT_EQ(chain->text_of("HOTSTART.INFO"), info("7200.0000"));

    expect_same_final_state(*whole, *chain);
    expect_same_observations_after(whole->path(), chain->path(), 1.0,
                                   {"site_eta.txt", "site_u.txt", "flow_qx.txt"});
    expect_same_solution_after_the_first_hour(whole->file("bay_sol.h5"), chain->file("bay_sol.h5"));
}

// --- An estuary: salinity, a river and rain ----------------------------------------------------

// The bay of bay_folder with salt water at its west boundary (30 ppt rising to 32), a river of
// fresh water coming in through its east side, and rain: a salinity card file switches salinity on
// (20 ppt at the start) with both boundary salinities, and every hour has its rain record.
std::unique_ptr<test::RunFolder> estuary_folder()
{
    std::unique_ptr<test::RunFolder> folder = bay_folder({{0.0, 3.0}, {30.0, 32.0}});
    write_discharge_string(folder->file("river.h5"), "River", folder->column_ids(8, 1, 4), {0.0, 3.0},
                           {-1.5, -1.5}, {{0.0, 3.0}, {0.0, 0.0}});
    std::ofstream(folder->file("salinity_transport.ktcards"))
        << "SALINITY_IC 20\nSALT_WSE_BC_INPUT bc.h5\nSALT_FLOW_BC_INPUT river.h5\n"
        << "GLOBAL_SALT_CONC_OUTPUT 'Datasets/Solution/salinity'\n";
    std::ofstream(folder->file("rain.txt")) << "0.004 0.001\n0.0 0.002\n0.010, 0.0\n";
    return folder;
}

void write_estuary_control(const test::RunFolder& folder, const std::string& name, const std::string& own_cards)
{
    write_bay_control(folder, name,
                      "QDRIVER_CELLSTRING river.h5 'River'\n"
                      "SALINITY_CALC_INTERVAL 60\n"
                      "RF_FILENAME rain.txt\n"
                      "RF_FRAC_RO 0.5\n" +
                          own_cards);
}

// The estuary for two hours in one go, and as an hour continued from its hot start for another:
// the same salinity at the end (to the single precision of the stored state, carried through an
// hour of salt moving in and out), the same salinity series at the observation cells, and the
// rain of the hour at the restart applied once, by the continued run.
TEST(ContinuedProgramRun, EstuaryWithSalinityAndRainEndsWhereTheUninterruptedRunEnds)
{
    const std::unique_ptr<test::RunFolder> whole = estuary_folder();
    write_estuary_control(*whole, "whole.ktcards", "DURATION_RUN 2\nHOT_START_OUTPUT_FILE final.h5\nHOT_START_TIME 2\n");
    run_cleanly(*whole, "whole.ktcards");

    const std::unique_ptr<test::RunFolder> split = estuary_folder();
    write_estuary_control(*split, "first.ktcards", "DURATION_RUN 1\nHOT_START_OUTPUT_FILE hot.h5\nHOT_START_TIME 1\n");
    write_estuary_control(*split, "second.ktcards",
                          "DURATION_RUN 1\nINITIAL_STARTUP_FILE hot.h5\n"
                          "HOT_START_OUTPUT_FILE final.h5\nHOT_START_TIME 2\n");
    run_cleanly(*split, "first.ktcards");
    run_cleanly(*split, "second.ktcards", " HOTSTARTED -- commencing from 1.000 hours.\n");

    // The density the salinity gives couples the flow to the salt, and salt fronts where the river
    // meets the bay carry the rounding of the restored levels further than the plain bay does: the
    // flows agree to 1e-5 m2/s, the levels to a few 1e-6 m.
    expect_same_final_state(*whole, *split, 1.0e-5);
    const test::StoredDataset a = test::read_dataset(whole->file("final.h5"), "HotstartInfo/SALT.CONC");
    const test::StoredDataset b = test::read_dataset(split->file("final.h5"), "HotstartInfo/SALT.CONC");
    ASSERT_EQ(a.values.size(), b.values.size());
    float freshest = 40.0f, saltiest = 0.0f;
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        EXPECT_NEAR(b.values[i], a.values[i], 1.0e-4) << "cell " << i + 1;
        freshest = std::min(freshest, a.values[i]);
        saltiest = std::max(saltiest, a.values[i]);
    }
    EXPECT_LT(freshest, 19.0f) << "the river freshens the east of the bay";
    EXPECT_GT(saltiest, 21.0f) << "the sea salts the west";
    expect_same_observations_after(whole->path(), split->path(), 1.0, {"site_eta.txt"});
    expect_same_observations_after(whole->path(), split->path(), 1.0, {"salinity_conc.txt"}, 1.0e-4);
    const std::vector<float> levels =
        test::read_dataset(whole->file("bay_sol.h5"), "Datasets/Solution/salinity", 9).values;
    EXPECT_EQ(levels.size(), 32u) << "the salinity is written with the water level";
}

// --- Bounded automatic hot-start files -------------------------------------------------------------

// A continuation from a file that keeps only its latest automatic hot start is the continuation
// from a file that keeps them all: the same state at two hours, bit for bit, and the same
// solution. The bounded file holds its one step throughout.
TEST(ContinuedProgramRun, FromABoundedAutomaticHotStartFileAsFromAnUnboundedOne)
{
    const std::unique_ptr<test::RunFolder> unbounded = bay_folder();
    const std::unique_ptr<test::RunFolder> bounded = bay_folder();
    const std::string automatic = "AUTO_HOT_START_INTERVAL 0.25\n";
    const std::string second = "DURATION_RUN 1\nINITIAL_STARTUP_FILE AUTO_HOTSTART.H5\n"
                               "HOT_START_OUTPUT_FILE final.h5\nHOT_START_TIME 2\n" +
                               automatic;
    const auto saved_times = [](const test::RunFolder& folder) {
        return test::read_dataset(folder.file("AUTO_HOTSTART.H5"), "HotstartInfo/DEPTH").times;
    };
    write_bay_control(*unbounded, "first.ktcards", "DURATION_RUN 1\n" + automatic);
    write_bay_control(*unbounded, "second.ktcards", second);
    write_bay_control(*bounded, "first.ktcards", "DURATION_RUN 1\nAUTO_HOT_START_KEEP 1\n" + automatic);
    write_bay_control(*bounded, "second.ktcards", second + "AUTO_HOT_START_KEEP 1\n");

    run_cleanly(*unbounded, "first.ktcards");
    run_cleanly(*bounded, "first.ktcards");
    EXPECT_EQ(saved_times(*unbounded), (std::vector<double>{900, 1800, 2700, 3600}));
    EXPECT_EQ(saved_times(*bounded), std::vector<double>{3600});
    run_cleanly(*unbounded, "second.ktcards", " HOTSTARTED -- commencing from 1.000 hours.\n");
    run_cleanly(*bounded, "second.ktcards", " HOTSTARTED -- commencing from 1.000 hours.\n");
    EXPECT_EQ(saved_times(*unbounded).size(), 8u);
    EXPECT_EQ(saved_times(*bounded), std::vector<double>{7200});

    for (const char* field : {"DEPTH", "ETA", "U", "V", "Qx", "Qy", "PARMS"}) {
        const std::string path = std::string("HotstartInfo/") + field;
        const test::StoredDataset a = test::read_dataset(unbounded->file("final.h5"), path);
        const test::StoredDataset b = test::read_dataset(bounded->file("final.h5"), path);
        EXPECT_EQ(a.times, std::vector<double>{7200}) << field;
        EXPECT_FALSE(a.values.empty()) << field;
        EXPECT_EQ(b.values, a.values) << field;
    }
    for (int step = 5; step <= 9; ++step) {
        EXPECT_EQ(test::read_dataset(bounded->file("bay_sol.h5"), elev, step).values,
                  test::read_dataset(unbounded->file("bay_sol.h5"), elev, step).values)
            << "step " << step;
    }
}

// Runs killed (SIGKILL) again and again while they write an automatic hot start at every step:
// each kill leaves "AUTO_HOTSTART.H5" whole (every dataset with the same complete steps, the
// latest readable, "HOTSTART.INFO" naming one of them), and the next run continues from its
// latest step. A scratch file left beside it shows that a kill landed in a write. The interval,
// 9.72 s with 10 s steps, meets every step; the file keeps three.
TEST(ContinuedProgramRun, RunsKilledWhileWritingHotStartsContinueFromWhatIsLeft)
{
    test::BasinSpec desc;
    desc.nx = 80;
    desc.ny = 60;
    desc.level = [](double x, double) { return 0.1 * (x - 4000.0) / 4000.0; };
    const test::RunFolder folder(desc);
    const std::string cards = "HYDRO_TIMESTEP 10\nAUTO_HOT_START_INTERVAL 0.0027\nAUTO_HOT_START_KEEP 3\n";
    const std::string hot = folder.file("AUTO_HOTSTART.H5");
    const char* fields[] = {"DEPTH", "ETA", "U", "V", "Qx", "Qy", "PARMS"};

    double last_time = 0.0;
    int kills_in_a_write = 0;
    constexpr int runs = 12;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        const bool continued = std::filesystem::exists(hot);
        folder.write_control("ktz2d.ktcards",
                             cards + "DURATION_RUN 1000\n" +
                                 (continued ? "INITIAL_STARTUP_FILE AUTO_HOTSTART.H5\n" : ""));
        const std::string info_before = folder.text_of("HOTSTART.INFO");
        test::RunningProgram program(folder.path(), {"ktz2d.ktcards"});
        ASSERT_TRUE(program.wait_until(
            [&] {
                const std::string info = folder.text_of("HOTSTART.INFO");
                return !info.empty() && info != info_before;
            },
            120.0))
            << "no hot start written";
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * run % 17));
        program.send(SIGKILL);
        const test::ProcessResult r = program.finish(60.0);
        ASSERT_EQ(r.killed_by, SIGKILL) << r.console;
        if (continued) {
            char line[96];
            std::snprintf(line, sizeof line, " HOTSTARTED -- commencing from %.3f hours.\n",
                          last_time / 3600.0);
            EXPECT_NE(r.console.find(line), std::string::npos) << r.console;
        }
        kills_in_a_write += std::filesystem::exists(hot + ".partial");

        const std::vector<double> times = test::read_dataset(hot, "HotstartInfo/DEPTH").times;
        ASSERT_FALSE(times.empty());
        ASSERT_LE(times.size(), 3u);
        EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
        EXPECT_GT(times.back(), last_time) << "the run went on from where the last one stopped";
        for (const char* field : fields) {
            const test::StoredDataset d =
                test::read_dataset(hot, std::string("HotstartInfo/") + field, static_cast<int>(times.size()));
            EXPECT_EQ(d.times, times) << field;
            EXPECT_EQ(d.values.size(),
                      std::string(field) == "PARMS" ? 4u : std::size_t(80 * 60 + 2 * 80 + 2 * 60))
                << field;
        }
        const std::string info = folder.text_of("HOTSTART.INFO");
        const double named = std::stod(info.substr(info.find('\n') + 1));
        EXPECT_NE(std::find(times.begin(), times.end(), named), times.end()) << info;
        last_time = times.back();
    }
    EXPECT_GE(kills_in_a_write, 1) << "no kill of " << runs << " landed in a write";
    std::printf("%d of %d kills landed in a hot-start write\n", kills_in_a_write, runs);

    // And a last run to its end, from what the kills left.
    folder.write_control("ktz2d.ktcards",
                         cards + "DURATION_RUN 0.01\nINITIAL_STARTUP_FILE AUTO_HOTSTART.H5\n");
    const test::ProcessResult r = folder.run("ktz2d.ktcards");
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_FALSE(test::reports_a_fault(r.console)) << r.console;
    EXPECT_EQ(test::read_dataset(hot, "HotstartInfo/DEPTH").times.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(hot + ".partial"));
}

} // namespace
} // namespace ktz
