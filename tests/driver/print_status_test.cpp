// The setup summary: what the user reads about the run before the time loop starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

#include "driver/print_status.hpp"
#include "boundary/tidal_constituents.hpp"
#include "driver/run_model.hpp"
#include "output/zarn_helpers.hpp"
#include "zarn/zarn.hpp"
#include "output/outputs.hpp"
#include "support/control_files.hpp"
#include "support/grid_file.hpp"
#include "support/make_basin.hpp"
#include "support/working_folder.hpp"

using namespace ktz;

namespace {

using Lines = std::vector<std::string>;

// A basin of 4 x 3 cells with its north-east corner on land: 11 computational cells.
Model basin_of_11_cells()
{
    return test::make_basin({.nx = 4, .ny = 3, .land = [](int ix, int iy) { return ix == 4 && iy == 3; }});
}

// The basin with the settings of the control-file cards `cards`. The run ends at DURATION_RUN, as
// an unsteered run does once the derived switches are computed.
Model summary_model(const test::TempDir& dir, const std::string& cards)
{
    Model m = basin_of_11_cells();
    m.settings = test::read_control(dir, cards).s;
    m.clock.run_end_time = m.settings.duration_run;
    return m;
}

Lines split_lines(const std::string& text)
{
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The summary as written; the diagnostic file must get exactly the console's lines.
Lines printed_summary(const Model& m)
{
    Reporter rep = Reporter::capturing();
    print_status(m, rep);
    EXPECT_EQ(rep.console_text(), rep.diag_text());
    return split_lines(rep.console_text());
}

bool has_line(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines from `first` (inclusive), as many as `expected` holds.
Lines lines_from(const Lines& lines, const std::string& first, std::size_t count)
{
    const auto start = std::find(lines.begin(), lines.end(), first);
    if (start == lines.end()) return {};
    const auto end = start + static_cast<std::ptrdiff_t>(std::min<std::size_t>(count, lines.end() - start));
    return Lines(start, end);
}

const Lines kHeading = {
    "", " *********************", " * SETUP INFORMATION *",         " *********************",
    "", " PARALLELIZATION",       "  Maximum Number of Threads  1", "  Number of Threads used     1",
    ""};

Lines concat(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// Two-column lines put their second half at character 40: the first half is padded to 39
// characters. 48 hours is more than a day, so the run is told as 2 days and 0 hours, and the ramp
// of DURATION_RAMP 0.5 days as 12 hours.
TEST(SetupSummary, AHydrodynamicRunOfTwoDaysLineByLine)
{
    const test::TempDir dir;
    const Model m =
        summary_model(dir, "HYDRO_TIMESTEP 2\nDURATION_RUN 48\nDURATION_RAMP 0.5\nDRYING_DEPTH 0.1\n"
                           "USE_MIXING_TERMS OFF\nWSEL_SMOOTHING_ITERATIONS 3\nEDDY_VISC_FACTOR 1.5\n"
                           "HDRIVER_CELLSTRING bay.h5 \"Boundaries/Ocean\"\n"
                           "QDRIVER_CELLSTRING bay.h5 \"Boundaries/River 1\"\n"
                           "QDRIVER_CELLSTRING bay.h5 \"Boundaries/River 2\"\n"
                           "ELEV_OBS_CELLS_BEGIN\n5\n7\nELEV_OBS_CELLS_END\n");
    const Lines expected =
        concat(kHeading, {
                             " HYDRODYNAMICS",
                             "  Wall Friction   - ON                 Mixing                 - OFF",
                             "  Advection       - ON                 Advection Extrap Coeff -    0.800",
                             "  Drying depth    - 0.100 m            WSEL Smoothing Iter    -    3",
                             "  Run Duration    - 2 days, 0 hrs      Ramp Duration   - 12.000 hrs",
                             "  Run type        - COLDSTART",
                             "  Eddy Visc. Multiplier  - 1.50",
                             "  Solution scheme - EXPLICIT           Timestep               -  2.000 secs",
                             "",
                             " FORCING INFORMATION",
                             "  1 Water level - spatially CONSTANT boundary condition(s)",
                             "  2 Normal flow boundary condition(s)",
                             "",
                             " ADDITIONAL INFORMATION",
                             "  Observation Cell output in ASCII format",
                             "  - U/V/ETA time series cells  - 2",
                             "  There are 11 Computational cells",
                         });
    EXPECT_EQ(printed_summary(m), expected);
}

// A hot-started sediment and salinity run of exactly one day (told in hours). Both grain-size
// marks stand, so both grain-size lines are written; 0.3 mm is held as 0.0003 m and told in mm.
// The porosity 0.35 is held as 1/(1 - 0.35) and told back as 0.35. A morphology interval of
// 900 s is a quarter of an hour: 0.25 hr. SED_TRAN_CALC_INTERVAL also sets the salinity interval.
TEST(SetupSummary, AHotStartedSedimentAndSalinityRunLineByLine)
{
    const test::TempDir dir;
    const Model m = summary_model(
        dir, "HYDRO_TIMESTEP 0.5\nDURATION_RUN 24\nINITIAL_STARTUP_FILE hot.h5\nELAPSED_TIME 6\n"
             "USE_WALL_FRICTION_TERMS OFF\nUSE_ADVECTION_TERMS OFF\nBOUND_ADVECTION_EXTRAP_COEFFIC 0.5\n"
             "CALC_SEDIMENT_TRANSPORT ON\nSED_TRANS_FORMULATION LUND-RONA\nWATER_TEMPERATURE 18\n"
             "BED_LOAD_SCALE_FACTOR 1.2\nSUSP_LOAD_SCALE_FACTOR 0.8\nSEDIMENT_GRAIN_SIZE 0.3\n"
             "D50_DATASET \"Grid/Datasets/D50\"\nSLOPE_COEFFICIENT 1.5\nSEDIMENT_POROSITY 0.35\n"
             "MORPH_ACCEL_FACTOR 10\nRIPPLE_CALCULATIONS OFF\nSED_TRAN_CALC_INTERVAL 600\n"
             "MORPH_UPDATE_INTERVAL 900\nMORPH_START_TIME 12 hrs\nCALC_SALINITY YES\nSALINITY_IC 30\n"
             "Q_TRANS_OBS_CELLS_BEGIN\n3\nQ_TRANS_OBS_CELLS_END\n");
    const Lines expected =
        concat(kHeading, {
                             " HYDRODYNAMICS",
                             "  Wall Friction   - OFF                Mixing                 - ON ",
                             "  Advection       - OFF                Advection Extrap Coeff -    0.500",
                             "  Drying depth    - 0.050 m            WSEL Smoothing Iter    -    0",
                             "  Run Duration    - 24.000 hrs         Ramp Duration          -   0.250 hrs",
                             "  Run type        - HOTSTART           Starting time          - 6.000 hrs",
                             "  Eddy Visc. Multiplier  - 1.00",
                             "  Solution scheme - EXPLICIT           Timestep               -  0.500 secs",
                             "",
                             " SEDIMENT TRANSPORT",
                             "  LUND-RONA formulation",
                             "  Using CONSTANT D50    - 0.300 mm     Slope Coefficient   -   1.50",
                             "  Using VARIABLE D50                   Slope Coefficient   -   1.50",
                             "  Sediment Density      - 2650.00      Water Density       - 1025.00",
                             "  Scaling Factor: Bedload - 1.20       Suspended Load      -   0.80",
                             "  Morphology Accel. Factor - 10.00",
                             "  Water temperature       - 18.00      Ripple Calculations - OFF",
                             "  Porosity                - 0.35",
                             "    Morphology Starting Time:  12.000 hrs",
                             "  Timestep: Sed Transport - 600.000 s  Morphology Update   -   0.25 hr",
                             "",
                             " SALINITY TRANSPORT",
                             "  Initial Concentration  - 30.00 ppt",
                             "  Salinity Calc Timestep - 600.00 seconds",
                             "",
                             " FORCING INFORMATION",
                             "",
                             " ADDITIONAL INFORMATION",
                             "  Observation Cell output in ASCII format",
                             "  - Qx/Qy transport rate cells - 1",
                             "  There are 11 Computational cells",
                         });
    EXPECT_EQ(printed_summary(m), expected);
}

// One line of the summary for runs that differ from a Lund-RONA sediment run in one setting.
TEST(SetupSummary, NumberFormsAndFormulationHeadings)
{
    struct Case {
        const char* what;
        std::function<void(Model&)> change;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"one day is still told in hours", [](Model& m) { m.clock.run_end_time = 24.0; },
         "  Run Duration    - 24.000 hrs         Ramp Duration          -   0.250 hrs"},
        {"30.5 hours: one day and six whole hours", [](Model& m) { m.clock.run_end_time = 30.5; },
         "  Run Duration    - 1 days, 6 hrs      Ramp Duration   - 0.250 hrs"},
        {"899 s is below a quarter of an hour: seconds",
         [](Model& m) { m.settings.morph_update_interval = 899.0; },
         "  Timestep: Sed Transport - 600.000 s  Morphology Update   - 899.00 s"},
        {"900 s: hours", [](Model& m) { m.settings.morph_update_interval = 900.0; },
         "  Timestep: Sed Transport - 600.000 s  Morphology Update   -   0.25 hr"},
        {"a first half of 39 characters meets the second half directly",
         [](Model& m) { m.settings.sed_tran_calc_interval = 86400.0; },
         "  Timestep: Sed Transport - 86400.000 sMorphology Update   -   1.00 hr"},
        {"a longer first half keeps its text, then one blank",
         [](Model& m) { m.settings.sed_tran_calc_interval = 864000.0; },
         "  Timestep: Sed Transport - 864000.000 s Morphology Update   -   1.00 hr"},
        {"the morphology start right-aligned in 8 characters",
         [](Model& m) { m.settings.morph_start_time = 0.25; }, "    Morphology Starting Time:   0.250 hrs"},
        {"a morphology start wider than 8 characters keeps its digits",
         [](Model& m) { m.settings.morph_start_time = 20000.0; },
         "    Morphology Starting Time:20000.000 hrs"},
        {"ripples on", [](Model& m) { m.settings.ripple_calculations = 1; },
         "  Water temperature       - 18.00      Ripple Calculations - ON "},
        {"Watanabe: critical Shields parameter and rate coefficient",
         [](Model& m) {
             m.settings.sed_trans_formulation = FORMULATION_WATANABE;
             m.settings.theta_critical = 0.05;
             m.settings.a_coefficient_watanabe = 0.5;
         },
         "  Theta Critical          - 0.05       A0 parameter          - 0.50"},
        {"advection-diffusion with the Van Rijn profile",
         [](Model& m) {
             m.settings.sed_trans_formulation = FORMULATION_AD;
             m.settings.concentration_profile = 2;
         },
         "  A-D formulation with VAN RIJN"},
        {"advection-diffusion with the exponential profile (its heading ends in a blank)",
         [](Model& m) {
             m.settings.sed_trans_formulation = FORMULATION_AD;
             m.settings.concentration_profile = 1;
         },
         "  A-D formulation with EXPONENTIAL "},
        {"non-equilibrium transport names its capacity formula",
         [](Model& m) {
             m.settings.sed_trans_formulation = FORMULATION_NET;
             m.settings.net_transport_capacity = 2;
         },
         "  Non-equilibrium Sediment Transport   Watanabe capacity formulation"},
        {"cohesive sediment", [](Model& m) { m.settings.sed_trans_formulation = FORMULATION_COHES; },
         "  Cohesive Sediment Transport"},
    };
    const test::TempDir dir;
    const std::string cards = "HYDRO_TIMESTEP 1\nDURATION_RUN 12\nCALC_SEDIMENT_TRANSPORT ON\n"
                              "SED_TRANS_FORMULATION LUND-RONA\nWATER_TEMPERATURE 18\n"
                              "BED_LOAD_SCALE_FACTOR 1\nSUSP_LOAD_SCALE_FACTOR 1\n"
                              "RIPPLE_CALCULATIONS OFF\nSED_TRAN_CALC_INTERVAL 600\n"
                              "MORPH_UPDATE_INTERVAL 3600\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model m = summary_model(dir, cards);
        c.change(m);
        const Lines lines = printed_summary(m);
        EXPECT_TRUE(has_line(lines, c.line)) << "missing \"" << c.line << "\"";
    }
}

// Watanabe has no scaling and temperature lines; the grain-size lines follow the marks, and with
// neither mark no grain-size line is written. An unknown formulation writes neither block nor
// porosity, but the morphology lines of every sediment run.
TEST(SetupSummary, SedimentBlocksWriteOnlyTheirLines)
{
    Model m = basin_of_11_cells();
    Settings& s = m.settings;
    s.calc_sediment_transport = true;
    s.sed_trans_formulation = FORMULATION_WATANABE;
    s.theta_critical = 0.05;
    s.a_coefficient_watanabe = 0.5;
    s.grain_size_set = true;
    s.sed_tran_calc_interval = 60.0;
    s.morph_update_interval = 60.0;
    const Lines watanabe = {
        " SEDIMENT TRANSPORT",
        "  WATANABE formulation",
        "  Using CONSTANT D50    - 0.200 mm     Slope Coefficient   -   0.00",
        "  Sediment Density      - 2650.00      Water Density       - 1025.00",
        "  Theta Critical          - 0.05       A0 parameter          - 0.50",
        "  Morphology Accel. Factor - 1.00",
        "  Porosity                - 0.40",
        "    Morphology Starting Time:   0.000 hrs",
        "  Timestep: Sed Transport - 60.000 s   Morphology Update   - 60.00 s",
        "",
    };
    EXPECT_EQ(lines_from(printed_summary(m), " SEDIMENT TRANSPORT", watanabe.size()), watanabe);

    s.grain_size_set = false;
    s.sed_trans_formulation = FORMULATION_NONE;
    const Lines unknown = {
        " SEDIMENT TRANSPORT",
        "    Morphology Starting Time:   0.000 hrs",
        "  Timestep: Sed Transport - 60.000 s   Morphology Update   - 60.00 s",
        "",
    };
    EXPECT_EQ(lines_from(printed_summary(m), " SEDIMENT TRANSPORT", unknown.size()), unknown);
}

// The heading shows only when one directive holds; the directives come in a fixed order.
TEST(SetupSummary, AdvancedDirectivesOnlyWhenOneHolds)
{
    const test::TempDir dir;
    Model m = summary_model(dir, "HYDRO_TIMESTEP 1\nDURATION_RUN 1\nWIND_DRAG_COEFFICIENT 0.4\n");
    EXPECT_FALSE(has_line(printed_summary(m), " ADVANCED DIRECTIVES"));

    m.settings.ktz_developer = true;
    EXPECT_EQ(lines_from(printed_summary(m), " ADVANCED DIRECTIVES", 4),
              (Lines{" ADVANCED DIRECTIVES", "  KTZ Developer, access to restricted features is allowed", "",
                     " ADDITIONAL INFORMATION"}));

    Settings& s = m.settings;
    s.use_avalanching = false;
    s.use_wave_bulk_files = false;
    s.output_waveinfo = true;
    s.use_fric_amut_files = true;
    s.write_previous_format = true;
    s.write_ram_output = true;
    s.wind_drag_coefficient = 0.55f;
    const Lines all = {
        " ADVANCED DIRECTIVES",
        "  KTZ Developer, access to restricted features is allowed",
        "  Avalanching routines will NOT be entered",
        "  Bulk wave information files will NOT be used",
        "  Wave information will be output to global solution files",
        "  Additional output for Friction and Diffusion",
        "  Will write basic old format to file named \"GRID.DAT\"",
        "  Output for RAM to files \"VELOCITY.DAT\" and \"DEPTH.DAT\"",
        "  Using non-default for Wind Drag, Coefficient = 0.55",
        "",
    };
    EXPECT_EQ(lines_from(printed_summary(m), " ADVANCED DIRECTIVES", all.size()), all);

    // A drag coefficient that is not a number is not the default either.
    Model nan_drag = summary_model(dir, "HYDRO_TIMESTEP 1\nDURATION_RUN 1\n");
    nan_drag.settings.wind_drag_coefficient = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(has_line(printed_summary(nan_drag), " ADVANCED DIRECTIVES"));
}

// The directives may come from the advanced-options file beside the control file; there, a
// lower-case "off" leaves avalanching on and so sets no directive.
TEST(SetupSummary, AdvancedDirectivesFromTheAdvancedOptionsFile)
{
    const test::TempDir dir;
    dir.write("case-NEW.KTCARDS", "USE_AVALANCHING off\n");
    EXPECT_FALSE(has_line(printed_summary(summary_model(dir, "HYDRO_TIMESTEP 1\n")), " ADVANCED DIRECTIVES"));

    dir.write("case-NEW.KTCARDS", "USE_AVALANCHING OFF\n");
    EXPECT_EQ(
        lines_from(printed_summary(summary_model(dir, "HYDRO_TIMESTEP 1\n")), " ADVANCED DIRECTIVES", 3),
        (Lines{" ADVANCED DIRECTIVES", "  Avalanching routines will NOT be entered", ""}));
}

// Every forcing line, and a boundary count of two digits written in full. Without sediment
// transport the transport observation cells are not listed, but they still call for the heading.
TEST(SetupSummary, ForcingAndObservationCells)
{
    Model m = basin_of_11_cells();
    Settings& s = m.settings;
    s.hdriver_cellstrings.resize(12);
    s.qdriver_cellstrings.resize(1);
    s.multi_hdriver_cellstrings.resize(3);
    s.multi_vdriver_cellstrings.resize(2);
    s.tidal_boundary = true;
    s.wave_file = "bay.h5";
    s.stress_file = "bay.h5";
    s.wind_curve_file = "wind.h5";
    s.q_trans_obs_cells = {4, 5};
    const Lines expected = {
        " FORCING INFORMATION",
        "  12 Water level - spatially CONSTANT boundary condition(s)",
        "  1 Normal flow boundary condition(s)",
        "  3 Water level - spatially VARIABLE boundary condition(s)",
        "  2 Water level and velocity - spatially VARIABLE boundary condition(s)",
        "  Tidal constituent boundary condition defined",
        "  Wave height, period, direction and dissipation will be used",
        "  Radiation stress forcing will be used",
        "  Wind stress forcing will be used",
        "",
        " ADDITIONAL INFORMATION",
        "  Observation Cell output in ASCII format",
        "  There are 11 Computational cells",
    };
    const Lines lines = printed_summary(m);
    EXPECT_EQ(lines_from(lines, " FORCING INFORMATION", expected.size() + 1), expected);
    EXPECT_FALSE(has_line(lines, " SEDIMENT TRANSPORT"));

    s.flow_obs_cells = {1, 2, 3};
    s.calc_sediment_transport = true;
    EXPECT_EQ(lines_from(printed_summary(m), " ADDITIONAL INFORMATION", 5),
              (Lines{" ADDITIONAL INFORMATION", "  Observation Cell output in ASCII format",
                     "  - X/Y flow rate cells        - 3", "  - Qx/Qy transport rate cells - 2",
                     "  There are 11 Computational cells"}));
}

// The start-up writes the summary after the banner, the same block on the console and in the
// diagnostic file, as the finished model would tell it.
// The automatic hot starts: the interval and the steps kept, where an interval that is not a whole
// number of steps falls, and the expected size of "AUTO_HOTSTART.H5" at the end of the run, counting
// the steps it already holds. Two-hour runs of 10 s steps (721 steps). The basin has 25 cells with
// its ghost cells: a step is 6 x 25 + 4 values of 4 bytes and 88 bytes for each of its 7 datasets
// (1232 bytes), and the file's layout 7 x 14200 bytes.
TEST(SetupSummary, AutomaticHotStartsWithTheExpectedFileSize)
{
    const struct {
        const char* what;
        const char* cards;
        int saved_steps; // already in the file
        Lines expected;
    } cases[] = {
        {"every half hour, all kept",
         "AUTO_HOT_START_INTERVAL 0.5\n",
         0,
         {" AUTOMATIC HOT STARTS", "  Interval        - 0.500 hrs          Steps kept             - ALL",
          "  Expected size of AUTO_HOTSTART.H5 at the end - 104 kB, 4 steps of 1.23 kB", ""}},
        {"72 s with 10 s steps, three kept",
         "AUTO_HOT_START_INTERVAL 0.02\nAUTO_HOT_START_KEEP 3\n",
         0,
         {" AUTOMATIC HOT STARTS", "  Interval        - 0.020 hrs          Steps kept             - 3",
          "  72 s is not a whole number of 10 s time steps: each is written at the step nearest its time",
          "  Expected size of AUTO_HOTSTART.H5 at the end - 103 kB, 3 steps of 1.23 kB", ""}},
        {"shorter than a step",
         "AUTO_HOT_START_INTERVAL 0.001\nAUTO_HOT_START_KEEP 400\n",
         0,
         {" AUTOMATIC HOT STARTS", "  Interval        - 0.001 hrs          Steps kept             - 400",
          "  3.6 s is less than a time step of 10 s: one is written at every step",
          "  Expected size of AUTO_HOTSTART.H5 at the end - 592 kB, 400 steps of 1.23 kB", ""}},
        {"a file that holds two steps already",
         "AUTO_HOT_START_INTERVAL 0.5\n",
         2,
         {" AUTOMATIC HOT STARTS", "  Interval        - 0.500 hrs          Steps kept             - ALL",
          "  Expected size of AUTO_HOTSTART.H5 at the end - 107 kB, 6 steps (2 from earlier runs) of 1.23 kB",
          ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempDir dir;
        const test::WorkingFolder cwd(dir.path());
        Model m = summary_model(dir, std::string("HYDRO_TIMESTEP 10\nDURATION_RUN 2\n") + c.cards);
        Reporter rep = Reporter::capturing();
        for (int k = 1; k <= c.saved_steps; ++k)
            ASSERT_TRUE(write_hotstart_data_zarn(m, "AUTO_HOTSTART.H5", 1800.0 * k, rep));
        const Lines lines = printed_summary(m);
        EXPECT_EQ(lines_from(lines, " AUTOMATIC HOT STARTS", c.expected.size()), c.expected);
        EXPECT_EQ(lines_from(lines, " ADDITIONAL INFORMATION", 1).size(), 1u) << "the block comes before it";
    }
}

TEST(SetupSummary, StartUpWritesItToTheConsoleAndTheDiagnosticFile)
{
    const test::TempDir dir;
    GridSpec grid = grid_spec_from(test::make_grid({.nx = 4, .ny = 3}));
    test::write_grid_file(dir.file("bay.h5"), grid);
    const GridPaths paths = grid_paths(grid);
    const std::string control =
        dir.write("bay.ktcards", "KTZ-FLOW 3.75\nHYDRO_TIMESTEP 900\nDURATION_RUN 1\nGRID_FILE bay.h5\n"
                                 "BATHYMETRY_DATASET bay.h5 \"" +
                                     paths.bathymetry_dataset +
                                     "\"\n"
                                     "GRID_CELL_TYPES \"" +
                                     paths.grid_cell_types +
                                     "\"\n"
                                     "MANNINGS_N_DATASET bay.h5 \"" +
                                     paths.mannings_n_dataset + "\"\nAVERAGE_LATITUDE 30\n");
    Model m;
    Reporter rep = Reporter::capturing();
    run_model({control}, m, rep);

    std::string block;
    for (const std::string& line : status_lines(m))
        block += line + "\n";
    const std::string banner_end =
        "Last updated - 04/25/2013\n *******************************************************\n";
    for (const std::string& text : {rep.console_text(), rep.diag_text()}) {
        const auto banner = text.find(banner_end);
        const auto summary = text.find(block);
        ASSERT_NE(summary, std::string::npos) << text;
        EXPECT_LT(banner, summary) << text;
    }
}

// A tide from harmonic constants lists, after the tidal line, its start in universal time and per
// constituent the constants as given with the speed, f, u and V0 that the run adds to them.
TEST(SetupSummary, HarmonicConstantsListTheCorrectionsTheRunUses)
{
    const test::TempDir dir;
    Model m = summary_model(dir, "STARTING_JDATE 24075\nSTARTING_JDATE_HOUR 6.5\nTIDAL_HARMONIC_CONSTANTS ON\n"
                                 "TIDAL_TIME_ZONE -5\nTIDAL_CONSTITUENTS_BEGIN\nM2 0.52 100\nk1 0.31 40.25\n"
                                 "TIDAL_CONSTITUENTS_END\n");
    m.settings.tidal_boundary = true;
    m.outputs.reftime = compute_reftime(m.settings);

    double start = 0.0;
    zarn::zr_calendar_to_julian(0, 2024, 3, 15, 11, 30, 0, start);
    const AstronomicalArguments a = astronomical_arguments(start);
    const auto row = [&a](const char* name, double amplitude, double phase) {
        const TidalConstituent& c = *find_tidal_constituent(name);
        const NodalCorrection n = nodal_correction(c, a);
        char line[160];
        std::snprintf(line, sizeof line, "  %-6s %11.4f %12.2f %12.7f %7.4f %8.2f %8.2f", name, amplitude, phase,
                      constituent_speed(c), n.f, n.u, equilibrium_argument(c, a));
        return std::string(line);
    };
    const Lines expected = {
        "  Tidal constituent boundary condition defined",
        "  Harmonic constants with Greenwich phase lags, from 03/15/2024 11:30 UTC",
        "  Nodal factors f and angles u for the start of the run",
        "  Name   Amplitude m  Phase G deg  Speed deg/h       f    u deg   V0 deg",
        row("M2", 0.52, 100.0),
        row("K1", 0.31, 40.25),
        "",
    };
    EXPECT_EQ(lines_from(printed_summary(m), expected[0], expected.size()), expected);
    EXPECT_EQ(expected[4].substr(0, 46), "  M2          0.5200       100.00   28.9841042");

    m.settings.tidal_nodal_update = "DAILY";
    EXPECT_TRUE(has_line(printed_summary(m),
                         "  Nodal factors f and angles u follow each day of the run (shown: the first)"));
}
