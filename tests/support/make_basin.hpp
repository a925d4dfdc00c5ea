#pragma once
// A small model in memory for the physics tests: a rectangular basin of nx x ny square cells from a
// depth function and a land mask, mapped by the grid's own cell-mapping routine (real numbering,
// ghost cells and neighbours) and set up by the hydrodynamic set-up, with no file involved.
#include <functional>

#include "grid/grid.hpp"
#include "model/model.hpp"

namespace ktz::test {

struct BasinSpec {
    int nx = 10;              // grid columns
    int ny = 10;              // grid rows
    double cell_size = 100.0; // dx = dy (m)
    // Still-water depth (m, positive down) at the local centre (x, y) of a cell, measured from the
    // grid origin along the grid axes.
    std::function<double(double x, double y)> depth = [](double, double) { return 5.0; };
    // Land at grid column ix (1..nx), row iy (1..ny).
    std::function<bool(int ix, int iy)> land = [](int, int) { return false; };
    // Initial water level at the local centre; a cell it leaves too shallow gets the cold-start fill.
    std::function<double(double x, double y)> level = [](double, double) { return 0.0; };
    double manning_n = 0.025;
    double latitude = 0.0;       // degrees
    double grid_angle = 0.0;     // degrees
    double hydro_timestep = 1.0; // s
    double drying_depth = 0.05;  // m
    bool use_advection_terms = true;
    bool use_mixing_terms = true;
    bool use_wall_friction_terms = true;
};

// The grid as the grid reader would hand it over.
GridData make_grid(const BasinSpec& desc);

// The mapped and initialised basin (a cold start), clock at 0 and ramp 1.
Model make_basin(const BasinSpec& desc);

// Local centre coordinates (along the grid axes) of cell i of a basin made by make_basin.
double local_x(const Model& m, int i);
double local_y(const Model& m, int i);

// Total water volume of the computational cells, sum of (eta + depth) dx dy (m3).
double water_volume(const Model& m);

} // namespace ktz::test
