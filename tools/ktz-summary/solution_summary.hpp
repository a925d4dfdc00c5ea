#pragma once
// A short account of a finished run read back from its solution file: the time range of the
// output, the highest water level, the highest current speed and the wet cells at the last output;
// with a moving bed, the deepest scour and the thickest deposit.
#include <functional>
#include <string>

namespace ktz::summary {

struct SolutionSummary {
    int ntimes = 0;                 // output times of the water level
    double first_time = 0.0;        // h
    double last_time = 0.0;         // h
    double max_level = 0.0;         // m, over every output time and wet cell
    double max_level_time = 0.0;    // h
    int max_level_cell = 0;         // grid cell (from 1) of the highest level
    double max_speed = 0.0;         // m/s, the largest |(u, v)| over every output time and wet cell
    double max_speed_time = 0.0;    // h
    int max_speed_cell = 0;         // grid cell of the highest speed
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

// The extremes of the run from its envelope file (MAXIMUM_ENVELOPES_OUTPUT), which the model keeps
// every step: the highest level and speed of any cell, where and when.
struct EnvelopeExtremes {
    double covered_until = 0.0; // h: the envelopes take in the run up to this model time
    double max_level = 0.0;     // m
    double max_level_time = 0.0;
    int max_level_cell = 0;     // grid cell, from 1; 0 when no cell was ever wet
    double max_speed = 0.0;     // m/s, at a cell centre
    double max_speed_time = 0.0;
    int max_speed_cell = 0;
};
// Throws std::runtime_error naming the file when it cannot be read.
EnvelopeExtremes summarise_envelopes(const std::string& file);

// Where a grid cell lies: its column and row (from the south-west corner) and its centre in the
// run's coordinates.
struct CellPlace {
    int column = 0, row = 0;
    double x = 0.0, y = 0.0;
};

// How the run ended, from its diagnostic file (KTZ_DIAG.TXT): "" when it records the end of the
// simulation; otherwise a warning line saying what it holds instead (an error, or the last
// progress line of a run that was stopped).
std::string end_of_run_warning(const std::string& diag_file);

// The number of water cells of the grid file (cell types of 1 or more) at the cell-type property
// path (e.g. "Grid/PROPERTIES/CellTypes"); -1 when it cannot be read.
int count_water_cells(const std::string& grid_file, const std::string& cell_types_path);

// What the summary tells besides the solution: where cells lie, the dates of model times, the
// envelopes and how the run ended. Empty parts are left out.
struct SummaryContext {
    int water_cells = -1;                            // below 0: not known
    std::function<CellPlace(int grid_cell)> place;   // empty: cells are named by number only
    std::function<std::string(double hours)> date;   // empty, or "" for a run without a start date
    const EnvelopeExtremes* envelopes = nullptr;
    std::string end_warning;
};

// The date and minute `hours` after the Julian day `julian` (the run's reference time), as
// "2024-03-15 08:30".
std::string date_after(double julian, double hours);

// The summary as a few lines of text.
std::string format_summary(const std::string& file, const SolutionSummary& s, const SummaryContext& context);

} // namespace ktz::summary
