// Mud settling out of a river: a river of unit flow q carries mud in suspension down a channel
// whose current is too weak to keep it up (the bed stress stays below the critical stress of
// deposition), and the mud settles at the fall velocity ws. At steady state each stretch of the
// channel loses to the bed what the river brings less what it carries on,
//   q dc/dx = -ws c   (plus the dispersion K h c'' of the current),
// so the concentration falls off downstream as c_in exp(-x / L), with L = q / ws without
// dispersion. The scheme's steady profile falls by a constant factor r per cell of length dx, the
// root below 1 of (K h / dx) r^2 - (q + 2 K h / dx + ws dx) r + (q + K h / dx) = 0 (upwind
// advection, central dispersion with the cells' Elder coefficient K, settling of the cell's own
// concentration), an e-folding length of dx / ln(1 / r).
//
// The channel is 2 km long, 40 cells of 50 m and three wide, 5 m deep; a river of q = 1 m2/s
// (U = 0.2 m/s) comes in through the west end carrying 100 mg/l, the sea holds the east end at
// level 0. The flocs are past their peak concentration (0.001 mg/l) and far below the maximum
// (1e9 mg/l), so they settle at ws = 2 mm/s whatever their concentration: L = 500 m. The river
// flows from the start; the channel clears its first water in 10^4 s, and the run lasts 8 h.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "boundary/boundary_file_writer.hpp"
#include "sediment/cohesive.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/boundary_case.hpp"
#include "support/sediment_basin.hpp"
#include "validation/validation_figures.hpp"

namespace ktz {
namespace {

TEST(Validation, MudSettlesOutOfARiverOverItsSettlingLength)
{
    const double depth = 5.0;
    const double q = 1.0;      // m2/s, eastward
    const double ws = 2.0e-3;  // m/s
    const double c_in = 100.0; // mg/l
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
    write_water_level_string(f, "Sea", k.column_ids(desc.nx, 1, desc.ny), {0.0, hours}, {0.0, 0.0});
    write_discharge_string(f, "River", k.column_ids(1, 1, desc.ny), {0.0, hours}, {q * dx, q * dx});
    k.dir.write("mud.txt", "time (h), river (mg/l)\n0 " + std::to_string(c_in) + "\n");
    Model& m = k.m;
    Settings& s = m.settings;
    s.hdriver_cellstrings = {{f, "Sea"}};
    s.qdriver_cellstrings = {{f, "River"}};
    s.cohes_flow_bc = true;
    s.cohes_flow_bc_input = k.file("mud.txt");
    k.initialize();
    test::set_up_sediment(m, [&](Settings& t) {
        t.sed_trans_formulation = FORMULATION_COHES;
        t.cohesive_e = 0.0f;
        t.cohesive_tcrit_erosion = 10.0f;
        t.cohesive_tcrit_deposition = 10.0f;
        t.cohesive_ws_max = static_cast<float>(ws * 1000.0);
        t.cohesive_conc_peak = 0.001f;
        t.cohesive_conc_max = 1.0e9f;
        t.sed_tran_calc_interval = 0.0;
        t.morph_update_interval = 1.0e9;
    });
    for (int i = 1; i <= m.cells.ncells_all; ++i) {
        m.hydro.qx(i) = m.hydro.qx_old(i) = static_cast<float>(q);
        m.hydro.u(i) = static_cast<float>(q / depth);
    }

    const ScalarRecord& mud = m.transport.cohesive.record;
    // The e-folding length along the middle row, by a least-squares line through ln c over the
    // first 1.5 km (three lengths).
    const auto settling_length = [&] {
        double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
        int n = 0;
        for (int ix = 1; ix <= 30; ++ix) {
            const double x = (ix - 1) * dx;
            const double y = std::log(double(mud.c(k.cell(ix, 2))));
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
            length_an_hour_before = settling_length();
    }
    const double length = settling_length();
    const double K = mud.kd(k.cell(15, 2)); // Elder's coefficient of the river's current
    const double a = K * depth / dx;
    const double b = q + 2.0 * a + ws * dx;
    const double r = (b - std::sqrt(b * b - 4.0 * a * (q + a))) / (2.0 * a);
    const double expected = dx / std::log(1.0 / r);
    const double tolerance = 0.01;
    EXPECT_LE(test::report_figure("mud settling length", length, expected, "m", tolerance), tolerance);
    test::report_note("without dispersion and with the continuous balance L = q / ws = " +
                      std::to_string(q / ws) + " m; Elder's dispersion of the current K = " + std::to_string(K) +
                      " m2/s");
    EXPECT_NEAR(length, length_an_hour_before, 1e-3 * length) << "settled";
    EXPECT_NEAR(m.hydro.qx(k.cell(20, 2)), q, 1e-3 * q) << "the river flows through";
    EXPECT_NEAR(mud.c(k.cell(1, 2)) * 2.65e6, c_in * r, 0.02 * c_in) << "the river's mud at the inflow";
}

} // namespace
} // namespace ktz
