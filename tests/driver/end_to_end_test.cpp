// The whole program on a small bay: ktzflow reads a grid made by the grid writer and a boundary
// file made by the boundary writer, steps its time loop, writes its solution and time series and
// ends with "SUCCESS:"; bad input ends it with its message in KTZ_DIAG.TXT and a non-zero status.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "boundary/boundary_file_writer.hpp"
#include "support/read_dataset.hpp"
#include "support/run_folder.hpp"

namespace ktz {
namespace {

using test::RunFolder;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// An 8 x 4 bay of 100 m cells, 5 m deep, with a rock (land) at column 5, row 2.
test::BasinSpec bay()
{
    test::BasinSpec desc;
    desc.nx = 8;
    desc.ny = 4;
    desc.land = [](int ix, int iy) { return ix == 5 && iy == 2; };
    return desc;
}

std::size_t count_lines(const std::string& text)
{
    std::size_t n = 0;
    for (char ch : text)
        n += ch == '\n';
    return n;
}

// A tide of 0.5 m (M2, phase 0) on the west edge, brought in over a ramp of 0.01 days; the solution
// every quarter hour and the levels at two cells every 10 minutes.
TEST(EndToEnd, TidalBayRunsCleanlyAndWritesItsSolutionAndTimeSeries)
{
    const RunFolder run(bay());
    write_tidal_string(run.file("params.h5"), "Boundaries/Tide", run.column_ids(1, 1, 4));
    run.write_control("bay.ktcards", "HYDRO_TIMESTEP 10\n"
                                     "DURATION_RUN 1\n"
                                     "DURATION_RAMP 0.01\n"
                                     "PARAMS_FILE params.h5\n"
                                     "TIDAL_CELLSTRING params.h5 'Boundaries/Tide'\n"
                                     "TIDAL_CONSTITUENTS_BEGIN\n"
                                     "M2 0.5 0.0\n"
                                     "TIDAL_CONSTITUENTS_END\n"
                                     "GLOBAL_WATER_LEVEL_OUTPUT bay_sol.h5 'Datasets/Solution/elev'\n"
                                     "GLOBAL_VELOCITY_OUTPUT bay_sol.h5 'Datasets/Solution/vel'\n"
                                     "TIME_LIST_1 1 0.0 1.0 0.25\n"
                                     "WSE_OUT_TIMES_LIST 1\n"
                                     "VEL_OUT_TIMES_LIST 1\n"
                                     "ELEV_OBS_CELLS_BEGIN\n 17\n 24\nELEV_OBS_CELLS_END\n"
                                     "TIME_SERIES_INCREMENT 600\n"
                                     "ETA_TIME_SERIES_OUTPUT bay.dat\n"
                                     "U_TIME_SERIES_OUTPUT bay.dat\n"
                                     "V_TIME_SERIES_OUTPUT bay.dat\n");
    const test::ProcessResult r = run.run("bay.ktcards");
    const std::string diag = run.text_of("KTZ_DIAG.TXT");
    ASSERT_EQ(r.status, 0) << r.console << diag;
    EXPECT_TRUE(contains(r.console, "START OF SIMULATION")) << r.console;
    EXPECT_TRUE(contains(r.console, "\n\n SUCCESS:\n Press <RETURN> to continue...\n")) << r.console;
    EXPECT_FALSE(test::reports_a_fault(r.console)) << r.console;
    EXPECT_FALSE(test::reports_a_fault(diag)) << diag;
    EXPECT_TRUE(contains(diag, " finished initializing tide time series wse bcs\n")) << diag;

    // Each list time once, stamped with its time.
    const std::string solution = run.file("bay_sol.h5");
    const std::vector<double> quarters = {0.0, 0.25, 0.5, 0.75, 1.0};
    const test::StoredDataset start = test::read_dataset(solution, "Datasets/Solution/elev", 1);
    EXPECT_EQ(start.times, quarters);
    EXPECT_EQ(test::read_dataset(solution, "Datasets/Solution/vel", 1, 2).times, quarters);
    ASSERT_EQ(start.values.size(), 32u);
    const auto at = [](const test::StoredDataset& d, int ix, int iy) {
        return d.values[static_cast<std::size_t>((iy - 1) * 8 + ix - 1)];
    };
    EXPECT_EQ(at(start, 1, 1), 0.0f) << "the ramp starts from rest";
    EXPECT_EQ(at(start, 5, 2), -999.0f) << "the rock";

    // At 1 hour the ramp is long over: the boundary cells stand at the constituent, 0.5 m
    // cos(28.9841 degrees/h x 1 h), imposed at the start of the step that writes them; the tide has
    // set the whole bay moving.
    const test::StoredDataset end = test::read_dataset(solution, "Datasets/Solution/elev", 5);
    const double tide = 0.5 * std::cos(28.9841 * 0.017453293);
    for (int iy = 1; iy <= 4; ++iy)
        EXPECT_NEAR(at(end, 1, iy), tide, 1e-6) << "row " << iy;
    EXPECT_GT(std::fabs(at(end, 8, 3)), 0.05f) << "the far end of the bay";
    EXPECT_EQ(at(end, 5, 2), -999.0f);
    const test::StoredDataset velocity = test::read_dataset(solution, "Datasets/Solution/vel", 3, 2);
    EXPECT_GT(std::fabs(velocity.values[2 * (2 * 8 + 4 - 1)]), 0.001f) << "flow past the rock";

    // A header and a line every 10 minutes of the hour, 0 included.
    const std::string levels = run.text_of("bay_eta.txt");
    EXPECT_EQ(levels.substr(0, 24), " time(hrs)     17     24") << levels;
    EXPECT_GE(count_lines(levels), 7u) << levels;
    EXPECT_LE(count_lines(levels), 8u) << levels;
    EXPECT_TRUE(contains(levels, "\n     0.0000 ")) << levels;
}

// Bad input stops the program with its explanation in KTZ_DIAG.TXT, the pause and status 1.
TEST(EndToEnd, FatalInputEndsWithItsMessageInTheDiagnosticFile)
{
    const struct {
        const char* what;
        std::string cards;
        std::string message;
    } cases[] = {
        {"a grid file that is not there", "GRID_FILE nowhere.h5\nHYDRO_TIMESTEP 10\nDURATION_RUN 1\n",
         "cannot be opened as a Zarn file"},
        {"a boundary cell outside the grid",
         "HYDRO_TIMESTEP 10\nDURATION_RUN 1\nHDRIVER_CELLSTRING bc.h5 'West'\n",
         "HDRIVER_CELLSTRING file \"bc.h5\", group \"West\": cell id 99 of \"Cells\" is not in the grid "
         "(cells 1 to 32)"},
        {"a boundary series that ends before the run",
         "HYDRO_TIMESTEP 10\nDURATION_RUN 3\nMULTI_HDRIVER_CELLSTRING bc.h5 'East'\n",
         "Insufficient amount of Boundary Condition information"},
        {"a tidal string in a file that is not there",
         "HYDRO_TIMESTEP 10\nDURATION_RUN 1\nPARAMS_FILE none.h5\nTIDAL_CELLSTRING none.h5 'Tide'\n",
         "TIDAL_CELLSTRING file"},
        {"a wind curve without times",
         "HYDRO_TIMESTEP 10\nDURATION_RUN 1\nWIND_INPUT_CURVE bc.h5 'East/WSE'\n",
         "WIND_INPUT_CURVE file \"bc.h5\", group \"East/WSE\": the property \"Times\" is missing"},
        {"a hot-start file that is not there",
         "HYDRO_TIMESTEP 10\nDURATION_RUN 1\nINITIAL_STARTUP_FILE hot.h5\n",
         "UNABLE TO OPEN INITIAL CONDITIONS FILE"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const RunFolder run(bay());
        write_water_level_string(run.file("bc.h5"), "West", {run.grid_id(1, 1), 99}, {0.0, 2.0}, {0.1, 0.1});
        write_multi_water_level_string(run.file("bc.h5"), "East", run.column_ids(8, 1, 2), {0.0, 2.0},
                                       {{0.0, 0.1}, {0.0, 0.1}});
        run.write_control("bay.ktcards", k.cards);
        const test::ProcessResult r = run.run("bay.ktcards");
        EXPECT_EQ(r.status, 1) << r.console;
        EXPECT_TRUE(contains(run.text_of("KTZ_DIAG.TXT"), k.message)) << run.text_of("KTZ_DIAG.TXT");
        EXPECT_TRUE(contains(r.console, "Press <RETURN> to continue...\n")) << r.console;
        EXPECT_FALSE(contains(r.console, "START OF SIMULATION")) << r.console;
    }
}

} // namespace
} // namespace ktz
