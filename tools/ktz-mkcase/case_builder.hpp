#pragma once
// From the user's options to a run folder: the bathymetry, the boundary strings and their series,
// the time step and the observation cells (the plan), then the files that ktzflow reads.
#include <string>
#include <vector>

#include "bathymetry.hpp"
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
};

struct CasePlan {
    Bathymetry bathymetry;
    std::vector<BoundaryString> strings;  // tide, then levels, then discharges, as given
    double timestep = 0.0;                // s
    bool courant_timestep = false;        // the time step came from the Courant rule
    std::vector<int> observe;             // grid ids of the observation cells
    std::string prj;                      // the coordinate reference system as NAME.prj holds it, or empty
    std::string prj_source;               // where it came from: the raster's .prj file or --crs
};

// Grid ids of the water cells on the grid's outermost row or column on `side`, from west to east
// (north, south) or south to north (east, west).
std::vector<int> side_cells(const Bathymetry& b, Side side);

// dt = 0.5 dx / sqrt(g h) on the deepest water cell (at least 0.1 m deep), rounded down to two
// significant digits: a Courant number of 0.5 for a long wave in the deepest water.
double courant_timestep(const Bathymetry& b);

// Reads the bathymetry and the series and lays out the case. Throws InputError for bad input: a
// side without water cells, a series that does not cover the run, an observation point outside
// the water, ...
CasePlan plan_case(const CaseOptions& options);

// The per-face discharge values the model's discharge string takes for a total discharge into
// the model through a side of `ncells` cells: a positive face flow points north or east, so on
// those sides water coming in flows against the axis.
std::vector<double> face_discharges(const Series& total, Side side, std::size_t ncells);

// File names inside the run folder.
std::string grid_file_name(const CaseOptions& o);      // NAME_grid.h5
std::string boundary_file_name(const CaseOptions& o);  // NAME_bc.h5
std::string solution_file_name(const CaseOptions& o);  // NAME_sol.h5
std::string envelope_file_name(const CaseOptions& o);  // NAME_max.h5: the maximum envelopes
std::string prj_file_name(const CaseOptions& o);       // NAME.prj: the coordinate reference system
inline constexpr const char* kControlFileName = "ktz2d.ktcards";
inline constexpr const char* kWaterLevelDataset = "Datasets/Solution/elev";
inline constexpr const char* kVelocityDataset = "Datasets/Solution/vel";

// The control file for the plan.
std::string control_file_text(const CaseOptions& o, const CasePlan& plan);

// Writes the run folder o.folder: every file into a temporary folder beside it, which is renamed
// into place at the end (replacing an old folder only with o.force). On any failure the
// temporary folder is removed and an existing folder is left as it was.
void write_run_folder(const CaseOptions& o, const CasePlan& plan);

// A few lines telling what was written.
std::string describe(const CaseOptions& o, const CasePlan& plan);

} // namespace ktz::mkcase
