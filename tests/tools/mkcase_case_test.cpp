// The case builder's plan of a case: the shapes' water and land, the boundary strings on the
// sides, the time step, and a control file that the model's own reader takes as meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <queue>

#include "control/control_file.hpp"
#include "forcing/forcing_file_writer.hpp"
#include "ktz-mkcase/case_builder.hpp"
#include "ktz-mkcase/shapes.hpp"
#include "model/constants.hpp"
#include "model/reporter.hpp"
#include "support/temp_dir.hpp"
#include "support/working_folder.hpp"
#include "tools/input_error_text.hpp"

namespace ktz::mkcase {
namespace {

Bathymetry shape(ShapeKind kind, int ni = 0, int nj = 0, double slope = 0.0)
{
    ShapeSpec desc;
    desc.kind = kind;
    desc.ni = ni;
    desc.nj = nj;
    desc.slope = slope;
    return make_shape(with_defaults(desc));
}

TEST(Shapes, BasinAndChannelAreAllWater)
{
    const Bathymetry basin = shape(ShapeKind::basin);
    EXPECT_EQ(basin.ni, 40);
    EXPECT_EQ(basin.nj, 30);
    EXPECT_EQ(basin.count_water(), 40 * 30);
    EXPECT_EQ(basin.max_water_depth(), 10.0);

    // 5 m at the west end, deepening by 0.001 m per m over 200 cells of 50 m.
    const Bathymetry channel = shape(ShapeKind::channel, 0, 0, 0.001);
    EXPECT_EQ(channel.count_water(), 200 * 5);
    EXPECT_DOUBLE_EQ(channel.depth[channel.index(1, 3)], 5.0 + 0.001 * 25.0);
    EXPECT_DOUBLE_EQ(channel.depth[channel.index(200, 1)], 5.0 + 0.001 * 9975.0);
}

// Water cells reachable from the sea's south-west corner through water faces, with the cells
// `closed` counted as land.
int reachable_water(const Bathymetry& b, const std::function<bool(int, int)>& closed)
{
    std::vector<std::uint8_t> seen(b.water.size(), 0);
    std::queue<std::pair<int, int>> next;
    next.push({1, 1});
    seen[b.index(1, 1)] = 1;
    int count = 0;
    while (!next.empty()) {
        const auto [i, j] = next.front();
        next.pop();
        ++count;
        const int di[] = {1, -1, 0, 0};
        const int dj[] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
            const int a = i + di[k];
            const int c = j + dj[k];
            if (a < 1 || a > b.ni || c < 1 || c > b.nj || seen[b.index(a, c)] || !b.is_water(a, c) || closed(a, c))
                continue;
            seen[b.index(a, c)] = 1;
            next.push({a, c});
        }
    }
    return count;
}

// The inlet: open sea along the south edge that shoals towards the barrier, a bay behind the
// barrier that fills only through the opening, an island in the bay and tidal flats along its
// north shore.
TEST(Shapes, TidalInletHasSeaBarrierOpeningBayIslandAndFlats)
{
    const Bathymetry b = shape(ShapeKind::inlet);
    const InletLayout l = inlet_layout(b.ni, b.nj);
    EXPECT_EQ(b.ni, 100);
    EXPECT_EQ(b.nj, 60);
    EXPECT_EQ(b.max_water_depth(), b.depth[b.index(1, 1)]) << "the deepest water is offshore";
    EXPECT_NEAR(b.max_water_depth(), 10.0, 0.2);
    for (int i = 1; i <= b.ni; ++i) EXPECT_TRUE(b.is_water(i, 1)) << "the open sea, column " << i;
    EXPECT_GT(b.depth[b.index(50, 1)], b.depth[b.index(50, l.sea_rows)]) << "the shoreface shoals";

    int opening = 0;
    for (int i = 1; i <= b.ni; ++i) {
        const bool water = b.is_water(i, l.sea_rows + 1);
        opening += water;
        EXPECT_EQ(water, i >= l.gap_first && i <= l.gap_last) << "barrier, column " << i;
        for (int j = l.sea_rows + 1; j <= l.barrier_top; ++j) EXPECT_EQ(b.is_water(i, j), water);
    }
    EXPECT_EQ(opening, 10);

    const int ci = static_cast<int>(std::lround(l.island_i));
    const int cj = static_cast<int>(std::lround(l.island_j));
    EXPECT_FALSE(b.is_water(ci, cj)) << "the island";
    EXPECT_GT(cj, l.barrier_top) << "the island lies in the bay";
    EXPECT_TRUE(b.is_water(ci, l.barrier_top + 1)) << "water between the opening and the island";
    EXPECT_TRUE(b.is_water(1, b.nj));
    EXPECT_LT(b.depth[b.index(1, b.nj)], 0.0) << "tidal flats above the datum along the north shore";

    // Every water cell is reachable from the sea, and none of the bay without the opening.
    EXPECT_EQ(reachable_water(b, [](int, int) { return false; }), b.count_water());
    const int sea_only = reachable_water(b, [&](int, int j) { return j > l.sea_rows; });
    EXPECT_EQ(sea_only, b.ni * l.sea_rows);
    const int without_opening = reachable_water(b, [&](int i, int j) {
        return j > l.sea_rows && j <= l.barrier_top && i >= l.gap_first && i <= l.gap_last;
    });
    EXPECT_EQ(without_opening, sea_only);

    EXPECT_NE(error_of([] { shape(ShapeKind::inlet, 9, 30); }).find("at least 10 x 10"), std::string::npos);
}

TEST(CaseTimeStep, CourantNumberHalfOnTheDeepestWaterRoundedDown)
{
    Bathymetry b = shape(ShapeKind::basin, 4, 3);
    b.depth[b.index(2, 2)] = 40.0; // the deepest cell sets the step
    const double exact = 0.5 * 100.0 / std::sqrt(gravity * 40.0); // 2.525... s
    EXPECT_DOUBLE_EQ(courant_timestep(b), 2.5);
    EXPECT_LE(courant_timestep(b), exact);
    b.water[b.index(2, 2)] = 0; // land does not count
    EXPECT_DOUBLE_EQ(courant_timestep(b), 5.0); // 0.5 x 100 / sqrt(9.8 x 10) = 5.05
}

CaseOptions basin_options(const test::TempDir& dir)
{
    CaseOptions o;
    o.folder = dir.file("run");
    o.shape = ShapeSpec{ShapeKind::basin, 6, 4, 100.0, 5.0, 0.0};
    o.duration = 2.0;
    return o;
}

void write_file(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

TEST(CasePlan, SidesTakeTheirEdgeCellsAndShareNoCorner)
{
    const test::TempDir dir;
    write_file(dir.file("q.txt"), "0 12\n2 12\n");
    write_file(dir.file("h.txt"), "-1 0.2\n5 0.2\n");
    CaseOptions o = basin_options(dir);
    o.tide_side = Side::south;
    o.constituents = {{"M2", 0.5, 0.0}};
    o.levels = {{Side::east, dir.file("h.txt"), {}}};
    o.discharges = {{Side::north, dir.file("q.txt"), {}}};
    const CasePlan p = plan_case(o);
    ASSERT_EQ(p.strings.size(), 3u);
    EXPECT_EQ(p.strings[0].cells, (std::vector<int>{1, 2, 3, 4, 5, 6})) << "the south row, west to east";
    EXPECT_EQ(p.strings[1].cells, (std::vector<int>{12, 18, 24})) << "the east column without the tide's corner";
    EXPECT_EQ(p.strings[2].cells, (std::vector<int>{19, 20, 21, 22, 23})) << "the north row without the east corner";
    EXPECT_EQ(p.strings[2].series.values, (std::vector<double>{12.0, 12.0}));

    // 12 m3/s into the model over 5 north faces: each face carries 2.4 m3/s towards the south.
    EXPECT_EQ(face_discharges(p.strings[2].series, Side::north, 5), (std::vector<double>{-2.4, -2.4}));
    EXPECT_EQ(face_discharges(p.strings[2].series, Side::west, 4), (std::vector<double>{3.0, 3.0}));
}

TEST(CasePlan, BoundariesAndPointsThatDoNotFitAreRefused)
{
    const test::TempDir dir;
    write_file(dir.file("short.txt"), "0 1\n1 1\n1.5 1\n");
    write_file(dir.file("late.txt"), "# starts late\n0.5 1\n3 1\n");
    write_file(dir.file("ok.txt"), "0 1\n3 1\n");
    const Origin line4{"case.opts", 4};
    const struct {
        const char* what;
        std::function<void(CaseOptions&)> change;
        std::string message;
    } cases[] = {
        {"a series that ends before the run", [&](CaseOptions& o) { o.levels = {{Side::west, dir.file("short.txt"), line4}}; },
         dir.file("short.txt") + ", line 3: the series ends at 1.5 h, before the end of the run at 2 h"},
        {"a series that starts after the run", [&](CaseOptions& o) { o.discharges = {{Side::west, dir.file("late.txt"), line4}}; },
         dir.file("late.txt") + ", line 2: the series starts at 0.5 h, after the start of the run at 0 h"},
        {"a series file that is not there", [&](CaseOptions& o) { o.levels = {{Side::west, dir.file("none.txt"), line4}}; },
         dir.file("none.txt") + ": the series file cannot be opened"},
        {"a side whose cells another boundary took",
         [&](CaseOptions& o) {
             o.shape->nj = 1;
             o.levels = {{Side::south, dir.file("ok.txt"), {}}, {Side::north, dir.file("ok.txt"), line4}};
         },
         "case.opts, line 4: --level north: the north side of the grid has no water cells left that another "
         "boundary did not take"},
        {"a point outside the grid", [&](CaseOptions& o) { o.observe = {{650.0, 10.0, line4}}; },
         "case.opts, line 4: --observe 650 10: the point lies outside the grid (x from 0 to 600, y from 0 to 400)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CaseOptions o = basin_options(dir);
        c.change(o);
        const std::string message = error_of([&] { plan_case(o); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }

    // A raster whose east column is land has no east side to put a boundary on; a point on land
    // is refused with its cell.
    write_file(dir.file("bay.asc"), "ncols 3\nnrows 2\nxllcorner 100\nyllcorner 200\ncellsize 10\n"
                                    "NODATA_value -9\n4 4 -9\n4 -9 -9\n");
    CaseOptions o;
    o.folder = dir.file("run");
    o.raster = dir.file("bay.asc");
    o.duration = 2.0;
    o.tide_side = Side::east;
    o.tide_origin = line4;
    EXPECT_NE(error_of([&] { plan_case(o); }).find("case.opts, line 4: --tide east: the east side of the grid has no water cells"),
              std::string::npos);
    o.tide_side.reset();
    o.observe = {{115.0, 205.0, line4}};
    EXPECT_NE(error_of([&] { plan_case(o); }).find("--observe 115 205: the point lies on land (column 2, row 1"),
              std::string::npos);
    o.observe = {{115.0, 215.0, line4}};
    EXPECT_EQ(plan_case(o).observe, (std::vector<int>{5})) << "column 2 of the north row, grid id 3 + 2";
}

// A discharge through the end of a channel one cell wide: the cell faces land on its flanks as
// often as the grid's edge, and the model settles such ties on the first of north, east, south,
// west. Only where that is the side asked for can the river come in as meant.
TEST(CasePlan, DischargeComesInThroughTheSideAskedForOrIsRefused)
{
    const test::TempDir dir;
    write_file(dir.file("q.txt"), "0 5\n3 5\n");
    const std::string header = "ncols 4\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -9\n";
    const struct {
        const char* what;
        std::string raster;
        Side side;
        std::string message; // "" when accepted
    } cases[] = {
        {"one cell wide at the north edge", "-9 4 -9 -9\n4 4 4 4\n4 4 4 4\n", Side::north, ""},
        {"one cell wide at the south edge", "4 4 4 4\n4 4 4 4\n-9 4 -9 -9\n", Side::south,
         "--discharge south: its 1 cell face land or the grid's edge on the east as often as on the south"},
        {"two cells wide at the south edge", "4 4 4 4\n4 4 4 4\n-9 4 4 -9\n", Side::south, ""},
        {"one cell wide at the west edge", "-9 4 4 4\n4 4 4 4\n-9 4 4 4\n", Side::west,
         "--discharge west: its 1 cell face land or the grid's edge on the north as often as on the west"},
        {"the whole west edge", "4 4 4 4\n4 4 4 4\n4 4 4 4\n", Side::west, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir.file("river.asc"), std::string(header) + c.raster);
        CaseOptions o;
        o.folder = dir.file("run");
        o.raster = dir.file("river.asc");
        o.duration = 2.0;
        o.discharges = {{c.side, dir.file("q.txt"), Origin{"the command line", 0}}};
        const std::string message = error_of([&] { plan_case(o); });
        if (c.message.empty())
            EXPECT_EQ(message, "");
        else
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

// The control file goes through the model's own reader: the cards must say what the plan means.
TEST(ControlFileOfACase, ReadsBackAsPlannedThroughTheModelsReader)
{
    const test::TempDir dir;
    write_file(dir.file("h.txt"), "0 0.1\n3 0.3\n");
    write_file(dir.file("q.txt"), "0 10\n3 20\n");
    CaseOptions o = basin_options(dir);
    o.name = "basin";
    o.tide_side = Side::south;
    o.constituents = {{"K1", 0.2, 45.0}, {"M2", 0.5, 10.0}};
    o.levels = {{Side::west, dir.file("h.txt"), {}}};
    o.discharges = {{Side::north, dir.file("q.txt"), {}}};
    o.observe = {{150.0, 250.0, {}}};
    o.ramp = 1.5;
    o.output_every = 0.5;
    o.threads = 2;
    o.latitude = 35.0;
    const CasePlan plan = plan_case(o);
    write_run_folder(o, plan);

    Settings s;
    s.control_file = (std::filesystem::path(o.folder) / kControlFileName).string();
    s.control_dir = o.folder + "/";
    Reporter rep = Reporter::capturing();
    read_control_file(s, rep);
    EXPECT_EQ(rep.console_text().find("WARNING"), std::string::npos) << rep.console_text();

    EXPECT_EQ(s.hydro_timestep, plan.timestep);
    EXPECT_LE(plan.timestep, courant_timestep(plan.bathymetry));
    EXPECT_NEAR(s.duration_run * 3600.0 / plan.timestep, std::round(s.duration_run * 3600.0 / plan.timestep), 1e-9)
        << "the end of the run falls on a time step";
    EXPECT_EQ(s.duration_run, 2.0);
    EXPECT_NEAR(s.duration_ramp, 1.5, 1e-9);
    // The reader caps the threads at the OpenMP runtime's team, which an earlier test of this
    // process may have set to 1.
    EXPECT_EQ(s.openmp_threads, std::min(2, s.openmp_max_threads));
    EXPECT_EQ(s.average_latitude, 35.0);
    EXPECT_EQ(s.grid_file, o.folder + "/basin_grid.h5");
    // The constituent block follows the model's slots: M2 first, K1 fifth, zeros between.
    ASSERT_EQ(s.tidal_constituents.size(), 5u);
    EXPECT_EQ(s.tidal_constituents[0].amplitude, 0.5);
    EXPECT_EQ(s.tidal_constituents[0].phase, 10.0);
    EXPECT_EQ(s.tidal_constituents[2].amplitude, 0.0);
    EXPECT_EQ(s.tidal_constituents[4].name, "K1");
    EXPECT_EQ(s.tidal_constituents[4].amplitude, 0.2);
    EXPECT_EQ(s.tidal_cells, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(s.tidal_boundary);
    ASSERT_EQ(s.hdriver_cellstrings.size(), 1u);
    EXPECT_EQ(s.hdriver_cellstrings[0].path, "Boundaries/Level1West");
    ASSERT_EQ(s.qdriver_cellstrings.size(), 1u);
    EXPECT_EQ(s.qdriver_cellstrings[0].path, "Boundaries/Discharge1North");
    EXPECT_EQ(s.output_time_lists[0].times, (std::vector<double>{0.0, 0.5, 1.0, 1.5, 2.0}));
    EXPECT_EQ(s.wse_out_times_list, 1);
    EXPECT_EQ(s.vel_out_times_list, 1);
    EXPECT_EQ(s.global_water_level_output.path, kWaterLevelDataset);
    EXPECT_EQ(s.elev_obs_cells, (std::vector<int>{14})) << "column 2, row 3 of a 6-column grid";
    EXPECT_EQ(s.time_series_increment, 600);
    EXPECT_FALSE(s.tidal_harmonic_constants);
    EXPECT_EQ(s.starting_jdate, "00000") << "no --start, no start date";
    // The envelopes are on, in a file of their own.
    EXPECT_EQ(s.maximum_envelopes_output, "basin_max.h5");
}

// Greenwich phases write the harmonic-constants card and the block as given, names and all, with
// the start date (two-digit year, day of the year), its zone and the nodal update.
TEST(ControlFileOfACase, GreenwichPhasesWriteTheHarmonicConstantsCards)
{
    const test::TempDir dir;
    CaseOptions o = basin_options(dir);
    o.name = "atlas";
    o.tide_side = Side::south;
    o.constituents = {{"Q1", 0.05, 210.5}, {"M2", 0.5, 10.0}, {"MU2", 0.01, 3.0}};
    o.greenwich = true;
    o.start = StartDate{2024, 3, 15, 6.5, {}};
    o.time_zone = -5.0;
    o.nodal_daily = true;
    const CasePlan plan = plan_case(o);
    write_run_folder(o, plan);

    Settings s;
    s.control_file = (std::filesystem::path(o.folder) / kControlFileName).string();
    s.control_dir = o.folder + "/";
    Reporter rep = Reporter::capturing();
    read_control_file(s, rep);
    EXPECT_EQ(rep.console_text().find("WARNING"), std::string::npos) << rep.console_text();
    EXPECT_EQ(s.starting_jdate, "24075");
    EXPECT_EQ(s.starting_jdate_hour, 6.5);
    EXPECT_TRUE(s.tidal_harmonic_constants);
    EXPECT_EQ(s.tidal_time_zone, -5.0);
    EXPECT_EQ(s.tidal_nodal_update, "DAILY");
    ASSERT_EQ(s.tidal_constituents.size(), 3u);
    EXPECT_EQ(s.tidal_constituents[0].name, "Q1");
    EXPECT_EQ(s.tidal_constituents[0].phase, 210.5);
    EXPECT_EQ(s.tidal_constituents[2].name, "MU2");

    // The day of the year counts 29 days in February of a leap year only.
    o.start = StartDate{2023, 12, 31, 0.0, {}};
    o.force = true;
    write_run_folder(o, plan_case(o));
    Settings t;
    t.control_file = s.control_file;
    t.control_dir = s.control_dir;
    read_control_file(t, rep);
    EXPECT_EQ(t.starting_jdate, "23365");
}

// The sediment options become the model's sediment cards: Watanabe transport, the transport rate and
// the bed depth written at the output times, the bed moving from the end of the ramp unless a start
// is given.
TEST(ControlFileOfACase, SedimentOptionsReadBackAsTheModelsCards)
{
    const test::TempDir dir;
    CaseOptions o = basin_options(dir);
    o.name = "basin";
    o.tide_side = Side::south;
    o.constituents = {{"M2", 0.5, 0.0}};
    o.sediment.on = true;
    o.sediment.grain_size = 0.3;
    o.sediment.coefficient = 1.5;
    o.sediment.morph_accel = 20.0;
    o.sediment.transport_every = 60.0;
    o.sediment.morphology_every = 600.0;
    o.sediment.porosity = 0.35;
    o.sediment.avalanching = false;
    o.sediment.repose_angle = 32.0;
    const CasePlan plan = plan_case(o);
    write_run_folder(o, plan);

    const auto read = [&] {
        Settings s;
        s.control_file = (std::filesystem::path(o.folder) / kControlFileName).string();
        s.control_dir = o.folder + "/";
        Reporter rep = Reporter::capturing();
        read_control_file(s, rep);
        EXPECT_EQ(rep.console_text().find("ERROR"), std::string::npos) << rep.console_text();
        return s;
    };
    Settings s = read();
    EXPECT_TRUE(s.calc_sediment_transport);
    EXPECT_EQ(s.sed_trans_formulation, FORMULATION_WATANABE);
    EXPECT_EQ(s.a_coefficient_watanabe, 1.5);
    EXPECT_GT(s.theta_critical, 0.0) << "the threshold of the grain size";
    EXPECT_DOUBLE_EQ(s.sediment_grain_size, 0.0003);
    EXPECT_DOUBLE_EQ(s.sediment_porosity, 1.0 / 0.65);
    EXPECT_EQ(s.bed_load_scale_factor, 20.0);
    EXPECT_EQ(s.sed_tran_calc_interval, 60.0);
    EXPECT_EQ(s.morph_update_interval, 600.0);
    EXPECT_EQ(s.calc_morph_during_ramp, 0) << "from the end of the ramp";
    EXPECT_FALSE(s.use_avalanching);
    EXPECT_DOUBLE_EQ(s.repose_angle, std::tan(32.0 * pi / 180.0));
    EXPECT_EQ(s.global_trans_rate_output.path, kTransportRateDataset);
    EXPECT_EQ(s.global_morphology_output.path, kBedDepthDataset);
    EXPECT_EQ(s.trans_out_times_list, 1);
    EXPECT_EQ(s.morph_out_times_list, 1);

    o.sediment.threshold = false;
    o.sediment.morph_start = 0.5;
    o.force = true;
    write_run_folder(o, plan_case(o));
    s = read();
    EXPECT_EQ(s.theta_critical, 0.0);
    EXPECT_EQ(s.morph_start_time, 0.5);
    EXPECT_EQ(s.calc_morph_during_ramp, -1);
}

// Salinity and rain: the boundary salinities go onto the strings of their sides, the salinity card
// file switches salinity on with them, the rain file becomes hourly records in metres; and what
// cannot be meant is refused naming the option and where it stands.
TEST(CasePlan, SalinityAndRainAsTheModelReadsThem)
{
    const test::TempDir dir;
    write_file(dir.file("q.txt"), "0 10\n3 20\n");
    write_file(dir.file("sea.txt"), "# h ppt\n0 31\n3 33\n");
    write_file(dir.file("rain.txt"), "# rain evaporation (mm)\n1.5 0\n0, 0.25\n4 0\n");
    CaseOptions o = basin_options(dir);
    o.name = "bay";
    o.tide_side = Side::south;
    o.constituents = {{"M2", 0.5, 0.0}};
    o.discharges = {{Side::north, dir.file("q.txt"), {}}};
    o.salinity = 28.0;
    o.boundary_salinity = {{Side::south, std::nullopt, dir.file("sea.txt"), {}}, {Side::north, 0.0, "", {}}};
    o.salinity_interval = 30.0;
    o.rain = dir.file("rain.txt");
    o.runoff = 0.25;
    o.timestep = 60.0;
    o.force = true; // a Courant number of 4: only the rain records matter here
    const CasePlan plan = plan_case(o);
    ASSERT_EQ(plan.strings.size(), 2u);
    EXPECT_EQ(plan.strings[0].salinity.times, (std::vector<double>{0.0, 3.0}));
    EXPECT_EQ(plan.strings[0].salinity.values, (std::vector<double>{31.0, 33.0}));
    EXPECT_EQ(plan.strings[1].salinity.times, (std::vector<double>{0.0, 2.0}));
    EXPECT_EQ(plan.strings[1].salinity.values, (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(plan.rain, (std::vector<double>{0.0015, 0.0, 0.004}));
    EXPECT_EQ(plan.evaporation, (std::vector<double>{0.0, 0.00025, 0.0}));
    write_run_folder(o, plan);

    Settings s;
    s.control_file = (std::filesystem::path(o.folder) / kControlFileName).string();
    s.control_dir = o.folder + "/";
    Reporter rep = Reporter::capturing();
    read_control_file(s, rep);
    EXPECT_EQ(rep.console_text().find("WARNING"), std::string::npos) << rep.console_text();
    EXPECT_TRUE(s.calc_salinity);
    EXPECT_EQ(s.salinity_ic, 28.0f);
    EXPECT_TRUE(s.salt_wse_bc);
    EXPECT_TRUE(s.salt_flow_bc);
    EXPECT_EQ(s.salinity_calc_interval, 30.0);
    EXPECT_EQ(s.glbl_salt_conc_output.path, kSalinityDataset);
    EXPECT_TRUE(s.rainfall_on);
    EXPECT_EQ(s.rf_filename, o.folder + "/" + kRainFileName);
    EXPECT_EQ(s.rf_frac_ro, 0.25f);
    std::ifstream records(s.rf_filename);
    std::string text((std::istreambuf_iterator<char>(records)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "0.0015 0\n0 0.00025\n0.004 0\n");

    const Origin line3{"case.opts", 3};
    write_file(dir.file("fresh.txt"), "0 -1\n3 0\n");
    write_file(dir.file("wet.txt"), "2 0\n-1 0\n");
    write_file(dir.file("short_rain.txt"), "1 0\n1 0\n");
    const struct {
        const char* what;
        std::function<void(CaseOptions&)> change;
        std::string message;
    } cases[] = {
        {"a side without a boundary", [&](CaseOptions& c) { c.boundary_salinity = {{Side::east, 5.0, "", line3}}; },
         "case.opts, line 3: --boundary-salinity east: there is no boundary on the east side"},
        {"a side given twice",
         [&](CaseOptions& c) { c.boundary_salinity = {{Side::north, 5.0, "", {}}, {Side::north, 1.0, "", line3}}; },
         "case.opts, line 3: --boundary-salinity north: the salinity of this side is given twice"},
        {"a negative salinity in a series",
         [&](CaseOptions& c) { c.boundary_salinity = {{Side::south, std::nullopt, dir.file("fresh.txt"), line3}}; },
         dir.file("fresh.txt") + ": the salinity -1 at 0 h is below 0"},
        {"boundary salinity without salinity",
         [&](CaseOptions& c) {
             c.salinity.reset();
             c.boundary_salinity = {{Side::north, 0.0, "", line3}};
         },
         "case.opts, line 3: --boundary-salinity needs --salinity"},
        {"a rain file too short for the run",
         [&](CaseOptions& c) {
             c.duration = 3.0;
             c.rain = dir.file("short_rain.txt");
             c.rain_origin = line3;
         },
         "case.opts, line 3: --rain " + dir.file("short_rain.txt") +
             ": the file holds 2 hours of rain; the run of 3 h needs 3 hours, one line for each"},
        {"a negative rain", [&](CaseOptions& c) { c.rain = dir.file("wet.txt"); },
         dir.file("wet.txt") + ", line 2: the rain \"-1\" is not a depth of 0 mm or more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CaseOptions changed = o;
        changed.folder = dir.file("other");
        c.change(changed);
        const std::string message = error_of([&] { plan_case(changed); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

// The model applies the record of hour k in the first step starting less than half a step before
// k hours; the last step of a run starts at the whole steps of its duration (1 h in steps of 7.7 s:
// the last starts at 3595.9 s, too early for the first hour; steps of two hours apply two records).
TEST(CasePlan, RainHoursARunNeeds)
{
    const struct {
        double duration, dt;
        int hours;
    } cases[] = {{12.0, 60.0, 12}, {12.5, 60.0, 12}, {0.1, 2.0, 0}, {1.0, 7.1, 1}, {1.0, 7.7, 0}, {3.0, 7200.0, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(rain_hours_needed(c.duration, c.dt), c.hours) << c.duration << " h, dt " << c.dt;
}

// The wind and pressure of a case: a wind series goes into a Zarn wind curve, Oceanweather files
// are checked with the model's own reader and copied beside the control file, whose cards the
// model reads back in the run folder (where it runs).
TEST(ControlFileOfACase, WindAndPressureCardsReadBackInTheRunFolder)
{
    const test::TempDir dir;
    write_file(dir.file("gale.txt"), "0 10 270\n1 20 300\n");
    const std::vector<double> x = {0, 300, 600, 0, 300, 600}, y = {0, 0, 0, 400, 400, 400};
    write_node_coordinates(dir.file("a.xy"), x, y);
    const std::vector<double> six(6, 5.0), pressures(6, 1000.0);
    write_oceanweather_file(dir.file("a.win"), 2, 3, 0.25, 0.25, 15.0, -98.0,
                            {{2024010100, 0, {six, six}}, {2024010103, 0, {six, six}}});
    write_oceanweather_file(dir.file("a.pre"), 2, 3, 0.25, 0.25, 15.0, -98.0, {{2024010100, 0, {pressures}}});

    CaseOptions curve = basin_options(dir);
    curve.name = "gale";
    curve.wind = dir.file("gale.txt");
    CaseOptions fields = basin_options(dir);
    fields.folder = dir.file("run2");
    fields.name = "storm";
    fields.oceanweather_wind = dir.file("a.win");
    fields.oceanweather_nodes = dir.file("a.xy");
    fields.pressure = dir.file("a.pre");
    for (const CaseOptions* o : {&curve, &fields}) {
        const CasePlan plan = plan_case(*o);
        write_run_folder(*o, plan);
        const test::WorkingFolder here(o->folder);
        Settings s;
        s.control_file = kControlFileName;
        Reporter rep = Reporter::capturing();
        read_control_file(s, rep);
        EXPECT_EQ(rep.console_text().find("WARNING"), std::string::npos) << rep.console_text();
        if (o == &curve) {
            EXPECT_EQ(s.wind_curve_file, "gale_wind.h5");
            EXPECT_EQ(s.wind_curve_ntimes, 2);
            EXPECT_FALSE(s.wind_field);
        } else {
            EXPECT_EQ(plan.atmosphere.snapshots, 2);
            EXPECT_EQ(plan.atmosphere.last_hours, 3.0);
            EXPECT_EQ(s.oceanweather_wind_file, "storm.win");
            EXPECT_EQ(s.oceanweather_xy_file, "storm.xy");
            EXPECT_EQ(s.pressure_file, "storm.pre");
            EXPECT_TRUE(s.wind_field && s.pressure_field);
            EXPECT_TRUE(std::filesystem::exists("storm.win") && std::filesystem::exists("storm.pre"));
        }
    }

    // A file the model would refuse is refused here, with the model's words and where it was given.
    write_file(dir.file("short.xy"), "0 0\n1 1\n");
    fields.folder = dir.file("run3");
    fields.oceanweather_nodes = dir.file("short.xy");
    fields.oceanweather_origin = {"case.opts", 7};
    const std::string message = error_of([&] { plan_case(fields); });
    EXPECT_NE(message.find("case.opts, line 7: --oceanweather node-coordinate file \"" +
                           dir.file("short.xy") + "\": the file ends after 4 numbers"),
              std::string::npos)
        << message;
    EXPECT_FALSE(std::filesystem::exists(dir.file("run3")));
}


// The coordinate reference system goes into the run folder as NAME.prj: the raster's own .prj as
// it stands, or the WKT of --crs; one that cannot place a grid in metres is refused.
TEST(CasePlan, KeepsTheRastersProjectionOrTheOneGiven)
{
    const test::TempDir dir;
    write_file(dir.file("bay.asc"), "ncols 3\nnrows 2\nxllcorner 412000\nyllcorner 5760000\ncellsize 100\n"
                                    "4 4 4\n5 5 5\n");
    const std::string utm = "PROJCS[\"WGS_1984_UTM_Zone_31N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
                            "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\","
                            "0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
                            "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",3.0],PARAMETER[\"Scale_Factor\","
                            "0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";
    CaseOptions o;
    o.raster = dir.file("bay.asc");
    o.folder = dir.file("run");
    o.name = "bay";
    o.duration = 1.0;

    EXPECT_EQ(plan_case(o).prj, "") << "no .prj, no --crs: no projection";
    write_file(dir.file("bay.prj"), utm);
    CasePlan plan = plan_case(o);
    EXPECT_EQ(plan.prj, utm);
    write_run_folder(o, plan);
    std::ifstream kept(dir.file("run/bay.prj"));
    std::string line;
    std::getline(kept, line);
    EXPECT_EQ(line, utm);

    o.crs = "EPSG:25831";
    plan = plan_case(o);
    EXPECT_NE(plan.prj.find("ETRS_1989_UTM_Zone_31N"), std::string::npos) << plan.prj;
    EXPECT_EQ(plan.prj_source, "--crs EPSG:25831");

    const struct {
        std::string crs;
        std::string prj;
        std::string message;
    } refused[] = {
        {"EPSG:4326", "", "not a projected one"},
        {"EPSG:999999", "", "not a coordinate reference system PROJ can read"},
        {"EPSG:2227", "", "the projection's unit is not the metre"}, // California zone 3, US feet
        {"", "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
             "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]",
         "bay.prj, line 1: the coordinate reference system is not a projected one"},
    };
    for (const auto& c : refused) {
        o.crs = c.crs;
        if (!c.prj.empty()) write_file(dir.file("bay.prj"), c.prj);
        const std::string message = error_of([&] { plan_case(o); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.crs << "\n" << message;
    }
}

} // namespace
} // namespace ktz::mkcase

namespace ktz::mkcase {
namespace {

// A river whose side of the grid has banks that are water cells (+2 m, above the default least
// depth of -3 m) but dry at the start: the discharge enters through the channel cells only, each
// taking an equal share; a side with no wet cell at all is refused.
TEST(CasePlan, DischargeEntersThroughTheCellsWetAtTheStart)
{
    const test::TempDir dir;
    write_file(dir.file("q.txt"), "0 8\n3 8\n");
    const std::string header = "ncols 6\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -9\n";
    const struct {
        const char* what;
        std::string north_row;      // depths (m, positive down) of the row at the north edge
        std::vector<int> cells;     // the discharge string's grid ids; empty when refused
        std::string message;
    } cases[] = {
        {"a channel between banks", "-2 -2 3 3 -2 -2", {15, 16}, ""},
        {"a channel and a bank just under the drying depth", "0.04 3 3 3 3 -2", {14, 15, 16, 17}, ""},
        {"banks all along", "-2 -2 -2 -2 -2 -2", {},
         "--discharge north: none of the 6 water cells on the north side is wet at the start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir.file("river.asc"), header + c.north_row + "\n3 3 3 3 3 3\n3 3 3 3 3 3\n");
        CaseOptions o;
        o.folder = dir.file("run");
        o.raster = dir.file("river.asc");
        o.duration = 2.0;
        o.discharges = {{Side::north, dir.file("q.txt"), Origin{"the command line", 0}}};
        if (c.cells.empty()) {
            EXPECT_NE(error_of([&] { plan_case(o); }).find(c.message), std::string::npos);
            continue;
        }
        const CasePlan p = plan_case(o);
        ASSERT_EQ(p.strings.size(), 1u);
        EXPECT_EQ(p.strings[0].cells, c.cells);
        const double share = -8.0 / static_cast<double>(c.cells.size());
        EXPECT_EQ(face_discharges(p.strings[0].series, Side::north, c.cells.size()),
                  (std::vector<double>{share, share}));
    }
}

// A time step the user gives is held against the long wave on the deepest water cell (5 m:
// sqrt(9.8 x 5) = 7 m/s on cells of 100 m): above a Courant number of 1 a warning, above 2 a
// refusal unless --force.
TEST(CasePlan, ATimeStepTooLongIsWarnedOfOrRefused)
{
    const test::TempDir dir;
    const struct {
        double timestep;
        bool force;
        const char* outcome; // "" fine, "warning", "refused"
    } cases[] = {
        {10.0, false, ""}, {20.0, false, "warning"}, {30.0, false, "refused"}, {30.0, true, "warning"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timestep);
        CaseOptions o = basin_options(dir);
        o.timestep = c.timestep;
        o.force = c.force;
        const std::string courant = "the Courant number on the deepest water cell (5 m) is ";
        if (std::string(c.outcome) == "refused") {
            const std::string message = error_of([&] { plan_case(o); });
            EXPECT_NE(message.find(courant + "2.1"), std::string::npos) << message;
            EXPECT_NE(message.find("--force builds it all the same"), std::string::npos) << message;
            continue;
        }
        const CasePlan p = plan_case(o);
        EXPECT_NEAR(p.courant, c.timestep * 7.0 / 100.0, 1e-6);
        if (std::string(c.outcome).empty()) {
            EXPECT_TRUE(p.warnings.empty());
        } else {
            ASSERT_EQ(p.warnings.size(), 1u);
            EXPECT_NE(p.warnings[0].find("unstable above 1 (--timestep 7.1 gives 0.5)"), std::string::npos)
                << p.warnings[0];
        }
    }
}

// Without --timestep the step is the longest plain number of seconds, at most the Courant step,
// that puts every output on a time step.
TEST(CaseTimeStep, OutputsFallOnTimeSteps)
{
    EXPECT_DOUBLE_EQ(fitting_timestep(2.3, {1800.0}), 2.25);
    EXPECT_DOUBLE_EQ(fitting_timestep(5.0, {1800.0, 45000.0}), 5.0);
    for (const double courant : {0.37, 2.3, 7.1, 13.0, 48.0}) {
        for (const std::vector<double>& intervals :
             {std::vector<double>{1800.0}, {1800.0, 300.0}, {3600.0, 900.0, 45000.0}}) {
            const double dt = fitting_timestep(courant, intervals);
            EXPECT_LE(dt, courant);
            EXPECT_GE(dt, 0.5 * courant);
            for (const double t : intervals)
                EXPECT_NEAR(t / dt, std::round(t / dt), 1e-9) << courant << " s into " << t << " s";
        }
    }
}

} // namespace
} // namespace ktz::mkcase
