#pragma once
// Oceanweather wind and pressure files: text files of snapshots on a regular latitude-longitude
// node grid, and the node-coordinate file that places the nodes in the model's coordinates.
//
// A file is one header line, then snapshots. A snapshot is a line of fixed columns
//   columns 6-9 iLat, 16-19 iLong, 69-78 the date as YYYYMMDDHH, 79-80 the minutes
// (the other columns, the node spacing and the south-west corner, are not needed: the node file
// places the nodes), followed by its fields of iLat x iLong values, each written row by row
// (latitude row 1..iLat, the iLong nodes of the row), 8 values to a line in 10-character fields:
// a wind snapshot holds the eastward then the northward component (m/s at 10 m), a pressure
// snapshot one field of pressures (mbar).
//
// Every snapshot must have the node grid of the wind file's first one. A file that ends cleanly
// after a snapshot has no more: its last snapshot holds from then on. A snapshot cut short, a
// field that is not a number, a header that cannot be read stop the run naming the file, the
// snapshot, the line and what was expected.
#include <string>
#include <string_view>
#include <vector>

#include "forcing/forcing_state.hpp"

namespace ktz {

struct Cells;

// The parts of a snapshot header the model uses.
struct OceanweatherHeader {
    int ilat = 0, ilong = 0;
    long long date = 0; // YYYYMMDDHH
    int minutes = 0;
};

// Reads a header line; returns "" or why it cannot be read.
std::string parse_oceanweather_header(std::string_view line, OceanweatherHeader& header);

// Day number of the header's date and time in double precision: the days since 30 December 1899
// (jd) plus the fraction of the day.
double oceanweather_day_number(const OceanweatherHeader& header);

// Opens the file (it must exist), skips its header line and reads the first snapshot header. With
// `grid` (ilat > 0) its node grid must be the same; without, `grid` takes it. Stops the run when
// the file cannot be opened or holds no snapshot.
void open_oceanweather_file(OceanweatherFile& f, const std::string& name, const std::string& card,
                            NodeGrid& grid);

// Reads the snapshot whose header was read last: `fields` fields of the node grid into
// f.values (field after field), and the header of the next snapshot when there is one. Returns the
// snapshot's time in hours since the file's first snapshot.
double read_oceanweather_snapshot(OceanweatherFile& f, const NodeGrid& grid, int fields);

// Reads the node-coordinate file: x and y of every node, row by row, in free form. Stops the run
// when the file cannot be opened or does not hold exactly iLat x iLong nodes.
void read_node_coordinates(NodeGrid& grid, const std::string& name, const std::string& card);

// Finds every computational cell's quad in the node grid (see NodeQuad). The search for a cell
// starts in the quads around the previous cell's quad and widens one quad at a time, clipped to the
// node grid, until it finds one or has covered the whole grid; after a cell found in no quad the
// next search scans the whole grid.
void map_cells_to_nodes(NodeGrid& grid, const Cells& c);

// A node field (row by row) on the mapped cells: out(i) for i = 1..ncells by bilinear
// interpolation in the cell's quad; cells in no quad get `outside`.
void node_field_on_cells(const NodeGrid& grid, const float* field, float outside, CellArray<float>& out);

} // namespace ktz
