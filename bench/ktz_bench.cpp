// ktz_bench: the speed of the time step on closed square basins.
//
// Each case is a closed basin of n x n cells of 10 m, 10 m deep, Manning 0.025, with a Gaussian hump
// of 0.1 m on the level at its centre, time step 0.5 s, advection and mixing on, no output; with
// --sediment, sediment transport and bed change every k steps (0: the hydrodynamics alone), of the
// formulation of --formulation (WATANABE, LUND-RONA, A-D or NET; Watanabe by default). The
// case is prepared once per size in the work folder: the grid file by the grid writer, and the
// initial state (the hump) as a hot-start file by the model's own hot-start writer. The run then
// starts the way the program does, from a control file naming the grid and the hot start
// (INITIAL_STARTUP_FILE), and times the loop of time steps.
//
// Every case runs in a process of its own, so that the peak memory of one case (VmHWM of
// /proc/self/status, start-up included) is not mixed with another's.
//
//   ktz_bench [--sizes 500,1000] [--threads 1,2] [--sediment 0,1,10] [--formulation WATANABE]
//             [--steps N] [--profile] [--dir FOLDER]
//
// prints per case: cells, steps, wall seconds of the time loop, cell-updates per second
// (cells x steps / seconds), the peak memory in bytes per cell, the CPU seconds of the loop (all
// threads; on a busy machine steadier than the wall time), and with --profile (or
// KTZ_PROFILE=1) the share of each routine of the step.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
    std::vector<int> sediment = {0}; // transport intervals in steps; 0: no sediment transport
    std::string formulation = "WATANABE"; // of the sediment transport: WATANABE, LUND-RONA, A-D or NET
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

int default_steps(int n)
{
    return std::max(20, static_cast<int>(1.0e8 / (double(n) * n)));
}

std::string grid_name(int n)
{
    return "basin" + std::to_string(n) + "_grid.h5";
}
// A run with sediment transport continues from a hot start that holds the transport state of its
// formulation.
std::string hotstart_name(int n, bool sediment, const std::string& formulation)
{
    return "basin" + std::to_string(n) + (sediment ? "_sed_" + formulation + "_hot.h5" : "_hot.h5");
}
std::string control_name(int n, int threads, int sediment, const std::string& formulation)
{
    return "basin" + std::to_string(n) + "_t" + std::to_string(threads) + "_s" + std::to_string(sediment) +
           (sediment > 0 ? "_" + formulation : "") + ".ktcards";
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

// `sediment`: transport of `formulation` and bed change every that many steps (0: none), avalanching
// on. Lund-RONA, A-D and NET (its capacity Lund-RONA's) over the 0.2 mm sand with their loads
// unscaled.
void write_control(const fs::path& dir, int n, int threads, int sediment, const std::string& formulation,
                   bool hot_start)
{
    const ktz::GridPaths paths = ktz::grid_paths(basin_grid(1));
    std::ofstream out(dir / control_name(n, threads, sediment, formulation));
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
    if (sediment > 0) {
        out << "CALC_SEDIMENT_TRANSPORT ON\n"
            << "SED_TRANS_FORMULATION " << formulation << "\n"
            << "A_COEFFICIENT_WATANABE 0.5\n"
            << "THETA_CRITICAL 0.05\n"
            << "WATER_TEMPERATURE 15\n"
            << "BED_LOAD_SCALE_FACTOR 1\n"
            << "SUSP_LOAD_SCALE_FACTOR 1\n"
            << "CONCENTRATION_PROFILE LUND-RONA\n"
            << "SED_TRAN_CALC_INTERVAL " << sediment * kTimestep << "\n"
            << "MORPH_UPDATE_INTERVAL " << sediment * kTimestep << "\n";
    }
    if (hot_start) out << "INITIAL_STARTUP_FILE '" << hotstart_name(n, sediment > 0, formulation) << "'\n";
}

// The grid file, and the hump as a hot-start file at time 0, written from a cold start of the
// same grid through the program's start-up.
void prepare(const fs::path& dir, int n, bool sediment, const std::string& formulation)
{
    fs::create_directories(dir);
    fs::current_path(dir);
    if (!fs::exists(grid_name(n))) ktz::write_grid_zarn(grid_name(n), basin_grid(n));
    write_control(dir, n, 1, sediment ? 1 : 0, formulation, false);

    ktz::Model m;
    std::ostringstream console;
    ktz::Reporter rep(console, nullptr, nullptr);
    ktz::start_up({control_name(n, 1, sediment ? 1 : 0, formulation)}, m, rep);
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
    const std::string hot = hotstart_name(n, sediment, formulation);
    ktz::write_hotstart_data_zarn(m, hot + ".part", 0.0, rep);
    fs::rename(hot + ".part", hot);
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
int run_case(const Options& o, int n, int threads, int sediment)
{
    fs::current_path(o.dir);
    write_control(o.dir, n, threads, sediment, o.formulation, true);
    ktz::Model m;
    std::ostringstream console;
    ktz::Reporter rep(console, nullptr, nullptr);
    ktz::start_up({control_name(n, threads, sediment, o.formulation)}, m, rep);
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
    std::printf("%5dx%-5d %7d %3d %3d %6d %9.3f %11.3e %9.1f %9.3f   (mean level %.6e m)\n", n, n,
                m.cells.ncells, threads, sediment, steps, seconds, cells * steps / seconds,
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
    std::puts("usage: ktz_bench [--sizes 500,1000] [--threads 1,2] [--sediment 0,1,10] "
              "[--formulation WATANABE|LUND-RONA|A-D|NET] [--steps N] [--profile] [--dir FOLDER]");
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    o.profile = ktz::profile_requested();
    o.dir = fs::temp_directory_path() / "ktz_bench";
    int case_n = 0, case_threads = 0, case_sediment = 0, prepare_n = 0;
    bool prepare_sediment = false;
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
            else if (a == "--sediment")
                o.sediment = int_list(next());
            else if (a == "--formulation")
                o.formulation = next();
            else if (a == "--steps")
                o.steps = std::stoi(next());
            else if (a == "--profile")
                o.profile = true;
            else if (a == "--dir")
                o.dir = fs::absolute(next());
            else if (a == "--prepare") {
                prepare_n = std::stoi(next());
                prepare_sediment = std::stoi(next()) != 0;
            } else if (a == "--case") {
                case_n = std::stoi(next());
                case_threads = std::stoi(next());
                case_sediment = std::stoi(next());
            } else {
                usage();
                return a == "--help" || a == "-h" ? 0 : 2;
            }
        }
        if (prepare_n > 0) {
            prepare(o.dir, prepare_n, prepare_sediment, o.formulation);
            return 0;
        }
        if (case_n > 0) return run_case(o, case_n, case_threads, case_sediment);
    } catch (const ktz::FatalError& e) {
        std::fprintf(stderr, "ktz_bench: %s\n%s\n", e.console_text.c_str(), e.diag_text.c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ktz_bench: %s\n", e.what());
        return 1;
    }

    std::printf("Closed basin, 10 m deep, 10 m cells, Manning 0.025, hump 0.1 m, dt 0.5 s, advection and "
                "mixing on;\nsed: %s transport and bed change every that many steps (0: none)\n",
                o.formulation.c_str());
    std::printf("%-11s %7s %3s %3s %6s %9s %11s %9s %9s\n", "basin", "cells", "thr", "sed", "steps",
                "seconds", "updates/s", "bytes/cell", "cpu s");
    const std::string self = argv[0];
    int failures = 0;
    for (int n : o.sizes) {
        for (bool sediment : {false, true}) {
            const bool needed = std::any_of(o.sediment.begin(), o.sediment.end(),
                                            [&](int k) { return (k > 0) == sediment; });
            if (!needed || fs::exists(o.dir / hotstart_name(n, sediment, o.formulation))) continue;
            const std::vector<std::string> args = {self, "--prepare", std::to_string(n), sediment ? "1" : "0",
                                                   "--formulation", o.formulation, "--dir", o.dir.string()};
            if (run_child(args) != 0) {
                std::fprintf(stderr, "ktz_bench: could not prepare the %d x %d basin in %s\n", n, n,
                             o.dir.c_str());
                return 1;
            }
        }
        for (int t : o.threads) {
            for (int k : o.sediment) {
                std::vector<std::string> args = {self, "--case", std::to_string(n), std::to_string(t),
                                                 std::to_string(k), "--formulation", o.formulation,
                                                 "--dir", o.dir.string()};
                if (o.steps > 0) args.insert(args.end(), {"--steps", std::to_string(o.steps)});
                if (o.profile) args.push_back("--profile");
                failures += run_child(args) != 0;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
