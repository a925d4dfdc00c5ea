/*
 * Gathers every observation text file of a run folder into one NetCDF station file.
 * write_station_file lists the folder, keeps the files that is_observation_file accepts and parses
 * each with read_observation_file; files that fail to parse become notes instead of stopping the
 * export. The valid grid cells of all series form one sorted station axis, and all their times
 * form one merged time axis. Each series is spread onto that (time, station) grid, and grid-axis
 * vector pairs are turned to map axes when the grid is rotated. Every variable and attribute is
 * defined first, and data is written only after end_definitions.
 */
#include "stations.hpp"

#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "netcdf_file.hpp"

namespace ktz::exporter {

namespace fs = std::filesystem;

namespace {

// Marks (time, station) slots that a series never reached; rotation also skips any slot where
// either component holds this value.
constexpr float fill = -999.0f;

// What each observation file holds, by the end of its name.
struct Quantity {
    const char* ending;        // of the file name without ".txt"
    const char* name;          // variable
    const char* units;         // "" when the model does not say
    const char* standard_name;
    const char* long_name;
    const char* partner;       // the ending of the other component of a vector, or nullptr
    bool first_component;
};

// quantity_of searches this table by name ending, so stem "obs1_u" maps to variable "u" with
// prefix "obs1", and its partner file is "obs1_v".
constexpr Quantity quantities[] = {
    {"_eta", "water_level", "m", "water_surface_height_above_reference_datum", "water level above the datum", nullptr, false},
    {"_u", "u", "m s-1", "sea_water_x_velocity", "current velocity along the map's x axis at the cell centre", "_v", true},
    {"_v", "v", "m s-1", "sea_water_y_velocity", "current velocity along the map's y axis at the cell centre", "_u", false},
    {"_qx", "qx", "m2 s-1", "", "unit flow along the map's x axis at the cell centre", "_qy", true},
    {"_qy", "qy", "m2 s-1", "", "unit flow along the map's y axis at the cell centre", "_qx", false},
    {"_qsx", "qsx", "m2 s-1", "", "sediment transport rate along the map's x axis", "_qsy", true},
    {"_qsy", "qsy", "m2 s-1", "", "sediment transport rate along the map's y axis", "_qsx", false},
    {"_ssed", "suspended_sediment", "", "", "suspended sediment concentration", nullptr, false},
    {"salinity_conc", "salinity", "1e-3", "sea_water_salinity", "salinity", nullptr, false},
    {"cohesive_conc", "cohesive_concentration", "g m-3", "", "cohesive sediment concentration", nullptr, false},
    {"cohesive_tau", "cohesive_bed_stress", "", "", "bed shear stress of the cohesive sediment", nullptr, false},
};

bool ends_with(const std::string& text, const std::string& end)
{
    // The size check comes first so that the compare offset cannot go below zero.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Keeps the longest matching ending, so a more specific ending wins over a shorter one that also
// matches; returns nullptr when nothing matches, and the caller then uses the stem itself.
const Quantity* quantity_of(const std::string& stem)
{
    const Quantity* best = nullptr;
    for (const Quantity& q : quantities)
        if (ends_with(stem, q.ending) && (!best || std::string(q.ending).size() > std::string(best->ending).size())) best = &q;
    return best;
}

// Reads only the first whitespace-separated word; a file that cannot be opened yields an empty
// word and is rejected.
bool is_observation_file(const fs::path& p)
{
    if (p.extension() != ".txt") return false;
    std::ifstream in(p);
    std::string first;
    in >> first;
    return first == "time(hrs)";
}

} // namespace

// The header's first word is skipped and the integers after it become the cells, so "time(hrs) 12
// 40" gives cells {12, 40}; the line "0.5 1.2 3.4" then gives time 0.5 and values {1.2, 3.4}.
ObservationSeries read_observation_file(const std::string& path)
{
    ObservationSeries s;
    s.file = path;
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) throw std::runtime_error(path + ": empty");
    {
        std::istringstream header(line);
        std::string word;
        header >> word;
        for (int cell; header >> cell;)
            s.cells.push_back(cell);
    }
    for (int n = 2; std::getline(in, line); ++n) {
        // Only lines made entirely of spaces are skipped; any other line must start with a time.
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        std::istringstream items(line);
        double t = 0.0;
        if (!(items >> t)) throw std::runtime_error(path + ", line " + std::to_string(n) + ": no time");
        std::vector<float> v;
        for (double x; items >> x;)
            v.push_back(static_cast<float>(x));
        // A line with three values for two header cells throws "3 values for 2 cells", so every
        // stored row lines up with cells.
        if (v.size() != s.cells.size())
            throw std::runtime_error(path + ", line " + std::to_string(n) + ": " + std::to_string(v.size()) +
                                     " values for " + std::to_string(s.cells.size()) + " cells");
        s.times.push_back(t);
        s.values.push_back(std::move(v));
    }
    return s;
}

bool write_station_file(const std::string& folder, const std::string& path, const StationGeometry& geometry,
                        const StationFileAttributes& a, std::vector<std::string>& notes)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && is_observation_file(entry.path())) files.push_back(entry.path());
    // Sorting fixes the variable order and decides which of several same-quantity files keeps the
    // plain variable name.
    std::sort(files.begin(), files.end());
    std::vector<ObservationSeries> series;
    for (const fs::path& f : files) {
        try {
            series.push_back(read_observation_file(f.string()));
        } catch (const std::runtime_error& e) {
            notes.push_back(e.what());
        }
    }
    // Returns before creating any file, as the header promises.
    if (series.empty()) return false;

    std::set<int> cell_set;
    std::vector<double> times;
    for (const ObservationSeries& s : series) {
        for (int c : s.cells)
            if (c >= 1 && c <= geometry.ncells_grid) cell_set.insert(c);
        times.insert(times.end(), s.times.begin(), s.times.end());
    }
    std::sort(times.begin(), times.end());
    // Times closer than 1e-7 hours merge into the first of the run, so series that report the same
    // instant share one row.
    times.erase(std::unique(times.begin(), times.end(), [](double x, double y) { return std::fabs(x - y) < 1e-7; }),
                times.end());
    const std::vector<int> cells(cell_set.begin(), cell_set.end());
    auto station_of = [&](int cell) { return static_cast<std::size_t>(std::lower_bound(cells.begin(), cells.end(), cell) - cells.begin()); };
    // Searching from t - 1e-7 finds the merged time within tolerance: with times {0, 0.5}, t =
    // 0.49999999 gives index 1.
    auto time_of = [&](double t) { return static_cast<std::size_t>(std::lower_bound(times.begin(), times.end(), t - 1e-7) - times.begin()); };

    // Each series on the common (time, station) array.
    auto spread = [&](const ObservationSeries& s) {
        // Row-major layout: slot t * stations + station, matching the (time, station) dimension
        // order used at 275.
        std::vector<float> v(times.size() * cells.size(), fill);
        for (std::size_t k = 0; k < s.times.size(); ++k) {
            const std::size_t t = time_of(s.times[k]);
            for (std::size_t c = 0; c < s.cells.size(); ++c)
                if (cell_set.count(s.cells[c])) v[t * cells.size() + station_of(s.cells[c])] = s.values[k][c];
        }
        return v;
    };

    // The data goes to a ".part" file that replaces path only after close succeeds.
    NetcdfFile nc(path + ".part");
    const int time_dim = nc.dimension("time", times.size());
    const int station_dim = nc.dimension("station", cells.size());
    // Starts at 1 so the name_strlen dimension is never zero; "cell 12" makes it 7.
    std::size_t longest = 1;
    std::vector<std::string> names;
    for (int c : cells) {
        names.push_back("cell " + std::to_string(c));
        longest = std::max(longest, names.back().size());
    }
    const int strlen_dim = nc.dimension("name_strlen", longest);
    const bool with_crs = !a.wkt.empty();

    const int time = nc.variable("time", NC_DOUBLE, {time_dim});
    nc.text(time, "standard_name", "time");
    nc.text(time, "long_name", "model time of the observation");
    nc.text(time, "units", a.time_units);
    nc.text(time, "calendar", "standard");
    nc.text(time, "axis", "T");
    const int name = nc.variable("station_name", NC_CHAR, {station_dim, strlen_dim});
    nc.text(name, "long_name", "station name");
    nc.text(name, "cf_role", "timeseries_id");
    const int cell = nc.variable("grid_cell", NC_INT, {station_dim});
    nc.text(cell, "long_name", "grid cell number (row by row from the south-west corner, from 1)");
    const int x = nc.variable("x", NC_DOUBLE, {station_dim});
    const int y = nc.variable("y", NC_DOUBLE, {station_dim});
    for (const auto& [id, axis] : {std::pair{x, "x"}, std::pair{y, "y"}}) {
        nc.text(id, "standard_name", std::string("projection_") + axis + "_coordinate");
        nc.text(id, "long_name", std::string(axis) + " of the cell centre in the run's projection");
        nc.text(id, "units", "m");
    }
    if (with_crs) {
        const int crs = nc.variable("crs", NC_INT, {});
        if (!a.grid_mapping_name.empty()) nc.text(crs, "grid_mapping_name", a.grid_mapping_name);
        for (const auto& [k, v] : a.parameters)
            nc.number(crs, k, v);
        if (!a.standard_parallel.empty()) nc.numbers(crs, "standard_parallel", a.standard_parallel);
        nc.text(crs, "crs_wkt", a.wkt);
        nc.text(crs, "spatial_ref", a.wkt);
        if (!a.epsg.empty()) nc.text(crs, "epsg_code", a.epsg);
    }

    struct Planned {
        int id;
        std::vector<float> values;
    };
    std::vector<Planned> planned;
    // Seeded with the fixed variable names, so a data variable never takes one of them.
    std::set<std::string> used = {"time", "station_name", "grid_cell", "x", "y", "crs"};
    // Any nonzero sine counts as rotated; for an unrotated grid the components are written as
    // read.
    const bool rotated = geometry.sin_t != 0.0f;
    for (std::size_t k = 0; k < series.size(); ++k) {
        const std::string stem = fs::path(series[k].file).stem().string();
        const Quantity* q = quantity_of(stem);
        std::string var = q ? q->name : stem;
        for (char& ch : var)
            if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') ch = '_';
        const std::string prefix = q ? stem.substr(0, stem.size() - std::string(q->ending).size()) : "";
        // Several observation groups with the same quantity keep their own names.
        if (used.count(var)) var = stem;
        used.insert(var);
        std::vector<float> values = spread(series[k]);
        std::string long_name = q ? q->long_name : "observation " + stem;
        if (q && q->partner && rotated) {
            // The files give the components along the grid's axes: turned to the map's axes when the
            // other component is there too.
            const std::string other = prefix + q->partner;
            auto it = std::find_if(series.begin(), series.end(),
                                   [&](const ObservationSeries& s) { return fs::path(s.file).stem().string() == other; });
            if (it != series.end()) {
                // The partner is spread again from its unrotated series, so each component is
                // rotated from the original pair even after the partner's own variable was
                // rotated.
                const std::vector<float> partner = spread(*it);
                for (std::size_t n = 0; n < values.size(); ++n) {
                    if (values[n] == fill || partner[n] == fill) continue;
                    // a1 is the grid-x component and b1 the grid-y component, whichever file is
                    // being written.
                    const double a1 = q->first_component ? values[n] : partner[n];
                    const double b1 = q->first_component ? partner[n] : values[n];
                    // A standard rotation by the grid angle: at 90 degrees (cos 0, sin 1), a grid
                    // pair (1, 0) becomes x = 0 and y = 1.
                    values[n] = static_cast<float>(q->first_component ? a1 * geometry.cos_t - b1 * geometry.sin_t
                                                                       : a1 * geometry.sin_t + b1 * geometry.cos_t);
                }
            } else {
                long_name += " (along the grid's axis: the other component is missing)";
            }
        }
        // Values are kept in planned because data can only be written after end_definitions.
        const int id = nc.variable(var, NC_FLOAT, {time_dim, station_dim});
        nc.float_number(id, "_FillValue", fill);
        if (q && *q->units) nc.text(id, "units", q->units);
        if (q && *q->standard_name) nc.text(id, "standard_name", q->standard_name);
        nc.text(id, "long_name", long_name);
        nc.text(id, "coordinates", "x y station_name");
        nc.text(id, "comment", "from " + fs::path(series[k].file).filename().string());
        if (with_crs) nc.text(id, "grid_mapping", "crs");
        planned.push_back({id, std::move(values)});
    }
    // Variable id -1 is NetCDF's global-attribute target.
    nc.text(-1, "Conventions", "CF-1.8");
    nc.text(-1, "featureType", "timeSeries");
    nc.text(-1, "title", a.title + ": observation cells");
    nc.text(-1, "source", "KTZ-Flow, a depth-averaged coastal circulation model");
    nc.end_definitions();

    nc.put(time, times);
    std::vector<int> ids(cells.begin(), cells.end());
    nc.put(cell, ids);
    std::vector<double> xs, ys;
    for (int c : cells) {
        double cx = 0, cy = 0;
        // The caller's callback supplies the map coordinates; the station order follows the sorted
        // cells.
        geometry.centre(c, cx, cy);
        xs.push_back(cx);
        ys.push_back(cy);
    }
    nc.put(x, xs);
    nc.put(y, ys);
    for (std::size_t k = 0; k < names.size(); ++k)
        nc.put_text(name, {k, 0}, {1, names[k].size()}, names[k]);
    for (const Planned& p : planned)
        nc.put(p.id, {0, 0}, {times.size(), cells.size()}, p.values);
    nc.close();
    // Renaming last means path never shows a half-written file from this run.
    fs::rename(path + ".part", path);
    return true;
}

} // namespace ktz::exporter
