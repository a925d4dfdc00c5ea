// The case builder's text inputs: ESRI ASCII rasters, two-column series and options. Good input
// reads as written; bad input stops with the file, the line and the text at fault.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "ktz-mkcase/bathymetry.hpp"
#include "ktz-mkcase/case_options.hpp"
#include "ktz-mkcase/raster.hpp"
#include "ktz-mkcase/series.hpp"
#include "support/temp_dir.hpp"
#include "tools/input_error_text.hpp"

namespace ktz::mkcase {
namespace {

// Wraps the text in a stream and gives it the name "bay.asc", so every expected message in the
// raster tests starts with that name.
Raster parse(const std::string& text)
{
    std::istringstream in(text);
    return parse_raster(in, "bay.asc");
}

const char* const kHeader = "ncols 4\nnrows 3\nxllcorner 1000\nyllcorner 2000\ncellsize 50\nNODATA_value -9999\n";

TEST(Raster, ReadsTheHeaderAndTheRowsFromTheNorth)
{
    // Header keys are matched whatever their case, CRLF endings are accepted, and the empty line
    // between the first two rows is skipped. The header has no NODATA line, and it gives centres
    // instead of corners: 1025 less half of 50 gives the corner 1000.
    const Raster r = parse("NCOLS 4\r\nnrows 3\r\nXLLCENTER 1025\r\nyllcenter 2025\r\nCellSize 50\r\n"
                           "1 2 3 4\r\n\r\n5 6 7 8\r\n9 10 11 -9999\r\n");
    EXPECT_EQ(r.ncols, 4);
    EXPECT_EQ(r.nrows, 3);
    EXPECT_EQ(r.xllcorner, 1000.0) << "a centre lies half a cell inside the corner";
    EXPECT_EQ(r.yllcorner, 2000.0);
    EXPECT_EQ(r.cellsize, 50.0);
    EXPECT_EQ(r.nodata, -9999.0) << "the default NODATA value";
    // at(column, row) counts rows in file order, with row 1 as the first line read. So at(4, 2) is
    // the fourth value of "5 6 7 8", and at(3, 3) is the third value of "9 10 11 -9999".
    EXPECT_EQ(r.at(1, 1), 1.0);
    EXPECT_EQ(r.at(4, 2), 8.0);
    EXPECT_EQ(r.at(3, 3), 11.0);
}

// Every fault names the file, the line and the text found there.
// Some GIS write square cells as dx and dy.
TEST(Raster, EqualDxAndDyAreTheCellSize)
{
    // The cell size is taken from dx and dy only when they agree as numbers: "25" and "25.0"
    // differ as text but still count as equal.
    const Raster r = parse("ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ndx 25\ndy 25.0\n1 2\n");
    EXPECT_EQ(r.cellsize, 25.0);
    EXPECT_EQ(r.at(2, 1), 2.0);
}

TEST(Raster, MalformedInputNamesFileLineAndValue)
{
    const std::string h = kHeader; // lines 1-6; the rows start at line 7
    // Each case has a label for the failure trace, the whole file text, and a part of the message
    // the parser must report.
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"a value that is not a number", h + "1 2 3 4\n5 6 x7 8\n9 10 11 12\n",
         "bay.asc, line 8: the value \"x7\" is not a number"},
        {"a missing value", h + "1 2 3 4\n5 6 7\n9 10 11 12\n", "bay.asc, line 8: row 2 holds 3 values, ncols is 4"},
        {"a value too many", h + "1 2 3 4 5\n", "bay.asc, line 7: row 1 holds 5 values, ncols is 4"},
        {"a row too few", h + "1 2 3 4\n5 6 7 8\n", "bay.asc, line 8: the file ends after 2 rows, nrows is 3"},
        {"a row too many", h + "1 2 3 4\n5 6 7 8\n1 1 1 1\n2 2 2 2\n",
         "bay.asc, line 10: more rows than nrows 3: found \"2 2 2 2\""},
        {"a first row that starts with text", h + "a 2 3 4\n", "bay.asc, line 7: the value \"a\" is not a number"},
        {"no ncols", "nrows 3\nxllcorner 0\nyllcorner 0\ncellsize 5\n1 2\n", "bay.asc: the header has no ncols line"},
        {"a count that is not whole", "ncols 4.5\n", "bay.asc, line 1: ncols must be a whole number from 1 to 1000000, found \"4.5\""},
        {"a count of 0", "ncols 0\nnrows 3\n", "bay.asc, line 1: ncols must be a whole number from 1 to 1000000, found \"0\""},
        {"a header value that is not a number", "ncols 4\nnrows three\n",
         "bay.asc, line 2: the value of nrows is not a number: \"three\""},
        {"a header item without a value", "ncols\n", "bay.asc, line 1: the header item \"ncols\" needs one value"},
        {"an unknown header item", "ncols 4\ncellsise 50\n", "bay.asc, line 2: unknown header item \"cellsise\""},
        {"cells that are not square", "ncols 4\nnrows 3\ndx 50\ndy 40\n",
         "bay.asc, line 4: the raster has cells of different width and height (dx 50, dy 40)"},
        {"dx without dy", "ncols 4\nnrows 3\ndx 50\n", "bay.asc, line 3: the header gives dx without dy"},
        {"dx beside cellsize", "ncols 4\nnrows 3\ncellsize 50\ndx 50\ndy 50\n",
         "bay.asc, line 4: the header gives both cellsize and dx"},
        {"a header item twice", "ncols 4\nNCOLS 4\n", "bay.asc, line 2: the header item \"NCOLS\" is given twice"},
        {"a cell size of 0", "ncols 1\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 0\n1\n",
         "bay.asc, line 5: cellsize must be above 0, found \"0\""},
        {"corner and centre both", "ncols 1\nnrows 1\nxllcorner 0\nxllcenter 0\nyllcorner 0\ncellsize 1\n1\n",
         "bay.asc, line 4: the header gives both xllcorner and xllcenter"},
        {"an empty file", "", "bay.asc: the header has no ncols line"},
        {"a header without rows", h, "bay.asc, line 6: the file ends after 0 rows, nrows is 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = error_of([&] { parse(c.text); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

// Uses the same three rows as the raster above, read both as depths and as elevations, to test
// which cells count as water.
TEST(Raster, DepthsElevationsNodataAndTheLeastDepth)
{
    // Rows from the north: the grid's row 1 is the raster's last line.
    const Raster r = parse(std::string(kHeader) + "-9999 -1 0.5 2\n3 4 5 6\n7 8 9 10\n");
    // The first field of RasterReading is false here, so values are read as depths. The second
    // field, 1.0, is the least depth a water cell needs. The grid flips the rows: grid row j is
    // raster line nrows+1-j. So (1, 1) is the first value of the last line, 7, and (4, 3) is the
    // last value of the first line, 2.
    const Bathymetry depths = bathymetry_from_raster(r, RasterReading{false, 1.0}, "bay.asc");
    EXPECT_EQ(depths.ni, 4);
    EXPECT_EQ(depths.nj, 3);
    EXPECT_EQ(depths.origin_x, 1000.0);
    EXPECT_EQ(depths.origin_y, 2000.0);
    EXPECT_EQ(depths.depth[depths.index(1, 1)], 7.0);
    EXPECT_EQ(depths.depth[depths.index(4, 3)], 2.0);
    EXPECT_FALSE(depths.is_water(1, 3)) << "NODATA";
    EXPECT_FALSE(depths.is_water(2, 3)) << "1 m above the datum, shallower than 1 m";
    EXPECT_FALSE(depths.is_water(3, 3)) << "0.5 m deep, shallower than 1 m";
    EXPECT_TRUE(depths.is_water(4, 3));
    // On the first line only the 2 counts as water; all eight values on the two lower lines are 3
    // or more. That gives 1 + 8 = 9 water cells, and the deepest is 10.
    EXPECT_EQ(depths.count_water(), 9);
    EXPECT_EQ(depths.max_water_depth(), 10.0);

    // With true, each elevation is negated into a depth: -1 becomes 1, 0.5 becomes -0.5, 2 becomes
    // -2, and 3 to 10 become -3 to -10. A least depth of -1 keeps only 1 and -0.5, so a negative
    // least depth lets in cells a little above the datum.
    const Bathymetry elevations = bathymetry_from_raster(r, RasterReading{true, -1.0}, "bay.asc");
    EXPECT_EQ(elevations.depth[elevations.index(2, 3)], 1.0) << "an elevation of -1 m is 1 m of depth";
    EXPECT_TRUE(elevations.is_water(2, 3));
    EXPECT_TRUE(elevations.is_water(3, 3)) << "0.5 m above the datum, within the default reach of the tide";
    EXPECT_FALSE(elevations.is_water(4, 3)) << "2 m above the datum, below the least depth -1 m";
    EXPECT_EQ(elevations.count_water(), 2);

    // A least depth of 20 is above the deepest cell, 10, so no cell qualifies. The error names the
    // file and points the user at --min-depth.
    const std::string message = error_of([&] { bathymetry_from_raster(r, RasterReading{false, 20.0}, "bay.asc"); });
    EXPECT_NE(message.find("bay.asc: no water cells"), std::string::npos) << message;
    EXPECT_NE(message.find("--min-depth"), std::string::npos) << message;
}

// The series counterpart of parse, with the stream named "river.txt".
Series parse_series_text(const std::string& text)
{
    std::istringstream in(text);
    return parse_series(in, "river.txt");
}

TEST(Series, ReadsTimesAndValuesPastCommentsAndCommas)
{
    // Lines that start with '#' or '!' are comments, and blank lines are skipped. A comma, a space
    // or a tab separates the two columns, and a trailing CR is dropped. first_line and last_line
    // hold the file line numbers of the first and last records, 2 and 6, not their positions in
    // the vectors.
    const Series s = parse_series_text("# time(h) discharge(m3/s)\n0 50\n\n! flood\n6, 220\r\n24\t50\n");
    EXPECT_EQ(s.times, (std::vector<double>{0.0, 6.0, 24.0}));
    EXPECT_EQ(s.values, (std::vector<double>{50.0, 220.0, 50.0}));
    EXPECT_EQ(s.first_line, 2);
    EXPECT_EQ(s.last_line, 6);
}

TEST(Series, BadLinesNameFileLineAndValue)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"0 1\n2\n", "river.txt, line 2: a series line holds a time (hours) and a value, found \"2\""},
        {"0 1\n2 3 4\n", "river.txt, line 2: a series line holds a time (hours) and a value, found \"2 3 4\""},
        {"0 1\n2h 3\n", "river.txt, line 2: the time \"2h\" is not a number"},
        {"0 1\n\n2 nan\n", "river.txt, line 3: the value \"nan\" is not a number"},
        {"0 1\n2 3\n2 4\n", "river.txt, line 3: the time \"2\" does not come after the time of the line before"},
        {"# only one record\n0 1\n", "river.txt: a series needs at least two lines of time and value, found 1"},
    };
    for (const auto& c : cases) {
        const std::string message = error_of([&] { parse_series_text(c.text); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.text << "\n" << message;
    }
}

TEST(WindSeries, ReadsTimeSpeedAndDirectionAndNamesBadLines)
{
    // Unlike a discharge series, a wind series may repeat a time, and the second 6 is kept as a
    // step. The speed and the direction follow the time in that order.
    std::istringstream good("# time(h) speed(m/s) from(deg)\n0 5 180\n6, 25, 225\n6 10 270\n");
    const WindSeries w = parse_wind_series(good, "gale.txt");
    EXPECT_EQ(w.times, (std::vector<double>{0.0, 6.0, 6.0})) << "a repeated time is a sudden change";
    EXPECT_EQ(w.speeds, (std::vector<double>{5.0, 25.0, 10.0}));
    EXPECT_EQ(w.directions, (std::vector<double>{180.0, 225.0, 270.0}));
    std::istringstream one("3 12 90\n");
    // A single line is accepted here, while a two-column series needs at least two.
    EXPECT_EQ(parse_wind_series(one, "gale.txt").times.size(), 1u) << "one line: a constant wind";

    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"0 5\n", "gale.txt, line 1: a wind line holds a time (hours), a speed (m/s) and the direction"},
        {"0 5 x\n", "gale.txt, line 1: the direction \"x\" is not a number"},
        {"0 5 180\n-1 5 180\n", "gale.txt, line 2: the time \"-1\" comes before the time of the line before"},
        {"0 -5 180\n", "gale.txt, line 1: the speed \"-5\" is below 0"},
        {"# nothing\n", "gale.txt: a wind series needs at least one line"},
    };
    for (const auto& c : cases) {
        const std::string message = error_of([&] {
            std::istringstream in(c.text);
            parse_wind_series(in, "gale.txt");
        });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.text << "\n" << message;
    }
}

TEST(Options, CommandLineAndOptionsFilesWithLaterValuesWinning)
{
    // The options file shows several options on one line, a '#' comment after an option on the
    // same line, and whole comment lines.
    const test::TempDir dir;
    dir.write("case.opts", "# the inlet\n--shape inlet --cells 30 20   # small\n--tide south M2 0.5 0\n"
                           "--tide south K1 0.1 90\n--discharge north river.txt\n--duration 6\n");
    // The options are read in order, so the file's --duration 6 is replaced by the 1.5 that
    // follows --options. The final word without a leading dash becomes the run folder.
    const CaseOptions o = parse_command_line(
        {"--options", dir.file("case.opts"), "--duration", "1.5", "--observe", "100", "-20.5", "out/run"});
    EXPECT_EQ(o.folder, "out/run");
    ASSERT_TRUE(o.shape.has_value());
    EXPECT_EQ(o.shape->kind, ShapeKind::inlet);
    EXPECT_EQ(o.shape->ni, 30);
    EXPECT_EQ(o.shape->nj, 20);
    ASSERT_EQ(o.constituents.size(), 2u);
    EXPECT_EQ(o.constituents[1].name, "K1");
    EXPECT_EQ(o.constituents[1].phase, 90.0);
    // The tide side is set by the first --tide, and both constituents share it.
    EXPECT_EQ(*o.tide_side, Side::south);
    ASSERT_EQ(o.discharges.size(), 1u);
    EXPECT_EQ(o.discharges[0].file, dir.file("river.txt")) << "taken from the options file's folder";
    EXPECT_EQ(o.discharges[0].origin.line, 5);
    EXPECT_EQ(o.duration, 1.5) << "the command line after --options overrides it";
    ASSERT_EQ(o.observe.size(), 1u);
    // --observe takes an x and a y, so a negative y such as -20.5 is read as a value, not as an
    // option.
    EXPECT_EQ(o.observe[0].y, -20.5);

    // The CRS is kept as the text given.
    EXPECT_EQ(parse_command_line({"--crs", "EPSG:32631", "run"}).crs, "EPSG:32631");

    // The start in one word or two.
    for (const std::vector<std::string>& start :
         {std::vector<std::string>{"--start", "2024-12-31T23", "run"}, {"--start", "2024-12-31", "23:00", "run"},
          {"--start", "2024-12-31T23:00", "run"}}) {
        // A start given as "T23", as a date followed by "23:00", or as "T23:00" gives the same
        // start. The hour is held as a floating value.
        const CaseOptions dated = parse_command_line(start);
        ASSERT_TRUE(dated.start.has_value());
        EXPECT_EQ(dated.start->year, 2024);
        EXPECT_EQ(dated.start->month, 12);
        EXPECT_EQ(dated.start->day, 31);
        EXPECT_EQ(dated.start->hour, 23.0);
        EXPECT_EQ(dated.folder, "run");
    }
}

TEST(Options, MistakesNameTheOptionWhereItStandsAndTheText)
{
    const test::TempDir dir;
    dir.write("bad.opts", "--shape basin\n\n--manning 0,03\n");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--shap", "inlet", "out"}, "the command line: unknown option \"--shap\""},
        {{"--shape", "lagoon", "out"}, "--shape: needs basin, channel or inlet, found \"lagoon\""},
        {{"--manning"}, "--manning: needs N, found nothing"},
        {{"--level", "west", "--force"}, "--level: needs SIDE FILE, found \"--force\""},
        {{"--level", "left", "l.txt"}, "--level: needs a side north, east, south or west, found \"left\""},
        {{"--duration", "0"}, "--duration: needs a number above 0, found \"0\""},
        {{"--timestep", "2s"}, "--timestep: needs a number, found \"2s\""},
        {{"--tide", "south", "M2", "0.5", "0", "--tide", "west", "S2", "0.1", "0"},
         "--tide: the tide is on the south side already"},
        {{"--tide", "south", "Z0", "0.5", "0"}, "--tide: needs a constituent (M2, S2, N2, K2, K1, O1, M4, M6, "},
        {{"--tide", "south", "M2", "0.5", "0", "--tide", "south", "m2", "0.1", "0"},
         "--tide: the constituent M2 is given twice"},
        {{"--tide-phases", "utc"}, "--tide-phases: needs start or greenwich, found \"utc\""},
        {{"--start", "2024-02-30", "06:00"}, "--start: needs a calendar date YYYY-MM-DD, found \"2024-02-30\""},
        {{"--start", "2023-02-29T00"}, "--start: needs a calendar date YYYY-MM-DD, found \"2023-02-29\""},
        {{"--start", "15/03/2024", "06:00"}, "--start: needs a date YYYY-MM-DD, found \"15/03/2024\""},
        {{"--start", "2070-01-01", "0"}, "--start: needs a year from 1969 to 2068"},
        {{"--start", "2024-03-15", "25:00"}, "--start: needs a time HH:MM from 00:00 to 23:59, found \"25:00\""},
        {{"--start", "2024-03-15", "noon"}, "--start: needs a time HH:MM or hours from 0 to 24, found \"noon\""},
        {{"--time-zone", "-300"}, "--time-zone: needs hours from UTC between -12 and 14, found \"-300\""},
        {{"--nodal-update", "weekly"}, "--nodal-update: needs start or daily, found \"weekly\""},
        {{"--tide", "south", "M2", "-0.5", "0"}, "--tide: needs a number of 0 or more, found \"-0.5\""},
        {{"--cells", "10", "0"}, "--cells: needs a whole number from 1 to 100000, found \"0\""},
        {{"--name", "my case"}, "--name: takes letters, digits, '-' and '_' only"},
        {{"--salinity", "-2"}, "--salinity: needs a number of 0 or more, found \"-2\""},
        {{"--boundary-salinity", "up", "0"}, "--boundary-salinity: needs a side north, east, south or west"},
        {{"--boundary-salinity", "west", "-3"}, "--boundary-salinity: needs a salinity of 0 or more, found \"-3\""},
        {{"--runoff", "1.5"}, "--runoff: needs a share from 0 to 1, found \"1.5\""},
        {{"--options", dir.file("bad.opts")}, dir.file("bad.opts") + ", line 3: --manning: needs a number, found \"0,03\""},
        {{"--options", dir.file("none.opts")}, "--options: the options file \"" + dir.file("none.opts") + "\" cannot be opened"},
        {{"a", "b"}, "one run folder only: found \"a\" and \"b\""},
        {{"--sediment", "lund-rona"}, "--sediment: needs watanabe (the formulation available), found \"lund-rona\""},
        {{"--porosity", "1"}, "--porosity: needs a number from 0 to below 1, found \"1\""},
        {{"--morph-accel", "0.5"}, "--morph-accel: needs a number of 1 or more, found \"0.5\""},
        {{"--avalanching", "yes"}, "--avalanching: needs on or off, found \"yes\""},
        {{"--threshold", "0.05"}, "--threshold: needs grain or none, found \"0.05\""},
        {{"--crs", "32631"}, "--crs: needs an authority and a code such as EPSG:32631, found \"32631\""},
    };
    // Only the first argument is printed beside the message, to help find the failing case.
    for (const auto& c : cases) {
        const std::string message = error_of([&] { parse_command_line(c.args); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.args[0] << "\n" << message;
    }

    // Each option in these sets is valid on its own; the faults lie in how options combine or in
    // what is missing. Both calls are inside the lambda, so a message from either one meets the
    // check.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } incomplete[] = {
        {{"--shape", "basin"}, "name the run folder"},
        {{"out"}, "give a bathymetry: --raster FILE or --shape NAME"},
        {{"--raster", "a.asc", "--depth", "4", "out"}, "--shape and its options cannot go with --raster"},
        {{"--shape", "basin", "--duration", "1", "--output-every", "2", "out"},
         "--output-every 2 h is longer than the run of 1 h"},
        {{"--shape", "basin", "--grain-size", "0.3", "out"}, "the sediment options need --sediment watanabe"},
        {{"--shape", "basin", "--sediment", "watanabe", "--duration", "2", "--morph-start", "2", "out"},
         "--morph-start 2 h is not before the end of the run at 2 h"},
        // Constituents beyond the fixed eight exist only with Greenwich phases, which need a start.
        {{"--shape", "basin", "--tide", "south", "M2", "0.5", "0", "--tide", "south", "Q1", "0.1", "0", "out"},
         "the command line: --tide: Q1 is not one of the eight constituents whose phases count from the start "
         "of the run (M2, S2, N2, K2, K1, O1, M4, M6); give Greenwich phase lags with --tide-phases greenwich"},
        {{"--shape", "basin", "--tide", "south", "Q1", "0.1", "0", "--tide-phases", "greenwich", "out"},
         "--tide-phases greenwich needs the date and time of the start: --start YYYY-MM-DD HH:MM"},
        {{"--shape", "basin", "--tide-phases", "greenwich", "--start", "2024-03-15", "6", "out"},
         "--tide-phases greenwich: there is no tide to apply it to (add --tide)"},
        {{"--shape", "basin", "--tide", "south", "M2", "0.5", "0", "--time-zone", "-5", "out"},
         "--time-zone only places the start against Greenwich phases: add --tide-phases greenwich"},
        {{"--shape", "basin", "--tide", "south", "M2", "0.5", "0", "--nodal-update", "daily", "out"},
         "--nodal-update only applies to Greenwich phases: add --tide-phases greenwich"},
        {{"--shape", "basin", "--wind", "w.txt", "--oceanweather", "a.win", "a.xy", "out"},
         "--wind and --oceanweather cannot go together"},
        {{"--shape", "basin", "--pressure", "a.pre", "out"}, "--pressure needs --oceanweather"},
    };
    // check_options receives the result of parse_command_line directly, the same order a caller
    // would use.
    for (const auto& c : incomplete) {
        const std::string message = error_of([&] { check_options(parse_command_line(c.args)); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.args[0] << "\n" << message;
    }
}

TEST(Options, HelpDescribesEveryOptionWithAnExample)
{
    // Each option, --help included, must begin an indented help line, "\n" followed by two spaces.
    // A bare mention elsewhere in the text does not count.
    const std::string help = help_text();
    for (const char* option :
         {"--raster", "--values", "--min-depth", "--shape", "--cells", "--cell-size", "--depth", "--slope", "--tide",
          "--level", "--discharge", "--manning", "--latitude", "--drying-depth", "--timestep", "--duration",
          "--ramp", "--output-every", "--observe", "--observe-every", "--threads", "--sediment", "--grain-size",
          "--transport-coefficient", "--threshold", "--morph-accel", "--transport-every", "--morphology-every",
          "--morph-start", "--porosity", "--slope-coefficient", "--avalanching", "--repose-angle", "--salinity",
          "--boundary-salinity", "--salinity-interval", "--rain", "--runoff", "--wind", "--oceanweather",
          "--pressure", "--name", "--force", "--options", "--help", "--tide-phases", "--start", "--time-zone",
          "--nodal-update", "--crs"}) {
        EXPECT_NE(help.find(std::string("\n  ") + option), std::string::npos) << option;
    }
    EXPECT_NE(help.find("Example: --tide south M2 0.5 0"), std::string::npos);
    // The Greenwich list must begin with the fixed eight in this order. The trailing space means
    // more constituents must follow them.
    EXPECT_NE(help.find("Tidal constituents with --tide-phases greenwich:\n  M2 S2 N2 K2 K1 O1 M4 M6 "), std::string::npos)
        << help;
    EXPECT_NE(help.find("Usage: ktz-mkcase [options] RUN_FOLDER"), std::string::npos);
}

} // namespace
} // namespace ktz::mkcase
