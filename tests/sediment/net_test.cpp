// The non-equilibrium total-load scheme: clean water picking up its load over the adaptation
// length, a channel fed at capacity that neither erodes nor deposits, a hard bottom that never
// erodes, a closed basin whose load and bed together keep their sediment (across a hot start
// too), a basin at rest that moves nothing, the same bits on one thread or two, and the stop with
// its dump when the load comes out as not a number.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "model/constants.hpp"
#include "model/fatal_error.hpp"
#include "sediment/net_capacity.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/cell_loop_level.hpp"
#include "support/read_dataset.hpp"
#include "support/sediment_basin.hpp"
#include "support/temp_dir.hpp"
#include "support/working_folder.hpp"

namespace ktz {
namespace {

void net_cards(Settings& s)
{
    s.sed_trans_formulation = FORMULATION_NET;
    s.bed_load_scale_factor = 1.0;
    s.susp_load_scale_factor = 1.0;
}

// A straight channel of nx cells of 10 m, 2 m deep, whose end cells are open boundary cells,
// under a steady unit flow q (m2/s) towards the east, without diffusion or bed slope: the scheme
// is stepped on its own, interval after interval.
struct Channel {
    Model m;
    int nx;
    double q;
};

Channel channel(int nx, double q, const std::function<void(Settings&)>& change)
{
    test::BasinSpec desc;
    desc.nx = nx;
    desc.ny = 1;
    desc.cell_size = 10.0;
    desc.depth = [](double, double) { return 2.0; };
    Channel ch{test::sediment_basin(desc,
                                    [&](Settings& s) {
                                        net_cards(s);
                                        s.net_transport_capacity = NET_CAPACITY_WU;
                                        s.net_advection_scheme = 1; // upwind
                                        s.sed_tran_calc_interval = 5.0;
                                        s.adaptation_length_total = 50.0; // a fixed length
                                        s.adaptation_method_total = 0;
                                        if (change) change(s);
                                    }),
               nx, q};
    Model& m = ch.m;
    m.cells.active_flags(1)[CONTINUITY] = 0;
    m.cells.active_flags(nx)[CONTINUITY] = 0;
    Reporter rep = Reporter::capturing();
    initialize_net(m, rep); // the side codes of the open ends
    m.hydro.qx.fill(static_cast<float>(q));
    m.hydro.qy.fill(0.0f);
    m.hydro.visc.fill(0.0f);
    m.transport.net.qx.fill(q);
    return ch;
}

void run_calls(Model& m, int calls)
{
    Reporter rep = Reporter::capturing();
    for (int k = 0; k < calls; ++k)
        noneqfast(m, rep);
}

TEST(NonEquilibrium, CleanInflowTakesUpItsLoadOverTheAdaptationLength)
{
    // Clean water enters in the west (the equilibrium inflow with a loading factor of 0). In the
    // steady state each cell balances the upwind flux with the exchange with the bed,
    //   q (C_k - C_k-1) / dx = (q / Lt) (C* - C_k),
    // so C_k = C* (1 - r^k), r = Lt / (Lt + dx): the discrete form of C* (1 - exp(-x / Lt)).
    Channel ch = channel(30, 1.0, [](Settings& s) {
        s.net_inflow_bc_conc = 1;
        s.net_loading_factor = 0.0;
    });
    Model& m = ch.m;
    run_calls(m, 400);
    const NetRecords& r = m.transport.net;
    const double cstar = r.Ctstar(2);
    ASSERT_GT(cstar, 1.0e-6);
    EXPECT_EQ(r.Ctn(1), 0.0);
    const double ratio = 50.0 / (50.0 + 10.0);
    for (int k = 2; k <= ch.nx; ++k) {
        EXPECT_NEAR(r.Ctstar(k), cstar, 1.0e-12 * cstar) << "cell " << k;
        EXPECT_NEAR(r.Ctn(k), cstar * (1.0 - std::pow(ratio, k - 1)), 1.0e-9 * cstar) << "cell " << k;
    }
    // What the load picked up the bed gave: erosion all along, fading downstream.
    for (int k = 2; k < ch.nx; ++k)
        EXPECT_GT(r.bedchange_rate_sum(k), r.bedchange_rate_sum(k + 1)) << "cell " << k;
}

TEST(NonEquilibrium, AChannelFedAtCapacityStaysInEquilibrium)
{
    for (int scheme : {1, 2}) {
        Channel ch = channel(20, 1.0, [&](Settings& s) {
            s.net_inflow_bc_conc = 1;
            s.net_advection_scheme = scheme;
        });
        Model& m = ch.m;
        run_calls(m, 1); // the capacity of the flow
        NetRecords& r = m.transport.net;
        for (int i = 1; i <= m.cells.ncells_all; ++i)
            r.Ctn(i) = r.Ctstar(i);
        r.bedchange_rate_sum.fill(0.0);
        const double cstar = r.Ctstar(5);
        run_calls(m, 50);
        for (int k = 1; k <= ch.nx; ++k) {
            EXPECT_NEAR(r.Ctn(k), cstar, 1.0e-12 * cstar) << "scheme " << scheme << ", cell " << k;
            EXPECT_NEAR(r.bedchange_rate_sum(k), 0.0, 1.0e-18) << "scheme " << scheme << ", cell " << k;
        }
        // The reported transport is the load times the unit flow.
        EXPECT_NEAR(m.transport.qsx(10), cstar * ch.q, 1.0e-12 * cstar);
    }
}

TEST(NonEquilibrium, ACellOnItsHardBottomNeverErodes)
{
    Channel ch = channel(30, 1.0, [](Settings& s) {
        s.net_inflow_bc_conc = 1;
        s.net_loading_factor = 0.0;
        s.slope_coefficient = 2.0;
    });
    Model& m = ch.m;
    NetRecords& r = m.transport.net;
    // Cell 6 lies on its hard bottom, in a bed that slopes down from it to the east.
    for (int i = 1; i <= ch.nx; ++i)
        m.cells.depth(i) = 2.0 + 0.02 * i;
    r.hb_depth_net(6) = m.cells.depth(6);
    m.settings.morph_update_interval = m.settings.sed_tran_calc_interval;
    Reporter rep = Reporter::capturing();
    const double hard = r.hb_depth_net(6);
    int on_hard_bottom = 0;
    for (int k = 0; k < 200; ++k) {
        const bool resting = m.cells.depth(6) >= hard;
        noneqfast(m, rep);
        EXPECT_GT(r.bedchange_rate_sum(7), 0.0) << "call " << k << ": its neighbour does erode";
        const double before = m.cells.depth(6);
        const double rate = r.bedchange_rate_sum(6);
        bedchange_net(m, rep);
        if (!resting) continue;
        ++on_hard_bottom;
        EXPECT_LE(rate, 0.0) << "call " << k;
        EXPECT_LE(m.cells.depth(6), before) << "call " << k;
    }
    EXPECT_GT(on_hard_bottom, 0);
}

TEST(NonEquilibrium, ReportedTransportCarriesTheFickianFluxDownTheGradient)
{
    // Still water, a load rising towards the east, diffusion only: the transport points west.
    Channel ch = channel(12, 0.0, {});
    Model& m = ch.m;
    m.hydro.visc.fill(0.5f);
    NetRecords& r = m.transport.net;
    for (int i = 1; i <= ch.nx; ++i)
        r.Ctn(i) = 1.0e-4 * i;
    run_calls(m, 1);
    for (int i = 3; i < ch.nx - 1; ++i)
        EXPECT_LT(m.transport.qsx(i), 0.0) << "cell " << i;
}

TEST(NonEquilibrium, BedChangeIsTheMeanRateOfTheCallsMadeOverTheMorphologyInterval)
{
    Channel ch = channel(5, 0.0, [](Settings& s) {
        s.morph_update_interval = 60.0;
        s.morph_accel_factor = 2.0;
    });
    Model& m = ch.m;
    NetRecords& r = m.transport.net;
    Reporter rep = Reporter::capturing();
    for (int calls : {1, 3, 7}) {
        const double before = m.cells.depth(3);
        r.calls = calls;
        r.bedchange_rate_sum(3) = calls * 1.0e-6;
        bedchange_net(m, rep);
        const double expected = 60.0 * 2.0 * m.settings.sediment_porosity * 1.0e-6;
        EXPECT_NEAR(m.cells.depth(3) - before, expected, 1.0e-15) << calls << " calls";
        EXPECT_EQ(r.bedchange_rate_sum(3), 0.0);
        EXPECT_EQ(r.calls, 0);
    }
}

TEST(NonEquilibrium, ALoadThatIsNotANumberStopsTheRunWithADumpAtTheModelTime)
{
    test::TempDir dir;
    test::WorkingFolder folder(dir.path());
    Channel ch = channel(12, 0.5, {});
    Model& m = ch.m;
    m.cells.datasets_folder = "Datasets";
    // A continued run, 6.5 hours into the model time at its 30th step of 5 s.
    m.clock.timehrs = 6.5;
    m.clock.istep = 30;
    m.hydro.visc(6) = std::numeric_limits<float>::quiet_NaN();
    Reporter rep = Reporter::capturing();
    try {
        noneqfast(m, rep);
        FAIL() << "no stop";
    } catch (const FatalError& e) {
        // Cell 5 meets the broken diffusivity first, across its east face.
        EXPECT_EQ(e.console_text, kSeeDiag);
        EXPECT_NE(
            e.diag_text.find("not a number at col=5, row=1; the state of the scheme is in last_timestep.h5"),
            std::string::npos)
            << e.diag_text;
    }
    for (const char* line :
         {" Fatal Error:", " Ctn is equal to NaN", " Col 5, Row 1", " MX nan", " M(nce) nan"})
        EXPECT_NE(rep.console_text().find(line), std::string::npos) << line << " in\n" << rep.console_text();

    // The scheme's fields at the model time; -1 for a NaN, -999 outside the computation.
    const std::string dump = dir.file("last_timestep.h5");
    for (const char* name :
         {"Current_Magnitude", "Water_Depth", "etan", "Capacity", "Concentation", "Advection-X",
          "Advection-Y", "Diffusion-X", "Diffusion-Y", "BedSlope-X", "BedSlope-Y"}) {
        const test::StoredDataset d = test::read_dataset(dump, std::string("Datasets/Simulation/") + name);
        EXPECT_EQ(d.times, std::vector<double>{6.5}) << name;
    }
    const std::vector<float> diffusion = test::read_dataset(dump, "Datasets/Simulation/Diffusion-X").values;
    const std::vector<float> depth = test::read_dataset(dump, "Datasets/Simulation/Water_Depth").values;
    ASSERT_EQ(diffusion.size(), static_cast<std::size_t>(m.cells.ncells_grid));
    for (int g = 1; g <= m.cells.ncells_grid; ++g) {
        const int i = m.cells.grid_to_cell[static_cast<std::size_t>(g)];
        const float expected = i == 0 ? -999.0f : i == 6 || i == 7 ? -1.0f : 0.0f;
        EXPECT_EQ(diffusion[static_cast<std::size_t>(g - 1)], expected) << "grid cell " << g;
        EXPECT_EQ(depth[static_cast<std::size_t>(g - 1)], i == 0 ? -999.0f : 2.0f) << "grid cell " << g;
    }
}

// --- The scheme in the time step --------------------------------------------------------------

// A sloshing basin 1.4 km by 1.1 km with an island, over an undulating bed with a deep pit, that
// never dries, under the default Lund-RONA capacity.
test::BasinSpec sloshing_basin()
{
    test::BasinSpec desc;
    desc.nx = 14;
    desc.ny = 11;
    desc.depth = [](double x, double y) {
        if (std::fabs(x - 450.0) < 50.0 && std::fabs(y - 350.0) < 50.0) return 9.0;
        return 3.0 + 1.0 * std::sin(x / 170.0) * std::cos(y / 110.0);
    };
    desc.land = [](int ix, int iy) { return (ix == 7 && iy == 6) || (ix == 1 && iy <= 3); };
    desc.level = [](double x, double) { return 0.6 * std::cos(pi * x / 1400.0); };
    desc.hydro_timestep = 2.0;
    return desc;
}

void mobile_net(Settings& s)
{
    net_cards(s);
    s.bed_load_scale_factor = 5.0;
    s.susp_load_scale_factor = 5.0;
    s.slope_coefficient = 1.0;
    s.morph_accel_factor = 1.0;
}

// The sediment of the basin (m3 of solids): the load each cell stores, D Ct / Bst per unit area
// after a call, less what the bed has given up, depth / pf (the depth grows as the bed erodes).
double sediment(const Model& m)
{
    const NetRecords& r = m.transport.net;
    const Cells& c = m.cells;
    double total = 0.0;
    for (int i = 1; i <= c.ncells; ++i) {
        const double area = c.dx(i) * c.dy(i);
        total += area * (r.Ctn(i) * r.D(i) / r.Bst(i) - c.depth(i) / m.settings.sediment_porosity);
    }
    return total;
}

double load(const Model& m)
{
    const NetRecords& r = m.transport.net;
    double total = 0.0;
    for (int i = 1; i <= m.cells.ncells; ++i)
        total += m.cells.dx(i) * m.cells.dy(i) * r.Ctn(i) * r.D(i) / r.Bst(i);
    return total;
}

TEST(NonEquilibrium, AClosedBasinKeepsItsSedimentAcrossAHotStart)
{
    for (int method : {1, 2, 3}) {
        SCOPED_TRACE(method);
        Model m = test::sediment_basin(sloshing_basin(), [&](Settings& s) {
            mobile_net(s);
            s.net_avalanching_method = method;
        });
        const double bed_solids = test::bed_volume(m) / m.settings.sediment_porosity;
        const double start = sediment(m);
        for (int n = 0; n < 150; ++n)
            test::advance_hydro_step(m);
        ASSERT_GT(load(m), 10.0) << "the flow took up a load (m3 of solids)";
        EXPECT_NEAR(sediment(m), start, 1.0e-12 * bed_solids);

        // A hot start at this step: the load saved in single precision, the rest of the records
        // derived from the restored flow.
        std::vector<float> saved(static_cast<std::size_t>(m.cells.ncells_all));
        for (int i = 1; i <= m.cells.ncells_all; ++i)
            saved[static_cast<std::size_t>(i - 1)] = static_cast<float>(m.transport.net.Ctn(i));
        // The depth of the last call becomes that of the restored level over the bed the
        // morphology update has moved since.
        double before = 0.0;
        for (int i = 1; i <= m.cells.ncells; ++i)
            before += m.cells.dx(i) * m.cells.dy(i) * m.transport.net.Ctn(i) *
                      (m.hydro.eta(i) + m.cells.depth(i)) / static_cast<double>(0.7f);
        restore_net_load(m, saved);
        EXPECT_NEAR(load(m), before, 1.0e-6 * before);
        const double restart = sediment(m);
        for (int n = 0; n < 100; ++n)
            test::advance_hydro_step(m);
        EXPECT_NEAR(sediment(m), restart, 1.0e-12 * bed_solids);
    }
}

TEST(NonEquilibrium, ABasinAtRestMovesNothing)
{
    // A bed change left in dh by another formulation before a hot start does not drive the bed.
    test::BasinSpec desc = sloshing_basin();
    desc.level = [](double, double) { return 0.0; };
    Model m = test::sediment_basin(desc, mobile_net);
    m.transport.dh.fill(0.3);
    const CellArray<double> depth = m.cells.depth;
    for (int n = 0; n < 40; ++n)
        test::advance_hydro_step(m);
    for (int i = 1; i <= m.cells.ncells; ++i) {
        EXPECT_EQ(m.cells.depth(i), depth(i)) << "cell " << i;
        EXPECT_EQ(m.transport.net.Ctn(i), 0.0) << "cell " << i;
    }
}

TEST(NonEquilibrium, DryCellsCloseTheSchemesFlowsNotTheHydrodynamicOnes)
{
    Channel ch = channel(10, 0.5, {});
    Model& m = ch.m;
    m.cells.depth(5) = -1.0; // a dry bar across the channel
    m.hydro.etan(5) = 0.0;
    const CellArray<float> qx = m.hydro.qx;
    run_calls(m, 1);
    for (int i = 1; i <= m.cells.ncells_all; ++i)
        EXPECT_EQ(m.hydro.qx(i), qx(i)) << "cell " << i;
    EXPECT_EQ(m.transport.net.Ctn(5), 0.0);
}

TEST(NonEquilibrium, EachBedUpdateIsFollowedByTheAvalanchingOfItsMethod)
{
    // A pit with slopes of 0.9 in still water, the bed updated every fourth step: nothing moves the
    // bed in between, and every method relaxes the pit at each update, keeping the bed volume.
    test::BasinSpec desc;
    desc.nx = 12;
    desc.ny = 10;
    desc.cell_size = 10.0;
    desc.depth = [](double x, double y) {
        return std::fabs(x - 55.0) < 10.0 && std::fabs(y - 45.0) < 10.0 ? 14.0 : 5.0;
    };
    desc.hydro_timestep = 2.0;
    for (int method : {1, 2, 3}) {
        SCOPED_TRACE(method);
        Model m = test::sediment_basin(desc, [&](Settings& s) {
            net_cards(s);
            s.net_avalanching_method = method;
            s.sed_tran_calc_interval = 2.0;
            s.morph_update_interval = 8.0;
        });
        const double volume = test::bed_volume(m);
        for (int update = 1; update <= 2; ++update) {
            const CellArray<double> before = m.cells.depth;
            for (int step = 1; step <= 3; ++step) {
                test::advance_hydro_step(m);
                for (int i = 1; i <= m.cells.ncells; ++i)
                    ASSERT_EQ(m.cells.depth(i), before(i)) << "update " << update << ", step " << step;
            }
            test::advance_hydro_step(m);
            double moved = 0.0;
            for (int i = 1; i <= m.cells.ncells; ++i)
                moved = std::max(moved, std::fabs(m.cells.depth(i) - before(i)));
            EXPECT_GT(moved, 1.0e-3) << "update " << update;
            EXPECT_NEAR(test::bed_volume(m), volume, 1.0e-12 * volume);
        }
    }
}

TEST(NonEquilibrium, OneOrTwoThreadsGiveTheSameBits)
{
    auto run = [](int threads) {
        const int previous = omp_get_max_threads();
        omp_set_num_threads(threads);
        Model m = test::sediment_basin(sloshing_basin(), mobile_net);
        for (int n = 0; n < 60; ++n)
            test::advance_hydro_step(m);
        omp_set_num_threads(previous);
        return m;
    };
    const Model one = run(1);
    const Model two = run(2);
    // The narrowest instruction set of the cell loops gives the widest's bits too.
    const Model narrow = [&] {
        const test::CellLoopLevel level(test::baseline_cell_loop_level());
        return run(1);
    }();
    for (const Model* other : {&two, &narrow}) {
        for (int i = 1; i <= one.cells.ncells_all; ++i) {
            EXPECT_EQ(one.cells.depth(i), other->cells.depth(i)) << "cell " << i;
            EXPECT_EQ(one.transport.net.Ctn(i), other->transport.net.Ctn(i)) << "cell " << i;
            EXPECT_EQ(one.transport.qsx(i), other->transport.qsx(i)) << "cell " << i;
        }
    }
}

TEST(NonEquilibrium, SetUpRefusesTooFineAGrainAndANegativeWatanabeCoefficient)
{
    const struct {
        const char* what;
        std::function<void(Settings&)> cards;
        const char* diag;
    } cases[] = {
        {"0.05 mm sand", [](Settings& s) { s.sediment_grain_size = 0.05e-3; },
         "D50 should not be < 0.065, cannot continue"},
        {"negative Watanabe coefficient",
         [](Settings& s) {
             s.net_transport_capacity = NET_CAPACITY_WATANABE;
             s.a_coefficient_watanabe = -0.5;
         },
         "Transport rate coefficient must be > 0"},
    };
    for (const auto& c : cases) {
        try {
            test::sediment_basin(test::BasinSpec{}, [&](Settings& s) {
                net_cards(s);
                c.cards(s);
            });
            ADD_FAILURE() << c.what << ": no stop";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.console_text, "ERROR: D50 IMPROPERLY SET, CHECK KTZ-DIAG.TXT") << c.what;
            EXPECT_NE(e.diag_text.find(c.diag), std::string::npos) << c.what << ": " << e.diag_text;
        }
    }
}

} // namespace
} // namespace ktz
