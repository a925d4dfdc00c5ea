#pragma once
// From the user's options to a run folder: the bathymetry, the boundary strings and their series,
// the time step and the observation cells (the plan), then the files that ktzflow reads.
#include <string>
#include <vector>

#include "bathymetry.hpp"
#include "boundary/boundary_file_writer.hpp"
#include "case_options.hpp"
#include "series.hpp"

namespace ktz::mkcase {

enum class BoundaryKind { tide, level, discharge };

// One boundary cell string as the model reads it.
struct BoundaryString {
    BoundaryKind kind = BoundaryKind::tide;
    Side side = Side::south;
    std::vector<int> cells;       // grid ids, in order along the side
    Series series;                // level or discharge series as the user gave it (not the tide)
    std::string group;            // the string's group in the boundary file
    SalinityData salinity;        // the salinity of its water (ppt); empty: the initial salinity
};

// The wind and pressure of the case, as read and checked.
struct AtmospherePlan {
    bool wind_curve = false; // --wind
    WindSeries curve;
    bool oceanweather = false; // --oceanweather
    int snapshots = 0;         // its wind snapshots
    double last_hours = 0.0;   // the time of its last snapshot from its first
    int ilat = 0, ilong = 0;   // its node grid
    bool pressure = false;     // --pressure
    int pressure_snapshots = 0;
    double pressure_last_hours = 0.0;
};

struct CasePlan {
    Bathymetry bathymetry;
    std::vector<BoundaryString> strings;  // tide, then levels, then discharges, as given
    double timestep = 0.0;                // s
    bool courant_timestep = false;        // the time step came from the Courant rule
    double courant = 0.0;                 // its Courant number on the deepest water cell
    std::vector<int> observe;             // grid ids of the observation cells
    std::vector<std::string> warnings;    // what the user should know of the case (shown, not fatal)
    std::vector<double> rain;             // net records of the rainfall file: rain (m) of each hour
    std::vector<double> evaporation;      // ... and its evaporation (m)
    AtmospherePlan atmosphere;
    std::string prj;                      // the coordinate reference system as NAME.prj holds it, or empty
    std::string prj_source;               // where it came from: the raster's .prj file or --crs
};

// The hours of rain a run needs: the model applies the record of hour k in the first step that
// starts less than half a step before k hours, and the steps of the run start at 0, dt, ... up to
// the end of the run.
int rain_hours_needed(double duration, double timestep);

// Grid ids of the water cells on the grid's outermost row or column on `side`, from west to east
// (north, south) or south to north (east, west).
std::vector<int> side_cells(const Bathymetry& b, Side side);

// dt = 0.5 dx / sqrt(g h) on the deepest water cell (at least 0.1 m deep), rounded down to two
// significant digits: a Courant number of 0.5 for a long wave in the deepest water.
double courant_timestep(const Bathymetry& b);

// The time step of a case without --timestep: the longest step of at most `courant_step`, written
// with three significant digits at most, that divides every one of `intervals` (s) into whole
// steps, so that the outputs fall on time steps (2.3 s for half-hourly outputs becomes 2.25 s).
// `courant_step` itself when no such step lies between half of it and it.
double fitting_timestep(double courant_step, const std::vector<double>& intervals);

// The Courant number dt sqrt(g h) / dx of a long wave on the deepest water cell (at least 0.1 m deep).
double courant_number(const Bathymetry& b, double timestep);

// The cells of `ids` (grid ids) that are wet when the model starts cold at level 0: deeper than the
// drying depth. A shallower cell starts dry, filled to 0.9 of the drying depth.
std::vector<int> wet_at_start(const Bathymetry& b, const std::vector<int>& ids, double drying_depth);

// Reads the bathymetry and the series and lays out the case. Throws InputError for bad input: a
// side without water cells, a discharge side without a cell wet at the start, a series that does
// not cover the run, an observation point outside the water, a --timestep whose Courant number is
// above 2 without --force, ...
CasePlan plan_case(const CaseOptions& options);

// The per-face discharge values the model's discharge string takes for a total discharge into
// the model through a side of `ncells` cells: a positive face flow points north or east, so on
// those sides water coming in flows against the axis.
std::vector<double> face_discharges(const Series& total, Side side, std::size_t ncells);

// File names inside the run folder.
std::string grid_file_name(const CaseOptions& o);      // NAME_grid.h5
std::string boundary_file_name(const CaseOptions& o);  // NAME_bc.h5
std::string solution_file_name(const CaseOptions& o);  // NAME_sol.h5
std::string wind_curve_file_name(const CaseOptions& o);    // NAME_wind.h5 (--wind)
std::string oceanweather_wind_name(const CaseOptions& o);  // NAME.win, NAME.xy, NAME.pre
std::string oceanweather_nodes_name(const CaseOptions& o); //   (--oceanweather, --pressure)
std::string oceanweather_pressure_name(const CaseOptions& o);
inline constexpr const char* kWindCurveGroup = "Wind/Curve";
std::string envelope_file_name(const CaseOptions& o);  // NAME_max.h5: the maximum envelopes
std::string prj_file_name(const CaseOptions& o);       // NAME.prj: the coordinate reference system
inline constexpr const char* kControlFileName = "ktz2d.ktcards";
inline constexpr const char* kSalinityFileName = "salinity_transport.ktcards"; // beside the control file
inline constexpr const char* kRainFileName = "rainfall.txt";
inline constexpr const char* kSalinityDataset = "Datasets/Solution/salinity";
inline constexpr const char* kWaterLevelDataset = "Datasets/Solution/elev";
inline constexpr const char* kVelocityDataset = "Datasets/Solution/vel";
inline constexpr const char* kTransportRateDataset = "Datasets/Solution/trans";
inline constexpr const char* kBedDepthDataset = "Datasets/Solution/morph";

// The control file for the plan.
std::string control_file_text(const CaseOptions& o, const CasePlan& plan);
// The salinity card file for the plan (salinity runs only): the initial salinity, the boundary
// salinities switched on, the solution dataset.
std::string salinity_file_text(const CaseOptions& o, const CasePlan& plan);

// Writes the run folder o.folder: every file into a temporary folder beside it, which is renamed
// into place at the end (replacing an old folder only with o.force). On any failure the
// temporary folder is removed and an existing folder is left as it was.
void write_run_folder(const CaseOptions& o, const CasePlan& plan);

// A few lines telling what was written.
std::string describe(const CaseOptions& o, const CasePlan& plan);

} // namespace ktz::mkcase
