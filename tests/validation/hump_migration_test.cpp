// A low hump on the bed of a channel in steady flow migrates downstream at the speed the Exner
// equation gives for the transport law.
//
// The channel is 3 km long (150 cells of 20 m, three across), its bed falling 1 m in 25 km so that a
// discharge of q = 2 m2/s runs at the normal depth h = 2 m (U = 1 m/s, Manning n = 0.01); a
// Gaussian hump of a = 0.05 m (2.5 % of the depth) and sigma = 100 m stands 1 km from the inflow.
// Watanabe transport without a threshold, qs = A tau U / (rho g), tau = rho/8 fc U^2,
// fc = 0.24 / log10(12 h / ks)^2, ks = 2.5 d50, so at a fixed discharge qs depends on the depth
// alone. Over a hump much shorter than the backwater length of the channel (h (1 - Fr^2) / (3 Sf),
// 16 km here) the surface hardly follows the bed: the depth drops by the bed's rise over
// (1 - Fr^2). Exner's equation for the bed, (1 - n) dz/dt + d qs/dx = 0, then carries the hump
// downstream at
//   c = M / (1 - n) * (-dqs/dh) / (1 - Fr^2) = M / (1 - n) * qs / h * (3 + 2 / ln(12 h / ks)) / (1 - Fr^2),
// M the morphology acceleration (50 here, so that the hump moves 7 cells in 4 hours).
// Measured: the centre of the hump's volume, from the start of the morphology (after half an hour
// of flow) to 4 hours later.
#include <gtest/gtest.h>

#include <cmath>

#include "boundary/boundary_file_writer.hpp"
#include "model/constants.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/boundary_case.hpp"
#include "support/sediment_basin.hpp"
#include "validation/validation_figures.hpp"

namespace ktz {
namespace {

TEST(Validation, AHumpMigratesAtTheExnerSpeed)
{
    const double h = 2.0;
    const double q = 2.0;
    const double n_manning = 0.01;
    const double slope = n_manning * n_manning * (q / h) * (q / h) / std::pow(h, 4.0 / 3.0);
    const double a = 0.05;
    const double sigma = 100.0;
    const double x0 = 1000.0;
    const double dx = 20.0;
    const auto plain_bed = [=](double x) { return 1.0 + slope * x; };
    const auto hump = [=](double x) { return a * std::exp(-(x - x0) * (x - x0) / (2.0 * sigma * sigma)); };

    test::BasinSpec desc;
    desc.nx = 150;
    desc.ny = 3;
    desc.cell_size = dx;
    desc.depth = [=](double x, double) { return plain_bed(x) - hump(x); };
    desc.level = [=](double x, double) { return h - plain_bed(x); };
    desc.manning_n = n_manning;
    desc.use_wall_friction_terms = false;
    desc.hydro_timestep = 2.0;
    const double hours = 4.5;
    const double start = 0.5;
    test::BoundaryCase k(desc, hours);
    const std::string f = k.file("channel.h5");
    const double outlet_level = h - plain_bed((desc.nx - 0.5) * dx);
    write_discharge_string(f, "Inflow", k.column_ids(1, 1, desc.ny), {0.0, hours}, {q * dx, q * dx});
    write_water_level_string(f, "Outlet", k.column_ids(desc.nx, 1, desc.ny), {0.0, hours},
                             {outlet_level, outlet_level});
    k.m.settings.qdriver_cellstrings = {{f, "Inflow"}};
    k.m.settings.hdriver_cellstrings = {{f, "Outlet"}};
    k.initialize();
    Model& m = k.m;
    // The flow starts as it will run: q on every face.
    m.hydro.qx.fill(static_cast<float>(q));
    m.hydro.qx_old.fill(static_cast<float>(q));
    test::set_up_sediment(m, [&](Settings& s) {
        s.theta_critical = 0.0;
        s.bed_load_scale_factor = 50.0;
        s.morph_start_time = start;
    });
    const double accel = m.settings.morph_accel_factor;
    const double pf = m.settings.sediment_porosity;

    // The hump's volume per unit width and its centre, over the reach away from the channel's ends.
    const auto centre = [&](double& volume) {
        double sum = 0.0;
        double moment = 0.0;
        for (int ix = 20; ix <= 140; ++ix) {
            const int i = k.cell(ix, 2);
            const double x = (ix - 0.5) * dx;
            const double rise = plain_bed(x) - m.cells.depth(i);
            sum += rise * dx;
            moment += rise * dx * x;
        }
        volume = sum;
        return moment / sum;
    };

    const int steps_to_start = static_cast<int>(start * 3600.0 / desc.hydro_timestep);
    const int steps = static_cast<int>(hours * 3600.0 / desc.hydro_timestep);
    double volume_start = 0.0;
    double x_start = 0.0;
    for (int step = 0; step < steps; ++step) {
        if (step == steps_to_start) x_start = centre(volume_start);
        test::advance_hydro_step(m);
    }
    double volume_end = 0.0;
    const double x_end = centre(volume_end);
    const double speed = (x_end - x_start) / ((hours - start) * 3600.0);

    const double ks = 2.5 * 0.0002;
    const double fc = double(0.24f) / std::pow(std::log10(12.0 * h / ks), 2);
    const double u = q / h;
    const double tau = 1025.0 / 8.0 * fc * u * u;
    const double qs = 0.5 * tau * u / (1025.0 * gravity);
    const double froude2 = u * u / (gravity * h);
    const double expected = accel * pf * qs / h * (3.0 + 2.0 / std::log(12.0 * h / ks)) / (1.0 - froude2);

    const double tolerance = 0.05;
    EXPECT_LE(test::report_figure("hump migration speed", speed * 3600.0, expected * 3600.0, "m/h", tolerance),
              tolerance);
    test::report_note("distance travelled " + std::to_string(x_end - x_start) + " m in " +
                      std::to_string(hours - start) + " h");
    EXPECT_LE(test::report_figure("hump volume after 4 hours", volume_end, volume_start, "m2", 0.01), 0.01);
    EXPECT_GT(x_end - x_start, 5.0 * dx) << "the hump moved several cells";
}

} // namespace
} // namespace ktz
