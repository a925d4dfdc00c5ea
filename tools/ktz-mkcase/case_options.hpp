#pragma once
// What the user asks of the case builder: the options of the command line and of options files,
// read into one CaseOptions. Every option is described once, in the table that both the reader
// and --help use.
#include <optional>
#include <string>
#include <vector>

#include "bathymetry.hpp"
#include "input_error.hpp"
#include "shapes.hpp"

namespace ktz::mkcase {

enum class Side { north, east, south, west };
const char* side_name(Side side);          // "north", ...
bool parse_side(const std::string& word, Side& side);

// One tidal constituent of the constituent block: its name as the model's table writes it,
// amplitude (m) and phase (degrees: relative to the start of the run, or the Greenwich phase lag
// with --tide-phases greenwich).
struct Constituent {
    std::string name;
    double amplitude = 0.0;
    double phase = 0.0;
    Origin origin{}; // where the option was given
};

// The eight constituents of the model's fixed table, in the order of its constituent slots. Any
// other constituent needs Greenwich phase lags (the harmonic-constants card).
inline constexpr const char* kConstituentNames[8] = {"M2", "S2", "N2", "K2", "K1", "O1", "M4", "M6"};

// The start of the run: a calendar date and an hour of the day on the clock of the time zone.
struct StartDate {
    int year = 2000;
    int month = 1;
    int day = 1;
    double hour = 0.0;
    Origin origin;
};

// A water-level or discharge boundary on one side, its series in a two-column text file.
struct SeriesBoundary {
    Side side = Side::west;
    std::string file;  // as the option gave it, made relative to the working folder
    Origin origin;     // where the option was given
};

// The salinity of the water a boundary on `side` brings in: a constant, or a series in a
// two-column text file (hours, ppt).
struct BoundarySalinity {
    Side side = Side::west;
    std::optional<double> value; // ppt; empty: the series in `file`
    std::string file;
    Origin origin;
};

struct CaseOptions {
    std::string folder;                 // the run folder to write

    // The bathymetry: a raster or a shape.
    std::string raster;                 // the .asc file, or empty
    Origin raster_origin;
    RasterReading reading;
    std::optional<ShapeSpec> shape;
    Origin shape_origin;

    // Boundaries.
    std::optional<Side> tide_side;
    Origin tide_origin;
    std::vector<Constituent> constituents;
    bool greenwich = false;             // --tide-phases greenwich: phases are Greenwich phase lags
    Origin greenwich_origin;
    std::optional<StartDate> start;     // --start
    std::optional<double> time_zone;    // --time-zone: hours the start's clock is ahead of UTC
    Origin time_zone_origin;
    bool nodal_daily = false;           // --nodal-update daily
    Origin nodal_origin;
    std::vector<SeriesBoundary> levels;
    std::vector<SeriesBoundary> discharges;

    // Salinity: on when an initial salinity is given.
    std::optional<double> salinity;     // initial salinity of every cell (ppt)
    Origin salinity_origin;
    std::vector<BoundarySalinity> boundary_salinity;
    std::optional<double> salinity_interval; // s; empty: every time step

    // Rain and evaporation, one record per hour in a text file (mm).
    std::string rain;
    Origin rain_origin;
    double runoff = 0.0;                // share of the rain a dry cell gets
    // Wind and atmospheric pressure: a wind series over the whole grid, or Oceanweather fields.
    std::string wind; // --wind FILE, or empty
    Origin wind_origin;
    std::string oceanweather_wind; // --oceanweather WIND_FILE NODE_FILE, or empty
    std::string oceanweather_nodes;
    Origin oceanweather_origin;
    std::string pressure; // --pressure FILE (Oceanweather), or empty
    Origin pressure_origin;

    // Physics, time and output.
    double manning = 0.025;
    double latitude = 0.0;
    double drying_depth = 0.05;
    std::optional<double> timestep;     // s; empty: Courant number 0.5 on the deepest water cell
    double duration = 12.0;             // h
    double ramp = 1.0;                  // h
    double output_every = 0.5;          // h
    struct Point {
        double x, y;
        Origin origin;
    };
    std::vector<Point> observe;         // observation points, world coordinates (m)
    int observe_every = 600;            // s
    int threads = 0;                    // 0: no OPENMP_THREADS card

    // Sediment transport and bed change; off unless --sediment names a formulation.
    struct Sediment {
        bool on = false;                    // --sediment watanabe
        double grain_size = 0.2;            // mm
        double coefficient = 0.5;           // Watanabe's rate coefficient A
        bool threshold = true;              // the critical Shields parameter of the grain; false: none
        double morph_accel = 1.0;           // morphology acceleration
        std::optional<double> transport_every;  // s; empty: every time step
        std::optional<double> morphology_every; // s; empty: every transport calculation
        std::optional<double> morph_start;      // h; empty: the end of the ramp
        double porosity = 0.4;
        double slope_coefficient = 0.0;
        bool avalanching = true;
        double repose_angle = 30.0;         // degrees
        Origin first_option;                // where the first sediment option was given
        bool option_given = false;          // any sediment option, --sediment or another
    } sediment;

    // The coordinate reference system of the case.
    std::string crs;                    // an authority code (EPSG:32631); empty: the raster's .prj, if any
    Origin crs_origin;

    // The run folder.
    std::string name = "case";          // base of the file names
    bool force = false;                 // replace an existing run folder; accept a time step with a
                                        // Courant number above 2
    bool help = false;

    // How the case was asked for, for the head of the control file: the command line as given,
    // then each options file read and the options in it, one option with its values per line.
    std::vector<std::string> given;
};

// Reads the command line (without the program name) into options. Options files named by
// --options are read where they stand; a later value of a single-valued option replaces an
// earlier one. Throws InputError naming the option, the file and line (or the command line) and
// the text at fault.
CaseOptions parse_command_line(const std::vector<std::string>& args);

// Checks what no single option can: a bathymetry source, a run folder, output times that fit the
// run, and so on. Throws InputError.
void check_options(const CaseOptions& options);

// The text of --help.
std::string help_text();

} // namespace ktz::mkcase
