// The observation-cell time series: file names, header and line formats, the timing of the lines,
// cell-centred values, and the append of a hot-started run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "model/fatal_error.hpp"
#include "model/reporter.hpp"
#include "output_basin.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/program_run.hpp"

namespace ktz {
namespace {

using test::cell_of;
using test::lines_of;

// The numbers of a data line after the clock.
std::vector<float> values_of(const std::string& line)
{
    std::istringstream in(line.substr(11));
    std::vector<float> values;
    for (float v; in >> v;)
        values.push_back(v);
    return values;
}

TEST(ExponentField, ValuesTakeSixteenCharactersWithEightDigitsAfterThePoint)
{
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1.2345678f, "  0.12345678E+01"},
        {-1.2345678f, " -0.12345678E+01"},
        {0.0f, "  0.00000000E+00"},
        {1.0e-5f, "  0.99999997E-05"}, // the single nearest to 1e-5, to eight digits
        {0.5f, "  0.50000000E+00"},
        {9.99999999f, "  0.10000000E+02"}, // rounds up into the next power of ten
        {-123456.78f, " -0.12345678E+06"},
        {3.0e38f, "  0.30000000E+39"},
        {1.0e-40f, "  0.99999461E-40"}, // a subnormal single
        {std::numeric_limits<float>::quiet_NaN(), "             NaN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exponent_field(c.value), c.text) << c.value;
}

class ObservationFiles : public testing::Test {
protected:
    ObservationFiles()
    {
        Settings& s = m.settings;
        s.flow_obs_cells = {test::wet_grid_cell, test::east_edge_grid_cell};
        s.elev_obs_cells = {test::east_edge_grid_cell, test::wet_grid_cell, test::shoal_grid_cell};
        s.x_flow_rate_output = "flow.dat";
        s.y_flow_rate_output = "flow.dat";
        s.u_time_series_output = "site.dat";
        s.v_time_series_output = "site.dat";
        s.eta_time_series_output = "site.dat";
        s.flow_rate_increment = 60;
        s.time_series_increment = 30;
    }

    test::TempDir dir;
    test::WorkingFolder cwd{dir.path()};
    Model m = test::output_basin();
    Reporter rep = Reporter::capturing();
};

// The next output time is kept in single precision: increments and steps that are binary
// fractions of an hour (450 s = 1/8 h, 225 s = 1/16 h, steps of 112.5 s = 1/32 h) keep the times
// exact, so the lines fall on every fourth and every second step.
TEST_F(ObservationFiles, ColdStartWritesHeadersAndALineAtEachIncrement)
{
    m.settings.flow_rate_increment = 450;
    m.settings.time_series_increment = 225;
    initialize_cell_outputs_ascii_cwr(m);
    for (int n = 0; n <= 8; ++n) {
        m.clock.timehrs = n / 32.0;
        write_cell_outputs_ascii(m);
    }

    for (const char* name : {"flow_qx.txt", "flow_qy.txt"}) {
        const std::vector<std::string> lines = lines_of(name);
        ASSERT_EQ(lines.size(), 4u) << name;
        EXPECT_EQ(lines[0], " time(hrs)      8     12");
        EXPECT_EQ(lines[1].substr(0, 11), "     0.0000");
        EXPECT_EQ(lines[2].substr(0, 11), "     0.1250");
        EXPECT_EQ(lines[3].substr(0, 11), "     0.2500");
        EXPECT_EQ(lines[1].size(), 11u + 2 * 17) << "a blank and 16 characters per cell";
    }
    const std::vector<std::string> eta = lines_of("site_eta.txt");
    ASSERT_EQ(eta.size(), 6u) << "every 1/16 h from 0 to 1/4 h";
    EXPECT_EQ(eta[0], " time(hrs)     12      8     17");
    EXPECT_EQ(eta[5].substr(0, 11), "     0.2500");
    EXPECT_EQ(lines_of("site_u.txt").size(), 6u);
    EXPECT_EQ(lines_of("site_v.txt").size(), 6u);
    EXPECT_EQ(m.outputs.elev_obs.next_time, 0.3125f);
}

// The increment does not divide the step: a line is written at the first step whose clock reaches
// the next time, and carries that step's clock.
TEST_F(ObservationFiles, LineCarriesTheClockOfTheStepThatReachedTheNextTime)
{
    m.settings.time_series_increment = 25;
    initialize_cell_outputs_ascii_cwr(m);
    for (int n = 0; n < 7; ++n)
        test::advance_hydro_step(m, rep);
    const std::vector<std::string> eta = lines_of("site_eta.txt");
    ASSERT_EQ(eta.size(), 4u);
    EXPECT_EQ(eta[1].substr(0, 11), "     0.0000");
    EXPECT_EQ(eta[2].substr(0, 11), "     0.0083"); // 30 s reached 25 s
    EXPECT_EQ(eta[3].substr(0, 11), "     0.0167"); // 60 s reached 50 s
}

// Cell-centred values: the mean of the cell's two faces; at the east edge the east face is the
// west face of the ghost cell.
TEST_F(ObservationFiles, ValuesAreCellCentredAndTheEastEdgeUsesItsGhostFace)
{
    initialize_cell_outputs_ascii_cwr(m);
    const int edge = cell_of(m, test::east_edge_grid_cell);
    const int wet = cell_of(m, test::wet_grid_cell);
    const int ghost = m.cells.nce(edge);
    ASSERT_GT(ghost, m.cells.ncells);
    m.hydro.qx_old(edge) = 0.25f;
    m.hydro.qx_old(ghost) = 0.75f;
    m.hydro.qx_old(wet) = 1.0f;
    m.hydro.qx_old(m.cells.nce(wet)) = 2.0f;
    m.hydro.qy_old(wet) = -1.0f;
    m.hydro.qy_old(m.cells.ncn(wet)) = -0.5f;
    write_cell_outputs_ascii(m);

    EXPECT_EQ(lines_of("flow_qx.txt")[1], "     0.0000   0.15000000E+01   0.50000000E+00");
    EXPECT_EQ(values_of(lines_of("flow_qy.txt")[1])[0], -0.75f);
    const std::vector<float> eta = values_of(lines_of("site_eta.txt")[1]);
    EXPECT_EQ(eta[0], static_cast<float>(m.hydro.eta(edge)));
    EXPECT_EQ(eta[2], static_cast<float>(m.hydro.eta(cell_of(m, test::shoal_grid_cell)))) << "no wet test";
}

TEST_F(ObservationFiles, HotStartAppendsWithoutASecondHeader)
{
    initialize_cell_outputs_ascii_cwr(m);
    write_cell_outputs_ascii(m);
    m.outputs = Outputs{}; // the run ends and its files close

    Model continued = test::output_basin();
    continued.settings = m.settings;
    continued.settings.initial_startup_file = "hot.h5";
    std::filesystem::remove("flow_qy.txt"); // a file lost in between starts afresh
    initialize_cell_outputs_ascii_cwr(continued);
    continued.clock.timehrs = 1.0;
    write_cell_outputs_ascii(continued);
    continued.outputs = Outputs{};

    const std::vector<std::string> eta = lines_of("site_eta.txt");
    ASSERT_EQ(eta.size(), 3u);
    EXPECT_EQ(eta[0].substr(0, 10), " time(hrs)");
    EXPECT_EQ(eta[1].substr(0, 11), "     0.0000");
    EXPECT_EQ(eta[2].substr(0, 11), "     1.0000");
    const std::vector<std::string> qy = lines_of("flow_qy.txt");
    ASSERT_EQ(qy.size(), 2u);
    EXPECT_EQ(qy[0], " time(hrs)      8     12");

    // A cold start rewrites them.
    Model cold = test::output_basin();
    cold.settings = m.settings;
    cold.settings.initial_startup_file = "default";
    initialize_cell_outputs_ascii_cwr(cold);
    EXPECT_EQ(lines_of("site_eta.txt").size(), 1u);
}

// The run that wrote a hot start at 1 h steps once more and writes the line due at 1 h; the
// continued run starts at 1 h with that line still due. It is written once, and the series goes on.
TEST_F(ObservationFiles, HotStartDoesNotRepeatTheLineDueAtTheRestartTime)
{
    initialize_cell_outputs_ascii_cwr(m);
    for (const double hours : {0.0, 1.0}) {
        m.outputs.elev_obs.next_time = static_cast<float>(hours);
        m.clock.timehrs = hours;
        write_cell_outputs_ascii(m);
    }
    m.outputs = Outputs{};

    Model continued = test::output_basin();
    continued.settings = m.settings;
    continued.settings.initial_startup_file = "hot.h5";
    initialize_cell_outputs_ascii_cwr(continued);
    continued.outputs.elev_obs.next_time = 1.0f; // as the hot start's counters restore it
    for (const double hours : {1.0, 1.0 + 30.0 / 3600.0}) {
        continued.clock.timehrs = hours;
        write_cell_outputs_ascii(continued);
    }
    continued.outputs = Outputs{};

    const std::vector<std::string> eta = lines_of("site_eta.txt");
    ASSERT_EQ(eta.size(), 4u);
    EXPECT_EQ(eta[1].substr(0, 11), "     0.0000");
    EXPECT_EQ(eta[2].substr(0, 11), "     1.0000");
    EXPECT_EQ(eta[3].substr(0, 11), "     1.0083");
}

// The earlier run went on from its hot start at 0.5 h to 1 h (and was killed while writing a line);
// the run continued from 0.5 h replaces everything from 0.5 h on, keeping the header and the lines
// before.
TEST_F(ObservationFiles, HotStartFromAnEarlierTimeReplacesTheLinesFromThatTimeOn)
{
    initialize_cell_outputs_ascii_cwr(m);
    for (const double hours : {0.0, 0.5, 1.0}) {
        m.outputs.elev_obs.next_time = static_cast<float>(hours);
        m.clock.timehrs = hours;
        write_cell_outputs_ascii(m);
    }
    m.outputs = Outputs{};
    {
        std::ofstream killed("site_u.txt", std::ios::app);
        killed << "     1.0083   0.1234"; // no line end: the run stopped while writing it
    }

    Model continued = test::output_basin();
    continued.settings = m.settings;
    continued.settings.initial_startup_file = "hot.h5";
    initialize_cell_outputs_ascii_cwr(continued);
    continued.outputs.elev_obs.next_time = 0.5f; // as the hot start's counters restore it
    for (const double hours : {0.5, 0.75}) {
        continued.outputs.elev_obs.next_time = static_cast<float>(hours);
        continued.clock.timehrs = hours;
        write_cell_outputs_ascii(continued);
    }
    continued.outputs = Outputs{};

    for (const char* name : {"site_eta.txt", "site_u.txt"}) {
        const std::vector<std::string> lines = lines_of(name);
        ASSERT_EQ(lines.size(), 4u) << name;
        EXPECT_EQ(lines[0].substr(0, 10), " time(hrs)") << name;
        EXPECT_EQ(lines[1].substr(0, 11), "     0.0000") << name;
        EXPECT_EQ(lines[2].substr(0, 11), "     0.5000") << name;
        EXPECT_EQ(lines[3].substr(0, 11), "     0.7500") << name;
    }
}

TEST_F(ObservationFiles, FileNamesAreTheCardNameUpToItsFirstDotWithTheSuffix)
{
    Settings& s = m.settings;
    s.x_flow_rate_output = "gauge.v2.dat";
    s.y_flow_rate_output = "noextension";
    s.u_time_series_output = ".hidden";
    s.calc_salinity = true;
    initialize_cell_outputs_ascii_cwr(m);
    for (const char* name :
         {"gauge_qx.txt", "_qy.txt", "_u.txt", "site_v.txt", "site_eta.txt", "salinity_conc.txt"})
        EXPECT_TRUE(std::filesystem::exists(name)) << name;
}

TEST_F(ObservationFiles, SalinityIsObservedAtTheWaterLevelCells)
{
    m.settings.calc_salinity = true;
    m.salinity.record.c(cell_of(m, test::wet_grid_cell)) = 31.5f;
    initialize_cell_outputs_ascii_cwr(m);
    write_cell_outputs_ascii(m);
    const std::vector<std::string> lines = lines_of("salinity_conc.txt");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], " time(hrs)     12      8     17");
    EXPECT_EQ(values_of(lines[1]), (std::vector<float>{0.0f, 31.5f, 0.0f}));
}

TEST_F(ObservationFiles, LongCellListsAreWrittenWholeOnOneLine)
{
    std::vector<int> cells;
    for (int n = 0; n < 300; ++n)
        cells.push_back(test::wet_grid_cell);
    m.settings.elev_obs_cells = cells;
    initialize_cell_outputs_ascii_cwr(m);
    write_cell_outputs_ascii(m);
    const std::vector<std::string> lines = lines_of("site_eta.txt");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 10u + 300 * 7);
    EXPECT_EQ(values_of(lines[1]).size(), 300u);
}

TEST_F(ObservationFiles, CellOutsideTheGridOrOnLandStopsTheRunNamingCardAndCell)
{
    const struct {
        int cell;
        const char* why;
    } cases[] = {{0, "NOT IN THE GRID"}, {31, "NOT IN THE GRID"}, {test::land_grid_cell, "LAND CELL"}};
    for (const auto& c : cases) {
        m.settings.elev_obs_cells = {test::wet_grid_cell, c.cell};
        try {
            initialize_cell_outputs_ascii_cwr(m);
            ADD_FAILURE() << "cell " << c.cell << " accepted";
        } catch (const FatalError& e) {
            EXPECT_NE(e.diag_text.find("ELEV_OBS_CELLS_BEGIN LISTS CELL " + std::to_string(c.cell)),
                      std::string::npos)
                << e.diag_text;
            EXPECT_NE(e.diag_text.find(c.why), std::string::npos) << e.diag_text;
        }
    }
}

} // namespace
} // namespace ktz
