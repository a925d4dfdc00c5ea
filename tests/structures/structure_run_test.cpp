// Structures and auxiliary output cards in a whole run of the program: culverts and the auxiliary
// output switches change no number of the solution and write no file of their own; a breakwater
// entered as a rubble mound runs and holds the level the mound gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "boundary/boundary_file_writer.hpp"
#include "support/read_dataset.hpp"
#include "support/run_folder.hpp"

namespace ktz {
namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// An 8 x 4 bay of 100 m cells, 5 m deep, under a tide on its west edge; solution every quarter hour.
const std::string bay_cards = "HYDRO_TIMESTEP 10\n"
                              "DURATION_RUN 1\n"
                              "DURATION_RAMP 0.01\n"
                              "PARAMS_FILE params.h5\n"
                              "TIDAL_CELLSTRING params.h5 'Boundaries/Tide'\n"
                              "TIDAL_CONSTITUENTS_BEGIN\nM2 0.5 0.0\nTIDAL_CONSTITUENTS_END\n"
                              "GLOBAL_WATER_LEVEL_OUTPUT bay_sol.h5 'Datasets/Solution/elev'\n"
                              "GLOBAL_VELOCITY_OUTPUT bay_sol.h5 'Datasets/Solution/vel'\n"
                              "GLOBAL_MORPHOLOGY_OUTPUT bay_sol.h5 'Datasets/Solution/morph'\n"
                              "TIME_LIST_1 1 0.0 1.0 0.25\n"
                              "WSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\nMORPH_OUT_TIMES_LIST 1\n";

struct Bay {
    explicit Bay(const std::string& cards) : run(desc())
    {
        write_tidal_string(run.file("params.h5"), "Boundaries/Tide", run.column_ids(1, 1, 4));
        run.write_control("bay.ktcards", bay_cards + cards);
        result = run.run("bay.ktcards");
    }
    static test::BasinSpec desc()
    {
        test::BasinSpec d;
        d.nx = 8;
        d.ny = 4;
        return d;
    }
    test::StoredDataset solution(const char* name, int step, int components = 1) const
    {
        return test::read_dataset(run.file("bay_sol.h5"), std::string("Datasets/Solution/") + name, step,
                                  components);
    }

    test::RunFolder run;
    test::ProcessResult result;
};

TEST(StructureRun, CulvertsAndAuxiliaryOutputCardsChangeNothing)
{
    const Bay plain("");
    const Bay with_cards(
        "STRUCT_CUL 2 0 10 15 20 26\n"
        "STRUCT_CUL_INVERT -2.0\nSTRUCT_CUL_DIA 1.0\nSTRUCT_CUL_FRIC 0.02\nSTRUCT_CUL_LEN 50\n"
        "WRITE_RAM_OUTPUT\nWRITE_PREVIOUS_FORMAT\n");
    for (const Bay* bay : {&plain, &with_cards})
        ASSERT_EQ(bay->result.status, 0) << bay->result.console << bay->run.text_of("KTZ_DIAG.TXT");

    for (int step = 1; step <= 5; ++step) {
        EXPECT_EQ(with_cards.solution("elev", step).values, plain.solution("elev", step).values) << step;
        EXPECT_EQ(with_cards.solution("vel", step, 2).values, plain.solution("vel", step, 2).values) << step;
    }
    EXPECT_EQ(plain.solution("elev", 5).times.size(), 5u);

    // The culvert list, and the summary lines of the auxiliary outputs; no file of theirs.
    const std::string& console = with_cards.result.console;
    EXPECT_TRUE(contains(console, "\n 1 10.0\n 2 15.0\n 3 20.0\n 4 26.0\n")) << console;
    EXPECT_TRUE(contains(console, "  Will write basic old format to file named \"GRID.DAT\"\n")) << console;
    EXPECT_TRUE(contains(console, "  Output for RAM to files \"VELOCITY.DAT\" and \"DEPTH.DAT\"\n"))
        << console;
    for (const char* name : {"GRID.DAT", "VELOCITY.DAT", "DEPTH.DAT"})
        EXPECT_FALSE(std::filesystem::exists(with_cards.run.path() / name)) << name;
}

// A breakwater of porous rock across the bay's middle, its crest 1 m below the datum.
TEST(StructureRun, ABreakwaterTakesItsBaseDepth)
{
    const Bay bay("STRUCT_RM 4 5 13 21 29\nSTRUCT_RM_POR 0.4\nSTRUCT_RM_A 0.01\nSTRUCT_RM_B 2.0\n"
                  "STRUCT_RM_BASE 1.0\n");
    ASSERT_EQ(bay.result.status, 0) << bay.result.console << bay.run.text_of("KTZ_DIAG.TXT");
    EXPECT_FALSE(test::reports_a_fault(bay.result.console)) << bay.result.console;
    EXPECT_TRUE(
        contains(bay.result.console, " Rubble Mound Structures (RM) Invoked\n number of RM cells = 4\n"));
    const test::StoredDataset depth = bay.solution("morph", 5);
    ASSERT_EQ(depth.values.size(), 32u);
    for (int id : {5, 13, 21, 29})
        EXPECT_EQ(depth.values[static_cast<std::size_t>(id - 1)], 1.0f) << "grid cell " << id;
    EXPECT_EQ(depth.values[3], 5.0f);

    // Behind the breakwater the tide is damped: the level east of it swings less than west of it.
    double west_swing = 0.0, east_swing = 0.0;
    for (int step = 2; step <= 5; ++step) {
        const test::StoredDataset level = bay.solution("elev", step);
        west_swing = std::max(west_swing, double(std::fabs(level.values[9])));  // column 2, row 2
        east_swing = std::max(east_swing, double(std::fabs(level.values[15]))); // column 8, row 2
    }
    EXPECT_GT(west_swing, 0.0);
    EXPECT_LT(east_swing, west_swing);
}

} // namespace
} // namespace ktz
