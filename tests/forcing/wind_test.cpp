// Wind and atmospheric pressure: the drag law and the direction rule, the wind curve's timing and
// ramp, the Oceanweather files (node grid, cell map, snapshot timing, the fields on the cells, the
// faults of the files).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "forcing/forcing.hpp"
#include "forcing/forcing_kernels.hpp"
#include "forcing/oceanweather.hpp"
#include "model/fatal_error.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "support/forcing_inputs.hpp"
#include "support/make_basin.hpp"
#include "support/temp_dir.hpp"

namespace ktz {
namespace {

double cd_log(double speed)
{
    const double r = 0.4 / (double(14.56f) - 2.0 * std::log(speed));
    return r * r;
}

TEST(WindDrag, LogarithmicUpToThirtyThenLinearAndHeldAtSaturation)
{
    struct Case {
        double speed, cd;
    };
    const Case cases[] = {
        {10.0, 1.6146e-3},                                 // (0.4 / (14.56 - 2 ln 10))^2
        {30.0, cd_log(30.0)},                              // the last speed of the logarithmic law
        {40.0, double(0.0039f) - double(0.00004f) * 40.0}, // linear above 30 m/s
        {60.0, 0.0015},                                    // saturated from 60 m/s on
        {85.0, 0.0015},
        {0.0, 0.0}, // a calm has no drag
    };
    for (const Case& k : cases)
        EXPECT_NEAR(wind_drag_coefficient(k.speed, 0.4), k.cd, 1e-4 * k.cd + 1e-12) << k.speed;

    // A curve speed of 10 m/s at 10 m: tau = 0.0012 Cd 100 = 1.937e-4 m2/s2, from the west along +x.
    const StressVector tau = wind_curve_stress(10.0, 270.0, 0.4, 10.0, 0.0);
    EXPECT_NEAR(tau.x, 1.937e-4, 1e-7);
    EXPECT_NEAR(tau.y, 0.0, 1e-5 * tau.x); // pi is 3.14159 in the direction conversions
    // Measured at 20 m the speed at 10 m is (1/2)^(1/7) of it; the drag law takes the measured speed.
    const double h = std::pow(0.5, 1.0 / 7.0);
    EXPECT_NEAR(wind_curve_stress(10.0, 270.0, 0.4, 20.0, 0.0).x, 0.0012 * cd_log(10.0) * 100.0 * h * h,
                1e-10);
}

TEST(WindDirection, StressPointsWhereTheWindBlowsOnTheGridAxes)
{
    struct Case {
        double from, grid_angle, x, y;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.0, -1.0},  // from the north: towards -y
        {270.0, 0.0, 1.0, 0.0}, // from the west: towards +x
        {90.0, 0.0, -1.0, 0.0}, // from the east
        {180.0, 0.0, 0.0, 1.0}, // from the south
        {0.0, 90.0, 1.0, 0.0},  // a grid turned 90 degrees has its x axis pointing south
        {225.0, 0.0, std::sqrt(0.5), std::sqrt(0.5)},
    };
    for (const Case& k : cases) {
        const StressVector s = wind_stress_on_grid(2.0, k.from, k.grid_angle);
        EXPECT_NEAR(s.x, 2.0 * k.x, 2e-5) << k.from << " " << k.grid_angle;
        EXPECT_NEAR(s.y, 2.0 * k.y, 2e-5) << k.from << " " << k.grid_angle;
    }
    // An Oceanweather node gives components: eastward 10 m/s is a wind from the west, the same
    // stress as a curve row of 10 m/s at 10 m from 270 degrees.
    const StressVector east = oceanweather_stress(10.0f, 0.0f, 0.4, 0.0);
    EXPECT_NEAR(east.x, wind_curve_stress(10.0, 270.0, 0.4, 10.0, 0.0).x, 1e-9);
    EXPECT_NEAR(east.y, 0.0, 1e-5 * east.x);
    const StressVector south = oceanweather_stress(0.0f, -30.0f, 0.4, 90.0); // from the north
    EXPECT_NEAR(south.x, 0.0012 * cd_log(30.0) * 900.0, 1e-8);
    EXPECT_NEAR(south.y, 0.0, 1e-5 * south.x);
}

// --- The wind curve --------------------------------------------------------------------------------

Model small_basin()
{
    test::BasinSpec desc;
    desc.nx = 5;
    desc.ny = 4;
    desc.land = [](int ix, int iy) { return ix == 3 && iy == 2; };
    return test::make_basin(desc);
}

TEST(WindCurve, HeldAtItsEndsLinearBetweenRowsLaterRowOfARepeatedTimeAndRamped)
{
    test::TempDir dir;
    Model m = small_basin();
    // Winds from the west, so that tau_x = 0.0012 Cd(S) S^2.
    write_wind_curve(dir.file("wind.h5"), "Wind/Curve", {1.0, 2.0, 2.0, 4.0}, {10.0, 20.0, 5.0, 15.0},
                     {270.0, 270.0, 270.0, 270.0});
    m.settings.wind_curve_file = dir.file("wind.h5");
    m.settings.wind_curve_path = "Wind/Curve";
    Reporter rep = Reporter::capturing();
    initialize_stresses(m, rep);
    ASSERT_TRUE(m.forcing.wind_curve.on);
    EXPECT_NE(rep.diag_text().find(" finished initializing wind stress"), std::string::npos);
    EXPECT_TRUE(m.bc.wabc_on) << "wind integrates the along-boundary set-up";
    EXPECT_FALSE(m.bc.add_wave_setup) << "but adds it to the levels only with radiation stresses";

    auto tau = [](double speed) { return static_cast<float>(0.0012 * cd_log(speed) * speed * speed); };
    struct Case {
        double hours;
        float ramp;
        double expected;
    };
    const Case cases[] = {
        {0.0, 1.0f, tau(10.0)},                           // before the first time: the first row
        {1.5, 1.0f, (tau(10.0) + double(tau(20.0))) / 2}, // halfway between rows 1 and 2
        {2.0, 1.0f, tau(5.0)},                            // a repeated time: the later row
        {3.0, 0.5f, 0.5 * (tau(5.0) + double(tau(15.0))) / 2},
        {9.0, 1.0f, tau(15.0)}, // after the last time: the last row
    };
    for (const Case& k : cases) {
        m.clock.timehrs = k.hours;
        m.clock.ramp = k.ramp;
        update_wind(m, rep);
        for (int i = 1; i <= m.cells.ncells_all; ++i) {
            ASSERT_NEAR(m.forcing.tauwx(i), k.expected, 1e-6 * k.expected) << k.hours << " cell " << i;
            ASSERT_NEAR(m.forcing.tauwy(i), 0.0, 1e-5 * k.expected);
        }
    }
}

TEST(WindCurve, BothAWindCurveAndASpatialWindStopTheRun)
{
    test::TempDir dir;
    Model m = small_basin();
    write_wind_curve(dir.file("wind.h5"), "Curve", {0.0, 1.0}, {5.0, 5.0}, {0.0, 0.0});
    m.settings.wind_curve_file = dir.file("wind.h5");
    m.settings.wind_curve_path = "Curve";
    m.settings.wind_field = true;
    Reporter rep = Reporter::capturing();
    try {
        initialize_stresses(m, rep);
        FAIL() << "two wind sources were accepted";
    } catch (const FatalError& e) {
        EXPECT_NE(e.diag_text.find("WIND_INPUT_CURVE and a spatial wind"), std::string::npos) << e.diag_text;
    }
}

// --- Oceanweather files ------------------------------------------------------------------------------

TEST(OceanweatherHeader, FixedColumnsAndTheDayNumberInDoublePrecision)
{
    OceanweatherHeader h;
    const std::string line =
        "iLat=   3iLong=   4DX=0.2500DY=0.2500SWLat=15.00000SWLon=-98.0000DT=200508251731";
    ASSERT_EQ(parse_oceanweather_header(line, h), "");
    EXPECT_EQ(h.ilat, 3);
    EXPECT_EQ(h.ilong, 4);
    EXPECT_EQ(h.date, 2005082517LL);
    EXPECT_EQ(h.minutes, 31);
    EXPECT_DOUBLE_EQ(oceanweather_day_number(h), jd(2005, 8, 25) + 17.0 / 24.0 + 31.0 / 1440.0);

    // Minutes may be left out; other faults are named.
    EXPECT_EQ(parse_oceanweather_header(line.substr(0, 78), h), "");
    EXPECT_EQ(h.minutes, 0);
    struct Bad {
        std::string line, why;
    };
    const Bad bad[] = {
        {"iLat=   3iLong=   4", "date"},
        {"iLat=   xiLong=   4DX=0.2500DY=0.2500SWLat=15.00000SWLon=-98.0000DT=200508251731", "iLat"},
        {"iLat=   1iLong=   4DX=0.2500DY=0.2500SWLat=15.00000SWLon=-98.0000DT=200508251731", "2 x 2"},
        {"iLat=   3iLong=   4DX=0.2500DY=0.2500SWLat=15.00000SWLon=-98.0000DT=200513251731", "not a date"},
    };
    for (const Bad& b : bad)
        EXPECT_NE(parse_oceanweather_header(b.line, h).find(b.why), std::string::npos) << b.line;
}

// The cells of a basin turned by 30 degrees, on a node lattice turned with it, its rows and
// columns unevenly spaced and covering only the middle of the basin: every quad is a rectangle,
// so a field linear in space comes out exactly at every cell centre inside, and the cells outside
// (before and after the covered part of each row) are found in no quad.
TEST(NodeGrid, LinearFieldMapsExactlyOntoATurnedGridWithUnevenNodes)
{
    test::BasinSpec desc;
    desc.nx = 12;
    desc.ny = 9;
    desc.grid_angle = 30.0;
    Model m = test::make_basin(desc);
    const test::NodeLattice lattice =
        test::node_lattice(m, {250.0, 330.0, 480.0, 700.0, 910.0}, {-20.0, 150.0, 420.0, 600.0, 950.0});
    NodeGrid grid;
    grid.ilat = lattice.ilat;
    grid.ilong = lattice.ilong;
    grid.x = lattice.x;
    grid.y = lattice.y;
    map_cells_to_nodes(grid, m.cells);

    auto field = [](double x, double y) { return 3.0 + 0.002 * x - 0.001 * y; };
    std::vector<float> nodes;
    for (std::size_t n = 0; n < grid.x.size(); ++n)
        nodes.push_back(static_cast<float>(field(grid.x[n], grid.y[n])));
    CellArray<float> out;
    out.resize(m.cells.ncells_all, 0.0f);
    node_field_on_cells(grid, nodes.data(), -5.0f, out);

    int inside = 0;
    for (int i = 1; i <= m.cells.ncells; ++i) {
        const double x = test::local_x(m, i), y = test::local_y(m, i);
        const bool covered = x > 250.0 && x < 910.0 && y > -20.0 && y < 950.0;
        const bool near_edge = std::fabs(x - 250.0) < 25.0 || std::fabs(x - 910.0) < 25.0;
        if (near_edge) continue; // the 2 % tolerance of the quad test may take these either way
        if (covered) {
            ++inside;
            EXPECT_NEAR(out(i), field(m.cells.xc(i), m.cells.yc(i)), 2e-5) << "cell " << i;
        } else {
            EXPECT_EQ(out(i), -5.0f) << "cell " << i;
        }
    }
    EXPECT_GT(inside, 40);

    // Each row leaves the node grid and comes back to it: the search after a cell outside scans the
    // whole grid again and finds every cell that a full scan finds.
    for (int i = 1; i <= m.cells.ncells; ++i) {
        const NodeQuad q = grid.cell_quads[static_cast<std::size_t>(i - 1)];
        bool in_some_quad = false;
        for (int k = 1; k < grid.ilat && !in_some_quad; ++k) {
            for (int l = 1; l < grid.ilong && !in_some_quad; ++l) {
                auto at = [&](int kk, int ll) {
                    return static_cast<std::size_t>(kk - 1) * grid.ilong + (ll - 1);
                };
                const double qx[4] = {grid.x[at(k, l)], grid.x[at(k + 1, l)], grid.x[at(k + 1, l + 1)],
                                      grid.x[at(k, l + 1)]};
                const double qy[4] = {grid.y[at(k, l)], grid.y[at(k + 1, l)], grid.y[at(k + 1, l + 1)],
                                      grid.y[at(k, l + 1)]};
                const double area = triangle_area(qx[0], qy[0], qx[1], qy[1], qx[2], qy[2]) +
                                    triangle_area(qx[0], qy[0], qx[2], qy[2], qx[3], qy[3]);
                in_some_quad = place_in_quad(m.cells.xc(i), m.cells.yc(i), qx, qy, area).inside;
            }
        }
        EXPECT_EQ(q.k != 0, in_some_quad) << "cell " << i;
    }
}

// A basin of 8 x 6 cells of 100 m; the node lattice covers x from 0 to 500 m only.
struct GriddedCase {
    test::TempDir dir;
    Model m = small_basin_8x6();
    Reporter rep = Reporter::capturing();
    test::NodeLattice nodes = test::node_lattice(m, {0.0, 250.0, 500.0}, {0.0, 300.0, 600.0});

    static Model small_basin_8x6()
    {
        test::BasinSpec desc;
        desc.nx = 8;
        desc.ny = 6;
        desc.land = [](int ix, int iy) { return ix == 2 && iy == 5; };
        return test::make_basin(desc);
    }
    // The pressure (mbar) of snapshot `n` at a node: a west-east slope, lowest at x = 0.
    static std::vector<double> pressures(double base, const test::NodeLattice& nodes)
    {
        std::vector<double> p;
        for (std::size_t n = 0; n < nodes.x.size(); ++n)
            p.push_back(base + 0.01 * nodes.x[n]);
        return p;
    }
};

TEST(GriddedWind, SnapshotsBlendInTimeOnTheCellsAndHoldTheLastOne)
{
    GriddedCase g;
    const int nodes = 9;
    test::use_oceanweather(g.m, g.dir.path().string(), g.nodes,
                           {test::uniform_wind(2005082500, 0, nodes, 10.0, 0.0),
                            test::uniform_wind(2005082506, 0, nodes, 20.0, 0.0),
                            test::uniform_wind(2005082512, 0, nodes, 20.0, 0.0)},
                           {test::pressure_snapshot(2005082500, 0, GriddedCase::pressures(1010.0, g.nodes)),
                            test::pressure_snapshot(2005082506, 0, GriddedCase::pressures(1000.0, g.nodes))});
    initialize_stresses(g.m, g.rep);
    EXPECT_NE(g.rep.diag_text().find(" done with first two spatial wind fields"), std::string::npos);
    EXPECT_NE(g.rep.diag_text().find(" done with first two pressure fields"), std::string::npos);
    EXPECT_NE(g.rep.console_text().find(" date1 200508250000  2005 08 25 00 00  " +
                                        std::to_string(jd(2005, 8, 25)) + ".000000\n"),
              std::string::npos)
        << g.rep.console_text();
    EXPECT_NE(g.rep.console_text().find(" date2 200508250600  2005 08 25 06 00  " +
                                        std::to_string(jd(2005, 8, 25)) + ".250000 hrs = 6.0000\n"),
              std::string::npos);
    ASSERT_TRUE(g.m.forcing.pressure.on);

    const Cells& c = g.m.cells;
    const double tau10 = 0.0012 * cd_log(10.0) * 100.0;
    const double tau20 = 0.0012 * cd_log(20.0) * 400.0;
    struct Case {
        double hours;
        float ramp;
        double tau, base; // expected stress inside, pressure at x = 0 (mbar)
    };
    const Case cases[] = {
        {3.0, 1.0f, (tau10 + tau20) / 2, 1005.0},
        {4.5, 0.5f, 0.5 * (tau10 + 3 * tau20) / 4, 1002.5}, // the ramp acts on the wind, not on the pressure
        {20.0, 1.0f, tau20, 1000.0}, // both files have ended: their last snapshots hold
    };
    for (const Case& k : cases) {
        g.m.clock.timehrs = k.hours;
        g.m.clock.ramp = k.ramp;
        update_wind(g.m, g.rep);
        for (int i = 1; i <= c.ncells; ++i) {
            const double x = test::local_x(g.m, i);
            if (x < 450.0) {
                ASSERT_NEAR(g.m.forcing.tauwx(i), k.tau, 1e-5 * k.tau) << k.hours << " cell " << i;
                ASSERT_NEAR(g.m.forcing.patm(i), (k.base + 0.01 * c.xc(i)) * 0.0102, 1e-5) << k.hours;
            } else if (x > 550.0) {
                // Outside the node grid: no wind, and the lowest pressure of the two snapshots held.
                ASSERT_EQ(g.m.forcing.tauwx(i), 0.0f) << k.hours << " cell " << i;
                ASSERT_NEAR(g.m.forcing.patm(i), 1000.0 * 0.0102, 1e-5);
            }
        }
        for (int ghost = c.ncells + 1; ghost <= c.ncells_all; ++ghost) {
            ASSERT_EQ(g.m.forcing.tauwx(ghost), g.m.forcing.tauwx(c.donor_of(ghost)));
            ASSERT_EQ(g.m.forcing.patm(ghost), g.m.forcing.patm(c.donor_of(ghost)));
        }
    }
    EXPECT_NE(g.rep.console_text().find(" read in new wind field at time = 20"), std::string::npos);
    EXPECT_NE(g.rep.console_text().find("end at 12.00 hours; the last one holds"), std::string::npos);
}

TEST(GriddedWind, SnapshotTimesToTheMinuteAndTheLaterOfARepeatedTime)
{
    GriddedCase g;
    const int nodes = 9;
    test::use_oceanweather(g.m, g.dir.path().string(), g.nodes,
                           {test::uniform_wind(2005082500, 0, nodes, 10.0, 0.0),
                            test::uniform_wind(2005082517, 31, nodes, 10.0, 0.0),
                            test::uniform_wind(2005082517, 31, nodes, 20.0, 0.0),
                            test::uniform_wind(2005082600, 0, nodes, 20.0, 0.0)});
    initialize_stresses(g.m, g.rep);
    const double t = 17.0 + 31.0 / 60.0;
    EXPECT_NEAR(g.m.forcing.wind.fields.t_b, t, 1e-9) << "a snapshot 17 h 31 min after the first";
    g.m.clock.timehrs = t;
    update_wind(g.m, g.rep);
    EXPECT_NEAR(g.m.forcing.tauwx(1), 0.0012 * cd_log(20.0) * 400.0, 1e-8)
        << "the later of the repeated time";
}

TEST(GriddedPressure, WithoutASpatialWindIsSwitchedOff)
{
    Model m = small_basin();
    m.settings.pressure_field = true;
    m.settings.pressure_file = "storm.pre";
    Reporter rep = Reporter::capturing();
    initialize_stresses(m, rep);
    EXPECT_FALSE(m.forcing.pressure.on);
    EXPECT_NE(rep.console_text().find(" Atmos. Pressure Sim requries spatial wind field\n"
                                      " Spatial wind field has not been activated\n"
                                      " Pressure simulation has been disabled\n"),
              std::string::npos);
}

// A snapshot header line of iLat x iLong nodes at a date, in the file's columns.
std::string header_line(int ilat, int ilong, long long date)
{
    char line[128];
    std::snprintf(line, sizeof line,
                  "iLat=%4diLong=%4dDX=0.2500DY=0.2500SWLat= 15.0000SWLon=-98.0000DT=%010lld00\n", ilat,
                  ilong, date);
    return line;
}

// Every fault of the files stops the run with the file, the place and what was expected.
TEST(OceanweatherFiles, FaultsStopTheRunNamingFileSnapshotAndExpectation)
{
    const int nodes = 9;
    struct Case {
        const char* name;
        void (*spoil)(GriddedCase&);
        const char* expected;
    };
    const Case cases[] = {
        {"a later snapshot of another node grid",
         [](GriddedCase& g) {
             std::ofstream out(g.m.settings.oceanweather_wind_file);
             out << "header\n" << header_line(3, 3, 2005082500);
             for (int f = 0; f < 2; ++f)
                 out << "    1.0000    1.0000    1.0000    1.0000    1.0000    1.0000    1.0000    1.0000\n"
                        "    1.0000\n";
             out << header_line(3, 4, 2005082506);
         },
         "snapshot 2, line 7: the snapshot has a node grid of iLat = 3, iLong = 4"},
        {"a pressure file of another node grid",
         [](GriddedCase& g) {
             write_oceanweather_file(
                 g.m.settings.pressure_file, 2, 3, 0.25, 0.25, 15, -98,
                 {test::pressure_snapshot(2005082500, 0, std::vector<double>(6, 1000.0))});
         },
         "iLat = 2, iLong = 3; the wind file's first snapshot has iLat = 3, iLong = 3"},
        {"a snapshot cut short",
         [](GriddedCase& g) {
             std::ofstream out(g.m.settings.oceanweather_wind_file);
             out << "header\n"
                 << header_line(3, 3, 2005082500)
                 << "    1.0000    1.0000    1.0000    1.0000    1.0000    1.0000    1.0000    1.0000\n";
         },
         "the file ends after 8 of the snapshot's 18 values"},
        {"a value that is not a number",
         [](GriddedCase& g) {
             std::ofstream out(g.m.settings.oceanweather_wind_file);
             out << "header\n"
                 << header_line(3, 3, 2005082500)
                 << "    1.0000    1.0000       abc    1.0000    1.0000    1.0000    1.0000    1.0000\n";
         },
         "value 3 of field 1 must be a number in columns 21-30"},
        {"a node file too short",
         [](GriddedCase& g) { std::ofstream(g.m.settings.oceanweather_xy_file) << "0 0\n1 1\n"; },
         "the file ends after 4 numbers; it must hold x and y of iLat x iLong = 3 x 3 = 9 nodes"},
        {"a node file too long",
         [](GriddedCase& g) {
             std::ofstream out(g.m.settings.oceanweather_xy_file);
             for (int n = 0; n < 10; ++n)
                 out << n << " " << n << "\n";
         },
         "the file holds more than the 18 numbers"},
        {"a missing wind file",
         [](GriddedCase& g) { std::filesystem::remove(g.m.settings.oceanweather_wind_file); },
         "the file cannot be opened"},
    };
    for (const Case& k : cases) {
        GriddedCase g;
        test::use_oceanweather(g.m, g.dir.path().string(), g.nodes,
                               {test::uniform_wind(2005082500, 0, nodes, 10.0, 0.0),
                                test::uniform_wind(2005082506, 0, nodes, 20.0, 0.0)},
                               {test::pressure_snapshot(2005082500, 0, std::vector<double>(9, 1000.0))});
        k.spoil(g);
        try {
            initialize_stresses(g.m, g.rep);
            FAIL() << k.name << ": accepted";
        } catch (const FatalError& e) {
            EXPECT_NE(e.diag_text.find(k.expected), std::string::npos) << k.name << "\n" << e.diag_text;
            EXPECT_NE(e.diag_text.find(g.dir.path().string()), std::string::npos)
                << k.name << ": names the file";
        }
    }
}

} // namespace
} // namespace ktz
