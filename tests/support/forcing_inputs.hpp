#pragma once
// Forcing inputs for the tests: Oceanweather node grids laid over a basin of make_basin, in the
// model's world coordinates (the grid's rotation and origin applied as the cell mapping applies
// them), and the settings that point a model at forcing files.
#include <string>
#include <vector>

#include "forcing/forcing_file_writer.hpp"
#include "model/model.hpp"

namespace ktz::test {

struct WorldPoint {
    double x = 0.0, y = 0.0;
};

// The world position of the point (x, y) of the basin's local coordinates (along its grid axes).
WorldPoint world_of(const Model& m, double x, double y);

// A node lattice of ilat rows at local y = ys[k] and ilong nodes at local x = xs[l], turned into
// world coordinates; written as the node file `path` when `path` is not empty.
struct NodeLattice {
    int ilat = 0, ilong = 0;
    std::vector<double> x, y; // world positions, row by row
};
NodeLattice node_lattice(const Model& m, const std::vector<double>& xs, const std::vector<double>& ys);

// A snapshot of one value per field at every node: wind (u, v) or a pressure (one field).
OceanweatherSnapshot uniform_wind(long long date, int minutes, int nodes, double u, double v);
OceanweatherSnapshot pressure_snapshot(long long date, int minutes, const std::vector<double>& pressures);

// Writes the wind file, the node file and (with pressure snapshots) the pressure file into `dir`
// and points the settings of `m` at them (the OCEANWEATHER cards).
void use_oceanweather(Model& m, const std::string& dir, const NodeLattice& nodes,
                      const std::vector<OceanweatherSnapshot>& wind,
                      const std::vector<OceanweatherSnapshot>& pressure = {});

} // namespace ktz::test
