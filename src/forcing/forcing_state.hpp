#pragma once
// The forcing of the flow by wind, atmospheric pressure and waves: the per-cell fields the
// hydrodynamic routines read (neutral, zero, until a forcing fills them; sized by initialize_hydro)
// and the state of the streams that fill them (set up by initialize_stresses, advanced each step).
//
// Fields are single precision, one value per cell 1..ncells_all. Stored records and snapshots are
// kept without the ramp: the ramp of the moment multiplies them when they are interpolated, so a
// record read during the ramp is worth its full value once the ramp is over.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "model/cell_array.hpp"
#include "zarn/zarn.hpp"

namespace ktz {

// --- Wind curve: one wind for the whole grid ------------------------------------------------------

// The rows of the WIND_INPUT_CURVE series, turned into kinematic stresses at start-up.
struct WindCurve {
    bool on = false;
    std::vector<float> times; // hours, not decreasing
    std::vector<float> taux;  // stress of each row along the grid's x axis (m2/s2), without ramp
    std::vector<float> tauy;  // along the grid's y axis
    std::size_t interval = 0; // interval of the clock in `times`, advanced by update_wind
};

// --- Oceanweather fields: snapshots on a node grid -------------------------------------------------

// Where a cell centre lies in the node grid: in the quad of nodes (k, l), (k + 1, l), (k + 1, l + 1),
// (k, l + 1) (k the latitude row, l the node within it, from 1), at the fractions wl along l and wk
// along k. k = 0: the centre lies in no quad.
struct NodeQuad {
    int k = 0, l = 0;
    float wl = 0.0f, wk = 0.0f;
};

// The node grid of the Oceanweather files and every cell's place in it.
struct NodeGrid {
    int ilat = 0, ilong = 0;          // latitude rows and nodes per row (from the wind file)
    std::vector<double> x, y;         // node positions in the model's coordinates, row by row
    std::vector<NodeQuad> cell_quads; // per computational cell (index i - 1)
    std::vector<int> outside_cells;   // the cells whose centre lies in no quad
};

// A text file of Oceanweather snapshots, read one snapshot ahead of the clock.
struct OceanweatherFile {
    std::string name; // as the card gave it
    std::string card; // the card that named it, for messages
    std::ifstream in;
    long line = 0;           // lines read so far
    int snapshots = 0;       // snapshots read so far
    double d0 = 0.0;         // day number of the first snapshot: time zero of the file
    bool next_ready = false; // the header of the next snapshot has been read
    double next_time = 0.0;  // its time (hours)
    long next_line = 0;      // the line it stands on
    long long next_date = 0; // its date (YYYYMMDDHH), minutes and day number
    int next_minutes = 0;
    double next_day = 0.0;
    long long date = 0; // the same of the snapshot read last
    int minutes = 0;
    double day = 0.0;
    bool end_reported = false; // the clock has passed the last snapshot, and the console was told
    std::vector<float> values; // one field of the node grid, as read (row by row)
};

// Two snapshots mapped onto the cells and the clock's place between them.
struct SnapshotPair {
    double t_a = 0.0, t_b = 0.0; // hours
    CellArray<float> ax, ay;     // first snapshot, one or two components, cells 1..ncells
    CellArray<float> bx, by;     // second snapshot
};

struct GriddedWind {
    bool on = false;
    OceanweatherFile file;
    SnapshotPair fields;                     // kinematic stress (m2/s2), without ramp
    std::vector<float> node_taux, node_tauy; // work arrays of one snapshot on the nodes
};

struct GriddedPressure {
    bool on = false; // switched off at start-up without gridded wind
    OceanweatherFile file;
    SnapshotPair fields;                    // pressure (mbar); ay, by unused
    float lowest_a = 0.0f, lowest_b = 0.0f; // smallest node value of each snapshot (mbar): cells
                                            // outside the node grid take the lower of the two
};

// --- Wave records in the grid file ---------------------------------------------------------------

// One dataset of the grid file read record by record, and the clock's place in its times.
struct WaveDataset {
    std::string card; // the card that names it, for messages
    std::string path; // its path in the grid file
    zarn::Group group;
    int count = 0; // records
};

// A stream of records (radiation stress, or the wave parameters): the times, the records held in
// the two slots, and the interval of the clock.
struct WaveStream {
    bool on = false;
    zarn::File file;           // the grid file, open for the run
    std::vector<double> times; // hours
    std::size_t interval = 0;  // interval of the clock in `times`
    std::size_t slot_record[2] = {static_cast<std::size_t>(-1), static_cast<std::size_t>(-1)};
    // record held in each slot (from 0); -1: none yet
    std::vector<float> buffer; // one record of the grid, as read
};

struct RadiationStress {
    WaveStream stream;
    WaveDataset dataset;         // vector: the force per unit mass and area (m2/s2)
    CellArray<float> x[2], y[2]; // the force of each slot, cells 1..ncells
};

struct WaveParameters {
    WaveStream stream;
    WaveDataset height, period, direction, dissipation;
    CellArray<float> height_slot[2];           // Hs (m), at least 1e-10
    CellArray<float> period_slot[2];           // T (s)
    CellArray<float> cos_slot[2], sin_slot[2]; // direction (grid axes) as a unit vector
    CellArray<float> dissipation_slot[2];      // as read
    CellFlags breaking_slot[2];                // 1 where the dissipation exceeds 1.1920929e-7 in magnitude
};

// --- The fields the flow reads --------------------------------------------------------------------

struct Forcing {
    CellArray<float> tauwx, tauwy; // kinematic wind stress at the cell centre (m2/s2), ramp included
    CellArray<float> patm;         // atmospheric pressure head at the cell centre (m of water)
    CellArray<float> wavefx;       // wave force on the west face (m2/s2), ramp included
    CellArray<float> wavefy;       // wave force on the south face (m2/s2), ramp included
    CellArray<float> wave_height;  // significant wave height Hs at the cell centre (m), ramp included
    CellArray<float> wave_orbital_velocity; // bottom orbital velocity amplitude Uw (m/s)
    CellArray<float> uw2;                   // wave-orbital friction term 0.5 fw Uw^2 (m2/s2), added to the
                                            // friction speed; written by the friction update with wave data
    CellArray<float> wave_period;           // T (s)
    CellArray<float> wave_direction;        // degrees, grid axes
    CellArray<float> wave_dissipation;      // dissipation x water density, ramp included
    CellFlags wave_breaking;                // 1: breaking (from the nearer record)
    CellArray<float> wavelength;            // L (m); 1 where there are no waves
    bool wave_data = false;                 // the wave-parameter stream is on (set by the wave set-up)

    WindCurve wind_curve;
    NodeGrid nodes;
    GriddedWind wind;
    GriddedPressure pressure;
    RadiationStress rad_stress;
    WaveParameters waves;
};

} // namespace ktz
