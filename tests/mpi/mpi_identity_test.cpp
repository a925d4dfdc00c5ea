// A run on several processes gives the serial program's results bit for bit: a tidal bay with a
// river, an island and a beach that floods and dries, run by the serial program and by mpirun on
// 1, 2 and 3 processes, leaves the same solution, envelope and hot-start datasets (compared by
// h5diff, value for value: the files' own HDF5 bookkeeping and their GUIDs differ) and the same observation
// files byte for byte; a run continued on 2 processes from a hot start matches the serial
// continuation; the same bay with wind (and the along-boundary set-up it drives on the west
// string, which crosses every band), salinity and sediment transport with bed change and
// avalanching gives the serial results on 1 to 4 processes and continues on 2 from a hot start
// written on 4; under a storm (Oceanweather wind and pressure, wave parameters and radiation
// stresses) cohesive sediment, the advection-diffusion transport and Lund-RONA's, both with their
// wave heights smoothed, give the serial results on 2 and 3 processes; and a case with a process
// not yet split over processes stops with its message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "boundary/boundary_file_writer.hpp"
#include "forcing/forcing_file_writer.hpp"
#include "grid/write_grid_zarn.hpp"
#include "support/make_basin.hpp"
#include "support/run_folder.hpp"

namespace ktz {
namespace {

namespace fs = std::filesystem;

// A 7 x 9 bay of 100 m cells: 4 m deep at the west edge, rising to a beach 0.6 m above the still
// level at the east edge; an island in the middle and a headland in the south-east corner.
test::BasinSpec bay()
{
    test::BasinSpec desc;
    desc.nx = 7;
    desc.ny = 9;
    desc.depth = [](double x, double) { return 4.0 - 5.0 * x / 700.0; };
    desc.land = [](int ix, int iy) { return (ix == 4 && (iy == 5 || iy == 6)) || (ix >= 6 && iy <= 2); };
    return desc;
}

// The bay's boundary files and control file `name`: a water level on the west edge that rises
// 0.6 m and falls back, a level of its own on the beach cell north of the headland (which takes
// the flow of its south face from the cell north of it: on 3 processes, from the next band), a river of 3 m3/s per face entering across two faces of the north edge
// (onto the beach, dry at first), outputs every 0.25 h, observation cells in every band, maximum
// envelopes and hot starts. `cards` add to or change them.
void write_case(const test::RunFolder& run, const std::string& name, const std::string& cards)
{
    write_water_level_string(run.file("bc.h5"), "West", run.column_ids(1, 1, 9), {0.0, 0.5, 1.0, 1.5},
                             {0.0, 0.6, -0.2, 0.3});
    write_multi_water_level_string(run.file("bc.h5"), "East", {run.grid_id(7, 3)}, {0.0, 0.5, 1.0, 1.5},
                                   {{0.8, 0.9, 0.7, 0.8}});
    write_discharge_string(run.file("bc.h5"), "River", {run.grid_id(6, 9), run.grid_id(7, 9)}, {0.0, 1.5},
                           {-3.0, -3.0});
    run.write_control(name, "HYDRO_TIMESTEP 5\n"
                            "DURATION_RUN 1\n"
                            "DURATION_RAMP 0.05\n"
                            "DRYING_DEPTH 0.05\n"
                            "HDRIVER_CELLSTRING bc.h5 'West'\n"
                            "MULTI_HDRIVER_CELLSTRING bc.h5 'East'\n"
                            "QDRIVER_CELLSTRING bc.h5 'River'\n"
                            "GLOBAL_WATER_LEVEL_OUTPUT bay_sol.h5 'Datasets/Solution/elev'\n"
                            "GLOBAL_VELOCITY_OUTPUT bay_sol.h5 'Datasets/Solution/vel'\n"
                            "TIME_LIST_1 1 0.0 1.0 0.25\n"
                            "WSE_OUT_TIMES_LIST 1\n"
                            "VEL_OUT_TIMES_LIST 1\n"
                            "MAXIMUM_ENVELOPES_OUTPUT bay_max.h5\n"
                            "ELEV_OBS_CELLS_BEGIN\n 2\n 27\n 34\n 62\nELEV_OBS_CELLS_END\n"
                            "FLOW_OBS_CELLS_BEGIN\n 5\n 30\n 61\nFLOW_OBS_CELLS_END\n"
                            "TIME_SERIES_INCREMENT 300\n"
                            "FLOW_RATE_INCREMENT 180\n"
                            "ETA_TIME_SERIES_OUTPUT bay.dat\n"
                            "U_TIME_SERIES_OUTPUT bay.dat\n"
                            "V_TIME_SERIES_OUTPUT bay.dat\n"
                            "X_FLOW_RATE_OUTPUT bay.dat\n"
                            "Y_FLOW_RATE_OUTPUT bay.dat\n"
                            "HOT_START_TIME 0.5\n"
                            "HOT_START_OUTPUT_FILE hot.h5\n"
                            "AUTO_HOT_START_INTERVAL 0.25\n" +
                                cards);
}

struct RunResult {
    int status = -1;
    std::string console;
};

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Runs `program` in `dir` on `control`: directly, or under mpirun on `processes` processes (one
// thread each: the machine may have fewer cores than processes).
RunResult run_in(const fs::path& dir, const std::string& control, int processes, const std::string& program)
{
    std::string command = "cd " + quoted(dir.string()) + " && OMP_NUM_THREADS=1 ";
    if (processes > 0) {
        command += quoted(KTZ_MPIEXEC) + " --oversubscribe " + (geteuid() == 0 ? "--allow-run-as-root " : "") +
                   "-np " + std::to_string(processes) + " ";
    }
    command += quoted(program) + " " + control + " </dev/null >console.txt 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::read_text(dir / "console.txt")};
}

// The serial program's run (the reference) and the MPI program's on `processes` processes.
RunResult run_serial(const fs::path& dir, const std::string& control) { return run_in(dir, control, 0, KTZ_REFERENCE_KTZFLOW); }
RunResult run_mpi(const fs::path& dir, const std::string& control, int processes)
{
    return run_in(dir, control, processes, KTZFLOW_EXE);
}

// h5diff's verdict on two files: "" when every dataset and attribute holds the same values. The
// GUID every new file is given is its own.
std::string h5diff(const fs::path& a, const fs::path& b)
{
    const std::string out = (b.parent_path() / "h5diff.txt").string();
    const int status = std::system(("h5diff --exclude-path /Datasets/Guid " + quoted(a.string()) + " " + quoted(b.string()) + " >" + quoted(out) + " 2>&1").c_str());
    return status == 0 ? "" : test::read_text(out) + " (status " + std::to_string(status) + ")";
}

const std::vector<std::string> text_outputs = {"bay_eta.txt", "bay_u.txt", "bay_v.txt", "bay_qx.txt", "bay_qy.txt",
                                               "HOTSTART.INFO"};
const std::vector<std::string> zarn_outputs = {"bay_sol.h5", "bay_max.h5", "hot.h5", "AUTO_HOTSTART.H5"};

// The run log's volume balance and largest Courant number, which the processes sum up and
// compare in turn, as the serial program has them.
void expect_same_run_log_figures(const fs::path& reference, const fs::path& run)
{
    const auto log_of = [](const fs::path& dir) {
        return nlohmann::json::parse(test::read_text(dir / "KTZ_RUN.json"));
    };
    const nlohmann::json expected = log_of(reference), got = log_of(run);
    EXPECT_EQ(got["state"], "finished");
    ASSERT_TRUE(expected["volume_balance_m3"].is_object()) << expected.dump(2);
    EXPECT_EQ(got["volume_balance_m3"], expected["volume_balance_m3"]) << got.dump(2);
    EXPECT_EQ(got["largest_courant_number"], expected["largest_courant_number"]) << got.dump(2);
}

void expect_same_outputs(const fs::path& reference, const fs::path& run)
{
    expect_same_run_log_figures(reference, run);
    for (const std::string& name : text_outputs) {
        ASSERT_TRUE(fs::exists(reference / name)) << name;
        EXPECT_EQ(test::read_text(run / name), test::read_text(reference / name)) << name;
    }
    for (const std::string& name : zarn_outputs) {
        ASSERT_TRUE(fs::exists(reference / name)) << name;
        EXPECT_EQ(h5diff(reference / name, run / name), "") << name;
    }
}

TEST(MpiIdentity, OneTwoAndThreeProcessesGiveTheSerialResults)
{
    const test::RunFolder reference(bay());
    write_case(reference, "bay.ktcards", "");
    const RunResult serial = run_serial(reference.path(), "bay.ktcards");
    ASSERT_EQ(serial.status, 0) << serial.console;
    ASSERT_FALSE(test::reports_a_fault(serial.console)) << serial.console;

    for (int processes : {1, 2, 3}) {
        SCOPED_TRACE(std::to_string(processes) + " processes");
        const test::RunFolder run(bay());
        write_case(run, "bay.ktcards", "");
        const RunResult parallel = run_mpi(run.path(), "bay.ktcards", processes);
        ASSERT_EQ(parallel.status, 0) << parallel.console;
        EXPECT_FALSE(test::reports_a_fault(parallel.console)) << parallel.console;
        EXPECT_EQ(parallel.console.find("SUCCESS:"), parallel.console.rfind("SUCCESS:"))
            << "rank 0 alone writes the console: " << parallel.console;
        expect_same_outputs(reference.path(), run.path());
    }
}

// The serial hot start at 0.5 h, continued to 1 h by the serial program and on 2 processes.
TEST(MpiIdentity, AContinuationOnTwoProcessesGivesTheSerialResults)
{
    const test::RunFolder first(bay());
    write_case(first, "bay.ktcards", "");
    ASSERT_EQ(run_serial(first.path(), "bay.ktcards").status, 0);

    std::vector<fs::path> dirs;
    const test::RunFolder serial_dir(bay()), parallel_dir(bay());
    for (const test::RunFolder* run : {&serial_dir, &parallel_dir}) {
        write_case(*run, "more.ktcards", "INITIAL_STARTUP_FILE hot.h5\n");
        fs::copy_file(first.path() / "hot.h5", run->path() / "hot.h5");
    }
    const RunResult serial = run_serial(serial_dir.path(), "more.ktcards");
    ASSERT_EQ(serial.status, 0) << serial.console;
    const RunResult parallel = run_mpi(parallel_dir.path(), "more.ktcards", 2);
    ASSERT_EQ(parallel.status, 0) << parallel.console;
    for (const char* name : {"bay_sol.h5", "bay_max.h5", "AUTO_HOTSTART.H5"})
        EXPECT_EQ(h5diff(serial_dir.path() / name, parallel_dir.path() / name), "") << name;
    EXPECT_EQ(test::read_text(parallel_dir.path() / "bay_eta.txt"), test::read_text(serial_dir.path() / "bay_eta.txt"));
}

// The bay with the transports: a wind that rises and turns (it drives the along-boundary set-up of
// the water-level strings), salinity from a field that freshens towards the beach, and Watanabe's
// transport strong enough to move the bed within the hour, with the bed-slope correction and an
// angle of repose below the beach's slope, so that the avalanching acts across band edges; a
// hard bottom 2 cm under the bed of the second and third columns, which locks cells in every band.
// The grid file is written again with the salinity field and the hard bottom; `cards` add to the
// case.
void write_transport_case(const test::RunFolder& run, const std::string& name, const std::string& cards)
{
    write_wind_curve(run.file("wind.h5"), "Wind", {0.0, 0.5, 1.0}, {5.0, 20.0, 12.0}, {200.0, 260.0, 300.0});
    GridSpec grid = grid_spec_from(test::make_grid(bay()));
    grid.latitudes.clear(); // the average latitude, as the run folder's grid
    for (int g = 1; g <= 7 * 9; ++g)
        grid.salinity.push_back(static_cast<float>(35.0 - 2.0 * ((g - 1) % 7) - 0.5 * ((g - 1) / 7)));
    for (int g = 1; g <= 7 * 9; ++g) {
        const int col = (g - 1) % 7 + 1;
        grid.hardbottom.push_back(col == 2 || col == 3
                                      ? static_cast<float>(bay().depth((col - 0.5) * 100.0, 0.0) + 0.02)
                                      : -999.0f);
    }
    write_grid_zarn(run.file("grid.h5"), grid);
    write_case(run, name,
               "WIND_INPUT_CURVE wind.h5 'Wind'\n"
               "CALC_SALINITY ON\n"
               "SALINITY_IC 30\n"
               "SALINITY_IC_SPATIAL grid.h5 '" +
                   grid_paths(grid).salinity_ic_spatial +
                   "'\n"
                   "SALINITY_CALC_INTERVAL 15\n"
                   "GLBL_SALT_CONC_OUTPUT 'Datasets/Solution/salt'\n"
                   "SAL_OUT_TIMES_LIST 1\n"
                   "CALC_SEDIMENT_TRANSPORT ON\n"
                   "SED_TRANS_FORMULATION WATANABE\n"
                   "A_COEFFICIENT_WATANABE 0.5\n"
                   "THETA_CRITICAL 0\n"
                   "BED_LOAD_SCALE_FACTOR 100\n"
                   "SED_TRAN_CALC_INTERVAL 25\n"
                   "MORPH_UPDATE_INTERVAL 100\n"
                   "SLOPE_COEFFICIENT 1.6\n"
                   "USE_AVALANCHING ON\n"
                   "REPOSE_ANGLE 0.3\n"
                   "HARDBOTTOM_DATASET grid.h5 '" +
                   grid_paths(grid).hardbottom_dataset +
                   "'\n"
                   "GLOBAL_TRANS_RATE_OUTPUT bay_sol.h5 'Datasets/Solution/trans'\n"
                   "GLOBAL_MORPHOLOGY_OUTPUT bay_sol.h5 'Datasets/Solution/morph'\n"
                   "TRANS_OUT_TIMES_LIST 1\n"
                   "MORPH_OUT_TIMES_LIST 1\n" +
                   cards);
}

const std::vector<std::string> transport_text_outputs = {"bay_qsx.txt", "bay_qsy.txt", "salinity_conc.txt"};

void expect_same_transport_outputs(const fs::path& reference, const fs::path& run)
{
    expect_same_outputs(reference, run);
    for (const std::string& name : transport_text_outputs) {
        ASSERT_TRUE(fs::exists(reference / name)) << name;
        EXPECT_EQ(test::read_text(run / name), test::read_text(reference / name)) << name;
    }
}

TEST(MpiIdentity, WindSalinityAndSedimentOnOneToFourProcessesGiveTheSerialResults)
{
    const test::RunFolder reference(bay());
    write_transport_case(reference, "bay.ktcards", "");
    const RunResult serial = run_serial(reference.path(), "bay.ktcards");
    ASSERT_EQ(serial.status, 0) << serial.console;
    ASSERT_FALSE(test::reports_a_fault(serial.console)) << serial.console;

    for (int processes : {1, 2, 3, 4}) {
        SCOPED_TRACE(std::to_string(processes) + " processes");
        const test::RunFolder run(bay());
        write_transport_case(run, "bay.ktcards", "");
        const RunResult parallel = run_mpi(run.path(), "bay.ktcards", processes);
        ASSERT_EQ(parallel.status, 0) << parallel.console;
        EXPECT_FALSE(test::reports_a_fault(parallel.console)) << parallel.console;
        expect_same_transport_outputs(reference.path(), run.path());
    }
}

// The hot start at 0.5 h written on 4 processes, continued to 1 h on 2, against the serial
// program's continuation of the serial hot start.
TEST(MpiIdentity, AHotStartWrittenOnFourProcessesContinuesOnTwo)
{
    const test::RunFolder serial_first(bay()), parallel_first(bay());
    write_transport_case(serial_first, "bay.ktcards", "");
    write_transport_case(parallel_first, "bay.ktcards", "");
    ASSERT_EQ(run_serial(serial_first.path(), "bay.ktcards").status, 0);
    const RunResult first = run_mpi(parallel_first.path(), "bay.ktcards", 4);
    ASSERT_EQ(first.status, 0) << first.console;
    EXPECT_EQ(h5diff(serial_first.path() / "hot.h5", parallel_first.path() / "hot.h5"), "");

    const test::RunFolder serial_dir(bay()), parallel_dir(bay());
    write_transport_case(serial_dir, "more.ktcards", "INITIAL_STARTUP_FILE hot.h5\n");
    write_transport_case(parallel_dir, "more.ktcards", "INITIAL_STARTUP_FILE hot.h5\n");
    fs::copy_file(serial_first.path() / "hot.h5", serial_dir.path() / "hot.h5");
    fs::copy_file(parallel_first.path() / "hot.h5", parallel_dir.path() / "hot.h5");
    const RunResult serial = run_serial(serial_dir.path(), "more.ktcards");
    ASSERT_EQ(serial.status, 0) << serial.console;
    const RunResult parallel = run_mpi(parallel_dir.path(), "more.ktcards", 2);
    ASSERT_EQ(parallel.status, 0) << parallel.console;
    for (const char* name : {"bay_sol.h5", "bay_max.h5", "AUTO_HOTSTART.H5"})
        EXPECT_EQ(h5diff(serial_dir.path() / name, parallel_dir.path() / name), "") << name;
    for (const char* name : {"bay_eta.txt", "bay_qsx.txt", "salinity_conc.txt"})
        EXPECT_EQ(test::read_text(parallel_dir.path() / name), test::read_text(serial_dir.path() / name))
            << name;
}

// A storm over the bay: Oceanweather wind and pressure on a 3 x 3 node grid every half hour (a
// wind veering and freshening, a low passing from west to east), and wave records of the grid
// file every 20 minutes: radiation-stress forces that vary from cell to cell (they drive the
// along-boundary set-up of the west string, which crosses every band), and wave heights, periods,
// directions and dissipation that vary along and across the bay. Returns the cards.
std::string add_storm(const test::RunFolder& run)
{
    std::vector<double> x, y;
    for (double ny : {0.0, 500.0, 1000.0}) {
        for (double nx : {0.0, 400.0, 800.0}) {
            x.push_back(nx);
            y.push_back(ny);
        }
    }
    write_node_coordinates(run.file("storm.xy"), x, y);
    std::vector<OceanweatherSnapshot> wind, pressure;
    for (int k = 0; k <= 3; ++k) {
        const long long date = 2010091000 + k / 2;
        const int minutes = 30 * (k % 2);
        const double speed = 15.0 + 3.0 * k;
        const double toward = (45.0 - 25.0 * k) * 3.141592653589793 / 180.0;
        wind.push_back({date,
                        minutes,
                        {std::vector<double>(9, speed * std::cos(toward)),
                         std::vector<double>(9, speed * std::sin(toward))}});
        std::vector<double> p;
        for (std::size_t n = 0; n < 9; ++n)
            p.push_back(1005.0 + 0.004 * std::fabs(x[n] - 250.0 * k) + 0.002 * y[n]);
        pressure.push_back({date, minutes, {p}});
    }
    write_oceanweather_file(run.file("storm.win"), 3, 3, 0.25, 0.25, 15.0, -98.0, wind);
    write_oceanweather_file(run.file("storm.pre"), 3, 3, 0.25, 0.25, 15.0, -98.0, pressure);

    std::vector<double> times;
    std::vector<std::vector<float>> stress, height, period, direction, dissipation;
    for (int k = 0; k <= 3; ++k) {
        times.push_back(1200.0 * k);
        std::vector<float> f, h, t, d, e;
        for (int g = 1; g <= 7 * 9; ++g) {
            const int col = (g - 1) % 7 + 1, row = (g - 1) / 7 + 1;
            f.push_back(static_cast<float>(2.0e-4 * (1 + k) * std::sin(0.7 * col + 0.4 * row)));
            f.push_back(static_cast<float>(1.5e-4 * (2 - k % 3) * std::cos(0.9 * row + 0.3 * col)));
            h.push_back(static_cast<float>(0.4 + 0.1 * k + 0.04 * row + 0.02 * col));
            t.push_back(static_cast<float>(5.0 + 0.5 * k + 0.1 * row));
            d.push_back(static_cast<float>(250.0 + 15.0 * k + 3.0 * row));
            e.push_back(col >= 5 ? static_cast<float>(0.002 * (1 + k) * row) : 0.0f);
        }
        stress.push_back(f);
        height.push_back(h);
        period.push_back(t);
        direction.push_back(d);
        dissipation.push_back(e);
    }
    const std::string grid = run.file("grid.h5");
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

// The sediment of a storm case: its cards, the cohesive card file when it has one, and the
// observation files it adds.
struct StormSediment {
    const char* name;
    std::string cards;
    std::string cohesive_file;
    std::vector<std::string> text_outputs;
};

const std::string storm_sediment_cards = "CALC_SEDIMENT_TRANSPORT ON\n"
                                         "SED_TRAN_CALC_INTERVAL 25\n"
                                         "MORPH_UPDATE_INTERVAL 100\n"
                                         "SLOPE_COEFFICIENT 1.6\n"
                                         "USE_AVALANCHING ON\n"
                                         "REPOSE_ANGLE 0.3\n"
                                         "GLOBAL_TRANS_RATE_OUTPUT bay_sol.h5 'Datasets/Solution/trans'\n"
                                         "GLOBAL_MORPHOLOGY_OUTPUT bay_sol.h5 'Datasets/Solution/morph'\n"
                                         "TRANS_OUT_TIMES_LIST 1\n"
                                         "MORPH_OUT_TIMES_LIST 1\n";
const std::string lund_rona_cards = "WATER_TEMPERATURE 15\n"
                                    "BED_LOAD_SCALE_FACTOR 1\n"
                                    "SUSP_LOAD_SCALE_FACTOR 1\n"
                                    "CONCENTRATION_PROFILE LUND-RONA\n"
                                    "SEDIMENT_GRAIN_SIZE 0.06\n"
                                    "RNST 2\n";

TEST(MpiIdentity, SedimentUnderAStormOnTwoAndThreeProcessesGivesTheSerialResults)
{
    const StormSediment cases[] = {
        {"cohesive",
         storm_sediment_cards +
             "SED_TRANS_FORMULATION WATANABE\nA_COEFFICIENT_WATANABE 0.5\nTHETA_CRITICAL 0\n"
             "BED_LOAD_SCALE_FACTOR 100\n",
         "COHESIVE_E 5000\nCOHESIVE_TCRIT_EROSION 0.001\nCOHESIVE_TCRIT_DEPOSITION 0.0005\n"
         "GLOBAL_COHES_CONC_OUTPUT 'Datasets/Solution/mud'\n"
         "GLOBAL_COHES_TBMAX_OUTPUT 'Datasets/Solution/mud_stress'\nEND_PARAMETERS\n",
         {"cohesive_conc.txt", "cohesive_tau.txt"}},
        {"advection-diffusion",
         storm_sediment_cards + "SED_TRANS_FORMULATION A-D\n" + lund_rona_cards,
         "",
         {"bay_qsx.txt", "bay_qsy.txt", "bay_ssed.txt"}},
        {"Lund-RONA",
         storm_sediment_cards + "SED_TRANS_FORMULATION LUND-RONA\n" + lund_rona_cards,
         "",
         {"bay_qsx.txt", "bay_qsy.txt"}},
    };
    for (const StormSediment& k : cases) {
        SCOPED_TRACE(k.name);
        const auto prepare = [&](const test::RunFolder& run) {
            const std::string storm = add_storm(run);
            if (!k.cohesive_file.empty())
                std::ofstream(run.file("cohesive_transport.ktcards")) << k.cohesive_file;
            write_case(run, "bay.ktcards", storm + k.cards);
        };
        const test::RunFolder reference(bay());
        prepare(reference);
        const RunResult serial = run_serial(reference.path(), "bay.ktcards");
        ASSERT_EQ(serial.status, 0) << serial.console;
        ASSERT_FALSE(test::reports_a_fault(serial.console)) << serial.console;
        for (int processes : {2, 3}) {
            SCOPED_TRACE(std::to_string(processes) + " processes");
            const test::RunFolder run(bay());
            prepare(run);
            const RunResult parallel = run_mpi(run.path(), "bay.ktcards", processes);
            ASSERT_EQ(parallel.status, 0) << parallel.console;
            EXPECT_FALSE(test::reports_a_fault(parallel.console)) << parallel.console;
            expect_same_outputs(reference.path(), run.path());
            for (const std::string& name : k.text_outputs) {
                ASSERT_TRUE(fs::exists(reference.path() / name)) << name;
                EXPECT_EQ(test::read_text(run.path() / name), test::read_text(reference.path() / name))
                    << name;
            }
        }
    }
}

TEST(MpiIdentity, WhatIsNotSplitOverProcessesYetStopsWithItsMessage)
{
    const test::RunFolder run(bay());
    write_case(run, "bay.ktcards",
               "CALC_SEDIMENT_TRANSPORT ON\nSED_TRANS_FORMULATION NET\nSEDIMENT_GRAIN_SIZE "
               "0.1\nBED_LOAD_SCALE_FACTOR 1\n"
               "SUSP_LOAD_SCALE_FACTOR 1\n"
               "SED_TRAN_CALC_INTERVAL 25\nMORPH_UPDATE_INTERVAL 100\n");
    const RunResult parallel = run_mpi(run.path(), "bay.ktcards", 2);
    EXPECT_NE(parallel.status, 0);
    const std::string diag = test::read_text(run.path() / "KTZ_DIAG.TXT");
    EXPECT_NE(
        diag.find("ERROR: the non-equilibrium sediment transport (SED_TRANS_FORMULATION NET) cannot run on 2 "
                  "processes yet"),
        std::string::npos)
        << diag << parallel.console;
}

} // namespace
} // namespace ktz
