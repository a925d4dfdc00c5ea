#pragma once
// The observation-cell series of a run folder as one CF station file (discrete sampling geometry
// "timeSeries"): a station per observed grid cell, with its name, grid cell and map coordinates,
// and one variable per observation file over (time, station).
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ktz::exporter {

struct StationGeometry {
    std::function<void(int grid_cell, double& x, double& y)> centre; // map coordinates of a grid cell's centre
    float cos_t = 1.0f, sin_t = 0.0f;                                // the grid's rotation
    int ncells_grid = 0;
};

struct StationFileAttributes {
    std::string title;
    std::string time_units;
    std::string wkt;               // empty: no coordinate reference system
    std::string grid_mapping_name;
    std::vector<std::pair<std::string, double>> parameters;
    std::vector<double> standard_parallel;
    std::string epsg;
};

// One observation file: the grid cells of its header and its lines of time and values.
struct ObservationSeries {
    std::string file;
    std::vector<int> cells;
    std::vector<double> times;                // hours
    std::vector<std::vector<float>> values;   // per time, one value per cell
};

// Reads an observation file (header "time(hrs)" and the cells, then lines of time and values).
// Throws std::runtime_error naming the file and line of a line that cannot be read.
ObservationSeries read_observation_file(const std::string& path);

// Writes the station file `path` from every observation file in `folder` (text files whose first
// line begins with "time(hrs)"). Returns false, writing nothing, when there is none; what cannot
// be read goes to `notes`.
bool write_station_file(const std::string& folder, const std::string& path, const StationGeometry& geometry,
                        const StationFileAttributes& attributes, std::vector<std::string>& notes);

} // namespace ktz::exporter
