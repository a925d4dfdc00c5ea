// Salt intrusion against a river: in a channel where a river flows seaward at the speed U and the
// salt mixes with the diffusivity K, the salt the sea pushes in by mixing balances the salt the
// river carries out, and the steady salinity falls off upstream as S(x) = S_sea exp(-x / L), with
// the intrusion length L = K / U. First-order upwind advection adds the numerical diffusivity
// U dx / 2, so the model's length is (K + U dx / 2) / U (its discrete steady profile falls by the
// factor 1 + U dx / K per cell, which that formula approximates to second order in U dx / K).
//
// The channel is 2 km long, 40 cells of 50 m and three wide, 5 m deep; the sea holds the west end
// at level 0 and 30 ppt, a fresh river brings q = 1 m2/s (U = 0.2 m/s) in through the east end,
// and the eddy viscosity, which is the salt's diffusivity, is held at K = 40 m2/s: L = 200 m, and
// with the scheme's share 225 m. The channel starts fresh, with the river already flowing; the
// profile settles on the time scale 4 K / U^2 = 1.1 h, and the run lasts 8 h. The density
// coupling is off: the salt is carried by a river of known speed (the density's pull on the
// levels has a test of its own).
#include <gtest/gtest.h>

#include <cmath>

#include "boundary/boundary_file_writer.hpp"
#include "salinity/salinity.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/boundary_case.hpp"
#include "validation/validation_figures.hpp"

namespace ktz {
namespace {

TEST(Validation, SaltIntrudesAgainstARiverOverItsMixingLength)
{
    const double depth = 5.0;
    const double q = 1.0;    // m2/s, seaward
    const double K = 40.0;   // m2/s
    const double sea = 30.0; // ppt
    const double dx = 50.0;
    const double hours = 8.0;

    test::BasinSpec desc;
    desc.nx = 40;
    desc.ny = 3;
    desc.cell_size = dx;
    desc.depth = [=](double, double) { return depth; };
    desc.manning_n = 0.02;
    desc.use_wall_friction_terms = false;
    desc.hydro_timestep = 5.0;
    test::BoundaryCase k(desc, hours);
    const std::string f = k.file("channel.h5");
    write_water_level_string(f, "Sea", k.column_ids(1, 1, desc.ny), {0.0, hours}, {0.0, 0.0},
                             {{0.0, hours}, {sea, sea}});
    // A positive face flow points east: the river comes in westwards.
    write_discharge_string(f, "River", k.column_ids(desc.nx, 1, desc.ny), {0.0, hours}, {-q * dx, -q * dx},
                           {{0.0, hours}, {0.0, 0.0}});
    Model& m = k.m;
    Settings& s = m.settings;
    s.hdriver_cellstrings = {{f, "Sea"}};
    s.qdriver_cellstrings = {{f, "River"}};
    s.calc_salinity = true;
    s.salt_wse_bc = true;
    s.salt_flow_bc = true;
    s.salinity_ic = 0.0f;
    s.eddy_viscosity_constant = K;
    s.salinity_density = false;
    k.initialize();
    initialize_salinity(m, k.rep);
    // The river runs through the channel from the start, so that the flow is steady while the salt
    // comes in (a river switched on at full strength would set the channel sloshing for hours).
    for (int i = 1; i <= m.cells.ncells_all; ++i) {
        m.hydro.qx(i) = m.hydro.qx_old(i) = static_cast<float>(-q);
        m.hydro.u(i) = static_cast<float>(-q / depth);
    }

    // The e-folding length of the salinity from the sea cells up the middle row, by a least-squares
    // line through ln S over the first 1.2 km (five lengths; S stays above 0.1 ppt).
    const auto intrusion_length = [&] {
        double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
        int n = 0;
        for (int ix = 1; ix <= 24; ++ix) {
            const double x = (ix - 1) * dx;
            const double y = std::log(double(m.salinity.record.c(k.cell(ix, 2))));
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
            ++n;
        }
        return -(n * sxx - sx * sx) / (n * sxy - sx * sy);
    };

    const int steps = static_cast<int>(hours * 3600.0 / desc.hydro_timestep);
    double length_an_hour_before = 0.0;
    for (int step = 1; step <= steps; ++step) {
        test::advance_hydro_step(m);
        if (step == steps - static_cast<int>(3600.0 / desc.hydro_timestep))
            length_an_hour_before = intrusion_length();
    }
    const double length = intrusion_length();
    const double U = q / depth;
    const double expected = (K + U * dx / 2.0) / U;
    const double tolerance = 0.01;
    EXPECT_LE(test::report_figure("salt intrusion length", length, expected, "m", tolerance), tolerance);
    test::report_note("without the scheme's U dx / 2 the length would be K / U = " + std::to_string(K / U) +
                      " m; the scheme's own profile gives dx / ln(1 + U dx / K) = " +
                      std::to_string(dx / std::log(1.0 + U * dx / K)) + " m");
    EXPECT_NEAR(length, length_an_hour_before, 1e-3 * length) << "settled";
    EXPECT_NEAR(m.hydro.qx(k.cell(20, 2)), -q, 1e-3 * q) << "the river flows through";
    EXPECT_LT(m.salinity.record.c(k.cell(desc.nx, 2)), 0.01f * sea) << "fresh at the river end";
}

} // namespace
} // namespace ktz
