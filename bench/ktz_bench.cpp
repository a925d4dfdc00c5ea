// ktz_bench: the speed of the time step on closed square basins, with the hydrodynamics alone and
// with each other process of the program on in turn.
//
// Each case is a closed basin of n x n cells of 10 m, 10 m deep, Manning 0.025, with a Gaussian hump
// of 0.1 m on the level at its centre, time step 0.5 s, advection and mixing on, no output. A case
// adds one process to the hydrodynamics (the rows of `processes` below):
//   hydro          the hydrodynamics alone;
//   wind-curve     one wind over the basin (WIND_INPUT_CURVE), 15 to 18 m/s veering over the run;
//   oceanweather   Oceanweather wind and pressure on a 41 x 41 node grid over the basin;
//   waves          a radiation-stress force and the wave height, period, direction and
//                  dissipation, datasets of the grid file;
//   salinity       salinity 30 ppt in the west rising to 32 ppt in the east, updated every step,
//                  its density coupled to the flow;
//   watanabe       Watanabe transport and bed change every k steps (avalanching on);
//   cohesive       mud of 100 mg/l settling out, transport and bed change every k steps;
//   lund-rona      Lund-RONA transport and bed change every k steps;
//   a-d            the advection-diffusion suspension and bed change every k steps;
//   net            the non-equilibrium total load (Lund-RONA capacity), its bed update and
//                  avalanching every k steps;
//   structures     a porous rubble-mound breakwater across the middle half of the basin;
//   statistics     the simulation statistics, sampled every 4.5 s (9 steps).
// Snapshots and records of the forcings come every 2 minutes of model time (240 steps), far closer
// than in real storm files (15 minutes to an hour), so that the timed steps include the reading of
// new ones.
//
// The case is prepared once per size in the work folder: the grid file by the grid writer, the
// inputs of a process by the program's own writers, and the initial state (the hump) as a hot-start
// file by the model's own hot-start writer; a process whose state the hot start carries (sediment,
// salinity, structures) has a hot start of its own. The run then starts the way the program does,
// from a control file naming the grid and the hot start (INITIAL_STARTUP_FILE), and times the loop
// of time steps.
//
// Every case runs in a process of its own, so that the peak memory of one case (VmHWM of
// /proc/self/status, start-up included) is not mixed with another's.
//
//   ktz_bench [--sizes 500,1000] [--threads 1,2] [--physics] [--processes LIST]
//             [--forcing none,wind-curve,oceanweather,waves] [--salinity] [--sediment 0,1,10]
//             [--formulation WATANABE|LUND-RONA|A-D|NET]
//             [--steps N] [--profile] [--dir FOLDER]
//
// prints per case: cells, steps, wall seconds of the time loop, cell-updates per second
// (cells x steps / seconds), the peak memory in bytes per cell, the CPU seconds of the loop (all
// threads; on a busy machine steadier than the wall time), and with --profile (or
// KTZ_PROFILE=1) the share of each routine of the step; then, per size, the CPU time of a step of
// each case against that of the hydrodynamics alone.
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
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run_model.hpp"
#include "driver/time_loop.hpp"
#include "forcing/forcing_file_writer.hpp"
#include "grid/grid.hpp"
#include "grid/write_grid_zarn.hpp"
#include "hydro/cell_loops.hpp"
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

std::string grid_name(int n)
{
    return "basin" + std::to_string(n) + "_grid.h5";
}
std::string base_name(int n)
{
    return "basin" + std::to_string(n);
}

// ---- The processes ---------------------------------------------------------------------------

std::string no_cards(int)
{
    return "";
}

std::string wind_curve_cards(int n)
{
    return "WIND_INPUT_CURVE '" + base_name(n) + "_wind.h5' 'Wind'\n";
}

std::string oceanweather_cards(int n)
{
    const std::string base = base_name(n);
    return "OCEANWEATHER_WIND_FILE '" + base + ".win'\nOCEANWEATHER_XY_FILE '" + base +
           ".xy'\nOCEANWEATHER_PRES_FILE '" + base + ".pre'\n";
}

std::string wave_cards(int n)
{
    struct Field {
        const char* card;
        const char* dataset;
    };
    const Field fields[] = {{"WAVE_RSTRESS_DATASET", "rstress"},
                            {"WAVE_HEIGHT_DATASET", "height"},
                            {"WAVE_PERIOD_DATASET", "period"},
                            {"WAVE_DIRECTION_DATASET", "direction"},
                            {"WAVE_DISS_DATASET", "dissipation"}};
    std::ostringstream out;
    for (const Field& f : fields)
        out << f.card << " '" << grid_name(n) << "' 'Waves/" << f.dataset << "'\n";
    return out.str();
}

std::string salinity_cards(int)
{
    return "CALC_SALINITY ON\nSALINITY_IC 30\n";
}

// The cards of a sediment formulation (its SED_TRANS_FORMULATION word and its own cards) with its
// transport and bed update every `interval` steps.
std::string sediment_cards(const std::string& formulation, const std::string& own, int interval)
{
    std::ostringstream out;
    out << "CALC_SEDIMENT_TRANSPORT ON\n"
        << "SED_TRANS_FORMULATION " << formulation << "\n"
        << own << "SED_TRAN_CALC_INTERVAL " << interval * kTimestep << "\n"
        << "MORPH_UPDATE_INTERVAL " << interval * kTimestep << "\n";
    return out.str();
}

// A breakwater of porous rock along the row at three quarters of the basin, over its middle half
// (n / 2 cells, grid cells numbered row by row from 1), its crest 1 m under the datum.
std::string structure_cards(int n)
{
    const int row = 3 * n / 4;
    std::ostringstream out;
    out << "STRUCT_RM " << n / 2;
    for (int col = n / 4 + 1; col <= n / 4 + n / 2; ++col)
        out << ' ' << (row - 1) * n + col;
    out << "\nSTRUCT_RM_POR 0.4\nSTRUCT_RM_A 0.01\nSTRUCT_RM_B 2.0\nSTRUCT_RM_BASE 1.0\n";
    return out.str();
}

// The statistics write into the solution file at the end of their window, an hour in: beyond the
// timed steps, so the cost measured is that of the sampling.
std::string statistics_cards(int n)
{
    return "GLOBAL_WATER_LEVEL_OUTPUT '" + base_name(n) + "_sol.h5'\nGLOBAL_STATISTICS 0 1 0.00125\n";
}

// The inputs of a forcing for the n x n basin, written once into the work folder (the current
// folder): snapshots and records every 2 minutes over 20 minutes, each a smooth field over the
// basin.
void prepare_wind_curve(int n)
{
    ktz::write_wind_curve(base_name(n) + "_wind.h5", "Wind", {0.0, 0.1, 0.2, 0.3}, {15.0, 16.0, 17.0, 18.0},
                          {200.0, 220.0, 240.0, 260.0});
}

void prepare_oceanweather(int n)
{
    const std::string base = base_name(n);
    const double side = n * kCellSize;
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
}

void prepare_waves(int n)
{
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

// Whether the model, after the timed steps, computed the process: a case whose cards a change of
// the program no longer reads as meant must fail, not time the hydrodynamics under another name.
bool always(const ktz::Model&)
{
    return true;
}
bool wind_curve_on(const ktz::Model& m)
{
    return m.forcing.wind_curve.on;
}
bool oceanweather_on(const ktz::Model& m)
{
    return m.forcing.wind.on && m.forcing.pressure.on;
}
bool waves_on(const ktz::Model& m)
{
    return m.forcing.rad_stress.stream.on && m.forcing.wave_data;
}
bool salinity_on(const ktz::Model& m)
{
    return m.settings.calc_salinity;
}
bool sediment_on(const ktz::Model& m)
{
    return m.settings.calc_sediment_transport && m.transport.formulation != nullptr;
}
bool structures_on(const ktz::Model& m)
{
    return !m.structures.rm_cells.empty();
}
bool statistics_on(const ktz::Model& m)
{
    return m.outputs.stats.on && m.outputs.stats.samples > 0;
}

// A process the benchmark can switch on: its word, what the tables call it, its cards for the n x n
// basin, the inputs it needs written once per size, whether the hot start must carry a state of its
// own, and the test that it ran. A sediment formulation has no cards function but its
// SED_TRANS_FORMULATION word and own cards, and runs at a transport interval.
struct Process {
    const char* word;
    const char* label;
    std::string (*cards)(int n);
    void (*prepare)(int n); // nullptr: no inputs of its own
    bool own_hotstart;      // the hot start carries its state
    bool (*computed)(const ktz::Model&);
    const char* formulation = nullptr; // a sediment formulation: SED_TRANS_FORMULATION
    const char* own_cards = "";        // and the formulation's own cards
    bool sediment() const { return formulation != nullptr; }
};

// Each process in turn. A sediment formulation joins with one row of its word, label, formulation
// word and own cards.
const Process processes[] = {
    {"hydro", "hydrodynamics alone", no_cards, nullptr, false, always},
    {"wind-curve", "wind curve", wind_curve_cards, prepare_wind_curve, false, wind_curve_on},
    {"oceanweather", "Oceanweather wind and pressure", oceanweather_cards, prepare_oceanweather, false,
     oceanweather_on},
    {"waves", "waves (radiation stress and wave parameters)", wave_cards, prepare_waves, false, waves_on},
    {"salinity", "salinity, every step", salinity_cards, nullptr, true, salinity_on},
    {"watanabe", "Watanabe sediment transport", nullptr, nullptr, true, sediment_on, "WATANABE",
     "A_COEFFICIENT_WATANABE 0.5\nTHETA_CRITICAL 0.05\n"},
    {"cohesive", "cohesive sediment (mud, 100 mg/l)", nullptr, nullptr, true, sediment_on, "COHES",
     "COHESIVE_E 1.0\nCOHESIVE_TCRIT_EROSION 1.2\nCOHESIVE_TCRIT_DEPOSITION 0.8\nCOHESIVE_WS_MAX 1.0\n"
     "COHESIVE_CONC_PEAK 300\nCOHESIVE_CONC_MAX 1000000\n"},
    {"lund-rona", "Lund-RONA sediment transport", nullptr, nullptr, true, sediment_on, "LUND-RONA",
     "WATER_TEMPERATURE 15\nBED_LOAD_SCALE_FACTOR 1\nSUSP_LOAD_SCALE_FACTOR 1\nCONCENTRATION_PROFILE LUND-RONA\n"},
    {"a-d", "advection-diffusion suspended sediment", nullptr, nullptr, true, sediment_on, "A-D",
     "WATER_TEMPERATURE 15\nBED_LOAD_SCALE_FACTOR 1\nSUSP_LOAD_SCALE_FACTOR 1\nCONCENTRATION_PROFILE LUND-RONA\n"},
    {"net", "non-equilibrium total load", nullptr, nullptr, true, sediment_on, "NET",
     "BED_LOAD_SCALE_FACTOR 1\nSUSP_LOAD_SCALE_FACTOR 1\n"},
    {"structures", "rubble-mound breakwater", structure_cards, nullptr, true, structures_on},
    {"statistics", "statistics, sampled every 9 steps", statistics_cards, nullptr, false, statistics_on},
};

const Process* find_process(const std::string& word)
{
    for (const Process& p : processes) {
        if (word == p.word) return &p;
    }
    return nullptr;
}

// One case: a process, and for a sediment formulation its transport interval in steps.
struct Case {
    const Process* process;
    int interval; // 0 unless a sediment formulation
    bool operator==(const Case& o) const { return process == o.process && interval == o.interval; }
};

std::string case_name(const Case& c)
{
    std::string name = c.process->word;
    if (c.process->sediment()) name.append("/").append(std::to_string(c.interval));
    return name;
}

// ---- Options ---------------------------------------------------------------------------------

struct Options {
    std::vector<int> sizes = {500, 1000};
    std::vector<int> threads = {1, 2};
    std::vector<Case> cases; // empty: the hydrodynamics alone
    int steps = 0;           // 0: a default per size, about 1e8 cell-updates
    bool profile = false;
    fs::path dir; // work folder of the prepared cases
};

std::vector<std::string> word_list(const std::string& text)
{
    std::vector<std::string> words;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        words.push_back(item);
    return words;
}

std::vector<int> int_list(const std::string& text)
{
    std::vector<int> values;
    for (const std::string& word : word_list(text)) {
        std::size_t used = 0;
        const int value = std::stoi(word, &used);
        if (used != word.size()) throw std::runtime_error("not a whole number: " + word);
        values.push_back(value);
    }
    return values;
}

void add_case(std::vector<Case>& cases, const Case& c)
{
    if (std::find(cases.begin(), cases.end(), c) == cases.end()) cases.push_back(c);
}

// A word of --processes or --forcing ("none" is the hydrodynamics alone); a sediment formulation
// may carry its transport interval after a slash ("watanabe/10"), every step otherwise.
Case parse_case(const std::string& text, const char* option)
{
    const std::string word = text.substr(0, text.find('/'));
    const Process* p = find_process(word == "none" ? "hydro" : word);
    if (p == nullptr) {
        std::string known;
        for (const Process& q : processes)
            known += std::string(known.empty() ? "" : ", ") + q.word;
        throw std::runtime_error(std::string(option) + " takes " + known + ", found " + text);
    }
    const std::size_t slash = text.find('/');
    const int interval = !p->sediment()               ? 0
                         : slash == std::string::npos ? 1
                                                      : int_list(text.substr(slash + 1)).at(0);
    if (p->sediment() && interval < 1)
        throw std::runtime_error(std::string(option) + ": the transport interval of " + word +
                                 " is a number of steps from 1, found " + text);
    return {p, interval};
}

int default_steps(int n)
{
    return std::max(20, static_cast<int>(1.0e8 / (double(n) * n)));
}

std::string hotstart_name(int n, const Process& p)
{
    return base_name(n) + (p.own_hotstart ? std::string("_") + p.word : std::string()) + "_hot.h5";
}
std::string control_name(int n, int threads, const Case& c)
{
    std::string name = base_name(n) + "_t" + std::to_string(threads) + "_" + c.process->word;
    if (c.process->sediment()) name += "_" + std::to_string(c.interval);
    return name + ".ktcards";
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

void write_control(const fs::path& dir, int n, int threads, const Case& c, bool hot_start)
{
    const ktz::GridPaths paths = ktz::grid_paths(basin_grid(1));
    std::ofstream out(dir / control_name(n, threads, c));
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
        << "OPENMP_THREADS " << threads << "\n"
        << (c.process->sediment() ? sediment_cards(c.process->formulation, c.process->own_cards, c.interval)
                                  : c.process->cards(n));
    if (hot_start) out << "INITIAL_STARTUP_FILE '" << hotstart_name(n, *c.process) << "'\n";
}

// Writes the grid file and the inputs of the process once per size (a marker file says they are
// there), in the current folder.
void prepare_inputs(int n, const Process& p)
{
    if (!fs::exists(grid_name(n))) ktz::write_grid_zarn(grid_name(n), basin_grid(n));
    if (p.prepare == nullptr) return;
    const std::string done = base_name(n) + "_" + p.word + ".ready";
    if (fs::exists(done)) return;
    p.prepare(n);
    std::ofstream(done) << "ready\n";
}

// The hump (with the salinity or the mud, when on) as a hot-start file at time 0, written from a cold start
// of the same grid and process through the program's start-up.
void prepare(const fs::path& dir, int n, const Case& c)
{
    fs::create_directories(dir);
    fs::current_path(dir);
    prepare_inputs(n, *c.process);
    write_control(dir, n, 1, c, false);

    ktz::Model m;
    std::ostringstream console;
    ktz::Reporter rep(console, nullptr, nullptr);
    ktz::start_up({control_name(n, 1, c)}, m, rep);
    const ktz::Cells& cells = m.cells;
    ktz::Hydro& h = m.hydro;
    const double centre = n * kCellSize / 2.0;
    const double sigma = n * kCellSize / 10.0;
    for (int i = 1; i <= cells.ncells; ++i) {
        const double x = (cells.col(i) - 0.5) * kCellSize - centre;
        const double y = (cells.row(i) - 0.5) * kCellSize - centre;
        h.eta(i) = kHump * std::exp(-(x * x + y * y) / (2.0 * sigma * sigma));
        if (m.settings.calc_salinity)
            m.salinity.record.c(i) = static_cast<float>(30.0 + 2.0 * (cells.col(i) - 0.5) / n);
        // Mud of 100 mg/l everywhere, as a volume of solids per volume of water: the currents of
        // the hump stay below the deposition threshold, so it settles.
        if (!m.transport.cohesive.record.c.raw().empty())
            m.transport.cohesive.record.c(i) = static_cast<float>(100e-3 / m.settings.sediment_density);
    }
    for (int k = cells.ncells + 1; k <= cells.ncells_all; ++k)
        h.eta(k) = h.eta(cells.donor_of(k));
    const std::string hot = hotstart_name(n, *c.process);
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

// One case in this process: start-up from the control file, then `steps` steps timed. The CPU
// seconds of the loop and the steps go into `result` for the summary.
int run_case(const Options& o, int n, int threads, const Case& c, const fs::path& result)
{
    fs::current_path(o.dir);
    prepare_inputs(n, *c.process);
    write_control(o.dir, n, threads, c, true);
    ktz::Model m;
    std::ostringstream console;
    ktz::Reporter rep(console, nullptr, nullptr);
    ktz::start_up({control_name(n, threads, c)}, m, rep);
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

    if (!c.process->computed(m)) {
        std::fprintf(stderr, "ktz_bench: the %s case did not compute %s: its cards no longer switch it on\n",
                     case_name(c).c_str(), c.process->label);
        return 1;
    }

    const double cells = m.cells.ncells;
    const long peak = peak_memory_bytes();
    double volume = 0.0;
    for (int i = 1; i <= m.cells.ncells; ++i)
        volume += m.hydro.eta(i);
    std::printf("%5dx%-5d %-13s %7d %3d %6d %9.3f %11.3e %9.1f %9.3f   (mean level %.6e m)\n", n, n,
                case_name(c).c_str(), m.cells.ncells, threads, steps, seconds, cells * steps / seconds,
                double(peak) / cells, cpu, volume / cells);
    if (o.profile) {
        for (const std::string& line : ktz::profile_lines(m.profile))
            std::printf("   %s\n", line.c_str());
    }
    std::fflush(stdout);
    if (!result.empty()) std::ofstream(result) << cpu << ' ' << steps << '\n';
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
    std::string words;
    for (const Process& p : processes)
        words += std::string(words.empty() ? "" : ",") + p.word;
    std::printf(
        "usage: ktz_bench [--sizes 500,1000] [--threads 1,2] [--physics] [--processes LIST]\n"
        "                 [--forcing none,wind-curve,oceanweather,waves] [--salinity] [--sediment 0,1,10]\n"
        "                 [--formulation WATANABE|LUND-RONA|A-D|NET]\n"
        "                 [--steps N] [--profile] [--dir FOLDER]\n"
        "processes: %s (a sediment formulation may name its transport interval in steps,\n"
        "           watanabe/10; every step otherwise)\n",
        words.c_str());
}

// Per size and team, the CPU time of a step of each case against the hydrodynamics alone.
void print_summary(int n, const std::vector<int>& threads, const std::vector<Case>& cases,
                   const std::map<std::pair<int, std::string>, double>& cpu_per_step)
{
    std::printf("\n%d x %d basin, CPU ms per step (all threads) against the hydrodynamics alone:\n", n, n);
    std::printf("  %-13s %-50s", "case", "process");
    for (int t : threads)
        std::printf(" %8s %7s", (std::to_string(t) + " thr").c_str(), "ratio");
    std::printf("\n");
    for (const Case& c : cases) {
        std::string label = c.process->label;
        if (c.process->sediment())
            label += c.interval == 1 ? ", every step" : ", every " + std::to_string(c.interval) + " steps";
        std::printf("  %-13s %-50s", case_name(c).c_str(), label.c_str());
        for (int t : threads) {
            const auto own = cpu_per_step.find({t, case_name(c)});
            const auto hydro = cpu_per_step.find({t, "hydro"});
            if (own == cpu_per_step.end()) {
                std::printf(" %8s %7s", "-", "");
                continue;
            }
            std::printf(" %8.2f", 1e3 * own->second);
            if (hydro != cpu_per_step.end() && hydro->second > 0.0)
                std::printf(" %7.2f", own->second / hydro->second);
            else
                std::printf(" %7s", "");
        }
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    o.profile = ktz::profile_requested();
    o.dir = fs::temp_directory_path() / "ktz_bench";
    int case_n = 0, case_threads = 0, prepare_n = 0;
    std::string one_case;
    fs::path result;
    std::vector<int> sediment_intervals;                   // of --sediment
    const Process* formulation = find_process("watanabe"); // of --formulation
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
            else if (a == "--physics") {
                for (const Process& p : processes)
                    add_case(o.cases, {&p, p.sediment() ? 1 : 0});
            } else if (a == "--processes" || a == "--forcing") {
                for (const std::string& word : word_list(next())) {
                    const Case c = parse_case(word, a.c_str());
                    const std::string forcing = c.process->word;
                    if (a == "--forcing" && forcing != "hydro" && forcing != "wind-curve" &&
                        forcing != "oceanweather" && forcing != "waves")
                        throw std::runtime_error(
                            "--forcing takes none, wind-curve, oceanweather and waves, found " + word);
                    add_case(o.cases, c);
                }
            } else if (a == "--salinity") {
                add_case(o.cases, {find_process("salinity"), 0});
            } else if (a == "--sediment") {
                for (int interval : int_list(next())) {
                    if (interval < 0)
                        throw std::runtime_error("--sediment takes steps from 0, found " +
                                                 std::to_string(interval));
                    sediment_intervals.push_back(interval);
                }
            } else if (a == "--formulation") {
                formulation = nullptr;
                const std::string word = next();
                for (const Process& p : processes) {
                    if (p.sediment() && word == p.formulation) formulation = &p;
                }
                if (formulation == nullptr)
                    throw std::runtime_error("--formulation: no sediment case computes " + word);
            } else if (a == "--steps")
                o.steps = std::stoi(next());
            else if (a == "--profile")
                o.profile = true;
            else if (a == "--dir")
                o.dir = fs::absolute(next());
            else if (a == "--prepare") {
                prepare_n = std::stoi(next());
                one_case = next();
            } else if (a == "--case") {
                case_n = std::stoi(next());
                case_threads = std::stoi(next());
                one_case = next();
            } else if (a == "--result")
                result = next();
            else {
                usage();
                return a == "--help" || a == "-h" ? 0 : 2;
            }
        }
        if (prepare_n > 0) {
            prepare(o.dir, prepare_n, parse_case(one_case, "--prepare"));
            return 0;
        }
        if (case_n > 0) return run_case(o, case_n, case_threads, parse_case(one_case, "--case"), result);
    } catch (const ktz::FatalError& e) {
        std::fprintf(stderr, "ktz_bench: %s\n%s\n", e.console_text.c_str(), e.diag_text.c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ktz_bench: %s\n", e.what());
        return 1;
    }
    for (int interval : sediment_intervals)
        add_case(o.cases, interval == 0 ? Case{find_process("hydro"), 0} : Case{formulation, interval});
    // Without a choice, the hydrodynamics alone; among others, first: they are set against it.
    const Case hydro{find_process("hydro"), 0};
    if (o.cases.empty()) o.cases.push_back(hydro);
    if (const auto at = std::find(o.cases.begin(), o.cases.end(), hydro); at != o.cases.end())
        std::rotate(o.cases.begin(), at, at + 1);

    std::printf("Closed basin, 10 m deep, 10 m cells, Manning 0.025, hump 0.1 m, dt 0.5 s, advection and "
                "mixing on;\ncase: the process on besides the hydrodynamics (/k: sediment transport and "
                "bed change every k steps)\n");
    // KTZ_CELL_LOOPS=x86-64 (or x86-64-v3) times a narrower level of the same program.
    std::printf("%s\n", ktz::cell_loop_summary().c_str());
    std::printf("%-11s %-13s %7s %3s %6s %9s %11s %9s %9s\n", "basin", "case", "cells", "thr", "steps",
                "seconds", "updates/s", "bytes/cell", "cpu s");
    const std::string self = argv[0];
    const fs::path result_file = o.dir / ("result_" + std::to_string(getpid()) + ".txt");
    int failures = 0;
    for (int n : o.sizes) {
        for (const Case& c : o.cases) {
            if (fs::exists(o.dir / hotstart_name(n, *c.process))) continue;
            const Case prepared{c.process, c.process->sediment() ? 1 : 0};
            if (run_child({self, "--prepare", std::to_string(n), case_name(prepared), "--dir",
                           o.dir.string()}) != 0) {
                std::fprintf(stderr, "ktz_bench: could not prepare the %d x %d basin (%s) in %s\n", n, n,
                             c.process->word, o.dir.c_str());
                return 1;
            }
        }
        std::map<std::pair<int, std::string>, double> cpu_per_step;
        for (int t : o.threads) {
            for (const Case& c : o.cases) {
                std::vector<std::string> args = {
                    self,    "--case",       std::to_string(n), std::to_string(t),   case_name(c),
                    "--dir", o.dir.string(), "--result",        result_file.string()};
                if (o.steps > 0) args.insert(args.end(), {"--steps", std::to_string(o.steps)});
                if (o.profile) args.push_back("--profile");
                fs::remove(result_file);
                if (run_child(args) != 0) {
                    ++failures;
                    continue;
                }
                double cpu = 0.0;
                int steps = 0;
                if (std::ifstream in(result_file); in >> cpu >> steps && steps > 0)
                    cpu_per_step[{t, case_name(c)}] = cpu / steps;
            }
        }
        fs::remove(result_file);
        if (o.cases.size() > 1) print_summary(n, o.threads, o.cases, cpu_per_step);
    }
    return failures == 0 ? 0 : 1;
}
