// Sediment transport in the program: a tidal bay run from a control file with Watanabe transport
// writes its transport rates and bed depths to the solution file and the observation files, says
// at which intervals it moves the bed, and a hard-bottom dataset that cannot be read stops it; with
// a cohesive card file the bay's mud goes to its datasets and observation files; the other
// formulations run from their cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "boundary/boundary_file_writer.hpp"
#include "support/read_dataset.hpp"
#include "support/run_folder.hpp"

namespace ktz {
namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// ktzflow --check of a case that should run: no problem found, and nothing written (the
// formulation's observation files among it).
void expect_clean_check(const test::RunFolder& run, const std::string& control)
{
    const auto files = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(run.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = files();
    const test::ProcessResult r = run.run("--check " + control);
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_TRUE(contains(r.console, " CHECK: no problem found; nothing was written")) << r.console;
    EXPECT_EQ(files(), before);
}

// An 8 x 4 bay of 100 m cells (or of `cell_size`), 5 m deep, with a 0.5 m tide on its west edge.
std::unique_ptr<test::RunFolder> tidal_bay(double cell_size = 100.0)
{
    test::BasinSpec desc;
    desc.nx = 8;
    desc.ny = 4;
    desc.cell_size = cell_size;
    auto run = std::make_unique<test::RunFolder>(desc);
    write_tidal_string(run->file("params.h5"), "Boundaries/Tide", run->column_ids(1, 1, 4));
    return run;
}

const std::string bay_cards = "HYDRO_TIMESTEP 10\n"
                              "DURATION_RUN 1\n"
                              "DURATION_RAMP 0.01\n"
                              "PARAMS_FILE params.h5\n"
                              "TIDAL_CELLSTRING params.h5 'Boundaries/Tide'\n"
                              "TIDAL_CONSTITUENTS_BEGIN\nM2 0.5 0.0\nTIDAL_CONSTITUENTS_END\n"
                              "CALC_SEDIMENT_TRANSPORT ON\n"
                              "SED_TRANS_FORMULATION WATANABE\n"
                              "A_COEFFICIENT_WATANABE 0.5\n"
                              "THETA_CRITICAL 0\n"
                              "BED_LOAD_SCALE_FACTOR 100\n"
                              "SED_TRAN_CALC_INTERVAL 25\n"
                              "MORPH_UPDATE_INTERVAL 100\n";

TEST(SedimentProgram, ATidalBayWritesItsTransportAndBed)
{
    const auto run = tidal_bay();
    run->write_control("bay.ktcards", bay_cards +
                                          "GLOBAL_WATER_LEVEL_OUTPUT bay_sol.h5 'Datasets/Solution/elev'\n"
                                          "GLOBAL_TRANS_RATE_OUTPUT bay_sol.h5 'Datasets/Solution/trans'\n"
                                          "GLOBAL_MORPHOLOGY_OUTPUT bay_sol.h5 'Datasets/Solution/morph'\n"
                                          "TIME_LIST_1 1 0.0 1.0 0.5\n"
                                          "WSE_OUT_TIMES_LIST 1\n"
                                          "TRANS_OUT_TIMES_LIST 1\n"
                                          "MORPH_OUT_TIMES_LIST 1\n"
                                          "ELEV_OBS_CELLS_BEGIN\n 2\n 10\nELEV_OBS_CELLS_END\n"
                                          "TIME_SERIES_INCREMENT 600\n"
                                          "ETA_TIME_SERIES_OUTPUT site.dat\n");
    const test::ProcessResult r = run->run("bay.ktcards");
    ASSERT_EQ(r.status, 0) << r.console << run->text_of("KTZ_DIAG.TXT");
    EXPECT_FALSE(test::reports_a_fault(r.console)) << r.console;

    // The intervals actually used: 25 s on 10 s steps is 20 s; 100 s is 5 of those.
    EXPECT_TRUE(contains(r.console, " SEDIMENT TRANSPORT WILL BE CALCULATED EVERY 20.000 SECONDS\n"))
        << r.console;
    EXPECT_TRUE(contains(r.console, " MORPHOLOGY CHANGE WILL BE UPDATED EVERY 100.000 SECONDS\n"))
        << r.console;
    EXPECT_TRUE(contains(r.console, "  Timestep: Sed Transport - 20.000 s")) << r.console;
    EXPECT_TRUE(contains(r.console, "    Morphology Starting Time:   0.000 hrs")) << r.console;

    const std::string solution = run->file("bay_sol.h5");
    const test::StoredDataset rate = test::read_dataset(solution, "Datasets/Solution/trans", 3, 2);
    EXPECT_EQ(rate.times, (std::vector<double>{0.0, 0.5, 1.0}));
    const test::StoredDataset bed_0 = test::read_dataset(solution, "Datasets/Solution/morph", 1);
    const test::StoredDataset bed_1 = test::read_dataset(solution, "Datasets/Solution/morph", 3);
    EXPECT_EQ(bed_0.values, std::vector<float>(32, 5.0f)) << "the bed as it started";
    double largest_change = 0.0;
    for (std::size_t g = 0; g < bed_1.values.size(); ++g)
        largest_change = std::max(largest_change, std::fabs(double(bed_1.values[g]) - 5.0));
    EXPECT_GT(largest_change, 1.0e-5) << "the tide moved the bed";
    double largest_rate = 0.0;
    for (float v : rate.values)
        largest_rate = std::max(largest_rate, std::fabs(double(v)));
    EXPECT_GT(largest_rate, 0.0);
    // The equilibrium concentration sits beside the water level.
    EXPECT_EQ(test::read_dataset(solution, "Datasets/Solution/concentration").times,
              (std::vector<double>{0.0, 0.5, 1.0}));

    // The observation files of the rates, named after the water-level file.
    const std::vector<std::string> qsx = test::lines_of(run->file("site_qsx.txt"));
    // A header and a line every 10 minutes to 50 minutes: the next time, summed in single
    // precision, falls a hair after the clock of the last step.
    ASSERT_EQ(qsx.size(), 7u);
    EXPECT_EQ(qsx[0], " time(hrs)      2     10");
    EXPECT_EQ(test::lines_of(run->file("site_qsy.txt")).size(), 7u);
}

// The same bay ten times larger, whose tide runs at some 0.2 m/s, with Lund-RONA transport and
// with the advection-diffusion transport, over a fine sand the tide stirs: both move the bed; the
// suspension of the advection-diffusion transport is the concentration of the solution file
// (rho_s c), fills "_ssed.txt" at the observation cells and goes into the hot-start file as
// "ADSS.CONC".
TEST(SedimentProgram, LundRonaAndAdvectionDiffusionRunFromTheirCards)
{
    const struct {
        const char* formulation;
        bool suspension;
    } cases[] = {{"LUND-RONA", false}, {"A-D", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.formulation);
        const auto run = tidal_bay(1000.0);
        std::string cards = bay_cards;
        cards.replace(cards.find("SED_TRANS_FORMULATION WATANABE"), 30,
                      std::string("SED_TRANS_FORMULATION ") + k.formulation);
        // The load factors scale the loads and (the larger) the morphology: 1, natural rates.
        cards.replace(cards.find("BED_LOAD_SCALE_FACTOR 100"), 25, "BED_LOAD_SCALE_FACTOR 1");
        run->write_control("bay.ktcards", cards +
                                              "WATER_TEMPERATURE 15\n"
                                              "SUSP_LOAD_SCALE_FACTOR 1\n"
                                              "CONCENTRATION_PROFILE LUND-RONA\n"
                                              "SEDIMENT_GRAIN_SIZE 0.06\n"
                                              "GLOBAL_WATER_LEVEL_OUTPUT bay_sol.h5 'Datasets/Solution/elev'\n"
                                              "GLOBAL_MORPHOLOGY_OUTPUT bay_sol.h5 'Datasets/Solution/morph'\n"
                                              "GLOBAL_TRANS_RATE_OUTPUT bay_sol.h5 'Datasets/Solution/trans'\n"
                                              "TIME_LIST_1 1 0.0 1.0 0.5\n"
                                              "WSE_OUT_TIMES_LIST 1\n"
                                              "TRANS_OUT_TIMES_LIST 1\n"
                                              "MORPH_OUT_TIMES_LIST 1\n"
                                              "ELEV_OBS_CELLS_BEGIN\n 2\n 10\nELEV_OBS_CELLS_END\n"
                                              "TIME_SERIES_INCREMENT 600\n"
                                              "ETA_TIME_SERIES_OUTPUT site.dat\n"
                                              "HOT_START_OUTPUT_FILE bay_hot.h5\n"
                                              "HOT_START_TIME 1.0\n");
        expect_clean_check(*run, "bay.ktcards");
        const test::ProcessResult r = run->run("bay.ktcards");
        ASSERT_EQ(r.status, 0) << r.console << run->text_of("KTZ_DIAG.TXT");
        EXPECT_FALSE(test::reports_a_fault(r.console)) << r.console;
        EXPECT_FALSE(contains(r.console, "not part of this version")) << r.console;

        const std::string solution = run->file("bay_sol.h5");
        const test::StoredDataset bed = test::read_dataset(solution, "Datasets/Solution/morph", 3);
        double largest_change = 0.0;
        for (float v : bed.values)
            largest_change = std::max(largest_change, std::fabs(double(v) - 5.0));
        EXPECT_GT(largest_change, 1.0e-6) << "the tide moved the bed";
        const test::StoredDataset conc = test::read_dataset(solution, "Datasets/Solution/concentration", 2);
        EXPECT_GT(*std::max_element(conc.values.begin(), conc.values.end()), 0.0f) << "at half an hour";

        EXPECT_EQ(std::filesystem::exists(run->file("site_ssed.txt")), k.suspension);
        const std::vector<float> saved_conc = [&] {
            if (!k.suspension) return std::vector<float>{};
            return test::read_dataset(run->file("bay_hot.h5"), "HotstartInfo/ADSS.CONC").values;
        }();
        if (k.suspension) {
            EXPECT_EQ(test::lines_of(run->file("site_ssed.txt")).size(), 7u);
            ASSERT_EQ(saved_conc.size(), 32u + 24u) << "every cell and ghost cell";
            EXPECT_GT(*std::max_element(saved_conc.begin(), saved_conc.end()), 0.0f);
        }
    }
}

// The bay with the non-equilibrium scheme: its cards alone run it, the solution file gets the
// load and the capacity (default paths), the hot-start file the load ("NET.CONC").
TEST(SedimentProgram, TheNonEquilibriumSchemeRunsFromItsCards)
{
    const auto run = tidal_bay(1000.0);
    std::string cards = bay_cards;
    cards.replace(cards.find("SED_TRANS_FORMULATION WATANABE"), 30, "SED_TRANS_FORMULATION NET");
    cards.replace(cards.find("BED_LOAD_SCALE_FACTOR 100"), 25, "BED_LOAD_SCALE_FACTOR 1");
    run->write_control("bay.ktcards", cards +
                                          "SUSP_LOAD_SCALE_FACTOR 1\n"
                                          "SEDIMENT_GRAIN_SIZE 0.1\n"
                                          "NET_AVALANCHING_METHOD 3\n"
                                          "GLOBAL_WATER_LEVEL_OUTPUT bay_sol.h5 'Datasets/Solution/elev'\n"
                                          "GLOBAL_MORPHOLOGY_OUTPUT bay_sol.h5 'Datasets/Solution/morph'\n"
                                          "GLOBAL_TRANS_RATE_OUTPUT bay_sol.h5 'Datasets/Solution/trans'\n"
                                          "TIME_LIST_1 1 0.0 1.0 0.5\n"
                                          "WSE_OUT_TIMES_LIST 1\n"
                                          "TRANS_OUT_TIMES_LIST 1\n"
                                          "MORPH_OUT_TIMES_LIST 1\n"
                                          "HOT_START_OUTPUT_FILE bay_hot.h5\n"
                                          "HOT_START_TIME 1.0\n");
    const test::ProcessResult r = run->run("bay.ktcards");
    ASSERT_EQ(r.status, 0) << r.console << run->text_of("KTZ_DIAG.TXT");
    EXPECT_FALSE(test::reports_a_fault(r.console)) << r.console;
    EXPECT_FALSE(contains(r.console, "not part of this version")) << r.console;

    const std::string solution = run->file("bay_sol.h5");
    const test::StoredDataset bed = test::read_dataset(solution, "Datasets/Solution/morph", 3);
    double largest_change = 0.0;
    for (float v : bed.values)
        largest_change = std::max(largest_change, std::fabs(double(v) - 5.0));
    EXPECT_GT(largest_change, 1.0e-6) << "the tide moved the bed";
    for (const char* path : {"Datasets/Simulation/concentration", "Datasets/Simulation/conc_capacity"}) {
        const test::StoredDataset d = test::read_dataset(solution, path, 2);
        EXPECT_EQ(d.times, (std::vector<double>{0.0, 0.5, 1.0})) << path;
        ASSERT_FALSE(d.values.empty()) << path;
        EXPECT_GT(*std::max_element(d.values.begin(), d.values.end()), 0.0f) << path << " at half an hour";
    }
    const std::vector<float> load = test::read_dataset(run->file("bay_hot.h5"), "HotstartInfo/NET.CONC").values;
    ASSERT_EQ(load.size(), 32u + 24u) << "every cell and ghost cell";
    EXPECT_GT(*std::max_element(load.begin(), load.end()), 0.0f);
}

// The same bay with mud: a cohesive card file beside the control file makes the transport
// cohesive. The tide stirs the mud up; the solution file gets its concentration (mg/l) and bed
// stress at the morphology times, the observation cells cohesive_conc.txt and cohesive_tau.txt.
TEST(SedimentProgram, AMuddyBayWritesItsConcentrationAndBedStress)
{
    const auto run = tidal_bay();
    std::ofstream(run->file("cohesive_transport.ktcards"))
        << "COHESIVE_E 5000\nCOHESIVE_TCRIT_EROSION 0.001\nCOHESIVE_TCRIT_DEPOSITION 0.0005\n"
           "GLOBAL_COHES_CONC_OUTPUT 'Datasets/Solution/mud'\n"
           "GLOBAL_COHES_TBMAX_OUTPUT 'Datasets/Solution/mud_stress'\nEND_PARAMETERS\n";
    run->write_control("bay.ktcards", bay_cards +
                                          "GLOBAL_WATER_LEVEL_OUTPUT bay_sol.h5 'Datasets/Solution/elev'\n"
                                          "GLOBAL_MORPHOLOGY_OUTPUT bay_sol.h5 'Datasets/Solution/morph'\n"
                                          "TIME_LIST_1 1 0.0 1.0 0.5\n"
                                          "MORPH_OUT_TIMES_LIST 1\n"
                                          "ELEV_OBS_CELLS_BEGIN\n 2\n 10\nELEV_OBS_CELLS_END\n"
                                          "TIME_SERIES_INCREMENT 600\n"
                                          "ETA_TIME_SERIES_OUTPUT site.dat\n");
    expect_clean_check(*run, "bay.ktcards");
    const test::ProcessResult r = run->run("bay.ktcards");
    ASSERT_EQ(r.status, 0) << r.console << run->text_of("KTZ_DIAG.TXT");
    EXPECT_FALSE(test::reports_a_fault(r.console)) << r.console;
    EXPECT_FALSE(contains(r.console, "not part of this version")) << r.console;
    EXPECT_TRUE(contains(r.console, "  Cohesive Sediment Transport")) << r.console;

    const std::string solution = run->file("bay_sol.h5");
    const test::StoredDataset mud = test::read_dataset(solution, "Datasets/Solution/mud", 1);
    EXPECT_EQ(mud.times, (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(mud.values, std::vector<float>(32, 0.0f)) << "clear water at the start";
    float most = 0.0f;
    for (float v : test::read_dataset(solution, "Datasets/Solution/mud", 3).values) {
        EXPECT_GE(v, 0.0f);
        most = std::max(most, v);
    }
    EXPECT_GT(most, 0.0f) << "the tide stirred up mud";
    float stress = 0.0f;
    for (float v : test::read_dataset(solution, "Datasets/Solution/mud_stress", 2).values)
        stress = std::max(stress, v);
    EXPECT_GT(stress, 0.001f) << "above the critical stress of erosion somewhere";

    for (const char* name : {"cohesive_conc.txt", "cohesive_tau.txt"}) {
        const std::vector<std::string> lines = test::lines_of(run->file(name));
        ASSERT_EQ(lines.size(), 7u) << name;
        EXPECT_EQ(lines[0], " time(hrs)      2     10");
    }
}

TEST(SedimentProgram, AHardBottomDatasetThatCannotBeReadStopsTheRun)
{
    const auto run = tidal_bay();
    run->write_control("bay.ktcards", bay_cards + "HARDBOTTOM_DATASET grid.h5 'Grid/Datasets/Rock'\n");
    const test::ProcessResult r = run->run("bay.ktcards");
    EXPECT_NE(r.status, 0);
    const std::string diag = run->text_of("KTZ_DIAG.TXT");
    EXPECT_TRUE(contains(diag, " ERROR: HARDBOTTOM_DATASET Grid/Datasets/Rock: there is no group")) << diag;
    EXPECT_FALSE(contains(r.console, "No Hard Bottom Dataset exists")) << r.console;
}

} // namespace
} // namespace ktz
