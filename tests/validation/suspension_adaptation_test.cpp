// A clean river picks up its load: where water without sediment flows over an erodible bed, the bed
// feeds the suspension by erosion E = ws cR and takes it back by deposition D = ws c h / zp, so the
// depth-mean concentration c relaxes towards the equilibrium c_eq = cR zp / h at which the two
// balance. In a steady uniform flow of speed U the suspension obeys U h dc/dx = (ws h / zp)(c_eq - c)
// and reaches its equilibrium as c = c_eq (1 - exp(-x / La)) over the adaptation length
// La = U zp / ws: the height of the concentration profile times the ratio of the flow's speed to
// the settling speed. First-order upwind advection adds the numerical diffusivity U dx / 2 (and
// the sediment diffuses with the eddy viscosity over 0.7): with the diffusivity D the deficit
// decays over 2 D / (sqrt(U^2 + 4 D ws / zp) - U), which tends to La as D / (U La) vanishes.
//
// The channel is 500 m long, 100 cells of 5 m and three wide, 3 m deep, over a 0.08 mm sand; a
// clean river brings q = 1.5 m2/s (U = 0.5 m/s) in through the west end and the sea holds the east
// end at level 0. The bed is smooth (Manning 0.008) so that the flow is uniform to a few parts in
// ten thousand; the eddy viscosity is held at 0.007 m2/s. zp = 0.72 m and ws = 4.9 mm/s give
// La = 73 m, and with the scheme's diffusivity 75.4 m; the run lasts 40 minutes, the water's
// passage through the channel and ten times the settling time zp / ws. The bed does not move
// (its change would feed back on the flow): the case is the suspension's.
#include <gtest/gtest.h>

#include <cmath>

#include "boundary/boundary_file_writer.hpp"
#include "sediment/sediment.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/boundary_case.hpp"
#include "validation/validation_figures.hpp"

namespace ktz {
namespace {

TEST(Validation, CleanRiverPicksUpItsLoadOverTheAdaptationLength)
{
    const double depth = 3.0;
    const double q = 1.5; // m2/s, eastward
    const double dx = 5.0;
    const double grain = 0.08e-3;
    const double minutes = 40.0;

    test::BasinSpec desc;
    desc.nx = 100;
    desc.ny = 3;
    desc.cell_size = dx;
    desc.depth = [=](double, double) { return depth; };
    desc.manning_n = 0.008;
    desc.use_wall_friction_terms = false;
    desc.hydro_timestep = 0.5;
    test::BoundaryCase k(desc, minutes / 60.0);
    const std::string f = k.file("channel.h5");
    write_water_level_string(f, "Sea", k.column_ids(desc.nx, 1, desc.ny), {0.0, 1.0}, {0.0, 0.0});
    write_discharge_string(f, "River", k.column_ids(1, 1, desc.ny), {0.0, 1.0}, {q * dx, q * dx});
    Model& m = k.m;
    Settings& s = m.settings;
    s.hdriver_cellstrings = {{f, "Sea"}};
    s.qdriver_cellstrings = {{f, "River"}};
    s.eddy_viscosity_constant = 0.007;
    s.eddy_viscosity_bottom = 0.0;
    s.eddy_viscosity_horizontal = 0.0;
    k.initialize();
    s.calc_sediment_transport = true;
    s.sed_trans_formulation = FORMULATION_AD;
    s.concentration_profile = 3;
    s.water_temperature = 15.0;
    s.bed_load_scale_factor = 1.0;
    s.susp_load_scale_factor = 1.0;
    s.sediment_grain_size = grain;
    s.morph_update_interval = 1.0e9;
    derive_sediment_constants(m, k.rep);
    initialize_transport(m, k.rep);
    m.cells.d50.fill(grain);
    // The river runs through the channel from the start: the flow is steady while the sand comes up.
    for (int i = 1; i <= m.cells.ncells_all; ++i) {
        m.hydro.qx(i) = m.hydro.qx_old(i) = static_cast<float>(q);
        m.hydro.u(i) = static_cast<float>(q / depth);
    }

    const int steps = static_cast<int>(minutes * 60.0 / desc.hydro_timestep);
    for (int step = 1; step <= steps; ++step)
        test::advance_hydro_step(m);

    // The equilibrium of every cell of the middle row from its own flow, and the deficit c_eq - c;
    // the e-folding length of the deficit by a least-squares line through its logarithm, over the
    // cells where it is still above 2 % of the equilibrium.
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    int n = 0;
    double far_c = 0.0, far_eq = 0.0;
    for (int ix = 1; ix <= desc.nx - 1; ++ix) {
        const int i = k.cell(ix, 2);
        const LundRonaResult r = lund_rona_at_cell(m, i, nullptr);
        const double h = m.cells.depth(i) + m.hydro.etan(i);
        const double equilibrium = r.cr * r.zp / h;
        const double deficit = equilibrium - m.transport.suspended.record.c(i);
        if (ix == 90) {
            far_c = m.transport.suspended.record.c(i);
            far_eq = equilibrium;
        }
        if (deficit < 0.02 * equilibrium) continue;
        const double x = (ix - 0.5) * dx;
        sx += x;
        sy += std::log(deficit);
        sxx += x * x;
        sxy += x * std::log(deficit);
        ++n;
    }
    ASSERT_GT(n, 30) << "the profile spans many cells";
    const double length = -(n * sxx - sx * sx) / (n * sxy - sx * sy);

    const int mid = k.cell(50, 2);
    const LundRonaResult r = lund_rona_at_cell(m, mid, nullptr);
    const double h = m.cells.depth(mid) + m.hydro.etan(mid);
    const double U = q / h;
    const double la = U * r.zp / r.grain.ws;
    const double diffusivity = m.hydro.visc(mid) / 0.7 + U * dx / 2.0;
    const double expected =
        2.0 * diffusivity / (std::sqrt(U * U + 4.0 * diffusivity * r.grain.ws / r.zp) - U);
    const double tolerance = 0.01;
    EXPECT_LE(test::report_figure("adaptation length of a clean inflow", length, expected, "m", tolerance),
              tolerance);
    test::report_note("La = U zp / ws = " + std::to_string(la) +
                      " m without the scheme's diffusivity U dx / 2");
    EXPECT_LE(test::report_figure("concentration 6 adaptation lengths downstream", far_c, far_eq, "", 0.005),
              0.005);
    EXPECT_NEAR(U, 0.5, 0.002) << "the river flows through at its speed";
}

} // namespace
} // namespace ktz
