// Cohesive sediment in the model's own time step: a flocculating suspension settles in still water
// as the closed form says, the bed exchange follows the two critical stresses, the mud of a closed
// basin (suspended plus settled) is conserved while it sloshes, discharges bring in mud at their
// series' concentration, boundary cells follow the interior, the hard bottom holds, and the team
// size changes no bit.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "boundary/boundary_file_writer.hpp"
#include "model/constants.hpp"
#include "model/fatal_error.hpp"
#include "sediment/cohesive.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/boundary_case.hpp"
#include "support/cell_loop_level.hpp"
#include "support/sediment_basin.hpp"

namespace ktz {
namespace {

using test::advance_hydro_step;

constexpr double solids = 1000.0 * 2650.0; // mg/l of one volume fraction of solids

// The cohesive cards of a run (card units: per hour, Pa, mm/s, mg/l), the transport every
// `interval` seconds and the bed moved only once the run is long over.
std::function<void(Settings&)> cohesive_cards(double interval, std::function<void(Settings&)> more = {})
{
    return [=](Settings& s) {
        s.sed_trans_formulation = FORMULATION_COHES;
        s.cohesive_e = 1.0f;
        s.cohesive_tcrit_erosion = 1.2f;
        s.cohesive_tcrit_deposition = 0.8f;
        s.cohesive_ws_max = 1.0f;
        s.cohesive_conc_peak = 300.0f;
        s.cohesive_conc_max = 1.0e6f;
        s.sed_tran_calc_interval = interval;
        s.morph_update_interval = 1.0e9;
        if (more) more(s);
    };
}

void set_mud(Model& m, const std::function<double(double x, double y)>& mg_per_litre)
{
    for (int i = 1; i <= m.cells.ncells; ++i)
        m.transport.cohesive.record.c(i) =
            static_cast<float>(mg_per_litre(test::local_x(m, i), test::local_y(m, i)) / solids);
}

// Volume of solids in suspension and on the bed since the start (m3).
double suspended_mud(const Model& m)
{
    double mud = 0.0;
    for (int i = 1; i <= m.cells.ncells; ++i)
        mud += double(m.transport.cohesive.record.c(i)) * m.transport.cohesive.record.vol(i);
    return mud;
}
double settled_mud(const Model& m)
{
    double mud = 0.0;
    for (int i = 1; i <= m.cells.ncells; ++i)
        mud += m.transport.dh(i) * m.cells.dx(i) * m.cells.dy(i);
    return mud;
}

// --- Cards --------------------------------------------------------------------------------------

// The cards' units become the transport's, from the control file and the card file alike; a peak
// concentration above the maximum, or deposition above erosion, stops the run.
TEST(CohesiveCards, BecomeTheTransportsUnitsOrStopTheRun)
{
    Settings s;
    s.sediment_density = 2000.0;
    s.cohesive_e = 3.6f;
    s.cohesive_ws_max = 2.0f;
    s.cohesive_conc_peak = 400.0f;
    s.cohesive_conc_max = 1.0e6f;
    const CohesiveConstants k = cohesive_constants(s);
    EXPECT_FLOAT_EQ(k.erosion, 1.0e-6f);  // per hour to per second
    EXPECT_FLOAT_EQ(k.ws_max, 0.002f);    // mm/s to m/s
    EXPECT_FLOAT_EQ(k.conc_peak, 400.0f / 2.0e6f);
    EXPECT_FLOAT_EQ(k.conc_span, 1.0e6f / 2.0e6f - 400.0f / 2.0e6f);
    EXPECT_EQ(k.tcrit_erosion, s.cohesive_tcrit_erosion);

    const struct {
        std::function<void(Settings&)> change;
        const char* message;
    } stops[] = {
        {[](Settings& t) { t.cohesive_conc_peak = 2.0e6f; }, " COHESIVE ERROR: c_peak cannot be greater than c_max"},
        {[](Settings& t) { t.cohesive_tcrit_deposition = 1.5f; },
         " COHESIVE ERROR: tcrit for deposition cannot be greater than\n                 the tcrit for erosion"},
    };
    for (const auto& stop : stops) {
        Settings t;
        stop.change(t);
        try {
            cohesive_constants(t);
            ADD_FAILURE() << stop.message;
        } catch (const FatalError& e) {
            EXPECT_EQ(e.diag_text, stop.message);
        }
    }
}

// --- The bed exchange ---------------------------------------------------------------------------

// A channel of uniform depth h with a uniform eastward flow U: the bed stress is the log law's
// rho/8 fc U^2, fc = 0.24 / log10(12 h / 0.1 mm)^2, and the exchange follows the two thresholds.
TEST(CohesiveExchange, FollowsTheTwoCriticalStresses)
{
    const double h = 4.0;
    const double fc = 0.24 / std::pow(std::log10(12.0 * h / 1.0e-4), 2.0);
    const double tce = 1.2f, tcd = 0.8f; // the cards' single-precision values
    const auto speed_for = [&](double tau) { return std::sqrt(tau / (1025.0 / 8.0 * fc)); };
    const struct {
        const char* what;
        double tau;
        bool erodes;
        bool deposits;
    } cases[] = {
        {"calm water", 0.0, false, true},
        {"below the critical stress of deposition", 0.5, false, true},
        {"between the two critical stresses", 1.0, false, false},
        {"just above erosion's", 1.3, true, false},
        {"well above erosion's", 3.0, true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        test::BasinSpec desc = test::basin(6, 3);
        desc.depth = [&](double, double) { return h; };
        Model m = test::sediment_basin(desc, cohesive_cards(60.0, [](Settings& s) { s.cohesive_e = 36.0f; }));
        set_mud(m, [](double, double) { return 150.0; });
        for (int i = 1; i <= m.cells.ncells_all; ++i)
            m.hydro.qx(i) = static_cast<float>(speed_for(k.tau) * h);
        m.transport.sed_elapsed = 60.0f;
        st_cohesive(m);
        const Cohesive& mud = m.transport.cohesive;
        const int i = m.cells.grid_to_cell[8]; // an inner cell
        EXPECT_NEAR(mud.tau(i), k.tau, 1e-5 * (1.0 + k.tau));
        const double c = mud.record.c(i);
        EXPECT_EQ(mud.ero(i) > 0.0f, k.erodes);
        EXPECT_EQ(mud.dep(i) > 0.0f, k.deposits);
        if (k.erodes) {
            EXPECT_FLOAT_EQ(mud.ero(i), static_cast<float>((mud.tau(i) - tce) * double(36.0f / 3.6e6f)));
        }
        // Below the peak the flocs settle at ws c / cp.
        if (k.deposits) {
            EXPECT_FLOAT_EQ(mud.dep(i), static_cast<float>(c * 1.0e-3 * (150.0 / 300.0)));
        }
        EXPECT_TRUE(k.tau > tcd || !k.erodes);
        // Elder's dispersion of the current, 5.93 h u*.
        EXPECT_NEAR(mud.record.kd(i), 5.93 * h * speed_for(k.tau) * std::sqrt(fc / 8.0), 1e-5);
    }
}

// The settling factor of calm water: flocculation below the peak concentration (c / cp), hindered
// settling above it (1 - (c - cp) / dc), down to nothing at the maximum, or to 0.1 where waves
// keep the flocs apart; and never more in an interval than 99 % of what the water holds.
TEST(CohesiveExchange, SettlingFlocculatesHindersAndIsCapped)
{
    const double h = 2.0;
    const double cp = 300.0, cmax = 10000.0;
    const struct {
        const char* what;
        double mg_per_litre;
        bool waves;
        double interval;
        double factor; // of ws c, or < 0: the cap
    } cases[] = {
        {"flocculating", 150.0, false, 60.0, 0.5},
        {"at the peak", 300.0, false, 60.0, 1.0},
        {"hindered", 5150.0, false, 60.0, 0.5},
        {"at the maximum and beyond", 10050.0, false, 60.0, 0.0},
        {"at the maximum and beyond, under waves", 10050.0, true, 60.0, 0.1},
        {"an interval longer than the water column takes to clear", 300.0, false, 4000.0, -1.0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        test::BasinSpec desc = test::basin(4, 3);
        desc.depth = [&](double, double) { return h; };
        Model m = test::sediment_basin(desc, cohesive_cards(k.interval, [&](Settings& s) {
            s.cohesive_conc_peak = static_cast<float>(cp);
            s.cohesive_conc_max = static_cast<float>(cmax);
        }));
        if (k.waves) {
            // A wave field that leaves the bed at rest (no period): the flocs still feel the waves.
            m.forcing.wave_data = true;
            m.forcing.wave_height.resize(m.cells.ncells_all, 0.0f);
            m.forcing.wave_period.resize(m.cells.ncells_all, 0.0f);
            m.forcing.wavelength.resize(m.cells.ncells_all, 1.0f);
        }
        set_mud(m, [&](double, double) { return k.mg_per_litre; });
        m.transport.sed_elapsed = static_cast<float>(k.interval);
        st_cohesive(m);
        const int i = m.cells.grid_to_cell[6];
        const double c = m.transport.cohesive.record.c(i);
        const double expected = k.factor >= 0.0 ? c * 1.0e-3 * k.factor : 0.99 * c * h / k.interval;
        EXPECT_NEAR(m.transport.cohesive.dep(i), expected, 1e-6 * c * 1.0e-3);
        EXPECT_EQ(m.transport.cohesive.ero(i), 0.0f);

        // Over the interval the water keeps at least a hundredth of its mud.
        update_cohes_conc(m, k.interval);
        EXPECT_GE(m.transport.cohesive.record.c(i), 0.0099f * static_cast<float>(c));
    }
}

// --- Physical cases -----------------------------------------------------------------------------

// Flocs settle faster the more of them there are: below the peak concentration the water loses
// mud at ws c^2 / cp per unit area, so 1/c = 1/c0 + ws t / (cp h). What the water loses lies on the
// bed.
TEST(CohesivePhysics, AFlocculatingSuspensionSettlesAsTheClosedFormSays)
{
    const double h = 5.0, ws = 1.0e-3, cp = 300.0, c0 = 200.0; // m, m/s, mg/l, mg/l
    test::BasinSpec desc = test::basin(5, 4);
    desc.depth = [&](double, double) { return h; };
    desc.cell_size = 1000.0;
    desc.hydro_timestep = 30.0;
    Model m = test::sediment_basin(desc, cohesive_cards(30.0));
    set_mud(m, [&](double, double) { return c0; });
    const double mud0 = suspended_mud(m);
    for (int hour = 1; hour <= 4; ++hour) {
        for (int n = 0; n < 120; ++n)
            advance_hydro_step(m);
        const double t = 3600.0 * hour;
        const double expected = 1.0 / (1.0 / c0 + ws * t / (cp * h));
        for (int i = 1; i <= m.cells.ncells; ++i) {
            ASSERT_NEAR(m.transport.cohesive.record.c(i) * solids, expected, 2e-3 * expected)
                << "cell " << i << " at hour " << hour;
            ASSERT_NEAR(m.transport.dh(i), (c0 - expected) / solids * h, 3e-3 * c0 / solids * h);
        }
        EXPECT_NEAR(suspended_mud(m) + settled_mud(m), mud0, 1e-6 * mud0);
    }
    EXPECT_LT(m.transport.cohesive.record.c(1) * solids, 0.5 * c0) << "most of the mud settled";
}

// An uneven closed basin with an island, sloshing from a tilted level, over a bed that the faster
// currents erode and the slower ones let settle.
test::BasinSpec sloshing_basin()
{
    test::BasinSpec desc;
    desc.nx = 12;
    desc.ny = 9;
    desc.depth = [](double x, double y) { return 3.0 + 1.5 * std::sin(x / 150.0) * std::cos(y / 90.0); };
    desc.land = [](int ix, int iy) { return ix == 6 && iy == 5; };
    desc.level = [](double x, double) { return 0.4 * std::cos(pi * x / 1200.0); };
    desc.hydro_timestep = 2.0;
    return desc;
}

std::function<void(Settings&)> muddy_sloshing_cards(std::function<void(Settings&)> more = {})
{
    return cohesive_cards(10.0, [=](Settings& s) {
        s.cohesive_e = 100.0f;
        s.cohesive_tcrit_erosion = 0.3f;
        s.cohesive_tcrit_deposition = 0.15f;
        s.cohesive_ws_max = 2.0f;
        if (more) more(s);
    });
}

Model muddy_sloshing_basin(std::function<void(Settings&)> more = {})
{
    Model m = test::sediment_basin(sloshing_basin(), muddy_sloshing_cards(std::move(more)));
    set_mud(m, [](double x, double y) { return 80.0 + 60.0 * std::sin(x / 200.0 + y / 300.0); });
    return m;
}

// Every face flux leaves one cell and enters its neighbour, and what the water gives the bed the
// bed receives: the mud of a closed basin, in the water and on the bed, stays what it was while it
// sloshes, erodes and settles; moving the bed by the settled mud leaves the bed volume the mud's
// over the bed-volume factor.
TEST(CohesivePhysics, AClosedBasinConservesItsMud)
{
    Model m = muddy_sloshing_basin();
    const double mud0 = suspended_mud(m);
    double eroded = 0.0, deposited = 0.0;
    for (int n = 0; n < 600; ++n) {
        advance_hydro_step(m);
        if (m.transport.sed_elapsed == 0.0f) {
            for (int i = 1; i <= m.cells.ncells; ++i) {
                eroded += m.transport.cohesive.ero(i) * 10.0 * 1.0e4;
                deposited += m.transport.cohesive.dep(i) * 10.0 * 1.0e4;
            }
        }
    }
    EXPECT_GT(eroded, 0.02 * mud0) << "the currents eroded";
    EXPECT_GT(deposited, 0.02 * mud0) << "the mud settled";
    EXPECT_NEAR(suspended_mud(m) + settled_mud(m), mud0, 2e-6 * mud0);

    // The settled mud moves the bed.
    const double bed0 = test::bed_volume(m);
    const double settled = settled_mud(m);
    st_morphology(m);
    EXPECT_NEAR(bed0 - test::bed_volume(m), settled * m.settings.sediment_porosity, 1e-9 * bed0);
}

// A discharge through a whole side, on each of the four sides, brings in water at the constant
// concentration of its series: the cells its water comes from hold that concentration, and the
// mud of the model (suspended and settled) grows by exactly the water that entered times it.
TEST(CohesiveInflow, AConstantSeriesHoldsItsCellsAndBringsInItsMud)
{
    for (const char* side : {"north", "east", "south", "west"}) {
        SCOPED_TRACE(side);
        test::BasinSpec desc = test::basin(6, 4);
        desc.hydro_timestep = 10.0;
        test::BoundaryCase bc(desc, 1.0);
        const std::string s = side;
        const std::vector<int> ids = s == "north"   ? bc.row_ids(4, 1, 6)
                                     : s == "south" ? bc.row_ids(1, 1, 6)
                                     : s == "east"  ? bc.column_ids(6, 1, 4)
                                                    : bc.column_ids(1, 1, 4);
        const double into = s == "north" || s == "east" ? -1.0 : 1.0;
        write_discharge_string(bc.file("bc.h5"), "River", ids, {0.0, 2.0}, {into * 2.0, into * 2.0});
        bc.dir.write("mud.txt", "time (h), river (mg/l)\n0.0 500.0\n2.0 500.0\n");
        Settings& st = bc.m.settings;
        st.qdriver_cellstrings = {{"bc.h5", "River"}};
        st.cohes_flow_bc = true;
        st.cohes_flow_bc_input = bc.file("mud.txt");
        bc.initialize();
        test::set_up_sediment(bc.m, muddy_sloshing_cards());
        ASSERT_TRUE(bc.m.transport.cohesive.inflow_on);
        double volume0 = 0.0;
        for (int i = 1; i <= bc.m.cells.ncells; ++i)
            volume0 += bc.m.transport.cohesive.record.vol(i);
        for (int n = 0; n < 120; ++n)
            advance_hydro_step(bc.m);

        double entered = -volume0;
        for (int i = 1; i <= bc.m.cells.ncells; ++i)
            entered += bc.m.transport.cohesive.record.vol(i);
        EXPECT_NEAR(entered, 120 * 10.0 * 2.0 * ids.size(), 1e-6 * volume0) << "the discharge flowed";
        const double c_in = 500.0 / solids;
        EXPECT_NEAR(suspended_mud(bc.m) + settled_mud(bc.m), entered * c_in, 1e-5 * entered * c_in);
        for (const int cell : bc.m.transport.cohesive.inflow.cells[0])
            EXPECT_EQ(bc.m.transport.cohesive.record.c(cell), static_cast<float>(c_in)) << "cell " << cell;
        EXPECT_EQ(bc.m.transport.cohesive.inflow.cells[0].size(), ids.size());
    }
}

// One series per discharge string, at the model clock: linear between its records, held before
// the first and after the last, the later record of a repeated time from that time on.
TEST(CohesiveInflow, SeriesFollowTheClockHeldAtBothEnds)
{
    test::BasinSpec desc = test::basin(5, 4);
    test::BoundaryCase bc(desc, 1.0);
    write_discharge_string(bc.file("bc.h5"), "West", bc.column_ids(1, 1, 4), {0.0, 9.0}, {1.0, 1.0});
    write_discharge_string(bc.file("bc.h5"), "East", bc.column_ids(5, 2, 3), {0.0, 9.0}, {-1.0, -1.0});
    bc.dir.write("mud.txt", "title\n0 10 100\n1 20, 200\n1\n40 400 2 60 600\n");
    Settings& st = bc.m.settings;
    st.qdriver_cellstrings = {{"bc.h5", "West"}, {"bc.h5", "East"}};
    st.cohes_flow_bc = true;
    st.cohes_flow_bc_input = bc.file("mud.txt");
    bc.initialize();
    test::set_up_sediment(bc.m, cohesive_cards(10.0));
    const CohesiveInflow& inflow = bc.m.transport.cohesive.inflow;
    ASSERT_EQ(inflow.cells.size(), 2u);
    const struct {
        double clock;
        double west, east;
    } cases[] = {{-1.0, 10, 100}, {0.5, 15, 150}, {1.0, 40, 400}, {1.5, 50, 500}, {3.0, 60, 600}};
    for (const auto& k : cases) {
        bc.m.clock.timehrs = k.clock;
        update_cohes_flow_bc(bc.m);
        for (const int cell : inflow.cells[0])
            EXPECT_FLOAT_EQ(bc.m.transport.cohesive.record.c(cell) * float(solids), k.west) << k.clock;
        for (const int cell : inflow.cells[1])
            EXPECT_FLOAT_EQ(bc.m.transport.cohesive.record.c(cell) * float(solids), k.east) << k.clock;
    }
}

// A file the model cannot use stops the run naming the card, the file and what is wrong; without
// discharge strings the file is not used, and the run says so.
TEST(CohesiveInflow, AFileItCannotUseStopsTheRun)
{
    const struct {
        const char* text; // nullptr: no file
        const char* expected;
    } cases[] = {
        {nullptr, "the file cannot be opened"},
        {"title\n", "the file holds no record after its first line"},
        {"title\n0 10\n1 x\n", "line 3: \"x\" is not a number (the concentration of discharge string 1 in record 2)"},
        {"title\n0 10\n1\n", "the file ends inside record 2, before the concentration of discharge string 1: "
                              "each record holds a time and 1 concentration(s), one per discharge string"},
        {"title\n2 10\n1 20\n", "line 3: record 2 is dated 1 h, before record 1 (2 h)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.expected);
        test::BoundaryCase bc(test::basin(4, 3), 1.0);
        write_discharge_string(bc.file("bc.h5"), "West", bc.column_ids(1, 1, 3), {0.0, 9.0}, {1.0, 1.0});
        if (k.text != nullptr) bc.dir.write("mud.txt", k.text);
        bc.m.settings.qdriver_cellstrings = {{"bc.h5", "West"}};
        bc.m.settings.cohes_flow_bc = true;
        bc.m.settings.cohes_flow_bc_input = bc.file("mud.txt");
        bc.initialize();
        try {
            test::set_up_sediment(bc.m, cohesive_cards(10.0));
            ADD_FAILURE() << "no stop";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.diag_text, " ERROR: COHES_FLOW_BC_INPUT " + bc.file("mud.txt") + ": " + k.expected);
        }
    }

    test::BoundaryCase bc(test::basin(4, 3), 1.0);
    bc.m.settings.cohes_flow_bc = true;
    bc.m.settings.cohes_flow_bc_input = "mud.txt";
    bc.initialize();
    Model& m = bc.m;
    m.settings.calc_sediment_transport = true;
    cohesive_cards(10.0)(m.settings);
    derive_sediment_constants(m, bc.rep);
    initialize_transport(m, bc.rep);
    EXPECT_FALSE(m.transport.cohesive.inflow_on);
    EXPECT_NE(bc.rep.console_text().find(" WARNING: COHES_FLOW_BC_INPUT mud.txt: the run has no "
                                                "discharge strings; the file is not used"),
              std::string::npos);
}

// A cell whose level a boundary imposes takes the concentration of an interior neighbour: north,
// else south, else east, else west. Along a west side that is the cell to the east (the string
// cells north and south of it are boundary cells themselves); along a south side the cell to the
// north.
TEST(CohesiveBoundaryCells, TakeTheConcentrationOfAnInteriorNeighbour)
{
    for (const bool west : {true, false}) {
        SCOPED_TRACE(west ? "west side" : "south side");
        test::BoundaryCase bc(test::basin(5, 4), 1.0);
        const std::vector<int> ids = west ? bc.column_ids(1, 1, 4) : bc.row_ids(1, 1, 5);
        write_water_level_string(bc.file("bc.h5"), "Sea", ids, {0.0, 1.0}, {0.0, 0.0});
        bc.m.settings.hdriver_cellstrings = {{"bc.h5", "Sea"}};
        bc.initialize();
        test::set_up_sediment(bc.m, cohesive_cards(10.0));
        Model& m = bc.m;
        for (int i = 1; i <= m.cells.ncells; ++i)
            m.transport.cohesive.record.c(i) = static_cast<float>(i) * 1.0e-5f;
        update_cohes_conc(m, 10.0);
        for (int k = 1; k <= 4; ++k) {
            const int cell = west ? bc.cell(1, k) : bc.cell(k, 1);
            const int inner = west ? bc.cell(2, k) : bc.cell(k, 2);
            EXPECT_EQ(m.transport.cohesive.record.c(cell), m.transport.cohesive.record.c(inner)) << k;
        }
    }
}

// A bed of mud over a hard layer half a millimetre below: the currents erode it down to the
// layer and no further.
TEST(CohesiveHardBottom, ErosionStopsAtTheHardBottom)
{
    test::BasinSpec desc = test::basin(6, 3);
    desc.hydro_timestep = 10.0;
    Model m = test::sediment_basin(desc, cohesive_cards(60.0, [](Settings& s) {
        s.cohesive_e = 3600.0f;
        s.cohesive_tcrit_erosion = 0.1f;
        s.cohesive_tcrit_deposition = 0.05f;
        s.morph_update_interval = 120.0;
    }));
    Transport& t = m.transport;
    for (int i = 1; i <= m.cells.ncells; ++i) {
        t.hardbottom_cells.push_back(i);
        t.hardbottom_depth.push_back(m.cells.depth(i) + 5.0e-4);
    }
    t.hardbottom_active = true;
    for (int i = 1; i <= m.cells.ncells_all; ++i)
        m.hydro.qx(i) = 5.0f; // 1 m/s over 5 m
    const double pf = m.settings.sediment_porosity;
    for (int n = 0; n < 20; ++n) {
        t.sed_elapsed = 60.0f;
        st_cohesive(m);
        st_hardbottom_cohes(m);
        update_cohes_conc(m, 60.0);
        cohesive_bed_change(m, 60.0);
        if (n % 2 == 1) st_morphology(m);
    }
    for (std::size_t k = 0; k < t.hardbottom_cells.size(); ++k) {
        const int i = t.hardbottom_cells[k];
        EXPECT_NEAR(m.cells.depth(i) - t.dh(i) * pf, t.hardbottom_depth[k], 1e-6) << "cell " << i;
        EXPECT_LE(m.cells.depth(i) - t.dh(i) * pf, t.hardbottom_depth[k] + 1e-6) << "cell " << i;
    }
}

// Every loop writes only its own cell's entries: 1 and 2 threads, and the loops read through the
// neighbour table instead of the fixed offsets, give bit-identical fields.
TEST(CohesiveThreads, OneAndTwoThreadsGiveBitIdenticalFields)
{
    const auto run = [](int threads, bool table_only) {
        Model m = muddy_sloshing_basin([](Settings& s) { s.morph_update_interval = 40.0; });
        if (table_only) m.hydro.blocks = build_cell_blocks(m.cells, 512, false);
        const int previous = omp_get_max_threads();
        omp_set_num_threads(threads);
        for (int n = 0; n < 200; ++n)
            advance_hydro_step(m);
        omp_set_num_threads(previous);
        return m;
    };
    const Model one = run(1, false);
    // ... and the narrowest instruction set of the cell loops gives the widest's bits.
    for (const auto& [threads, table_only, narrowest] :
         {std::tuple{2, false, false}, std::tuple{1, true, false}, std::tuple{1, false, true}}) {
        std::optional<test::CellLoopLevel> level;
        if (narrowest) level.emplace(test::baseline_cell_loop_level());
        const Model other = run(threads, table_only);
        const Cohesive& a = one.transport.cohesive;
        const Cohesive& b = other.transport.cohesive;
        EXPECT_EQ(a.record.c.raw(), b.record.c.raw()) << threads << " " << table_only;
        EXPECT_EQ(a.record.kd.raw(), b.record.kd.raw());
        EXPECT_EQ(a.tau.raw(), b.tau.raw());
        EXPECT_EQ(one.transport.dh.raw(), other.transport.dh.raw());
        EXPECT_EQ(one.cells.depth.raw(), other.cells.depth.raw());
        EXPECT_EQ(one.hydro.eta.raw(), other.hydro.eta.raw());
    }
}

} // namespace
} // namespace ktz
