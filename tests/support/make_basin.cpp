/*
 * Builds a small basin in memory. make_grid lays out a rectangular grid from the spec's functions.
 * make_basin passes it through the grid's cell mapping, runs the hydrodynamic and cold-start
 * set-up, and fills in the initial levels. The helpers give local cell centres and the total water
 * volume.
 */
#include "support/make_basin.hpp"

#include "hydro/hydro.hpp"
#include "hydro/hydro_kernels.hpp"
#include "model/reporter.hpp"

namespace ktz::test {

GridData make_grid(const BasinSpec& desc)
{
    GridData grid;
    grid.ni = desc.nx;
    grid.nj = desc.ny;
    // Coordinates run cell_size, 2 cell_size up to n cell_size; with 4 columns of 100 m that is
    // 100, 200, 300, 400.
    for (int i = 1; i <= desc.nx; ++i)
        grid.coords_i.push_back(static_cast<float>(i * desc.cell_size));
    for (int j = 1; j <= desc.ny; ++j)
        grid.coords_j.push_back(static_cast<float>(j * desc.cell_size));
    // Cells are listed row by row with the column changing fastest. Depth is sampled at each
    // centre, (i - 0.5) cell_size, so column 2 of 100 m cells is sampled at 150 m.
    for (int j = 1; j <= desc.ny; ++j) {
        for (int i = 1; i <= desc.nx; ++i) {
            const double x = (i - 0.5) * desc.cell_size;
            const double y = (j - 0.5) * desc.cell_size;
            // Land cells get type 0 and water cells type 1.
            grid.cell_types.push_back(desc.land(i, j) ? 0 : 1);
            grid.bathymetry.push_back(static_cast<float>(desc.depth(x, y)));
            grid.mannings_n.push_back(static_cast<float>(desc.manning_n));
            grid.latitude.push_back(static_cast<float>(desc.latitude));
            // Every cell gets the same grain size; no spec field changes it.
            grid.d50.push_back(0.0002f);
        }
    }
    return grid;
}

Model make_basin(const BasinSpec& desc)
{
    Model m;
    Settings& s = m.settings;
    s.hydro_timestep = desc.hydro_timestep;
    s.drying_depth = desc.drying_depth;
    s.grid_angle = desc.grid_angle;
    s.use_advection_terms = desc.use_advection_terms;
    s.use_mixing_terms = desc.use_mixing_terms;
    s.use_wall_friction_terms = desc.use_wall_friction_terms;

    // The settings are filled before this, so the mapping and set-up see the spec's time step,
    // drying depth, angle and term switches.
    old_to_hd_map(m, make_grid(desc));
    initialize_hydro(m);
    initialize_extrapolations_cwr(m);

    Cells& c = m.cells;
    Hydro& h = m.hydro;
    // The initial level, with the cold start's fill of cells left too shallow.
    for (int i = 1; i <= c.ncells; ++i) {
        // eta and etan both get the level; cold_start_level applies the fill to cells the level
        // leaves too shallow.
        const double level = desc.level(local_x(m, i), local_y(m, i));
        h.eta(i) = h.etan(i) = cold_start_level(level, c.depth(i), desc.drying_depth);
    }
    // Cells past ncells copy the level of the cell donor_of names, so they match the computational
    // cells they mirror.
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k)
        h.eta(k) = h.etan(k) = h.eta(c.donor_of(k));
    // The cold start of the initial state: the time tolerance of the outputs and hot starts.
    Reporter rep = Reporter::capturing();
    initialize_cold_hot_start_zr_cwr(m, rep);
    // The ramp is set to 1 after the cold start, so forcing acts in full from the first step.
    m.clock.ramp = 1.0f;
    return m;
}

double local_x(const Model& m, int i)
{
    // Centre of cell i along the grid axes: column 3 of 100 m cells gives (3 - 0.5) x 100 = 250 m.
    return (m.cells.col(i) - 0.5) * m.cells.dx(i);
}
double local_y(const Model& m, int i)
{
    return (m.cells.row(i) - 0.5) * m.cells.dy(i);
}

double water_volume(const Model& m)
{
    double volume = 0.0;
    for (int i = 1; i <= m.cells.ncells; ++i)
        volume += (m.hydro.eta(i) + m.cells.depth(i)) * m.cells.dx(i) * m.cells.dy(i);
    return volume;
}

} // namespace ktz::test
