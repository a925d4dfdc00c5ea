// A low hump on the bed of a channel in steady flow migrates downstream at the speed the Exner
// equation gives for the transport law.
//
// The channel is 3 km long (150 cells of 20 m, three across), its bed falling 1 m in 100 km so that a
// discharge of q = 2 m2/s runs at the normal depth h = 2 m (U = 1 m/s, Manning n = 0.005, a smooth
// bed: friction hardly bends the surface over the hump); a Gaussian hump of a = 0.05 m (2.5 % of the
// depth) and sigma = 100 m stands 1 km from the inflow. Watanabe transport without a threshold,
// qs = A tau U / (rho g), tau = rho/8 fc U^2, fc = 0.24 / log10(12 h / ks)^2, ks = 2.5 d50, so at a
// fixed discharge qs depends on the depth alone. Over a hump much shorter than the backwater length
// of the channel (h (1 - Fr^2) / (3 Sf), 64 km here) the surface hardly follows the bed: the depth
// drops by the bed's rise over (1 - Fr^2). Exner's equation for the bed, (1 - n) dz/dt + d qs/dx = 0,
// then carries the hump downstream; for a low hump at
//   c = M / (1 - n) * (-dqs/dh) / (1 - Fr^2) = M / (1 - n) * qs / h * (3 + 2 / ln(12 h / ks)) / (1 - Fr^2),
// M the morphology acceleration (50 here, so that the hump moves 7 cells in 4 hours).
// Measured: the centre of the hump's volume (the bed's rise over the same channel run without the
// hump), from the start of the morphology (after half an hour of flow) to 4 hours later.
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

// The channel of the case, with or without the hump, run to the end: the middle row's bed depths
// (m) at the start of the morphology and at the end.
struct Beds {
    std::vector<double> at_start, at_end;
};

constexpr double h = 2.0; // normal depth (m)
constexpr double q = 2.0; // unit discharge (m2/s)
constexpr double n_manning = 0.005;
constexpr double a = 0.05;      // hump height (m)
constexpr double sigma = 100.0; // hump width (m)
constexpr double x0 = 1000.0;   // hump position (m)
constexpr double dx = 20.0;     // cell size (m)
constexpr int nx = 150;
constexpr double hours = 4.5;  // run
constexpr double start = 0.5;  // morphology start (h)
constexpr double accel = 50.0; // morphology acceleration

double hump(double x)
{
    return a * std::exp(-(x - x0) * (x - x0) / (2.0 * sigma * sigma));
}

Beds run_channel(bool with_hump, double& pf)
{
    const double slope = n_manning * n_manning * (q / h) * (q / h) / std::pow(h, 4.0 / 3.0);
    const auto plain_bed = [=](double x) { return 1.0 + slope * x; };

    test::BasinSpec desc;
    desc.nx = nx;
    desc.ny = 3;
    desc.cell_size = dx;
    desc.depth = [=](double x, double) { return plain_bed(x) - (with_hump ? hump(x) : 0.0); };
    desc.level = [=](double x, double) { return h - plain_bed(x); };
    desc.manning_n = n_manning;
    desc.use_wall_friction_terms = false;
    desc.hydro_timestep = 2.0;
    test::BoundaryCase k(desc, hours);
    const std::string f = k.file("channel.h5");
    const double outlet_level = h - plain_bed((nx - 0.5) * dx);
    write_discharge_string(f, "Inflow", k.column_ids(1, 1, desc.ny), {0.0, hours}, {q * dx, q * dx});
    write_water_level_string(f, "Outlet", k.column_ids(nx, 1, desc.ny), {0.0, hours},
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
        s.bed_load_scale_factor = accel;
        s.morph_start_time = start;
    });
    pf = m.settings.sediment_porosity;

    const auto middle_row = [&] {
        std::vector<double> depths;
        for (int ix = 1; ix <= nx; ++ix)
            depths.push_back(m.cells.depth(k.cell(ix, 2)));
        return depths;
    };
    Beds beds;
    const int steps_to_start = static_cast<int>(start * 3600.0 / desc.hydro_timestep);
    const int steps = static_cast<int>(hours * 3600.0 / desc.hydro_timestep);
    for (int step = 0; step < steps; ++step) {
        if (step == steps_to_start) beds.at_start = middle_row();
        test::advance_hydro_step(m);
    }
    beds.at_end = middle_row();
    return beds;
}

// Watanabe's rate without a threshold at a depth h1 under the unit discharge q.
double watanabe_rate(double h1)
{
    const double ks = 2.5 * double(0.0002f);
    const double fc = double(0.24f) / std::pow(std::log10(12.0 * h1 / ks), 2);
    const double u = q / h1;
    return 0.5 * (1025.0 / 8.0 * fc * u * u) * u / (1025.0 * gravity);
}

TEST(Validation, AHumpMigratesAtTheExnerSpeed)
{
    double pf = 0.0;
    const Beds plain = run_channel(false, pf);
    const Beds humped = run_channel(true, pf);

    // The hump: the bed's rise over the same channel without it, which takes out whatever the
    // channel's own bed does (the scour at the inflow, the gentle backwater of the outlet).
    const auto centre = [&](const std::vector<double>& without, const std::vector<double>& with,
                            double& volume) {
        double sum = 0.0;
        double moment = 0.0;
        for (int ix = 1; ix <= nx; ++ix) {
            const double rise = without[ix - 1] - with[ix - 1];
            const double x = (ix - 0.5) * dx;
            sum += rise * dx;
            moment += rise * dx * x;
        }
        volume = sum;
        return moment / sum;
    };
    double volume_start = 0.0;
    double volume_end = 0.0;
    const double x_start = centre(plain.at_start, humped.at_start, volume_start);
    const double x_end = centre(plain.at_end, humped.at_end, volume_end);
    const double speed = (x_end - x_start) / ((hours - start) * 3600.0);

    // The speed of the hump's centre, d/dt (integral x a dx / integral a dx), from Exner's equation
    // with the hump's shape at the start: M / (1 - n) integral (qs(h(x)) - qs(h)) dx / integral a dx,
    // the depth over the hump h(x) = h - a(x) / (1 - Fr^2). For a low hump this is the linear speed
    // above; the integral keeps its second-order part (about 4 % here: the rate grows faster than
    // linearly as the depth falls).
    const double froude2 = (q / h) * (q / h) / (gravity * h);
    double extra = 0.0;
    double area = 0.0;
    for (double x = x0 - 8.0 * sigma; x <= x0 + 8.0 * sigma; x += 1.0) {
        extra += watanabe_rate(h - hump(x) / (1.0 - froude2)) - watanabe_rate(h);
        area += hump(x);
    }
    const double expected = accel * pf * extra / area;
    const double ks = 2.5 * double(0.0002f);
    const double linear =
        accel * pf * watanabe_rate(h) / h * (3.0 + 2.0 / std::log(12.0 * h / ks)) / (1.0 - froude2);

    const double tolerance = 0.03;
    EXPECT_LE(
        test::report_figure("hump migration speed", speed * 3600.0, expected * 3600.0, "m/h", tolerance),
        tolerance);
    test::report_note("distance travelled " + std::to_string(x_end - x_start) + " m in " +
                      std::to_string(hours - start) + " h; the linear speed is " +
                      std::to_string(linear * 3600.0) + " m/h");
    EXPECT_LE(test::report_figure("hump volume after 4 hours", volume_end, volume_start, "m2", 0.002), 0.002);
    EXPECT_GT(x_end - x_start, 5.0 * dx) << "the hump moved several cells";
}

} // namespace
} // namespace ktz
