#pragma once
// A short account of a finished run read back from its solution file: the time range of the
// output, the highest water level, the highest current speed and the wet cells at the last output;
// with a moving bed, the deepest scour and the thickest deposit.
#include <string>

namespace ktz::summary {

struct SolutionSummary {
    int ntimes = 0;                 // output times of the water level
    double first_time = 0.0;        // h
    double last_time = 0.0;         // h
    double max_level = 0.0;         // m, over every output time and wet cell
    double max_level_time = 0.0;    // h
    double max_speed = 0.0;         // m/s, the largest |(u, v)| over every output time and wet cell
    double max_speed_time = 0.0;    // h
    int wet_cells = 0;              // cells with a water level at the last output time
    int values_per_time = 0;        // grid cells in each output
    int nan_values = 0;             // values marked -888 (the model met a NaN) in all outputs
    bool bed = false;               // a bed-depth dataset was read
    double bed_first_time = 0.0;    // h, its first and last output times
    double bed_last_time = 0.0;
    double deepest_scour = 0.0;     // m, the largest deepening of a cell from the first output to the last
    double thickest_deposit = 0.0;  // m, the largest shoaling
};

// Reads the water-level dataset `level_path`, the velocity dataset `velocity_path` and the bed-depth
// dataset `bed_path` of the solution file `file` (the velocity and the bed may be empty: no speeds,
// no bed change). Throws std::runtime_error naming the file and the dataset when one cannot be read.
SolutionSummary summarise_solution(const std::string& file, const std::string& level_path,
                                   const std::string& velocity_path, const std::string& bed_path = "");

// The number of water cells of the grid file (cell types of 1 or more) at the cell-type property
// path (e.g. "Grid/PROPERTIES/CellTypes"); -1 when it cannot be read.
int count_water_cells(const std::string& grid_file, const std::string& cell_types_path);

// The summary as a few lines of text; `water_cells` below 0 leaves the count of water cells out.
std::string format_summary(const std::string& file, const SolutionSummary& s, int water_cells);

} // namespace ktz::summary
