/*
 * Reads whole control files and checks the Settings they produce along with the console and
 * diagnostic text. check_cases feeds each named card text to the reader and hands the ReadResult
 * to that case's lambda. expect_stops expects each text to end reading with a message holding the
 * given fragment. read_control reads one text, and its optional third argument stands as the
 * file's first line. The sediment test calls read_control_file itself with a capturing Reporter,
 * and the cohesive test calls read_cohesive_card_file on Settings it fills by hand.
 */
#include <gtest/gtest.h>

#include <omp.h>

#include <functional>
#include <sstream>

#include "control/control_file.hpp"
#include "model/fatal_error.hpp"
#include "support/control_files.hpp"

using namespace ktz;
using test::CardCase;
using test::contains;
using test::read_control;
using test::ReadResult;

TEST(ControlFile, CardsAreReadAsWritten)
{
    const test::TempDir dir;
    // d ends in a slash, so the expected path of a relative file name is built as d plus the name.
    const std::string d = dir.path().string() + "/";
    test::check_cases(
        dir,
        {
            {"a lower-case card name is not a card", "hydro_timestep 5\n",
             [](const ReadResult& r) {
                 // The unrecognised lower-case card only draws a warning, so the timestep keeps
                 // its default of 0.
                 EXPECT_EQ(r.s.hydro_timestep, 0.0);
                 EXPECT_TRUE(contains(r.console, "  WARNING: UNRECOGNIZED CARD: hydro_timestep\n"));
             }},
            {"comment lines", "!HYDRO_TIMESTEP 5\n HYDRO_TIMESTEP 6\n\nDRYING_DEPTH 0.1 ! metres\n",
             [](const ReadResult& r) {
                 // Neither the "!" line nor the blank-led line sets the timestep, and the trailing
                 // "! metres" is not read as a second value.
                 EXPECT_EQ(r.s.hydro_timestep, 0.0);
                 EXPECT_EQ(r.s.drying_depth, 0.1);
                 EXPECT_FALSE(contains(r.console, "WARNING"));
             }},
            {"a second card overrides the first", "HYDRO_TIMESTEP 1.0\nHYDRO_TIMESTEP 2.5\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.hydro_timestep, 2.5); }},
            {"only OFF in capitals switches a term off",
             "USE_ADVECTION_TERMS off\nUSE_MIXING_TERMS OFF\nUSE_WALL_FRICTION_TERMS ON\n",
             [](const ReadResult& r) {
                 // Lower-case "off" leaves advection on, so only the exact word OFF switches a
                 // term off.
                 EXPECT_TRUE(r.s.use_advection_terms);
                 EXPECT_FALSE(r.s.use_mixing_terms);
                 EXPECT_TRUE(r.s.use_wall_friction_terms);
             }},
            {"the ramp is entered in days", "DURATION_RAMP 1\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.duration_ramp, 24.0); }},
            {"a default start-up file is a cold start", "INITIAL_STARTUP_FILE default\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.initial_startup_file, "NONE"); }},
            {"statistics with no interval stay off", "GLOBAL_STATISTICS 0 24 0\n",
             [](const ReadResult& r) { EXPECT_FALSE(r.s.global_statistics); }},
            {"statistics with an interval are on", "FLOW_STATISTICS 0 24 0.5\n",
             [](const ReadResult& r) {
                 // FLOW_STATISTICS is taken as GLOBAL_STATISTICS: the non-zero third value 0.5
                 // turns statistics on and becomes the interval, and the console notes the
                 // substitution.
                 EXPECT_TRUE(r.s.global_statistics);
                 EXPECT_EQ(r.s.statistics_interval, 0.5);
                 EXPECT_TRUE(contains(r.console, " FLOW_STATISTICS only GLOBAL_STATISTICS for explicit\n"));
             }},
            {"units words of the output intervals",
             "HYDRO_OUTPUT_INTERVAL 0.5 hrs\nSEDIMENT_OUTPUT_INTERVAL 2.5 min\n",
             [](const ReadResult& r) {
                 // "hrs" turns 0.5 into 1800 s, which HYDRO_OUTPUT_INTERVAL puts in both the
                 // time-series and flow-rate increments; "min" turns 2.5 into 150 s.
                 EXPECT_EQ(r.s.time_series_increment, 1800);
                 EXPECT_EQ(r.s.flow_rate_increment, 1800);
                 EXPECT_EQ(r.s.q_trans_rate_increment, 150);
             }},
            {"an interval without units is in seconds; HRS is not hrs", "HYDRO_OUTPUT_INTERVAL 90.7 HRS\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.time_series_increment, 90); }},
            {"the automatic hot-start file keeps all its steps unless a number is given", "",
             [](const ReadResult& r) { EXPECT_EQ(r.s.auto_hot_start_keep, 0); }},
            {"the automatic hot-start file keeps the latest N steps",
             "AUTO_HOT_START_INTERVAL 1\nAUTO_HOT_START_KEEP 3\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.auto_hot_start_keep, 3); }},
            {"grid files are taken beside the control file",
             "GRID_FILE bay_grid.h5\nPARAMS_FILE '/abs/p.h5'\n",
             [d](const ReadResult& r) {
                 // The relative grid name is joined to the control file's folder, while the quoted
                 // absolute path is kept as written.
                 EXPECT_EQ(r.s.grid_file, d + "bay_grid.h5");
                 EXPECT_EQ(r.s.params_file, "/abs/p.h5");
             }},
            {"cell strings append; a blank first file gets its default",
             "HDRIVER_CELLSTRING '' 'Strings/north'\nHDRIVER_CELLSTRING 'b.h5' 'Strings/south'\n",
             [d](const ReadResult& r) {
                 // Each HDRIVER_CELLSTRING card adds one entry; the empty quoted file becomes
                 // HDRIVER.DAT beside the control file.
                 ASSERT_EQ(r.s.hdriver_cellstrings.size(), 2u);
                 EXPECT_EQ(r.s.hdriver_cellstrings[0].file, d + "HDRIVER.DAT");
                 EXPECT_EQ(r.s.hdriver_cellstrings[1].file, d + "b.h5");
                 EXPECT_EQ(r.s.hdriver_cellstrings[1].path, "Strings/south");
             }},
            {"latitudes from a dataset, then one for all cells",
             "PARAMS_FILE p.h5\nCELL_LATITUDES x 'Grid/lat'\nAVERAGE_LATITUDE 30.5\n",
             [d](const ReadResult& r) {
                 // The latitude file comes from PARAMS_FILE rather than the "x" on the
                 // CELL_LATITUDES card. After AVERAGE_LATITUDE, cell_latitudes reads "NONE" and
                 // one latitude of 30.5 applies.
                 EXPECT_EQ(r.s.latitude_file, d + "p.h5");
                 EXPECT_EQ(r.s.cell_latitudes, "NONE");
                 EXPECT_EQ(r.s.average_latitude, 30.5);
             }},
            {"tidal constituents up to the end card",
             "TIDAL_CONSTITUENTS_BEGIN\nM2 0.5 12.0\n\nK1, 0.1, 200\nTIDAL_CONSTITUENTS_END\nDRYING_DEPTH "
             "0.2\n",
             [](const ReadResult& r) {
                 // Inside the block, the blank line is skipped and commas separate values as
                 // blanks do. Ordinary cards are read again after TIDAL_CONSTITUENTS_END, so
                 // DRYING_DEPTH still takes 0.2.
                 ASSERT_EQ(r.s.tidal_constituents.size(), 2u);
                 EXPECT_EQ(r.s.tidal_constituents[1].name, "K1");
                 EXPECT_EQ(r.s.tidal_constituents[1].phase, 200.0);
                 EXPECT_EQ(r.s.drying_depth, 0.2);
             }},
            {"observation cells and a save point",
             "ELEV_OBS_CELLS_BEGIN\n 12\n 40\nELEV_OBS_CELLS_END\nSAVE_POINT 'gauge' 77 HYDRO\n",
             [](const ReadResult& r) {
                 // The SAVE_POINT's cell 77 is appended after the cells 12 and 40 from the block.
                 EXPECT_EQ(r.s.elev_obs_cells, (std::vector<int>{12, 40, 77}));
                 EXPECT_TRUE(contains(r.console,
                                      " SAVE_POINT                               card is not available for "
                                      "explicit\n   Converting to Observation cells\n"));
             }},
            {"solution datasets share one file",
             "GLOBAL_WATER_LEVEL_OUTPUT 'a_sol.h5' 'Datasets/run1/wse'\nGLOBAL_VELOCITY_OUTPUT 'b_sol.h5' "
             "'Datasets/run1/vel'\n",
             [](const ReadResult& r) {
                 // The dataset name is the last part of the path, and the solution file is the one
                 // from the later card, b_sol.h5.
                 EXPECT_EQ(r.s.global_water_level_output.name, "wse");
                 EXPECT_EQ(r.s.solution_file, "b_sol.h5");
             }},
            {"default solution naming from the grid file", "GRID_FILE '/runs/bay_grid.h5'\nVEL_MAG_OUTPUT\n",
             [](const ReadResult& r) {
                 // With no output file given, the grid file's name is cut after its last "_" and
                 // "sol.h5" is appended, so bay_grid.h5 gives bay_sol.h5. The water-level dataset
                 // gets its default path although no card names it.
                 EXPECT_EQ(r.s.solution_file, "/runs/bay_sol.h5");
                 EXPECT_EQ(r.s.vel_mag_output.path, "Datasets/Solution/vel_mag");
                 EXPECT_EQ(r.s.global_water_level_output.path, "Datasets/Solution/elev");
             }},
            // Only the file's own name is cut at its last "_": a "_" in a folder name must not put
            // the solution file outside the grid's folder.
            {"default solution naming ignores a '_' in the folder",
             "GRID_FILE '/data/my_runs/grid.h5'\nMORPH_OUTPUT\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.solution_file, "/data/my_runs/sol.h5"); }},
            {"default solution naming with '_' in folder and name",
             "GRID_FILE '/data/my_runs/bay_v2_grid.h5'\nVEL_MAG_OUTPUT\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.solution_file, "/data/my_runs/bay_v2_sol.h5"); }},
            {"output types", "GLOBAL_OUTPUT_TYPE BINARY\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.output_type, 2); }},
            {"an output type of another word is text", "GLOBAL_OUTPUT_TYPE both\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.output_type, 1); }},
            {"time series continued on the next line",
             "TIME_SERIES_2 3 0.0 1.0\n   2.5\nWSE_OUT_TIMES_LIST 2\n",
             [](const ReadResult& r) {
                 // TIME_SERIES_2 fills output_time_lists[1], and its count of 3 makes the reader
                 // take 2.5 from the next line even though that line starts with blanks.
                 EXPECT_EQ(r.s.output_time_lists[1].times, (std::vector<double>{0.0, 1.0, 2.5}));
                 EXPECT_EQ(r.s.wse_out_times_list, 2);
             }},
            {"thread count capped at the runtime's team", "OPENMP_THREADS 100000\n",
             [](const ReadResult& r) {
                 // The request of 100000 is lowered to omp_get_max_threads in both the cap and the
                 // count.
                 EXPECT_EQ(r.s.openmp_max_threads, omp_get_max_threads());
                 EXPECT_EQ(r.s.openmp_threads, omp_get_max_threads());
             }},
            {"a thread count below 1 is kept", "NUM_THREADS 0\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.openmp_threads, 0); }},
            {"cards of other schemes are reported",
             "MATRIX_SOLVER GMRES\nBED_LAYER_BEGIN\n1 2 3\nBED_LAYER_END\n",
             [](const ReadResult& r) {
                 // Each card of another scheme draws a notice. The BED_LAYER block is skipped
                 // whole, and sediment transport stays off.
                 EXPECT_TRUE(contains(
                     r.console,
                     " MATRIX_SOLVER                            card is not available for explicit\n"));
                 EXPECT_TRUE(contains(r.console, "   SKIPPING \"BED_LAYER\" SECTION\n"));
                 EXPECT_FALSE(r.s.calc_sediment_transport);
             }},
            {"bulk files off sets the wave file to none at END_PARAMETERS",
             "USE_WAVE_BULK_FILES OFF\nEND_PARAMETERS\nDRYING_DEPTH 0.3\n",
             [](const ReadResult& r) {
                 // END_PARAMETERS does not end the reading, yet the OFF switch still leaves the
                 // wave file at "NONE".
                 EXPECT_EQ(r.s.wave_file, "NONE");
                 EXPECT_EQ(r.s.drying_depth, 0.3); // reading goes on after END_PARAMETERS
             }},
            {"steering time switches steering on", "STEERING_TIME 6.0\n",
             [](const ReadResult& r) {
                 // STEERING_TIME both turns steering on and stores its value as elapsed_time.
                 EXPECT_TRUE(r.s.steering);
                 EXPECT_EQ(r.s.elapsed_time, 6.0);
             }},
            {"transport observation files follow the sediment switch", "CALC_SEDIMENT_TRANSPORT OFF\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.qx_trans_rate_output, "NONE"); }},
        });
}

// Cards as users write them: a block given twice, keywords with blanks inside their quotes, the
// default date written short, an offset file that is not there.
TEST(ControlFile, RepeatedBlocksPaddedKeywordsShortDatesAndMissingFiles)
{
    const test::TempDir dir;
    // Two constituents, and the same block is later written twice into one file.
    const std::string block = "TIDAL_CONSTITUENTS_BEGIN\nM2 0.5 12.0\nS2 0.2 40\nTIDAL_CONSTITUENTS_END\n";
    std::string five = "TIDAL_CONSTITUENTS_BEGIN\n";
    // Five lines C1 to C5 with phases 10 to 50.
    for (int k = 1; k <= 5; ++k)
        five.append("C").append(std::to_string(k)).append(" 0.1 ").append(std::to_string(10 * k)).append("\n");
    five += "TIDAL_CONSTITUENTS_END\n";
    const std::string twice = block + block;
    const std::string five_twice = five + five;
    test::check_cases(
        dir,
        {
            {"a second constituent block replaces the first", twice.c_str(),
             [](const ReadResult& r) {
                 // The second block replaces the first instead of adding to it, so two
                 // constituents remain, not four.
                 ASSERT_EQ(r.s.tidal_constituents.size(), 2u);
                 EXPECT_EQ(r.s.tidal_constituents[0].amplitude, 0.5);
                 EXPECT_EQ(r.s.tidal_constituents[1].name, "S2");
             }},
            {"two blocks of five lines fill five slots", five_twice.c_str(),
             [](const ReadResult& r) {
                 // Still five constituents, the last being C5 with phase 50.
                 ASSERT_EQ(r.s.tidal_constituents.size(), 5u);
                 EXPECT_EQ(r.s.tidal_constituents[4].phase, 50.0);
             }},
            {"keywords with blanks at the end inside their quotes",
             "SED_TRANS_FORMULATION \"WATANABE \"\nCONCENTRATION_PROFILE 'VAN_RIJN  '\n"
             "NET_INFLOW_BC_CONC 'EQUILIBRIUM '\nHYDRO_OUTPUT_INTERVAL 0.5 'hrs '\n",
             [](const ReadResult& r) {
                 // Blanks inside the quotes are dropped at the ends before matching: WATANABE
                 // gives FORMULATION_WATANABE, VAN_RIJN profile 2, EQUILIBRIUM 1, and 'hrs ' still
                 // gives 1800 s.
                 EXPECT_EQ(r.s.sed_trans_formulation, FORMULATION_WATANABE);
                 EXPECT_EQ(r.s.concentration_profile, 2);
                 EXPECT_EQ(r.s.net_inflow_bc_conc, 1);
                 EXPECT_EQ(r.s.time_series_increment, 1800);
             }},
            {"a capacity RELEASE recognised by its first eight characters",
             "NET_TRANSPORT_CAPACITY \"RELEASE  X\"\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.net_transport_capacity, 0); }},
            {"a capacity word with blanks at the end", "NET_TRANSPORT_CAPACITY 'WATANABE  '\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.net_transport_capacity, 2); }},
            {"a capacity word longer than RELEASE is another word", "NET_TRANSPORT_CAPACITY RELEASED\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.net_transport_capacity, 1); }},
            {"a leading blank still counts", "SED_TRANS_FORMULATION ' WATANABE'\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.sed_trans_formulation, FORMULATION_NONE); }},
            {"the start date 0 is the default date", "STARTING_JDATE 21100\nSTARTING_JDATE 0\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.starting_jdate, "00000"); }},
            {"an offset file that does not exist is named in a warning", "MODIFY_BC_VARIABLE missing.dat\n",
             [&dir](const ReadResult& r) {
                 EXPECT_FALSE(r.s.modify_bc);
                 const std::string warning = " WARNING: MODIFY_BC_VARIABLE, line 2: the file \"" +
                                             dir.path().string() + "/missing.dat\" does not exist";
                 EXPECT_TRUE(contains(r.console, warning)) << r.console;
                 EXPECT_TRUE(contains(r.diag, warning)) << r.diag;
             }},
        });
    // Nine constituent lines, one more than a block may hold.
    std::string nine = "TIDAL_CONSTITUENTS_BEGIN\n";
    for (int k = 1; k <= 9; ++k)
        nine.append("C").append(std::to_string(k)).append(" 0.1 0\n");
    nine += "TIDAL_CONSTITUENTS_END\n";
    test::expect_stops(dir, {{nine.c_str(), "card TIDAL_CONSTITUENTS_BEGIN, line 11 of"},
                             {nine.c_str(), "the block holds more than 8 constituent lines"}});
}

TEST(ControlFile, UnreadableValuesStopNamingCardLineAndText)
{
    const test::TempDir dir;
    test::expect_stops(dir,
                       {
                           {"DRYING_DEPTH 0.05\nHYDRO_TIMESTEP 1.5s\n", "card HYDRO_TIMESTEP, line 3 of"},
                           {"WSE_OUT_TIMES_LIST 5\n", "the time list 5 is not one of the lists 1 to 4"},
                           {"STARTING_JDATE 2023-001\n", "not a date of five digits"},
                           {"AUTO_HOT_START_KEEP 0\n", "card AUTO_HOT_START_KEEP, line 2 of"},
                           {"AUTO_HOT_START_KEEP -2\n", "the value -2 is not a number of hot starts"},
                           {"AUTO_HOT_START_KEEP 2.5\n", "cannot be read as a whole number"},
                           {"ELEV_OBS_CELLS_BEGIN\n12\n", "the file ends before ELEV_OBS_CELLS_END"},
                           {"TIDAL_CONSTITUENTS_BEGIN\nM2 half 12\nTIDAL_CONSTITUENTS_END\n",
                            "the value \"half\" cannot be read"},
                       });
}

TEST(ControlFile, TelescopingStopsAtOnce)
{
    const test::TempDir dir;
    try {
        // The card stops the reading as soon as it is read. The message is sent to the console
        // directly, while console_text still points to the diagnostic text.
        read_control(dir, "TELESCOPING 2\n");
        FAIL() << "no stop";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.diag_text, " ERROR: Telescoping is presently not supported by explicit");
        EXPECT_TRUE(e.diag_to_console);
        EXPECT_EQ(e.console_text, kSeeDiag);
    }
}

TEST(ControlFile, AFirstLineWithoutAVersionLeavesEveryDefault)
{
    const test::TempDir dir;
    // A first line that is not a version line means no card is read, so the timestep keeps 0 and
    // the diagnostic says why.
    const ReadResult r = read_control(dir, "HYDRO_TIMESTEP 2\n", "GRID_FILE grid.h5");
    EXPECT_EQ(r.s.hydro_timestep, 0.0);
    EXPECT_TRUE(contains(r.diag, "is not a version line"));
}

// Version 3.0: one value per line, ramp in hours, increments in hundreds of seconds.
TEST(ControlFile, OldVersionsAreReadInThePositionalLayout)
{
    const test::TempDir dir;
    // The companion file supplies cards the positional layout lacks: the smoothing count 3 is
    // checked below, and the coefficient 1.5 draws the IMPROPER VALUE notice.
    dir.write("bay-NEW.Q4C",
              "WSEL_SMOOTHING_ITERATIONS 3\nBOUND_ADVECTION_EXTRAP_COEFFIC 1.5\nEND_PARAMETERS\n"
              "SIMULATION_LABEL never\n");
    // One value per line in a fixed order; the expectations below show where some land, for
    // example 12.0 as the anemometer height, 15.0 as the grid angle and 2.0 as the time step.
    const std::string values = "12.0\nBOTH\n15.0\nx\nx\n2.0\n0\n0\n1\n1\n0.08\n0\n09123\n6\n48\n3\n0\n0\n"
                               "bay.dat\nNONE\ntide.dat\nnone\n0\nnone\nnone\nhot.h5\na\nb\nc\nd\n3\n6\n";
    const ReadResult r = read_control(dir, values, "KTZ 3.0");
    EXPECT_EQ(r.s.anemometer_height, 12.0);
    EXPECT_EQ(r.s.grid_angle, 15.0);
    EXPECT_EQ(r.s.hydro_timestep, 2.0);
    EXPECT_FALSE(r.s.use_advection_terms);
    EXPECT_TRUE(r.s.use_mixing_terms);
    EXPECT_EQ(r.s.drying_depth, 0.08);
    EXPECT_EQ(r.s.starting_jdate, "09123");
    EXPECT_EQ(r.s.duration_run, 48.0);
    EXPECT_EQ(r.s.duration_ramp, 3.0); // not converted from days
    // The grid file from the values is also placed beside the control file.
    EXPECT_EQ(r.s.grid_file, dir.path().string() + "/bay.dat");
    EXPECT_EQ(r.s.wind_curve_file, "NONE");
    EXPECT_EQ(r.s.hot_start_output_file, "hot.h5");
    // The last two values, 3 and 6, in hundreds of seconds give 300 and 600.
    EXPECT_EQ(r.s.time_series_increment, 300);
    EXPECT_EQ(r.s.flow_rate_increment, 600);
    EXPECT_EQ(r.s.wsel_smoothing_iterations, 3);
    EXPECT_TRUE(contains(r.console, " IMPROPER VALUE FOR ADVCOEF\n"));
    EXPECT_EQ(r.s.simulation_label, ""); // after END_PARAMETERS of the companion file
}

TEST(ControlFile, PositionalLayoutStopsQuietlyAtTheFirstUnreadableLine)
{
    const test::TempDir dir;
    // "fifteen" in the grid-angle position ends the reading without an error: 12.0 before it is
    // kept, and the time step after it stays 0.
    const ReadResult r = read_control(dir, "12.0\nBOTH\nfifteen\nx\nx\n2.0\n", "KTZ 3.0");
    EXPECT_EQ(r.s.anemometer_height, 12.0);
    EXPECT_EQ(r.s.grid_angle, 0.0);
    EXPECT_EQ(r.s.hydro_timestep, 0.0);
}

TEST(ControlFile, SalinityCardFileSwitchesSalinityOn)
{
    const test::TempDir dir;
    // The card file beside the control file is found by its name alone and switches salinity on;
    // the console echoes the initial value.
    dir.write("salinity_transport.ktcards", "SALINITY_IC 25\nGLOBAL_SALT_CONC_OUTPUT 'Datasets/Sim/salt'\n");
    const ReadResult r = read_control(dir, "");
    EXPECT_TRUE(r.s.calc_salinity);
    EXPECT_EQ(r.s.salinity_ic, 25.0f);
    EXPECT_EQ(r.s.glbl_salt_conc_output.name, "salt");
    EXPECT_TRUE(contains(r.console, " Salt IC = 25\n"));
    EXPECT_TRUE(contains(r.diag, " found and read in salinity input file\n"));

    // Salinity already on from its card: the file is not read.
    const ReadResult on = read_control(dir, "CALC_SALINITY ON\n");
    EXPECT_EQ(on.s.salinity_ic, 0.0f);
}

TEST(ControlFile, ModifyBcVariableReadsItsSeriesWhenTheFileExists)
{
    const test::TempDir dir;
    // Each line holds a time and a value, separated by a blank or a comma.
    dir.write("offset.dat", "0.0 0.1\n12.0, 0.3\n");
    const ReadResult r = read_control(dir, "MODIFY_BC_VARIABLE offset.dat\n");
    EXPECT_TRUE(r.s.modify_bc);
    EXPECT_EQ(r.s.modify_bc_times, (std::vector<double>{0.0, 12.0}));
    EXPECT_EQ(r.s.modify_bc_values, (std::vector<double>{0.1, 0.3}));

    // A line with a time and no value stops the reading.
    dir.write("bad.dat", "0.0 0.1\n12.0\n");
    EXPECT_THROW(read_control(dir, "MODIFY_BC_VARIABLE bad.dat\n"), FatalError);
}

namespace {

// One sediment case: the cards written after the version line, the console lines expected in
// order, and whether reading throws.
struct SedimentCase {
    const char* cards;
    std::vector<std::string> missing; // "ERROR: ..." lines expected on the console
    bool stops;
};

} // namespace

// A sediment run stops after reporting every card its formulation needs and lacks.
TEST(ControlFile, SedimentRunsNeedTheCardsOfTheirFormulation)
{
    const test::TempDir dir;
    // BIJKER draws the same message as no formulation at all. WATANABE needs its coefficient and
    // THETA_CRITICAL, NET with a WATANABE capacity needs both scale factors and that coefficient,
    // and COHES alone needs nothing more.
    const SedimentCase cases[] = {
        {"CALC_SEDIMENT_TRANSPORT ON\n", {"ERROR: WRONG OR MISSING CARD - SED_TRANS_FORMULATION"}, true},
        {"CALC_SEDIMENT_TRANSPORT ON\nSED_TRANS_FORMULATION BIJKER\n",
         {"ERROR: WRONG OR MISSING CARD - SED_TRANS_FORMULATION"},
         true},
        {"CALC_SEDIMENT_TRANSPORT ON\nSED_TRANS_FORMULATION WATANABE\n",
         {"ERROR: MISSING CARD - A_COEFFICIENT_WATANABE", "ERROR: MISSING CARD - THETA_CRITICAL"},
         true},
        {"CALC_SEDIMENT_TRANSPORT ON\nSED_TRANS_FORMULATION WATANABE\nA_COEFFICIENT_WATANABE "
         "0.5\nTHETA_CRITICAL 0.05\n",
         {},
         false},
        {"CALC_SEDIMENT_TRANSPORT ON\nSED_TRAN_FORMULATION EXNER\nWATER_TEMPERATURE 15\n",
         {"ERROR: MISSING CARD - BED_LOAD_SCALE_FACTOR", "ERROR: MISSING CARD - SUSP_LOAD_SCALE_FACTOR"},
         true},
        {"CALC_SEDIMENT_TRANSPORT ON\nSED_TRANS_FORMULATION A-D\nWATER_TEMPERATURE 15\nBED_LOAD_SCALE_FACTOR "
         "1\n"
         "SUSP_LOAD_SCALE_FACTOR 1\n",
         {"ERROR: MISSING CARD - CONCENTRATION_PROFILE"},
         true},
        {"CALC_SEDIMENT_TRANSPORT ON\nSED_TRANS_FORMULATION NET\nNET_TRANSPORT_CAPACITY WATANABE\n",
         {"ERROR: MISSING CARD - BED_LOAD_SCALE_FACTOR", "ERROR: MISSING CARD - SUSP_LOAD_SCALE_FACTOR",
          "ERROR: MISSING CARD - A_COEFFICIENT_WATANABE"},
         true},
        {"CALC_SEDIMENT_TRANSPORT ON\nSED_TRANS_FORMULATION COHES\n", {}, false},
        // An invalid profile keyword sets the error flag: the run stops with no missing card.
        {"CALC_SEDIMENT_TRANSPORT ON\nSED_TRANS_FORMULATION COHES\nCONCENTRATION_PROFILE LINEAR\n", {}, true},
        // Without sediment transport nothing is checked.
        {"SED_TRANS_FORMULATION WATANABE\nCONCENTRATION_PROFILE LINEAR\n", {}, false},
    };
    for (const SedimentCase& c : cases) {
        SCOPED_TRACE(c.cards);
        const test::TempDir case_dir;
        Settings s;
        // Each case writes its own file in its own folder, so no case sees another's files.
        s.control_file = case_dir.write("case.ktcards", std::string("KTZ 3.75\n") + c.cards);
        Reporter rep = Reporter::capturing();
        bool stopped = false;
        try {
            read_control_file(s, rep);
        } catch (const FatalError& e) {
            stopped = true;
            // Every stop gives one summary message; the individual missing cards appear only on
            // the console.
            EXPECT_EQ(e.diag_text,
                      " ERROR READING IN CONTROL FILE\n CORRECT ALL \"ERROR:\" STATEMENTS BEFORE RESTARTING");
            EXPECT_EQ(e.console_text, "ERROR: See KTZ_DIAG.TXT");
        }
        EXPECT_EQ(stopped, c.stops);
        std::string expected;
        for (const std::string& line : c.missing)
            expected += " " + line + "\n";
        std::string reported;
        // Only console lines holding "ERROR:" are gathered, so other output does not matter, but
        // the order of the reported cards does.
        std::istringstream lines(rep.console_text());
        for (std::string line; std::getline(lines, line);)
            if (contains(line, "ERROR:")) reported += line + "\n";
        EXPECT_EQ(reported, expected);
        // The non-equilibrium scheme also records its findings in the diagnostic file.
        EXPECT_EQ(contains(rep.diag_text(), "MISSING CARD"), contains(c.cards, "NET\n") && c.stops);
    }
}

// The cohesive card file sets its own defaults and reads its values as given (the transport set-up
// converts them, as it does those of the control file); without sediment transport it is noted
// and the cohesive transport is off.
TEST(CohesiveCardFile, ReadsItsValuesAndChoosesTheFormulation)
{
    const test::TempDir dir;
    Settings s;
    // The trailing slash is needed because relative names are expected as control_dir with the
    // name appended.
    s.control_dir = dir.path().string() + "/";
    // Sediment transport must already be on for the card file to choose the cohesive formulation,
    // as the second call shows.
    s.calc_sediment_transport = true;
    dir.write("cohesive_transport.ktcards", "COHESIVE_E 3.6\nCOHESIVE_WS_MAX 2\n"
                                            "GLOBAL_COHES_CONC_OUTPUT 'Datasets/c/conc'\n"
                                            "COHES_FLOW_BC_INPUT mud.txt\nEND_PARAMETERS\n");
    Reporter rep = Reporter::capturing();
    read_cohesive_card_file(s, rep);
    EXPECT_EQ(s.sed_trans_formulation, FORMULATION_COHES);
    EXPECT_EQ(s.cohesive_e, 3.6f);
    EXPECT_EQ(s.cohesive_ws_max, 2.0f);
    EXPECT_EQ(s.cohesive_tcrit_erosion, 1.2f); // the card file's defaults
    EXPECT_EQ(s.cohesive_tcrit_deposition, 0.8f);
    EXPECT_EQ(s.cohesive_conc_peak, 300.0f);
    EXPECT_EQ(s.cohesive_conc_max, 1.0e6f);
    EXPECT_EQ(s.glbl_cohes_conc_output.name, "conc");
    // COHES_FLOW_BC_INPUT both switches the flow boundary concentrations on and names their file.
    EXPECT_TRUE(s.cohes_flow_bc);
    EXPECT_EQ(s.cohes_flow_bc_input, s.control_dir + "mud.txt") << "beside the control file";
    EXPECT_TRUE(contains(rep.diag_text(), " found and read in cohesive input file\n"));

    Settings off;
    off.control_dir = s.control_dir;
    // The same Reporter is reused, so the diagnostic text checked next holds the output of both
    // calls.
    read_cohesive_card_file(off, rep);
    EXPECT_EQ(off.sed_trans_formulation, FORMULATION_NONE);
    EXPECT_TRUE(contains(rep.diag_text(), " cohesive transport will not be simulated\n"));
}
