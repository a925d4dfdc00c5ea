#pragma once
// Writers of the forcing inputs, laid out as the forcing set-up reads them: for the case builder,
// tools and tests. A file that cannot be written throws a FatalError naming it.
#include <string>
#include <vector>

namespace ktz {

// WIND_INPUT_CURVE: the group `path` of the Zarn file `file` (created when it does not exist) with
// "Times" (hours), "Magnitude" (m/s) and "Direction" (degrees the wind comes from, clockwise from
// north).
void write_wind_curve(const std::string& file, const std::string& path, const std::vector<double>& times,
                      const std::vector<double>& speeds, const std::vector<double>& directions);

// One Oceanweather snapshot: its date and the fields of its nodes, each row by row (latitude row
// 1..ilat, the ilong nodes of the row): eastward and northward wind (m/s), or one pressure field
// (mbar).
struct OceanweatherSnapshot {
    long long date = 0; // YYYYMMDDHH
    int minutes = 0;
    std::vector<std::vector<double>> fields;
};

// An Oceanweather wind or pressure file: a header line, then each snapshot's header (node counts,
// spacing and south-west corner as given, date and minutes in their columns) and its fields, 8
// values of 10 characters to a line.
void write_oceanweather_file(const std::string& path, int ilat, int ilong, double dx, double dy, double swlat,
                             double swlon, const std::vector<OceanweatherSnapshot>& snapshots);

// An Oceanweather node-coordinate file: x and y of each node, one node per line, row by row.
void write_node_coordinates(const std::string& path, const std::vector<double>& x,
                            const std::vector<double>& y);

// A wave dataset in the grid file (or any Zarn file, created when it does not exist): the scalar
// (components 1) or vector (components 2) dataset group `path` with one record per time (seconds),
// each record holding `components` values per grid cell in grid order.
void write_wave_dataset(const std::string& file, const std::string& path, int components,
                        const std::vector<double>& times_seconds,
                        const std::vector<std::vector<float>>& records);

} // namespace ktz
