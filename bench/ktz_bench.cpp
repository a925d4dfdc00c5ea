// ktz_bench: the speed of the time step on closed square basins.
//
// Each case is a closed basin of n x n cells of 10 m, 10 m deep, Manning 0.025, with a Gaussian hump
// of 0.1 m on the level at its centre, time step 0.5 s, advection and mixing on, no output. The
// case is prepared once per size in the work folder: the grid file by the grid writer, and the
// initial state (the hump) as a hot-start file by the model's own hot-start writer. The run then
// starts the way the program does, from a control file naming the grid and the hot start
// (INITIAL_STARTUP_FILE), and times the loop of time steps.
//
// Every case runs in a process of its own, so that the peak memory of one case (VmHWM of
// /proc/self/status, start-up included) is not mixed with another's.
//
// With --forcing the basin is also driven by wind, pressure or waves (each kind a case of its
// own; "none" is the hydrodynamics alone):
//   wind-curve     one wind over the basin (WIND_INPUT_CURVE), 15 m/s veering over the run;
//   oceanweather   Oceanweather wind and pressure on a 41 x 41 node grid over the basin;
//   waves          a radiation-stress force and the wave height, period, direction and
//                  dissipation, datasets of the grid file.
// Snapshots and records come every 2 minutes of model time (240 steps), far closer than in real
// storm files (15 minutes to an hour), so that the timed steps include the reading of new ones.
//
//   ktz_bench [--sizes 500,1000] [--threads 1,2] [--forcing none,wind-curve,oceanweather,waves]
//             [--steps N] [--profile] [--dir FOLDER]
//
// prints per case: cells, steps, wall seconds of the time loop, cell-updates per second
// (cells x steps / seconds), the peak memory in bytes per cell, the CPU seconds of the loop (all
// threads; on a busy machine steadier than the wall time), and with --profile (or
// KTZ_PROFILE=1) the share of each routine of the step.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run_model.hpp"
#include "driver/time_loop.hpp"
#include "forcing/forcing_file_writer.hpp"
#include "grid/grid.hpp"
#include "grid/write_grid_zarn.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/step_profile.hpp"
#include "output/outputs.hpp"

namespace fs = std::filesystem;

namespace {

constexpr double kCellSize = 10.0; // m
constexpr double kDepth = 10.0;    // m
constexpr double kManning = 0.025;
constexpr double kHump = 0.1;     // m
constexpr double kTimestep = 0.5; // s

struct Options {
    std::vector<int> sizes = {500, 1000};
    std::vector<int> threads = {1, 2};
    std::vector<std::string> forcings = {"none"};
    int steps = 0; // 0: a default per size, about 1e8 cell-updates
    bool profile = false;
    fs::path dir; // work folder of the prepared cases
};

std::vector<int> int_list(const std::string& text)
{
    std::vector<int> values;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        values.push_back(std::stoi(item));
    return values;
}

std::vector<std::string> word_list(const std::string& text)
{
    std::vector<std::string> words;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item != "none" && item != "wind-curve" && item != "oceanweather" && item != "waves")
            throw std::runtime_error("--forcing takes none, wind-curve, oceanweather and waves, found " +
                                     item);
        words.push_back(item);
    }
    return words;
}

int default_steps(int n)
{
    return std::max(20, static_cast<int>(1.0e8 / (double(n) * n)));
}

std::string grid_name(int n)
{
    return "basin" + std::to_string(n) + "_grid.h5";
}
std::string hotstart_name(int n)
{
    return "basin" + std::to_string(n) + "_hot.h5";
}
std::string control_name(int n, int threads, const std::string& forcing = "none")
{
    return "basin" + std::to_string(n) + "_t" + std::to_string(threads) +
           (forcing == "none" ? "" : "_" + forcing) + ".ktcards";
}
std::string forcing_base(int n)
{
    return "basin" + std::to_string(n);
}

// The basin as the grid writer takes it: all water, flat bed.
ktz::GridSpec basin_grid(int n)
{
    ktz::GridSpec g;
    const std::size_t cells = static_cast<std::size_t>(n) * n;
    for (int i = 1; i <= n; ++i) {
        g.coords_i.push_back(static_cast<float>(i * kCellSize));
        g.coords_j.push_back(static_cast<float>(i * kCellSize));
    }
    g.cell_types.assign(cells, 1);
    g.bathymetry.assign(cells, static_cast<float>(kDepth));
    g.mannings_n.assign(cells, static_cast<float>(kManning));
    return g;
}

// The cards of a forcing.
std::string forcing_cards(int n, const std::string& forcing)
{
    const std::string base = forcing_base(n);
    if (forcing == "wind-curve") return "WIND_INPUT_CURVE '" + base + "_wind.h5' 'Wind'\n";
    if (forcing == "oceanweather")
        return "OCEANWEATHER_WIND_FILE '" + base + ".win'\nOCEANWEATHER_XY_FILE '" + base +
               ".xy'\nOCEANWEATHER_PRES_FILE '" + base + ".pre'\n";
    if (forcing == "waves")
        return "WAVE_RSTRESS_DATASET '" + grid_name(n) + "' 'Waves/rstress'\nWAVE_HEIGHT_DATASET '" +
               grid_name(n) + "' 'Waves/height'\nWAVE_PERIOD_DATASET '" + grid_name(n) +
               "' 'Waves/period'\nWAVE_DIRECTION_DATASET '" + grid_name(n) +
               "' 'Waves/direction'\nWAVE_DISS_DATASET '" + grid_name(n) + "' 'Waves/dissipation'\n";
    return "";
}

// The inputs of a forcing for the n x n basin, written once into the work folder (the current
// folder): snapshots and records every 2 minutes over 20 minutes, each a smooth field over the
// basin.
void prepare_forcing(int n, const std::string& forcing)
{
    const std::string base = forcing_base(n);
    const std::string done = base + "_" + forcing + ".ready";
    if (forcing == "none" || fs::exists(done)) return;
    const double side = n * kCellSize;
    if (forcing == "wind-curve") {
        ktz::write_wind_curve(base + "_wind.h5", "Wind", {0.0, 0.1, 0.2, 0.3}, {15.0, 16.0, 17.0, 18.0},
                              {200.0, 220.0, 240.0, 260.0});
    } else if (forcing == "oceanweather") {
        const int nodes = 41;
        std::vector<double> x, y;
        for (int k = 0; k < nodes; ++k) {
            for (int l = 0; l < nodes; ++l) {
                x.push_back(-side * 0.05 + side * 1.1 * l / (nodes - 1));
                y.push_back(-side * 0.05 + side * 1.1 * k / (nodes - 1));
            }
        }
        ktz::write_node_coordinates(base + ".xy", x, y);
        std::vector<ktz::OceanweatherSnapshot> wind, pressure;
        for (int s = 0; s <= 10; ++s) {
            ktz::OceanweatherSnapshot w{2024010100, 2 * s, {{}, {}}}, p{2024010100, 2 * s, {{}}};
            for (std::size_t k = 0; k < x.size(); ++k) {
                w.fields[0].push_back(12.0 + 5.0 * std::sin(x[k] / side * 3.0 + 0.3 * s));
                w.fields[1].push_back(-4.0 + 6.0 * std::cos(y[k] / side * 2.0 - 0.2 * s));
                p.fields[0].push_back(1000.0 + 10.0 * std::sin((x[k] + y[k]) / side + 0.1 * s));
            }
            wind.push_back(w);
            pressure.push_back(p);
        }
        ktz::write_oceanweather_file(base + ".win", nodes, nodes, 0.01, 0.01, 40.0, -70.0, wind);
        ktz::write_oceanweather_file(base + ".pre", nodes, nodes, 0.01, 0.01, 40.0, -70.0, pressure);
    } else if (forcing == "waves") {
        const std::size_t cells = static_cast<std::size_t>(n) * n;
        std::vector<double> times;
        std::vector<std::vector<float>> stress, height, period, direction, dissipation;
        for (int r = 0; r <= 10; ++r) {
            times.push_back(120.0 * r);
            std::vector<float> f(2 * cells), h(cells), t(cells), d(cells), e(cells);
            for (std::size_t g = 0; g < cells; ++g) {
                const double x = double(g % n) / n, y = double(g / n) / n;
                f[2 * g] = static_cast<float>(2e-4 * std::sin(6.0 * x + 0.2 * r));
                f[2 * g + 1] = static_cast<float>(1e-4 * std::cos(4.0 * y));
                h[g] = static_cast<float>(1.0 + 0.5 * x);
                t[g] = static_cast<float>(8.0 + y);
                d[g] = static_cast<float>(250.0 + 20.0 * y + r);
                e[g] = static_cast<float>(x > 0.8 ? 0.01 : 0.0);
            }
            stress.push_back(std::move(f));
            height.push_back(std::move(h));
            period.push_back(std::move(t));
            direction.push_back(std::move(d));
            dissipation.push_back(std::move(e));
        }
        ktz::write_wave_dataset(grid_name(n), "Waves/rstress", 2, times, stress);
        ktz::write_wave_dataset(grid_name(n), "Waves/height", 1, times, height);
        ktz::write_wave_dataset(grid_name(n), "Waves/period", 1, times, period);
        ktz::write_wave_dataset(grid_name(n), "Waves/direction", 1, times, direction);
        ktz::write_wave_dataset(grid_name(n), "Waves/dissipation", 1, times, dissipation);
    }
    std::ofstream(done) << "ready\n";
}

void write_control(const fs::path& dir, int n, int threads, bool hot_start,
                   const std::string& forcing = "none")
{
    const ktz::GridPaths paths = ktz::grid_paths(basin_grid(1));
    std::ofstream out(dir / control_name(n, threads, forcing));
    out << "KTZ-FLOW 3.75\n"
        << "GRID_FILE '" << grid_name(n) << "'\n"
        << "BATHYMETRY_DATASET '" << grid_name(n) << "' '" << paths.bathymetry_dataset << "'\n"
        << "GRID_CELL_TYPES '" << paths.grid_cell_types << "'\n"
        << "MANNINGS_N_DATASET '" << grid_name(n) << "' '" << paths.mannings_n_dataset << "'\n"
        << "HYDRO_TIMESTEP " << kTimestep << "\n"
        << "DURATION_RUN 1\n"
        << "DURATION_RAMP 0\n"
        << "USE_ADVECTION_TERMS ON\n"
        << "USE_MIXING_TERMS ON\n"
        << "OPENMP_THREADS " << threads << "\n";
    if (hot_start) out << "INITIAL_STARTUP_FILE '" << hotstart_name(n) << "'\n";
    out << forcing_cards(n, forcing);
}

// The grid file, and the hump as a hot-start file at time 0, written from a cold start of the
// same grid through the program's start-up.
void prepare(const fs::path& dir, int n)
{
    fs::create_directories(dir);
    fs::current_path(dir);
    ktz::write_grid_zarn(grid_name(n), basin_grid(n));
    write_control(dir, n, 1, false);

    ktz::Model m;
    std::ostringstream console;
    ktz::Reporter rep(console, nullptr, nullptr);
    ktz::start_up({control_name(n, 1)}, m, rep);
    const ktz::Cells& c = m.cells;
    ktz::Hydro& h = m.hydro;
    const double centre = n * kCellSize / 2.0;
    const double sigma = n * kCellSize / 10.0;
    for (int i = 1; i <= c.ncells; ++i) {
        const double x = (c.col(i) - 0.5) * kCellSize - centre;
        const double y = (c.row(i) - 0.5) * kCellSize - centre;
        h.eta(i) = kHump * std::exp(-(x * x + y * y) / (2.0 * sigma * sigma));
    }
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k)
        h.eta(k) = h.eta(c.donor_of(k));
    ktz::write_hotstart_data_zarn(m, hotstart_name(n) + ".part", 0.0, rep);
    fs::rename(hotstart_name(n) + ".part", hotstart_name(n));
}

// CPU seconds of the process, all threads together: on a busy machine a better measure of the
// work done than the wall time, which includes the time the process waited for a core.
double cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

long peak_memory_bytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) * 1024;
    }
    return -1;
}

// One case in this process: start-up from the control file, then `steps` steps timed.
int run_case(const Options& o, int n, int threads, const std::string& forcing)
{
    fs::current_path(o.dir);
    prepare_forcing(n, forcing);
    write_control(o.dir, n, threads, true, forcing);
    ktz::Model m;
    std::ostringstream console;
    ktz::Reporter rep(console, nullptr, nullptr);
    ktz::start_up({control_name(n, threads, forcing)}, m, rep);
    m.profile.on = o.profile;
    const int steps = o.steps > 0 ? o.steps : default_steps(n);

    m.clock.ramp = 1.0f;
    m.clock.nsteps = steps;
    const double cpu_start = cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    for (m.clock.istep = 1; m.clock.istep <= steps; ++m.clock.istep)
        ktz::advance_one_step(m, rep);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpu_seconds() - cpu_start;

    const double cells = m.cells.ncells;
    const long peak = peak_memory_bytes();
    double volume = 0.0;
    for (int i = 1; i <= m.cells.ncells; ++i)
        volume += m.hydro.eta(i);
    std::printf("%5dx%-5d %-12s %7d %3d %6d %9.3f %11.3e %9.1f %9.3f   (mean level %.6e m)\n", n, n,
                forcing.c_str(), m.cells.ncells, threads, steps, seconds, cells * steps / seconds,
                double(peak) / cells, cpu, volume / cells);
    if (o.profile) {
        for (const std::string& line : ktz::profile_lines(m.profile))
            std::printf("   %s\n", line.c_str());
    }
    std::fflush(stdout);
    return 0;
}

// Runs this program again with `args`, waits for it and returns its exit status.
int run_child(const std::vector<std::string>& args)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

void usage()
{
    std::puts(
        "usage: ktz_bench [--sizes 500,1000] [--threads 1,2] [--forcing none,wind-curve,oceanweather,waves]\n"
        "                 [--steps N] [--profile] [--dir FOLDER]");
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    o.profile = ktz::profile_requested();
    o.dir = fs::temp_directory_path() / "ktz_bench";
    int case_n = 0, case_threads = 0, prepare_n = 0;
    std::string case_forcing = "none";
    try {
        for (int k = 1; k < argc; ++k) {
            const std::string a = argv[k];
            auto next = [&]() -> std::string {
                if (k + 1 >= argc) throw std::runtime_error("missing value after " + a);
                return argv[++k];
            };
            if (a == "--sizes")
                o.sizes = int_list(next());
            else if (a == "--threads")
                o.threads = int_list(next());
            else if (a == "--forcing")
                o.forcings = word_list(next());
            else if (a == "--steps")
                o.steps = std::stoi(next());
            else if (a == "--profile")
                o.profile = true;
            else if (a == "--dir")
                o.dir = fs::absolute(next());
            else if (a == "--prepare")
                prepare_n = std::stoi(next());
            else if (a == "--case") {
                case_n = std::stoi(next());
                case_threads = std::stoi(next());
                case_forcing = word_list(next()).at(0);
            } else {
                usage();
                return a == "--help" || a == "-h" ? 0 : 2;
            }
        }
        if (prepare_n > 0) {
            prepare(o.dir, prepare_n);
            return 0;
        }
        if (case_n > 0) return run_case(o, case_n, case_threads, case_forcing);
    } catch (const ktz::FatalError& e) {
        std::fprintf(stderr, "ktz_bench: %s\n%s\n", e.console_text.c_str(), e.diag_text.c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ktz_bench: %s\n", e.what());
        return 1;
    }

    std::printf("Closed basin, 10 m deep, 10 m cells, Manning 0.025, hump 0.1 m, dt 0.5 s, advection and "
                "mixing on\n");
    std::printf("%-11s %-12s %7s %3s %6s %9s %11s %9s %9s\n", "basin", "forcing", "cells", "thr", "steps",
                "seconds", "updates/s", "bytes/cell", "cpu s");
    const std::string self = argv[0];
    int failures = 0;
    for (int n : o.sizes) {
        if (!fs::exists(o.dir / hotstart_name(n))) {
            if (run_child({self, "--prepare", std::to_string(n), "--dir", o.dir.string()}) != 0) {
                std::fprintf(stderr, "ktz_bench: could not prepare the %d x %d basin in %s\n", n, n,
                             o.dir.c_str());
                return 1;
            }
        }
        for (const std::string& forcing : o.forcings) {
            for (int t : o.threads) {
                std::vector<std::string> args = {self,    "--case", std::to_string(n), std::to_string(t),
                                                 forcing, "--dir",  o.dir.string()};
                if (o.steps > 0) args.insert(args.end(), {"--steps", std::to_string(o.steps)});
                if (o.profile) args.push_back("--profile");
                failures += run_child(args) != 0;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
