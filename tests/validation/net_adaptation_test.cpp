// Clean water entering a channel over a mobile bed takes up its load over the adaptation length
// of the non-equilibrium scheme: in steady uniform flow the load relaxes towards the capacity C*
// of the flow as
//   C(x) = C* (1 - exp(-x / Lt)),
// x measured from the inflow, Lt the adaptation length of the total load. The channel is 1.5 km
// long (300 cells of 5 m), 2 m deep, under q = 1 m2/s (U = 0.5 m/s, Wu's capacity of 0.2 mm sand),
// with a fixed Lt = 100 m, first-order upwind advection and no diffusion; the scheme is stepped on
// its own, every 2 s, until the load is steady. Measured: the e-folding length of C* - C, fitted
// over the first 3 Lt, and the load at x = Lt against C* (1 - 1/e). The discrete upwind balance
// relaxes by Lt / (Lt + dx) per cell, which the fit sees as a length longer by dx/2.
#include <gtest/gtest.h>

#include <cmath>

#include "sediment/net_capacity.hpp"
#include "support/sediment_basin.hpp"
#include "validation/validation_figures.hpp"

namespace ktz {
namespace {

constexpr int nx = 300;
constexpr double dx = 5.0;
constexpr double length = 100.0; // Lt (m)

TEST(NonEquilibriumValidation, CleanInflowTakesUpItsLoadOverTheAdaptationLength)
{
    test::BasinSpec desc;
    desc.nx = nx;
    desc.ny = 1;
    desc.cell_size = dx;
    desc.depth = [](double, double) { return 2.0; };
    Model m = test::sediment_basin(desc, [](Settings& s) {
        s.sed_trans_formulation = FORMULATION_NET;
        s.bed_load_scale_factor = 1.0;
        s.susp_load_scale_factor = 1.0;
        s.net_transport_capacity = NET_CAPACITY_WU;
        s.net_advection_scheme = 1;
        s.sed_tran_calc_interval = 2.0;
        s.adaptation_length_total = length;
        s.adaptation_method_total = 0;
        s.net_inflow_bc_conc = 1;
        s.net_loading_factor = 0.0; // clean water
    });
    m.cells.active_flags(1)[CONTINUITY] = 0;
    m.cells.active_flags(nx)[CONTINUITY] = 0;
    Reporter rep = Reporter::capturing();
    initialize_net(m, rep);
    m.hydro.qx.fill(1.0f);
    m.hydro.qy.fill(0.0f);
    m.hydro.visc.fill(0.0f);
    m.transport.net.qx.fill(1.0);
    for (int k = 0; k < 1000; ++k)
        noneqfast(m, rep);

    const NetRecords& r = m.transport.net;
    const double cstar = r.Ctstar(nx / 2);
    // Cell k's centre lies (k - 1) dx downstream of the clean inflow cell's.
    double sxx = 0.0, sxy = 0.0, sx = 0.0, sy = 0.0;
    int count = 0;
    for (int k = 2; (k - 1) * dx <= 3.0 * length; ++k) {
        const double x = (k - 1) * dx;
        const double y = std::log((cstar - r.Ctn(k)) / cstar);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        ++count;
    }
    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    const double efold = -1.0 / slope;
    double failures = 0.0;
    failures += test::report_figure("NET e-folding length of the load", efold, length, "m", 0.03) > 0.03;
    const int at_length = static_cast<int>(length / dx) + 1;
    failures += test::report_figure("NET load at one adaptation length", r.Ctn(at_length),
                                    cstar * (1.0 - std::exp(-1.0)), "", 0.02) > 0.02;
    EXPECT_EQ(failures, 0.0);
}

} // namespace
} // namespace ktz
