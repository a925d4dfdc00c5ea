// ktz-export: a small run exported and read back with the netCDF library, against the solution,
// envelope and observation files it came from: values, fill values, the coordinates of known cells,
// dates, the CF attributes a reader relies on; a rotated grid's 2-D coordinates; and the run's
// Zarn files untouched.
#include <gtest/gtest.h>
#include <netcdf.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "boundary/boundary_file_writer.hpp"
#include "ktz-export/run_export.hpp"
#include "ktz-export/stations.hpp"
#include "support/program_run.hpp"
#include "support/read_dataset.hpp"
#include "support/run_folder.hpp"

namespace ktz {
namespace {

namespace fs = std::filesystem;

// The netCDF file, read through the library.
class Nc {
public:
    // A file that cannot be opened fails the test through EXPECT but does not end it.
    explicit Nc(const std::string& path)
    {
        EXPECT_EQ(nc_open(path.c_str(), NC_NOWRITE, &id_), NC_NOERR) << path;
    }
    ~Nc() { nc_close(id_); }
    // A name that is missing fails the test and returns -1.
    int var(const std::string& name) const
    {
        int v = -1;
        EXPECT_EQ(nc_inq_varid(id_, name.c_str(), &v), NC_NOERR) << name;
        return v;
    }
    // Asks whether a variable exists without recording a failure, for variables that are optional.
    bool has(const std::string& name) const
    {
        int v = -1;
        return nc_inq_varid(id_, name.c_str(), &v) == NC_NOERR;
    }
    // An empty var_name reads a global attribute. A missing attribute gives "", which callers use
    // to mean the attribute is absent. The string is sized to the attribute's length, so no
    // terminator is read.
    std::string text(const std::string& var_name, const std::string& att) const
    {
        const int v = var_name.empty() ? NC_GLOBAL : var(var_name);
        std::size_t n = 0;
        if (nc_inq_attlen(id_, v, att.c_str(), &n) != NC_NOERR) return "";
        std::string s(n, '\0');
        nc_get_att_text(id_, v, att.c_str(), s.data());
        return s;
    }
    // The whole variable is read in one call, in the library's storage order. For example,
    // water_level over 5 times and 28 cells gives 140 values, time first.
    std::vector<double> doubles(const std::string& name) const
    {
        const int v = var(name);
        std::vector<double> values(length(v));
        nc_get_var_double(id_, v, values.data());
        return values;
    }
    std::vector<float> floats(const std::string& name) const
    {
        const int v = var(name);
        std::vector<float> values(length(v));
        nc_get_var_float(id_, v, values.data());
        return values;
    }
    // Read as a float, so it compares exactly with the float values read through floats().
    float fill_value(const std::string& name) const
    {
        float f = 0.0f;
        EXPECT_EQ(nc_get_att_float(id_, var(name), "_FillValue", &f), NC_NOERR) << name;
        return f;
    }
    // A data variable is taken to be one with at least two dimensions and a _FillValue.
    // Coordinates and bounds without a fill value are left out.
    std::vector<std::string> data_variables() const
    {
        int n = 0;
        nc_inq_nvars(id_, &n);
        std::vector<std::string> names;
        for (int v = 0; v < n; ++v) {
            char name[NC_MAX_NAME + 1];
            int ndims = 0;
            nc_inq_varname(id_, v, name);
            nc_inq_varndims(id_, v, &ndims);
            std::size_t len = 0;
            if (ndims >= 2 && nc_inq_attlen(id_, v, "_FillValue", &len) == NC_NOERR) names.push_back(name);
        }
        return names;
    }

private:
    // The product of the variable's dimension lengths. A variable with no dimensions gives 1.
    std::size_t length(int v) const
    {
        int ndims = 0;
        nc_inq_varndims(id_, v, &ndims);
        std::vector<int> dims(static_cast<std::size_t>(ndims));
        nc_inq_vardimid(id_, v, dims.data());
        std::size_t n = 1;
        for (int d : dims) {
            std::size_t len = 0;
            nc_inq_dimlen(id_, d, &len);
            n *= len;
        }
        return n;
    }
    int id_ = -1;
};

// Gives a file's bytes, so the Zarn files can be compared before and after the export.
std::string bytes_of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A 7 x 4 bay of 100 m cells with a rock at column 4, row 2, filled and emptied through its west
// edge for an hour, with envelopes, observation cells and a projection.
std::unique_ptr<test::RunFolder> bay(const std::string& grid_cards, const std::string& process_cards = "")
{
    test::BasinSpec desc;
    desc.nx = 7;
    desc.ny = 4;
    // The depth grows by 0.004 m per metre eastward. At column 3's centre, x = 250 m, it is 3 m.
    desc.depth = [](double x, double) { return 2.0 + 0.004 * x; };
    // The only land cell is column 4, row 2, which is grid id 11 and index 10.
    desc.land = [](int ix, int iy) { return ix == 4 && iy == 2; };
    auto folder = std::make_unique<test::RunFolder>(desc);
    std::vector<double> times, levels;
    // Nine levels a quarter hour apart from 0 to 2 h: a sine with a 0.3 m amplitude and a 1.5 h
    // period, longer than the one-hour run.
    for (int k = 0; k <= 8; ++k) {
        times.push_back(0.25 * k);
        levels.push_back(0.3 * std::sin(2.0 * 3.141592653589793 * 0.25 * k / 1.5));
    }
    // The West string is column 1, rows 1 to 4, which are grid ids 1, 8, 15 and 22.
    write_water_level_string(folder->file("bc.h5"), "West", folder->column_ids(1, 1, 4), times, levels);
    // Water levels are written every 0.25 h (list 1) and velocities every 0.5 h (list 2), both
    // into bay_sol.h5. Cells 9 and 13 are observed every 600 s.
    folder->write_control("ktz2d.ktcards",
                          grid_cards +
                              "HYDRO_TIMESTEP 10\nDURATION_RUN 1\nDURATION_RAMP 0.01\nHDRIVER_CELLSTRING bc.h5 'West'\n"
                              "STARTING_JDATE 24075\nSTARTING_JDATE_HOUR 6\n"
                              "GLOBAL_WATER_LEVEL_OUTPUT bay_sol.h5 'Datasets/Solution/elev'\n"
                              "GLOBAL_VELOCITY_OUTPUT bay_sol.h5 'Datasets/Solution/vel'\n"
                              "OUTPUT_WETDRY_INFO\n"
                              "TIME_LIST_1 1 0.0 1.0 0.25\nTIME_LIST_2 1 0.0 1.0 0.5\n"
                              "WSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 2\n"
                              "MAXIMUM_ENVELOPES_OUTPUT bay_max.h5\n"
                              "ELEV_OBS_CELLS_BEGIN\n 9\n 13\nELEV_OBS_CELLS_END\nTIME_SERIES_INCREMENT 600\n"
                              "ETA_TIME_SERIES_OUTPUT obs.dat\nU_TIME_SERIES_OUTPUT obs.dat\nV_TIME_SERIES_OUTPUT obs.dat\n" +
                              process_cards);
    // The projection file beside the control file gives the exported CRS.
    std::ofstream(folder->file("bay.prj")) << "EPSG:32631\n";
    const test::ProcessResult r = folder->run("ktz2d.ktcards");
    // A failed run is reported with its console, and the folder is returned all the same.
    EXPECT_EQ(r.status, 0) << r.console;
    return folder;
}

TEST(Export, MapFileHoldsTheSolutionWithCoordinatesDatesAndFillValues)
{
    // With this origin and 100 m cells, row 4's centre lies at 5760000 + 3.5 × 100 = 5760350.
    const auto run = bay("GRID_ORIGIN_X 412000\nGRID_ORIGIN_Y 5760000\n");
    const std::string solution = run->file("bay_sol.h5");
    // The bytes of both Zarn files are taken before the export, so a later comparison shows that
    // the export only read them.
    const std::string before = bytes_of(solution) + bytes_of(run->file("bay_max.h5"));

    exporter::ExportOptions o;
    o.folder = run->path().string();
    // Without an output path, the map file is named after the solution file, and the station file
    // takes the same name with _stations added.
    const exporter::ExportResult r = exporter::export_run(o);
    EXPECT_EQ(r.map_file, run->file("bay_sol.nc"));
    EXPECT_EQ(r.station_file, run->file("bay_sol_stations.nc"));
    EXPECT_EQ(bytes_of(solution) + bytes_of(run->file("bay_max.h5")), before) << "the Zarn files are only read";

    Nc nc(r.map_file);
    // The union of the water level's quarter hours and the velocity's half hours, as dates.
    EXPECT_EQ(nc.doubles("time"), (std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}));
    EXPECT_EQ(nc.text("time", "units"), "hours since 2024-03-15 06:00:00"); // day 75 of a leap year
    EXPECT_EQ(nc.text("time", "calendar"), "standard");

    // Cell centres from the origin and the cell sizes: column 3 is at 412000 + 250 m.
    const std::vector<double> x = nc.doubles("x"), y = nc.doubles("y");
    ASSERT_EQ(x.size(), 7u);
    ASSERT_EQ(y.size(), 4u);
    EXPECT_DOUBLE_EQ(x[2], 412250.0);
    EXPECT_DOUBLE_EQ(y[3], 5760350.0);
    // x_bnds is flattened as (lower, upper) pairs per column, so index 4 is column 3's lower
    // bound, 412200.
    EXPECT_EQ(nc.doubles("x_bnds")[4], 412200.0);

    // Values per grid cell, the grid's order being the file's (rows from the south); the rock is
    // the fill value, declared as such.
    const std::vector<float> level = nc.floats("water_level");
    // Five output times of 28 cells each (7 × 4), laid out time-major.
    ASSERT_EQ(level.size(), 5u * 28);
    EXPECT_EQ(nc.fill_value("water_level"), -999.0f);
    // Stored elevation steps 1 to 5 line up with the five map times, because the water level is
    // written at every time in the union.
    for (int step = 1; step <= 5; ++step) {
        const std::vector<float> stored = test::read_dataset(solution, "Datasets/Solution/elev", step).values;
        for (std::size_t g = 0; g < 28; ++g)
            EXPECT_EQ(level[static_cast<std::size_t>(step - 1) * 28 + g], stored[g]) << "step " << step << ", cell " << g + 1;
    }
    // Index of column 4, row 2: (2 − 1) × 7 + (4 − 1) = 10.
    const std::size_t rock = (2 - 1) * 7 + (4 - 1);
    EXPECT_EQ(level[rock], -999.0f);
    EXPECT_EQ(nc.floats("bathymetry")[rock], -999.0f);
    // bathymetry has no time dimension. Index 2 is column 3, row 1, with a depth of 2 + 0.004 ×
    // 250 = 3 m.
    EXPECT_NEAR(nc.floats("bathymetry")[2], 2.0 + 0.004 * 250.0, 1e-5);

    // The velocity at the half hours only; in between the fill value. At the centre of an inner cell
    // the mean of its west and east faces.
    const std::vector<float> u = nc.floats("u"), speed = nc.floats("speed");
    // Stored velocity step 2 is 0.5 h. Each cell's first component is taken as its west face, so
    // the first component of cell + 1 is this cell's east face.
    const std::vector<float> faces = test::read_dataset(solution, "Datasets/Solution/vel", 2, 2).values;
    const std::size_t cell = (3 - 1) * 7 + (2 - 1); // column 2, row 3
    // Map time index 2 is 0.5 h, and index 1 is 0.25 h.
    EXPECT_FLOAT_EQ(u[2 * 28 + cell], 0.5f * (faces[2 * cell] + faces[2 * (cell + 1)]));
    EXPECT_EQ(u[1 * 28 + cell], -999.0f) << "no velocity at 0.25 h";
    EXPECT_GT(speed[2 * 28 + cell], 0.0f);

    // Water depth and the envelopes.
    EXPECT_NEAR(nc.floats("depth")[4 * 28 + 2], level[4 * 28 + 2] + nc.floats("bathymetry")[2], 1e-5);
    const std::vector<float> highest = nc.floats("max_water_level");
    // The envelope dataset is compared as read at its default step 1.
    const std::vector<float> stored_max = test::read_dataset(run->file("bay_max.h5"), "Datasets/Envelopes/max_wse").values;
    EXPECT_EQ(highest, stored_max);
    for (std::size_t g = 0; g < 28; ++g)
        for (int step = 0; step < 5; ++step)
            if (level[static_cast<std::size_t>(step) * 28 + g] != -999.0f) {
                EXPECT_GE(highest[g], level[static_cast<std::size_t>(step) * 28 + g]) << "the envelope tops every output";
            }
    EXPECT_EQ(nc.text("time_of_max_water_level", "units"), "hours since 2024-03-15 06:00:00");

    // The CF attributes every reader relies on.
    EXPECT_EQ(nc.text("", "Conventions"), "CF-1.8");
    EXPECT_EQ(nc.text("x", "standard_name"), "projection_x_coordinate");
    EXPECT_EQ(nc.text("y", "axis"), "Y");
    EXPECT_EQ(nc.text("crs", "grid_mapping_name"), "transverse_mercator");
    EXPECT_EQ(nc.text("crs", "epsg_code"), "EPSG:32631");
    // EPSG:32631 is expected to yield a WKT naming UTM zone 31N.
    EXPECT_NE(nc.text("crs", "crs_wkt").find("UTM zone 31N"), std::string::npos);
    const std::set<std::string> cf_names = {"water_surface_height_above_reference_datum", "sea_floor_depth_below_sea_surface",
                                            "sea_water_x_velocity", "sea_water_y_velocity", "sea_water_speed"};
    const std::vector<std::string> vars = nc.data_variables();
    for (const char* expected : {"bathymetry", "water_level", "depth", "u", "v", "speed", "wet", "max_water_level",
                                 "max_depth", "max_speed", "time_of_max_water_level", "time_of_max_speed", "time_first_wet"})
        EXPECT_NE(std::find(vars.begin(), vars.end(), expected), vars.end()) << expected;
    // Every data variable must carry long_name, units and grid_mapping. A standard_name, when
    // present, must be one of the CF names listed above.
    for (const std::string& v : vars) {
        EXPECT_FALSE(nc.text(v, "long_name").empty()) << v;
        EXPECT_FALSE(nc.text(v, "units").empty()) << v;
        EXPECT_EQ(nc.text(v, "grid_mapping"), "crs") << v;
        const std::string standard = nc.text(v, "standard_name");
        if (!standard.empty()) {
            EXPECT_TRUE(cf_names.count(standard)) << v << ": " << standard;
        }
    }
}

// A run with salinity and a moving bed: each of its datasets becomes a variable with its units, and
// the bed change is the bathymetry less the bed depth.
TEST(Export, EveryOtherSolutionDatasetAndTheBedChange)
{
    // A zero critical Shields parameter, a bed-load factor of 100 and morphology during the ramp
    // are what the test relies on to see the bed move within the hour.
    const auto run = bay("GRID_ORIGIN_X 412000\nGRID_ORIGIN_Y 5760000\n",
                         "CALC_SALINITY ON\nSALINITY_IC 30\n"
                         "CALC_SEDIMENT_TRANSPORT ON\nSED_TRANS_FORMULATION WATANABE\nA_COEFFICIENT_WATANABE 0.5\n"
                         "THETA_CRITICAL 0\nBED_LOAD_SCALE_FACTOR 100\nCALC_MORPH_DURING_RAMP ON\n"
                         "GLOBAL_TRANS_RATE_OUTPUT bay_sol.h5 'Datasets/Solution/qs'\n"
                         "GLOBAL_MORPHOLOGY_OUTPUT bay_sol.h5 'Datasets/Solution/bed'\n"
                         "TRANS_OUT_TIMES_LIST 1\nMORPH_OUT_TIMES_LIST 1\n");
    exporter::ExportOptions o;
    o.folder = run->path().string();
    const exporter::ExportResult r = exporter::export_run(o);
    Nc nc(r.map_file);
    const std::vector<std::string> vars = nc.data_variables();
    for (const char* expected : {"salinity", "sediment_transport_rate_x", "sediment_transport_rate_y",
                                 "sediment_concentration", "bed_depth", "bed_change"})
        EXPECT_NE(std::find(vars.begin(), vars.end(), expected), vars.end()) << expected;
    for (const std::string& v : vars)
        EXPECT_FALSE(nc.text(v, "units").empty()) << v;
    EXPECT_EQ(nc.text("salinity", "standard_name"), "sea_water_salinity");

    const std::vector<float> bathymetry = nc.floats("bathymetry"), bed = nc.floats("bed_depth"),
                             change = nc.floats("bed_change");
    ASSERT_EQ(bed.size(), 5u * 28);
    ASSERT_EQ(change.size(), bed.size());
    float largest = 0.0f;
    // k from 112 to 139 covers the last map time, 1.0 h. k % 28 picks the cell in the time-free
    // bathymetry.
    for (std::size_t k = 4 * 28; k < 5 * 28; ++k) {
        // Cells holding the fill value, with no bed, are left out of the comparison.
        if (bed[k] == -999.0f) continue;
        EXPECT_NEAR(change[k], bathymetry[k % 28] - bed[k], 1e-6) << "cell " << k % 28 + 1;
        largest = std::max(largest, std::fabs(change[k]));
    }
    EXPECT_GT(largest, 0.0f) << "the bed moved";
}

TEST(Export, StationFileHoldsTheObservationCellsWithNamesAndCoordinates)
{
    const auto run = bay("GRID_ORIGIN_X 412000\nGRID_ORIGIN_Y 5760000\n");
    exporter::ExportOptions o;
    o.folder = run->path().string();
    // With an explicit output path, the station file takes that name with _stations added before
    // .nc, in the same folder.
    o.output = run->file("out/bay.nc");
    fs::create_directories(run->path() / "out");
    const exporter::ExportResult r = exporter::export_run(o);
    ASSERT_EQ(r.station_file, run->file("out/bay_stations.nc"));

    Nc nc(r.station_file);
    EXPECT_EQ(nc.text("", "featureType"), "timeSeries");
    EXPECT_EQ(nc.text("station_name", "cf_role"), "timeseries_id");
    // nc_get_var_double converts the stored cell ids, whatever their type, to double.
    EXPECT_EQ(nc.doubles("grid_cell"), (std::vector<double>{9.0, 13.0}));
    // Grid cell 13 is column 6, row 2.
    EXPECT_DOUBLE_EQ(nc.doubles("x")[1], 412550.0);
    EXPECT_DOUBLE_EQ(nc.doubles("y")[1], 5760150.0);
    // The exporter's own reader of the water-level observation file gives the reference series.
    const exporter::ObservationSeries eta = exporter::read_observation_file(run->file("obs_eta.txt"));
    const std::vector<double> times = nc.doubles("time");
    ASSERT_EQ(times.size(), eta.times.size());
    const std::vector<float> level = nc.floats("water_level");
    for (std::size_t t = 0; t < times.size(); ++t) {
        EXPECT_DOUBLE_EQ(times[t], eta.times[t]);
        // water_level is stored time-major over 2 stations, so index 2t + 1 is cell 13 at time t.
        EXPECT_EQ(level[2 * t + 1], eta.values[t][1]);
    }
    EXPECT_EQ(nc.text("water_level", "coordinates"), "x y station_name");
}

// A grid turned by GRID_ANGLE: 2-D coordinates placed as the model places its cells, velocities
// turned onto the map's axes.
TEST(Export, RotatedGridHasTwoDimensionalCoordinates)
{
    const auto run = bay("GRID_ORIGIN_X 1000\nGRID_ORIGIN_Y 2000\nGRID_ANGLE 30\n");
    exporter::ExportOptions o;
    o.folder = run->path().string();
    const exporter::ExportResult r = exporter::export_run(o);
    Nc nc(r.map_file);
    const std::vector<double> x = nc.doubles("x"), y = nc.doubles("y");
    ASSERT_EQ(x.size(), 28u) << "x(j, i)";
    // Column 3, row 2: 250 m along the grid's x axis, 150 m along its y axis; the axis turned
    // 30 degrees clockwise from east.
    const double a = -30.0 * 3.141592653589793 / 180.0;
    // The flattened (j, i) index of row 2, column 3 is 1 × 7 + 2 = 9. Its centre lies 250 m and
    // 150 m along the grid's axes.
    const std::size_t k = 1 * 7 + 2;
    EXPECT_NEAR(x[k], 1000.0 + 250.0 * std::cos(a) - 150.0 * std::sin(a), 1e-3);
    EXPECT_NEAR(y[k], 2000.0 + 250.0 * std::sin(a) + 150.0 * std::cos(a), 1e-3);
    // The map file's coordinates name only x and y, with no station_name.
    EXPECT_EQ(nc.text("water_level", "coordinates"), "x y");
    const std::vector<float> u = nc.floats("u"), v = nc.floats("v"), speed = nc.floats("speed");
    // Wherever u holds a value, speed must equal the length of (u, v), which a rotation does not
    // change.
    for (std::size_t n = 0; n < u.size(); ++n)
        if (u[n] != -999.0f) {
            EXPECT_NEAR(std::hypot(u[n], v[n]), speed[n], 1e-5);
        }
}

TEST(Export, RunFolderWithoutAControlFileIsRefusedByName)
{
    // An empty folder, so ktz2d.ktcards is absent.
    const test::TempDir dir;
    exporter::ExportOptions o;
    o.folder = dir.path().string();
    try {
        exporter::export_run(o);
        // Reached only when export_run did not throw.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The message is matched by substring, so this wording must stay in the exporter's error.
        EXPECT_NE(std::string(e.what()).find("there is no control file ktz2d.ktcards"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace ktz
