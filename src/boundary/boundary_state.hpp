#pragma once
// The boundary tables: water-level, tidal, discharge and face-velocity cell strings with their
// series, the boundary salinity series, the water-level offset and the along-boundary set-up
// records.
//
// A cell string is an ordered list of computational cells on which a boundary file prescribes a
// level, a discharge or face velocities. Its group in a Zarn file holds the grid ids ("Cells"),
// the times ("Times", hours of model time) and the values. Series are single precision as stored;
// arithmetic on them is done in double.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "model/cell_array.hpp"
#include "parallel/parallel_state.hpp"

namespace ktz {

struct Model;
struct Settings;
class Reporter;

// A time series of nvalues numbers per time, time-major: the values of time k are
// values[k * nvalues .. k * nvalues + nvalues - 1]. Interpolated linearly in time between the two
// times that bracket the model clock and held at its ends (model/time_series.hpp); `interval` k
// (from 0) says the clock lies between times[k] and times[k + 1]. It only moves forwards.
struct BoundarySeries {
    std::vector<float> times;  // hours of model time, not decreasing, at least two
    std::vector<float> values; // time-major, nvalues per time
    int nvalues = 1;           // values per time
    std::size_t interval = 0;  // current interval, advanced by the per-step updates
};

// Where a card's string was read from, for the messages that name it.
struct StringSource {
    std::string card; // "HDRIVER_CELLSTRING", ...
    std::string file; // the Zarn file as named on the card
    std::string path; // the group path inside it
};

// A water-level string (single or multiple levels) or a face-velocity string.
//   single level (HDRIVER_CELLSTRING):    series.nvalues = 1, "WaterLevel" (m)
//   multiple levels (MULTI_HDRIVER_...):  series.nvalues = n, the level of cell p at column p (m)
//   face velocities (MULTI_VDRIVER_...):  series.nvalues = 4 n, cell p's sides at 4 p + side,
//                                         sides Top, Right, Bottom, Left (m/s)
struct CellString {
    StringSource source;
    std::vector<int> grid_ids; // "Cells" as read: grid cell ids
    std::vector<int> cells;    // the same cells as computational cell numbers, string order
    BoundarySeries series;
};

// Sides of the grid, in the order of the tie rule of discharge strings.
enum class BoundarySide : int { north = 0, east = 1, south = 2, west = 3 };

// A discharge string (QDRIVER_CELLSTRING): one "Flow" series (m3/s through each listed face).
struct DischargeString {
    StringSource source;
    std::vector<int> grid_ids; // "Cells" as read
    // The cells whose west (x) or south (y) face carries the flow: the string cells on a south or
    // west boundary, their north or east neighbours (ghost cells) on a north or east boundary.
    std::vector<int> cells;
    BoundarySide side = BoundarySide::west;
    bool y_direction = false; // the flow sits on y-faces (qy) rather than x-faces (qx)
    BoundarySeries series;    // "Flow", nvalues 1
};

// Velocity sides within a cell's four values.
enum VelocitySide : int { TOP = 0, RIGHT = 1, BOTTOM = 2, LEFT = 3 };

// An entry of the velocity face lists: cell `position` (from 0) of velocity string `string`.
struct VelocityFace {
    int string = 0;
    int position = 0;
};

struct TidalConstituent;

// One constituent of a tide given by published harmonic constants (TIDAL_HARMONIC_CONSTANTS ON):
// its level is f A cos(speed t + V0 + u - G), t the model time in hours.
struct HarmonicConstituent {
    const TidalConstituent* constituent = nullptr; // the table entry its name selects
    int line = 0;                 // line of the constituent block it came from
    double amplitude = 0.0;       // A, m
    double greenwich_phase = 0.0; // G, degrees
    double speed = 0.0;           // degrees per hour
    double v0 = 0.0;              // equilibrium argument at model time zero, degrees
    double f = 1.0;               // nodal factor
    double u = 0.0;               // nodal angle, degrees
};

// The tidal string (TIDAL_CELLSTRING with the constituent block). By default the lines fill the
// slots of the fixed constituent table in order, slots without a line at amplitude 0, with phases
// relative to model time zero. With TIDAL_HARMONIC_CONSTANTS ON each line's name selects its
// constituent, and the phases are Greenwich phase lags.
struct TidalString {
    bool enabled = false;
    std::vector<int> grid_ids;         // the card's "Cells"
    std::vector<int> cells;            // computational cells, string order
    std::array<double, 8> amplitude{}; // m
    std::array<double, 8> phase{};     // degrees, relative to model time zero

    bool harmonic_constants = false;               // TIDAL_HARMONIC_CONSTANTS ON
    std::vector<HarmonicConstituent> constituents; // ... its constituents, in block order
    double epoch = 0.0;        // model time zero as a Julian day, universal time
    bool nodal_daily = false;  // TIDAL_NODAL_UPDATE DAILY: f and u follow the day of the run
    long long nodal_day = -1;  // the day of the run (from 0) that f and u are for
};

// The along-boundary flow and wave set-up of one water-level string: a one-dimensional channel
// along the string, pair j joining cell j (a) and cell j + 1 (b). Every field has one entry per
// string cell, the last one 0, as the hot-start file stores them under the record's label with
// the suffix given in brackets.
struct WaveSetupRecord {
    std::string label;            // "SWABC_001", "TWABC_001", "MWABC_001": kind and string number
    bool multiple_levels = false; // a multiple water-level string: set-up diffusion, no force term
    std::vector<int> cells;       // the string's computational cells
    std::vector<float> q;         // along-flow of pair j, positive from b towards a (m2/s) [.Q]
    std::vector<float> setup;     // wave set-up of cell j (m) [.ETA]
    std::vector<float> spacing;   // centre distance of a and b (m) [.DEL]
    std::vector<float> width;     // width of the face a and b share (m) [.WDTH]
    std::vector<int> sign;        // +1 when b is south or west of a, -1 when north or east [.SGN]
    std::vector<int> force_cell;  // the cell whose south or west face is the shared face [.CELL]
    // 2: the shared face is a y-face (wavefy), 1: an x-face (wavefx); 0: a and b are not
    // neighbours, and the pair is closed (no along-flow) [.RAD]
    std::vector<int> component;
    std::vector<float> last_q; // q after the latest update [.QN]
};

struct Boundaries {
    std::vector<CellString> hdriver;       // single water-level strings, card order
    TidalString tidal;                     // the tidal-constituent string
    std::vector<CellString> multi_hdriver; // multiple water-level strings, card order
    std::vector<DischargeString> qdriver;  // discharge strings, card order
    std::vector<CellString> multi_vdriver; // face-velocity strings, card order

    // Velocity face lists: list 0..3 when the north, east, south, west neighbour of the cell is a
    // computational cell; list 4 once per pair of adjacent sides that both face ghost cells.
    std::array<std::vector<VelocityFace>, 5> velocity_faces;

    // Boundary salinity, one series per water-level or discharge string in the order single
    // level, tidal, multiple levels, discharge (salinity runs only); for the salinity update.
    std::vector<BoundarySeries> salinity;

    // Water-level offset (MODIFY_BC_CONSTANT / MODIFY_BC_VARIABLE), added to single and multiple
    // level strings; empty times when no offset card was read.
    BoundarySeries offset;

    // Along-boundary set-up records: single strings, the tidal string, multiple strings. Created
    // with wave radiation stresses or wind forcing; empty otherwise.
    std::vector<WaveSetupRecord> wabc;
    SharedCells wabc_cells; // the cells of all records, which every process of a run holds alike
    bool wabc_on = false;        // update_wabc integrates the records each step
    bool add_wave_setup = false; // update_wse_bc adds the set-up (wave radiation stresses on)
};

} // namespace ktz
