/*
 * Reads a run folder and writes its results as a CF NetCDF-4 map file, then hands the
 * observation-cell series to write_station_file. The run folder holds its control file, grid,
 * solution and envelope Zarn files, and a .prj file. read_run builds a Run from the settings, the
 * model's cells, the grid's edge coordinates, its rotation and the time units. export_run opens
 * every stored dataset, merges their times into one time axis, and plans and defines every map
 * variable before writing any value, because NetCDF needs all definitions before end_definitions.
 * MapWriter owns the dimensions and puts each step at its index in the merged axis. Values go to
 * OUT.part, which replaces OUT only after the file closes without error.
 */
#include "run_export.hpp"

#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "control/control_file.hpp"
#include "crs.hpp"
#include "grid/grid.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "netcdf_file.hpp"
#include "output/solution_datasets.hpp"
#include "output/zarn_helpers.hpp"
#include "stations.hpp"
#include "zarn/zarn.hpp"

namespace ktz::exporter {

namespace fs = std::filesystem;

namespace {

// Cells that have no model cell keep this value, so land reads as missing through _FillValue.
constexpr float fill = -999.0f;    // the model's "no value", kept as the files' _FillValue
constexpr float nan_mark = -888.0f; // the model's mark of a NaN

// Every read error takes the form "where: problem", which main prints after "ktz-export: ".
[[noreturn]] void refuse(const std::string& where, const std::string& problem)
{
    throw std::runtime_error(where + ": " + problem);
}

// A file name of the run as the program opened it from its folder.
std::string in_folder(const fs::path& folder, const std::string& name)
{
    // A relative name is resolved against the run folder, not the working directory;
    // lexically_normal removes "." and "x/.." parts.
    const fs::path p(name);
    return (p.is_absolute() ? p : folder / p).lexically_normal().string();
}

// --- The run: settings, grid, geometry ------------------------------------------------------------

struct Run {
    fs::path folder;
    Settings settings;
    Model model;                 // the grid as the model maps it (cells, depth, datasets folder)
    // Entry k-1 is the far edge of column k. The near edge of column 1 is 0, which the edge()
    // helpers below rely on.
    std::vector<float> coords_i; // east edge of each column from the origin (m)
    std::vector<float> coords_j; // north edge of each row
    // Set only for a nonzero grid angle. cos_t and sin_t then turn grid axes into map axes;
    // otherwise they stay 1 and 0 and world() only adds the origin.
    bool rotated = false;
    float cos_t = 1.0f, sin_t = 0.0f;
    std::string time_units;      // "hours since YYYY-MM-DD HH:00:00"
    std::string title;
};

// The world position of the local point (e, f) of the grid (metres along its axes from the origin),
// computed as the model computes its cell centres.
void world(const Run& r, float e, float f, double& x, double& y)
{
    // For example, a grid angle of 90 gives theta = 270°, cos_t ≈ 0 and sin_t = -1, so the local
    // point (e, 0) lands at (origin_x, origin_y - e): the grid's i axis points south.
    x = static_cast<double>(e * r.cos_t - f * r.sin_t) + r.settings.grid_origin_x;
    y = static_cast<double>(e * r.sin_t + f * r.cos_t) + r.settings.grid_origin_y;
}

std::vector<float> read_edges(const zarn::Object& group, const char* name, const std::string& grid_file)
{
    int n = 0;
    // n is the number of edges, one per column or row; a missing property or a count of zero is
    // refused.
    if (zarn::zr_get_property_number(group, name, n) < 0 || n < 1)
        refuse(grid_file, std::string("the grid has no \"") + name + "\" property");
    std::vector<float> edges(static_cast<std::size_t>(n));
    if (zarn::zr_read_property_float(group, name, edges) < 0)
        refuse(grid_file, std::string("the grid's \"") + name + "\" property cannot be read");
    return edges;
}

Run read_run(const ExportOptions& o)
{
    Run r;
    r.folder = fs::absolute(o.folder).lexically_normal();
    if (!fs::is_directory(r.folder)) refuse(o.folder, "there is no such run folder");
    Settings& s = r.settings;
    // A relative control file name is taken inside the run folder; an absolute one replaces the
    // folder path in the join.
    s.control_file = (r.folder / o.control_file).string();
    s.control_dir = fileparts(s.control_file).directory;
    if (!fs::exists(s.control_file)) refuse(o.folder, "there is no control file " + o.control_file);
    Reporter quiet = Reporter::capturing();
    // The model's readers report problems as FatalError. These are rethrown as runtime_error
    // naming the control file, with the diagnostic text when there is one and the console text
    // otherwise.
    try {
        read_control_file(s, quiet);
        // The settings are copied into the model only after the control file has filled them,
        // because the cell count and grid readers that follow work from the model.
        r.model.settings = s;
        count_grid_cells_and_d50(r.model, quiet);
        read_grid_zarn(r.model, quiet);
    } catch (const FatalError& e) {
        refuse(s.control_file, trim(e.diag_text.empty() ? e.console_text : e.diag_text));
    }
    {
        zarn::File grid;
        zarn::Group group;
        const std::string& path = s.bathymetry_dataset;
        // The group is the part of bathymetry_dataset before its first '/', e.g. "Grid" for
        // "Grid/Bathymetry"; with no '/' the whole path is used.
        if (zarn::zr_open_file(s.grid_file, true, grid) < 0 ||
            zarn::zr_open_group(grid, path.substr(0, path.find('/')), group) < 0)
            refuse(s.grid_file, "the grid group cannot be opened");
        r.coords_i = read_edges(group, "CoordsI", s.grid_file);
        r.coords_j = read_edges(group, "CoordsJ", s.grid_file);
    }
    if (s.grid_angle != 0.0) {
        // The rotation is (360 - grid_angle) degrees in radians. An angle of 30 gives 330°, so
        // cos_t ≈ 0.866 and sin_t = -0.5.
        const float theta = static_cast<float>((360.0 - s.grid_angle) * pi / 180.0);
        r.cos_t = std::cos(theta);
        r.sin_t = std::sin(theta);
        r.rotated = true;
    }
    try {
        const RefTime t = compute_reftime(s); // "MM/DD/YYYY HH:00:00"
        // The "MM/DD/YYYY HH:00:00" text is reordered by position: characters 6-9 are the year,
        // 0-1 the month, 3-4 the day, and 11 onward the clock time. The result is CF's "hours
        // since YYYY-MM-DD HH:00:00".
        r.time_units = "hours since " + t.text.substr(6, 4) + "-" + t.text.substr(0, 2) + "-" + t.text.substr(3, 2) +
                       " " + t.text.substr(11);
        r.model.outputs.reftime = t;
    } catch (const FatalError& e) {
        refuse(s.control_file, trim(e.diag_text));
    }
    // A folder path that ends in a separator has no file name, so its parent supplies it:
    // "runs/bay/" is titled "bay".
    const fs::path named = r.folder.has_filename() ? r.folder : r.folder.parent_path();
    r.title = trim(s.simulation_label).empty() ? named.filename().string() : trim(s.simulation_label);
    return r;
}

// --- Reading Zarn datasets --------------------------------------------------------------------

struct Stored {
    std::string path;
    bool vector = false;
    // The open dataset group, which read_step reads steps from.
    zarn::Group group;
    // One model time per stored step, in the same hours as the time axis; empty when the dataset
    // holds no steps.
    std::vector<double> times;
};

Stored open_stored(const zarn::File& file, const std::string& file_name, const zarn::DatasetEntry& entry, int ncells_grid)
{
    Stored d;
    d.path = entry.path;
    d.vector = entry.vector;
    int count = 0, n = 0;
    if (zarn::zr_open_group(file, entry.path, d.group) < 0 || zarn::zr_get_dataset_num_times(d.group, count) < 0 ||
        zarn::zr_get_dataset_numvals(d.group, n) < 0)
        refuse(file_name, "the dataset \"" + entry.path + "\" cannot be read");
    // The value count must equal the grid's cell count (dry and land cells included), because
    // every map is written as a full ni×nj block.
    if (n != ncells_grid)
        refuse(file_name, "the dataset \"" + entry.path + "\" holds " + std::to_string(n) + " values per time, the grid " +
                              std::to_string(ncells_grid) + " cells");
    // A negative step count is treated as none.
    d.times.resize(static_cast<std::size_t>(std::max(count, 0)));
    if (count > 0 && zarn::zr_get_dataset_times(d.group, d.times) < 0)
        refuse(file_name, "the times of \"" + entry.path + "\" cannot be read");
    return d;
}

// Time step `step` (from 1): one value per grid cell, or two (interleaved) for a vector.
std::vector<float> read_step(const Stored& d, const std::string& file_name, int step, int ncells_grid)
{
    // A vector step holds two interleaved values per cell: v[2g] is the x component and v[2g+1]
    // the y component.
    std::vector<float> v(static_cast<std::size_t>(ncells_grid) * (d.vector ? 2 : 1));
    const int status = d.vector ? zarn::zr_read_vector_values_timestep(d.group, step, 2, v)
                                : zarn::zr_read_scalar_values_timestep(d.group, step, v);
    if (status < 0)
        refuse(file_name, "time step " + std::to_string(step) + " of \"" + d.path + "\" cannot be read");
    return v;
}

void mark_nan(std::vector<float>& v)
{
    // Only the exact mark becomes NaN; the fill value -999 stays as it is and reads as missing
    // through _FillValue.
    for (float& x : v)
        if (x == nan_mark) x = std::numeric_limits<float>::quiet_NaN();
}

std::string variable_name_of(const std::string& path)
{
    // Takes the text after the last '/', lowercases it and turns any other character into '_'. For
    // example, "Output/Water Level" becomes "water_level", and "2D" becomes "dataset_2d", because
    // a name may not start with a digit.
    std::string leaf = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    std::string name;
    for (char ch : leaf) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
        name += ok ? static_cast<char>(std::tolower(static_cast<unsigned char>(ch))) : '_';
    }
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) name = "dataset_" + name;
    return name;
}

// --- The map file ---------------------------------------------------------------------------------

// The grid cells of the map, row by row from the south: the value of grid cell g = (j-1) ni + i
// sits at [j-1][i-1], so the grid's order is the file's.
struct Layout {
    int ni = 0, nj = 0;
    std::size_t cells() const { return static_cast<std::size_t>(ni) * static_cast<std::size_t>(nj); }
};

// What one data variable of the map file is and where its values come from.
struct MapVariable {
    std::string name;
    std::string units, standard_name, long_name, cell_methods, comment;
    // false gives a 2-D (y, x) variable with no time, as for the bathymetry and the envelopes.
    bool timed = true;
    // Filled in by MapWriter::define; -1 until then.
    int id = -1;
};

class MapWriter {
public:
    MapWriter(NetcdfFile& nc, const Run& run, const std::vector<double>& times, bool with_crs)
        : nc_(nc), run_(run), with_crs_(with_crs)
    {
        // Dimension order is time, then y (rows), then x (columns). A rotated grid names its axes
        // j and i, because its x and y become 2-D coordinate variables.
        layout_.ni = run.model.cells.ni;
        layout_.nj = run.model.cells.nj;
        time_dim_ = nc.dimension("time", times.size());
        const char* ydim = run.rotated ? "j" : "y";
        const char* xdim = run.rotated ? "i" : "x";
        y_dim_ = nc.dimension(ydim, static_cast<std::size_t>(layout_.nj));
        x_dim_ = nc.dimension(xdim, static_cast<std::size_t>(layout_.ni));
        times_ = times;
    }

    // Defines a variable; its values follow with put_static / put_step.
    int define(MapVariable& v)
    {
        const std::vector<int> dims = v.timed ? std::vector<int>{time_dim_, y_dim_, x_dim_} : std::vector<int>{y_dim_, x_dim_};
        // A timed variable is chunked one time step at a time, matching put_step, which writes one
        // step per call.
        v.id = nc_.variable(v.name, NC_FLOAT, dims, v.timed);
        nc_.float_number(v.id, "_FillValue", fill);
        if (!v.units.empty()) nc_.text(v.id, "units", v.units);
        if (!v.standard_name.empty()) nc_.text(v.id, "standard_name", v.standard_name);
        nc_.text(v.id, "long_name", v.long_name);
        if (!v.cell_methods.empty()) nc_.text(v.id, "cell_methods", v.cell_methods);
        if (!v.comment.empty()) nc_.text(v.id, "comment", v.comment);
        // On a rotated grid the data lie on (j, i), and the 2-D x and y variables give each cell's
        // map position.
        if (run_.rotated) nc_.text(v.id, "coordinates", "x y");
        if (with_crs_) nc_.text(v.id, "grid_mapping", "crs");
        names_.push_back(v.name);
        return v.id;
    }

    void put_static(const MapVariable& v, const std::vector<float>& values)
    {
        nc_.put(v.id, {0, 0}, {static_cast<std::size_t>(layout_.nj), static_cast<std::size_t>(layout_.ni)}, values);
    }
    void put_step(const MapVariable& v, std::size_t time_index, const std::vector<float>& values)
    {
        nc_.put(v.id, {time_index, 0, 0}, {1, static_cast<std::size_t>(layout_.nj), static_cast<std::size_t>(layout_.ni)},
                values);
    }
    std::size_t time_index(double t) const
    {
        // The 1e-7 tolerance matches the one used when merging the times. For example, with times
        // {0, 1, 2} and t = 1.00000005, the search for 0.99999995 finds index 1.
        const auto it = std::lower_bound(times_.begin(), times_.end(), t - 1.0e-7);
        return static_cast<std::size_t>(it - times_.begin());
    }
    const Layout& layout() const { return layout_; }
    const std::vector<std::string>& names() const { return names_; }
    int time_dim() const { return time_dim_; }
    int y_dim() const { return y_dim_; }
    int x_dim() const { return x_dim_; }

private:
    NetcdfFile& nc_;
    const Run& run_;
    bool with_crs_;
    Layout layout_;
    int time_dim_ = -1, y_dim_ = -1, x_dim_ = -1;
    std::vector<double> times_;
    std::vector<std::string> names_;
};

// The coordinate variables: x and y (1-D for a grid along the map's axes, 2-D for a rotated one),
// their bounds, and time.
void define_coordinates(NetcdfFile& nc, const Run& r, const MapWriter& w, bool with_crs, std::vector<int>& ids)
{
    // Each 1-D coordinate has 2 bounds; each cell of a rotated grid has 4 corners.
    const int nv = nc.dimension("nv", r.rotated ? 4 : 2);
    const std::vector<int> xdims = r.rotated ? std::vector<int>{w.y_dim(), w.x_dim()} : std::vector<int>{w.x_dim()};
    const std::vector<int> ydims = r.rotated ? std::vector<int>{w.y_dim(), w.x_dim()} : std::vector<int>{w.y_dim()};
    const int x = nc.variable("x", NC_DOUBLE, xdims);
    const int y = nc.variable("y", NC_DOUBLE, ydims);
    std::vector<int> xb = xdims, yb = ydims;
    xb.push_back(nv);
    yb.push_back(nv);
    const int x_bnds = nc.variable("x_bnds", NC_DOUBLE, xb);
    const int y_bnds = nc.variable("y_bnds", NC_DOUBLE, yb);
    // Both axes get the same attributes, differing only in their names.
    for (const auto& [id, axis, bounds] : {std::tuple{x, "x", "x_bnds"}, std::tuple{y, "y", "y_bnds"}}) {
        nc.text(id, "standard_name", std::string("projection_") + axis + "_coordinate");
        nc.text(id, "long_name", std::string(axis) + " of the cell centre in the run's projection");
        nc.text(id, "units", "m");
        // The axis attribute is kept for 1-D coordinates only, since 2-D x and y are not axes of
        // the data.
        if (!r.rotated) nc.text(id, "axis", std::string(1, static_cast<char>(std::toupper(axis[0]))));
        nc.text(id, "bounds", bounds);
    }
    const int t = nc.variable("time", NC_DOUBLE, {w.time_dim()});
    nc.text(t, "standard_name", "time");
    nc.text(t, "long_name", "model time of the output");
    nc.text(t, "units", r.time_units);
    nc.text(t, "calendar", "standard");
    nc.text(t, "axis", "T");
    ids = {x, y, x_bnds, y_bnds, t};
    (void)with_crs;
}

void put_coordinates(NetcdfFile& nc, const Run& r, const std::vector<int>& ids, const std::vector<double>& times)
{
    const int ni = r.model.cells.ni, nj = r.model.cells.nj;
    // edge(k) is 0 for k = 0 and coords[k-1] otherwise; centre(k) is the midpoint of edges k-1 and
    // k. For example, with coords_i {10, 30}, column 2 runs from 10 to 30 and its centre is 20.
    auto edge = [](const std::vector<float>& e, int k) { return k == 0 ? 0.0f : e[static_cast<std::size_t>(k - 1)]; };
    auto centre = [&](const std::vector<float>& e, int k) {
        const float size = edge(e, k) - edge(e, k - 1);
        return edge(e, k) - size / 2.0f;
    };
    std::vector<double> x, y, xb, yb;
    // Without rotation, x depends only on the column and y only on the row, so 1-D arrays with two
    // bounds each are enough.
    if (!r.rotated) {
        for (int i = 1; i <= ni; ++i) {
            double wx, wy;
            world(r, centre(r.coords_i, i), 0.0f, wx, wy);
            x.push_back(wx);
            for (int k : {i - 1, i}) {
                world(r, edge(r.coords_i, k), 0.0f, wx, wy);
                xb.push_back(wx);
            }
        }
        for (int j = 1; j <= nj; ++j) {
            double wx, wy;
            world(r, 0.0f, centre(r.coords_j, j), wx, wy);
            y.push_back(wy);
            for (int k : {j - 1, j}) {
                world(r, 0.0f, edge(r.coords_j, k), wx, wy);
                yb.push_back(wy);
            }
        }
    } else {
        // A rotated grid gives every cell its own centre and four corners, written row by row from
        // the south in the data's own order.
        for (int j = 1; j <= nj; ++j)
            for (int i = 1; i <= ni; ++i) {
                double wx, wy;
                world(r, centre(r.coords_i, i), centre(r.coords_j, j), wx, wy);
                x.push_back(wx);
                y.push_back(wy);
                // Corners counter-clockwise from the south-west one, as CF asks of 2-D bounds.
                for (const auto& [a, b] : {std::pair{i - 1, j - 1}, std::pair{i, j - 1}, std::pair{i, j}, std::pair{i - 1, j}}) {
                    world(r, edge(r.coords_i, a), edge(r.coords_j, b), wx, wy);
                    xb.push_back(wx);
                    yb.push_back(wy);
                }
            }
    }
    // The ids come in the order define_coordinates stored them: x, y, x_bnds, y_bnds, time.
    nc.put(ids[0], x);
    nc.put(ids[1], y);
    nc.put(ids[2], xb);
    nc.put(ids[3], yb);
    nc.put(ids[4], times);
}

// GDAL's own description of the grid, when its cells are all of one size: the affine transform of
// the rows as stored (row 0 the southern one) and the WKT. Read by GDAL where CF's 1-D coordinates
// cannot say where a rotated grid lies.
std::string geotransform(const Run& r)
{
    const std::vector<float>& ci = r.coords_i;
    const std::vector<float>& cj = r.coords_j;
    // Because the first near edge is 0, coords[0] is the width of the first column or row. Any
    // later width more than 0.1% away from it means the cells are not all one size, and no
    // GeoTransform is written.
    const double dx = ci[0], dy = cj[0];
    for (std::size_t k = 1; k < ci.size(); ++k)
        if (std::fabs((ci[k] - ci[k - 1]) - dx) > 1e-3 * dx) return "";
    for (std::size_t k = 1; k < cj.size(); ++k)
        if (std::fabs((cj[k] - cj[k - 1]) - dy) > 1e-3 * dy) return "";
    const double c = r.cos_t, s = r.sin_t;
    char text[256];
    // The six numbers are origin x, column step in x, row step in x, origin y, column step in y
    // and row step in y. An unrotated grid gives "ox dx 0 oy 0 dy". Adding 0.0 turns a negative
    // zero into 0, so the text never reads "-0".
    std::snprintf(text, sizeof text, "%.17g %.17g %.17g %.17g %.17g %.17g", r.settings.grid_origin_x, dx * c, -dy * s + 0.0,
                  r.settings.grid_origin_y, dx * s, dy * c);
    return text;
}

void define_crs(NetcdfFile& nc, const Run& r, const CrsDescription& crs)
{
    // A scalar variable that carries only attributes; no value is ever written to it.
    const int id = nc.variable("crs", NC_INT, {});
    if (!crs.grid_mapping_name.empty()) nc.text(id, "grid_mapping_name", crs.grid_mapping_name);
    for (const auto& [name, value] : crs.parameters)
        nc.number(id, name, value);
    if (!crs.standard_parallel.empty()) nc.numbers(id, "standard_parallel", crs.standard_parallel);
    nc.text(id, "long_name", crs.name.empty() ? "coordinate reference system" : crs.name);
    nc.text(id, "crs_wkt", crs.wkt);
    // The same WKT goes under both names, for readers that look for either.
    nc.text(id, "spatial_ref", crs.wkt);
    if (!crs.epsg.empty()) nc.text(id, "epsg_code", crs.epsg);
    if (const std::string gt = geotransform(r); !gt.empty()) nc.text(id, "GeoTransform", gt);
}

// The run folder's coordinate reference system: a .prj file (the grid's own name first).
std::optional<std::pair<std::string, std::string>> find_crs_text(const Run& r)
{
    std::vector<fs::path> prj;
    // Only the run folder itself is searched, not its subfolders.
    for (const auto& entry : fs::directory_iterator(r.folder))
        if (entry.is_regular_file() && entry.path().extension() == ".prj") prj.push_back(entry.path());
    if (prj.empty()) return std::nullopt;
    // Sorting makes the choice repeatable: with no name match, the alphabetically first .prj is
    // used.
    std::sort(prj.begin(), prj.end());
    // Several: the one named like the grid file ("case.prj" for "case_grid.h5") first.
    const std::string grid_stem = fs::path(r.settings.grid_file).stem().string();
    // A .prj whose stem begins the grid file's stem wins, and among several the first in sorted
    // order.
    const auto named = std::find_if(prj.begin(), prj.end(),
                                    [&](const fs::path& p) { return grid_stem.rfind(p.stem().string(), 0) == 0; });
    if (named != prj.end()) std::iter_swap(prj.begin(), named);
    std::ifstream in(prj.front());
    std::stringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    // Surrounding blanks and line ends are trimmed; a file of blanks gives empty text, which still
    // goes to describe_crs.
    const std::size_t first = content.find_first_not_of(" \t\r\n");
    const std::size_t last = content.find_last_not_of(" \t\r\n");
    content = first == std::string::npos ? std::string() : content.substr(first, last - first + 1);
    return std::pair{prj.front().string(), content};
}

// The value of grid cell g of a field read per grid cell (g from 0).
inline bool has_value(float v)
{
    // A value counts when it is neither the fill nor a NaN (mark_nan has already turned -888 into
    // NaN).
    return v != fill && !std::isnan(v);
}

} // namespace

std::string station_file_name(const std::string& map_file)
{
    const fs::path p(map_file);
    // The station file sits next to the map file: "case_sol.nc" gives "case_sol_stations.nc".
    return (p.parent_path() / (p.stem().string() + "_stations.nc")).string();
}

ExportResult export_run(const ExportOptions& o)
{
    Run r = read_run(o);
    const Settings& s = r.settings;
    const Cells& cells = r.model.cells;
    const int ncells_grid = cells.ncells_grid;
    ExportResult result;

    // --- What the run left ------------------------------------------------------------------------
    const std::string solution_name = s.solution_file.empty() ? "" : in_folder(r.folder, s.solution_file);
    zarn::File solution;
    std::vector<Stored> stored;
    // A missing solution file is not an error. The export then has only the bathymetry and any
    // envelopes, and an empty time axis.
    if (solution_name.empty() || !fs::exists(solution_name)) {
        result.notes.push_back("no solution file" + (solution_name.empty() ? std::string() : " " + solution_name));
    } else {
        if (zarn::zr_open_file(solution_name, true, solution) < 0) refuse(solution_name, "cannot be opened as a Zarn file");
        std::vector<zarn::DatasetEntry> entries;
        zarn::list_dataset_groups(solution, entries);
        for (const zarn::DatasetEntry& e : entries)
            stored.push_back(open_stored(solution, solution_name, e, ncells_grid));
    }
    const std::string envelope_name =
        s.maximum_envelopes_output.empty() ? "" : in_folder(r.folder, s.maximum_envelopes_output);
    zarn::File envelope_file;
    std::vector<Stored> envelopes;
    if (!envelope_name.empty()) {
        // An envelope file that is missing or cannot be opened only adds a note; a dataset inside
        // it that cannot be read still throws.
        if (!fs::exists(envelope_name) || zarn::zr_open_file(envelope_name, true, envelope_file) < 0) {
            result.notes.push_back("the envelope file " + envelope_name + " cannot be read");
        } else {
            std::vector<zarn::DatasetEntry> entries;
            zarn::list_dataset_groups(envelope_file, entries);
            for (const zarn::DatasetEntry& e : entries)
                envelopes.push_back(open_stored(envelope_file, envelope_name, e, ncells_grid));
        }
    }

    // The time axis is every solution time, sorted, with times within 1e-7 of each other merged.
    // For example, datasets at {0, 1, 2} and {0, 2, 4} give {0, 1, 2, 4}. Steps that a dataset
    // lacks are never written and so read as its _FillValue. Envelope times are not part of this
    // axis.
    std::vector<double> times;
    for (const Stored& d : stored)
        times.insert(times.end(), d.times.begin(), d.times.end());
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end(), [](double a, double b) { return std::fabs(a - b) < 1.0e-7; }),
                times.end());

    std::optional<CrsDescription> crs;
    // A CRS problem never stops the export: it becomes a note, and the file goes without the crs
    // variable and grid_mapping attributes.
    if (const auto text = find_crs_text(r)) {
        try {
            crs = describe_crs(text->second, text->first);
            if (crs->grid_mapping_name.empty())
                result.notes.push_back("the projection of " + text->first +
                                       " has no CF grid-mapping name; the file carries its WKT only");
        } catch (const std::runtime_error& e) {
            result.notes.push_back(std::string(e.what()) + "; the maps carry no coordinate reference system");
        }
    } else {
        result.notes.push_back("the run folder holds no .prj file; the maps carry no coordinate reference system");
    }

    // --- The map file -------------------------------------------------------------------------------
    result.map_file = o.output.empty()
                          ? (solution_name.empty() ? (r.folder / "run.nc").string()
                                                   : fs::path(solution_name).replace_extension(".nc").string())
                          : fs::absolute(o.output).lexically_normal().string();
    // Everything is written to "OUT.part" and renamed at the end, so an existing OUT is replaced
    // only by a finished file.
    NetcdfFile nc(result.map_file + ".part");
    MapWriter w(nc, r, times, crs.has_value());
    std::vector<int> coordinate_ids;
    define_coordinates(nc, r, w, crs.has_value(), coordinate_ids);
    if (crs) define_crs(nc, r, *crs);

    // The solution datasets, described by the model's own table where it knows them.
    Model& m = r.model;
    const SolutionDataset* level_row = nullptr;
    struct Planned {
        const Stored* stored;
        const SolutionDataset* row;
        std::vector<MapVariable> vars; // scalar: 1; the velocity: u, v, speed; a vector: x, y
    };
    std::vector<Planned> planned;
    // Names taken by the coordinates and the bathymetry. unique appends _2, _3 and so on, so a
    // second "u" becomes "u_2".
    std::set<std::string> used = {"x", "y", "x_bnds", "y_bnds", "time", "crs", "bathymetry"};
    auto unique = [&](std::string name) {
        const std::string base = name;
        for (int k = 2; used.count(name); ++k)
            name = base + "_" + std::to_string(k);
        used.insert(name);
        return name;
    };

    // The first data variable, untimed, with values taken from the model's initial cell depths.
    MapVariable bathymetry{"bathymetry", "m", "", "still-water depth below the datum (the grid's bathymetry)", "", "",
                           false};
    w.define(bathymetry);
    nc.text(bathymetry.id, "positive", "down");

    for (const Stored& d : stored) {
        const SolutionDataset* row = nullptr;
        // A row matches on both path and kind; the loop does not stop, so the last matching row of
        // the table is used.
        for (const SolutionDataset& candidate : solution_datasets())
            if (candidate.path(m) == d.path && candidate.kind == (d.vector ? DatasetKind::vector : DatasetKind::scalar))
                row = &candidate;
        Planned p{&d, row, {}};
        const std::string card = row ? row->card : "";
        const std::string units = row && row->units ? row->units : "";
        const std::string standard = row && row->standard_name ? row->standard_name : "";
        const std::string long_name = row && row->long_name ? row->long_name : "dataset " + d.path;
        const std::string name = row && row->variable ? row->variable : variable_name_of(d.path);
        const std::string source = "from \"" + d.path + "\" of the solution file";
        // The velocity dataset becomes three variables, u, v and speed, at the cell centre; they
        // are filled from face values further down.
        if (card == "GLOBAL_VELOCITY_OUTPUT") {
            p.vars.push_back({unique("u"), "m s-1", "sea_water_x_velocity",
                              "current velocity along the map's x axis at the cell centre", "", source});
            p.vars.push_back({unique("v"), "m s-1", "sea_water_y_velocity",
                              "current velocity along the map's y axis at the cell centre", "", source});
            p.vars.push_back({unique("speed"), "m s-1", "sea_water_speed", "current speed at the cell centre", "", source});
        } else if (d.vector) {
            const std::string n = unique(name + "_x");
            p.vars.push_back({n, units, "", long_name + ", component along the map's x axis", "", source});
            p.vars.push_back({unique(name + "_y"), units, "", long_name + ", component along the map's y axis", "", source});
        } else {
            p.vars.push_back({unique(name), units, standard, long_name, "", source});
            // Only a level row with nan_item set gets the derived depth variable, written as level
            // plus bathymetry.
            if (card == "GLOBAL_WATER_LEVEL_OUTPUT" && row->nan_item) {
                level_row = row;
                p.vars.push_back({unique("depth"), "m", "sea_floor_depth_below_sea_surface",
                                  "water depth (water level + bathymetry)", "", source + " and the bathymetry"});
            }
            if (card == "GLOBAL_MORPHOLOGY_OUTPUT")
                p.vars.push_back({unique("bed_change"), "m", "", "bed change since the start of the run (positive: deposition)",
                                  "", "the grid's bathymetry less " + name});
        }
        for (MapVariable& v : p.vars)
            w.define(v);
        planned.push_back(std::move(p));
    }
    (void)level_row;

    // The envelopes.
    struct EnvelopePlan {
        const Stored* stored;
        MapVariable var;
    };
    std::vector<EnvelopePlan> envelope_plans;
    for (const Stored& d : envelopes) {
        const std::string leaf = d.path.substr(d.path.rfind('/') + 1);
        // The time range named in the comment ends at the dataset's last stored time.
        const std::string until = d.times.empty() ? "" : " (model time 0 to " + plain_number(d.times.back()) + " h)";
        const std::string method = "time: maximum";
        MapVariable v;
        v.timed = false;
        v.comment = "over every time step of the run" + until;
        // Each branch replaces v entirely, so the comment built above is passed back in as
        // v.comment.
        if (leaf == "max_wse") v = {"max_water_level", "m", "water_surface_height_above_reference_datum", "highest water level", method, v.comment, false};
        else if (leaf == "max_depth") v = {"max_depth", "m", "sea_floor_depth_below_sea_surface", "highest water depth", method, v.comment, false};
        else if (leaf == "max_speed") v = {"max_speed", "m s-1", "sea_water_speed", "highest current speed at the cell centre", method, v.comment, false};
        else if (leaf == "time_max_wse") v = {"time_of_max_water_level", r.time_units, "", "time of the highest water level", "", v.comment, false};
        else if (leaf == "time_max_speed") v = {"time_of_max_speed", r.time_units, "", "time of the highest current speed", "", v.comment, false};
        else if (leaf == "time_first_wet") v = {"time_first_wet", r.time_units, "", "time the cell was first wet", "", v.comment, false};
        else continue;
        v.name = unique(v.name);
        w.define(v);
        envelope_plans.push_back({&d, v});
    }

    // The global attributes must be set, like the variables, before end_definitions.
    nc.text(NC_GLOBAL, "Conventions", "CF-1.8");
    nc.text(NC_GLOBAL, "title", r.title);
    nc.text(NC_GLOBAL, "source", "KTZ-Flow, a depth-averaged coastal circulation model");
    {
        const std::time_t now = std::time(nullptr);
        char stamp[64];
        // A UTC time stamp, followed by the tool's name and the run folder.
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
        nc.text(NC_GLOBAL, "history", std::string(stamp) + " ktz-export " + r.folder.string());
    }
    nc.text(NC_GLOBAL, "references", "docs/outputs.md of KTZ-Flow: the layout of the run's files");
    nc.end_definitions();
    // Coordinate values can be written only now that the file is in data mode.
    put_coordinates(nc, r, coordinate_ids, times);

    // --- Values ---------------------------------------------------------------------------------------
    const std::size_t n = static_cast<std::size_t>(ncells_grid);
    std::vector<float> bathy(n, fill);
    // grid_to_cell is indexed by grid cell number from 1; 0 means there is no model cell, which
    // keeps the fill. The value of grid cell g goes to bathy[g-1].
    for (int g = 1; g <= ncells_grid; ++g)
        if (const int i = cells.grid_to_cell[static_cast<std::size_t>(g)]; i != 0)
            bathy[static_cast<std::size_t>(g - 1)] = static_cast<float>(cells.initial_depth(i));
    w.put_static(bathymetry, bathy);

    const int ni = cells.ni;
    // Takes a 0-based index, hence grid_to_cell[g + 1].
    auto is_water = [&](std::size_t g) { return cells.grid_to_cell[g + 1] != 0; };
    for (const Planned& p : planned) {
        const Stored& d = *p.stored;
        // Dataset steps count from 1; step k's time is d.times[k-1].
        for (std::size_t step = 1; step <= d.times.size(); ++step) {
            std::vector<float> v = read_step(d, solution_name, static_cast<int>(step), ncells_grid);
            mark_nan(v);
            // The step's slot in the merged time axis, so datasets with different output times
            // share one axis.
            const std::size_t at = w.time_index(d.times[step - 1]);
            const std::string card = p.row ? p.row->card : "";
            if (card == "GLOBAL_VELOCITY_OUTPUT") {
                // Face velocities to the cell centre: the mean of the west and east faces (the east
                // face is the east neighbour's west face; 0 at a wall; the cell's own face where the
                // neighbour holds none, dry or beyond the grid) and of the south and north faces.
                std::vector<float> u(n, fill), vv(n, fill), speed(n, fill);
                for (std::size_t g = 0; g < n; ++g) {
                    const float uw = v[2 * g], vs = v[2 * g + 1];
                    if (!has_value(uw) || !has_value(vs)) {
                        // A NaN in either component makes all three outputs NaN; a fill value
                        // leaves them as fill.
                        if (std::isnan(uw) || std::isnan(vs)) u[g] = vv[g] = speed[g] = std::numeric_limits<float>::quiet_NaN();
                        continue;
                    }
                    // g = (j-1) ni + (i-1), so with ni = 100, g = 250 gives i = 51 and j = 3.
                    const int i = static_cast<int>(g % static_cast<std::size_t>(ni)) + 1;
                    const int j = static_cast<int>(g / static_cast<std::size_t>(ni)) + 1;
                    // Returns the neighbour's face value. At the grid's edge (inside false), or
                    // where the neighbour's value is missing, it returns the cell's own face; next
                    // to a dry neighbour, a wall, it returns 0.
                    auto face = [&](bool inside, std::size_t other, std::size_t component, float own) {
                        if (!inside) return own;
                        if (!is_water(other)) return 0.0f;
                        const float f = v[2 * other + component];
                        return has_value(f) ? f : own;
                    };
                    // The east face of cell g is the west face of g+1, and the north face is the
                    // south face of g+ni. For example, uw = 0.4 with a dry east neighbour gives ue
                    // = 0 and a centre value of 0.2.
                    const float ue = face(i < ni, g + 1, 0, uw);
                    const float vn = face(j < cells.nj, g + static_cast<std::size_t>(ni), 1, vs);
                    const double uc = 0.5 * (double(uw) + double(ue));
                    const double vc = 0.5 * (double(vs) + double(vn));
                    // Rotates the grid-axis components onto the map's x and y axes.
                    u[g] = static_cast<float>(uc * r.cos_t - vc * r.sin_t);
                    vv[g] = static_cast<float>(uc * r.sin_t + vc * r.cos_t);
                    // The speed comes from the grid-axis components; rotation does not change a
                    // vector's length.
                    speed[g] = static_cast<float>(std::sqrt(uc * uc + vc * vc));
                }
                w.put_step(p.vars[0], at, u);
                w.put_step(p.vars[1], at, vv);
                w.put_step(p.vars[2], at, speed);
            } else if (d.vector) {
                std::vector<float> x(n, fill), y(n, fill);
                for (std::size_t g = 0; g < n; ++g) {
                    const float a = v[2 * g], b = v[2 * g + 1];
                    if (!has_value(a) || !has_value(b)) {
                        // Where either component lacks a value, each component is copied as it
                        // stands, so NaN and fill pass through.
                        x[g] = a == fill ? fill : a;
                        y[g] = b == fill ? fill : b;
                        continue;
                    }
                    x[g] = static_cast<float>(double(a) * r.cos_t - double(b) * r.sin_t);
                    y[g] = static_cast<float>(double(a) * r.sin_t + double(b) * r.cos_t);
                }
                w.put_step(p.vars[0], at, x);
                w.put_step(p.vars[1], at, y);
            } else {
                // A scalar is written exactly as read, with NaNs in place of the model's marks.
                w.put_step(p.vars[0], at, v);
                if (p.vars.size() > 1) {
                    // Water depth from the level, or bed change from the bed depth.
                    std::vector<float> derived(n, fill);
                    // The second variable is the depth when its name starts with "depth", which
                    // also covers "depth_2" from unique; otherwise it is bed_change.
                    const bool depth = p.vars[1].name.rfind("depth", 0) == 0;
                    for (std::size_t g = 0; g < n; ++g) {
                        if (!has_value(v[g]) || !has_value(bathy[g])) {
                            if (std::isnan(v[g])) derived[g] = v[g];
                            continue;
                        }
                        // For example, a level of 1.2 over a bathymetry of 5.0 gives a depth of
                        // 6.2; bed change is the bathymetry minus the stored bed value.
                        derived[g] = depth ? static_cast<float>(double(v[g]) + double(bathy[g]))
                                           : static_cast<float>(double(bathy[g]) - double(v[g]));
                    }
                    w.put_step(p.vars[1], at, derived);
                }
            }
        }
    }
    for (const EnvelopePlan& e : envelope_plans) {
        // Only an envelope's last step is read. An envelope with no steps leaves its variable all
        // fill.
        if (e.stored->times.empty()) continue;
        std::vector<float> v =
            read_step(*e.stored, envelope_name, static_cast<int>(e.stored->times.size()), ncells_grid);
        w.put_static(e.var, v);
    }
    // If close throws, the .part file stays behind and the old map file, if any, is untouched.
    nc.close();
    fs::rename(result.map_file + ".part", result.map_file);
    // The names of every variable defined through MapWriter, in definition order; the coordinates
    // and crs are not included.
    result.variables = w.names();

    // --- The station file ---------------------------------------------------------------------------
    const StationGeometry geometry{[&](int grid_cell, double& x, double& y) {
                                       const int i = (grid_cell - 1) % cells.ni + 1;
                                       const int j = (grid_cell - 1) / cells.ni + 1;
                                       auto edge = [](const std::vector<float>& e, int k) {
                                           return k == 0 ? 0.0f : e[static_cast<std::size_t>(k - 1)];
                                       };
                                       const float dxh = (edge(r.coords_i, i) - edge(r.coords_i, i - 1)) / 2.0f;
                                       const float dyh = (edge(r.coords_j, j) - edge(r.coords_j, j - 1)) / 2.0f;
                                       world(r, edge(r.coords_i, i) - dxh, edge(r.coords_j, j) - dyh, x, y);
                                   },
                                   r.cos_t, r.sin_t, cells.ncells_grid};
    const std::string stations = station_file_name(result.map_file);
    // Without a CRS the station file gets empty text and empty lists.
    StationFileAttributes attributes{r.title, r.time_units, crs ? crs->wkt : "", crs ? crs->grid_mapping_name : "",
                                     crs ? crs->parameters : std::vector<std::pair<std::string, double>>{},
                                     crs ? crs->standard_parallel : std::vector<double>{}, crs ? crs->epsg : ""};
    // When the station file is not written, station_file stays empty and main reports only the map
    // file.
    if (write_station_file(r.folder.string(), stations, geometry, attributes, result.notes))
        result.station_file = stations;
    return result;
}

} // namespace ktz::exporter
