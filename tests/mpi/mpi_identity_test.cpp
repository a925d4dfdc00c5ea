// A run on several processes gives the serial program's results bit for bit: a tidal bay with a
// river, an island and a beach that floods and dries, run by the serial program and by mpirun on
// 1, 2 and 3 processes, leaves the same solution, envelope and hot-start datasets (compared by
// h5diff, value for value: the files' own HDF5 bookkeeping and their GUIDs differ) and the same observation
// files byte for byte; a run continued on 2 processes from a hot start matches the serial
// continuation; and a case with a process not yet split over processes stops with its message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "boundary/boundary_file_writer.hpp"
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

void expect_same_outputs(const fs::path& reference, const fs::path& run)
{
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

TEST(MpiIdentity, WhatIsNotSplitOverProcessesYetStopsWithItsMessage)
{
    const test::RunFolder run(bay());
    write_case(run, "bay.ktcards", "CALC_SALINITY ON\n");
    const RunResult parallel = run_mpi(run.path(), "bay.ktcards", 2);
    EXPECT_NE(parallel.status, 0);
    const std::string diag = test::read_text(run.path() / "KTZ_DIAG.TXT");
    EXPECT_NE(diag.find("ERROR: salinity transport (CALC_SALINITY) cannot run on 2 processes yet"),
              std::string::npos)
        << diag << parallel.console;
}

} // namespace
} // namespace ktz
