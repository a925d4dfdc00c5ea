#pragma once
// ktz-export: a finished (or stopped) run as CF-1.8 NetCDF-4 files that xarray, GIS programs and
// other post-processing tools open without options.
//
// The map file holds, over the grid's rows and columns (y, x; j, i for a rotated grid, with 2-D
// x and y):
//   x, y         cell-centre coordinates in the run's projection (m), from the grid origin, the
//                cell sizes and the grid angle, with their cell bounds
//   time         the output times as dates from the run's start (STARTING_JDATE and its hour)
//   crs          the coordinate reference system, when the run folder holds one (a .prj file
//                with WKT or an authority code such as EPSG:32631)
//   bathymetry   the grid's still-water depth
//   water_level, depth (water depth), u, v (cell-centre velocity along the map's x and y axes),
//   speed, bed_depth and bed_change when the morphology is written, and every other solution
//   dataset the solution file holds, each with units, a standard name where CF has one, a long
//   name and -999 as its _FillValue (a value the model met as NaN, -888 in the solution file,
//   becomes NaN);
//   max_water_level, max_depth, max_speed, time_of_max_water_level, time_of_max_speed,
//   time_first_wet from the envelope file (MAXIMUM_ENVELOPES_OUTPUT).
// The station file holds the observation-cell series (station dimension: names, grid cells and
// coordinates) of every observation file of the run folder.
#include <string>
#include <vector>

namespace ktz::exporter {

struct ExportOptions {
    std::string folder;                         // the run folder
    std::string control_file = "ktz2d.ktcards"; // the run's control file, in the folder
    std::string output;                         // the map file; empty: the solution file's name with ".nc"
};

struct ExportResult {
    std::string map_file;              // the file written
    std::string station_file;          // the station file, or empty when the run observed no cells
    std::vector<std::string> variables; // the map file's data variables, in order
    std::vector<std::string> notes;     // what could not be exported, and why
};

// Reads the run in options.folder and writes the files. Nothing in the run folder is changed but
// the files written. Throws std::runtime_error naming the file and the problem when the run
// cannot be read (no control file, no grid, an unreadable dataset) or a file cannot be written.
ExportResult export_run(const ExportOptions& options);

// The station file's name beside a map file: "run.nc" gives "run_stations.nc".
std::string station_file_name(const std::string& map_file);

} // namespace ktz::exporter
