// A continued run really continues: a 2-hour run, and a 1-hour run followed by a run hot-started
// from its hot-start file, end with the same fields (within the single precision in which the
// hot-start file stores them), write the same observation lines after the restart and leave one
// solution file whose datasets hold each output time once.
//
// The runs go through the set-up of the outputs, the initial state (the hot-start reader) and the
// time step of the program.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/reporter.hpp"
#include "output_basin.hpp"
#include "driver/time_loop.hpp"
#include "grid/grid.hpp"

namespace ktz {
namespace {

constexpr double dt = 10.0;
constexpr const char* elev = "Datasets/Solution/elev";
constexpr const char* vel = "Datasets/Solution/vel";

// A sloshing basin whose solution, observation and hot-start files go to `dir`.
Model configured_basin(const std::filesystem::path& dir, double duration_hours)
{
    Model m = test::output_basin();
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

std::vector<std::string> lines_of(const std::string& name)
{
    std::ifstream in(name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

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

    // The observation files of the split run go on after the restart as the whole run's do, with
    // one header.
    for (const char* name : {"site_eta.txt", "site_u.txt", "flow_qx.txt"}) {
        const std::vector<std::string> whole_lines = lines_after((whole_dir.path() / name).string(), 1.0);
        const std::vector<std::string> split_lines = lines_after((split_dir.path() / name).string(), 1.0);
        ASSERT_EQ(split_lines.size(), whole_lines.size()) << name;
        ASSERT_FALSE(whole_lines.empty());
        for (std::size_t n = 0; n < whole_lines.size(); ++n) {
            EXPECT_EQ(split_lines[n].substr(0, 11), whole_lines[n].substr(0, 11)) << name << " line " << n;
            const std::vector<double> a = numbers_of(whole_lines[n]);
            const std::vector<double> b = numbers_of(split_lines[n]);
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t k = 1; k < a.size(); ++k)
                EXPECT_NEAR(b[k], a[k], 1.0e-6) << name << " line " << n;
        }
        std::size_t headers = 0;
        for (const std::string& line : lines_of((split_dir.path() / name).string()))
            headers += line.find("time(hrs)") != std::string::npos;
        EXPECT_EQ(headers, 1u) << name;
    }

    // One solution file, each output time once, the second hour's steps those of the whole run.
    const std::vector<double> hourly_quarters = {0.0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
    const std::string whole_solution = whole.settings.solution_file;
    const std::string split_solution = second.settings.solution_file;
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

} // namespace
} // namespace ktz
