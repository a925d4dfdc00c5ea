// The initial state: a cold start reads nothing; a hot start restores the saved step that the run's
// start asks for, moves the clock of a continued run, and stops with its messages when the file,
// a field or the time is not there. A run continued from a hot start steps exactly as the run that
// saved it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "boundary/boundary_file_writer.hpp"
#include "grid/grid.hpp"
#include "grid/hotstart_parms.hpp"
#include "hydro/hydro_kernels.hpp"
#include "model/fatal_error.hpp"
#include "model/reporter.hpp"
#include "output/zarn_helpers.hpp"
#include "salinity/salinity.hpp"
#include "support/advance_hydro_step.hpp"
#include "support/boundary_case.hpp"
#include "support/make_basin.hpp"
#include "support/sediment_basin.hpp"
#include "support/temp_dir.hpp"
#include "zarn/zarn.hpp"

namespace ktz {
namespace {

using test::TempDir;

using Fields = std::map<std::string, std::vector<float>>;

// One saved time step: its time on the seconds clock and the values of each field.
struct SavedStep {
    double seconds;
    Fields fields;
};

// A hot-start file in the saved layout: "HotstartInfo" with one scalar dataset group per field
// (times in seconds), a time step per saved step.
void write_hot_start(const std::string& path, const Model& m, const std::vector<SavedStep>& steps)
{
    zarn::File file;
    ASSERT_EQ(zarn::zr_create_file(path, true, file), zarn::ok);
    const zarn::Group info = open_create_group(file, "HotstartInfo");
    zarn::Group properties;
    zarn::zr_create_property_group(info, properties);
    for (const auto& [name, values] : steps.front().fields) {
        const zarn::Group dataset = open_create_dataset(info, name, DatasetKind::scalar, "Seconds", m);
        for (const SavedStep& step : steps)
            ASSERT_EQ(zarn::zr_write_scalar_timestep(dataset, step.seconds, step.fields.at(name)), zarn::ok);
    }
}

std::vector<float> per_cell(const Model& m, const std::function<float(int)>& value)
{
    std::vector<float> values;
    for (int i = 1; i <= m.cells.ncells_all; ++i)
        values.push_back(value(i));
    return values;
}

template <class T> std::vector<float> values_of(const CellArray<T>& field)
{
    return std::vector<float>(field.raw().begin() + 1, field.raw().end());
}

// The state of `m` as a hot start saves it, with run counters `parms`.
Fields saved_state(const Model& m, std::vector<float> parms = {1, 1, 0, 0})
{
    return {{"DEPTH", values_of(m.cells.depth)}, {"ETA", values_of(m.hydro.eta)},
            {"U", values_of(m.hydro.u)},         {"V", values_of(m.hydro.v)},
            {"Qx", values_of(m.hydro.qx_old)},   {"Qy", values_of(m.hydro.qy_old)},
            {"PARMS", std::move(parms)}};
}

// Fields that tell the saved steps apart: step s has levels 0.01 s + cell / 1000, and so on.
Fields numbered_state(const Model& m, int s)
{
    return {{"DEPTH", per_cell(m, [&](int i) { return float(m.cells.depth(i)); })},
            {"ETA", per_cell(m, [&](int i) { return 0.01f * float(s) + 0.001f * float(i); })},
            {"U", per_cell(m, [&](int i) { return 0.1f * float(s) + 0.0001f * float(i); })},
            {"V", per_cell(m, [&](int) { return -0.1f * float(s); })},
            {"Qx", per_cell(m, [&](int i) { return 0.2f * float(s) + 0.0001f * float(i); })},
            {"Qy", per_cell(m, [&](int) { return -0.2f * float(s); })},
            {"PARMS", {float(s), 2, 0.5, 0.75}}};
}

std::vector<SavedStep> numbered_steps(const Model& m, std::vector<double> seconds)
{
    std::vector<SavedStep> steps;
    for (std::size_t k = 0; k < seconds.size(); ++k)
        steps.push_back({seconds[k], numbered_state(m, static_cast<int>(k) + 1)});
    return steps;
}

// A 4 x 3 basin, 3 m deep, with one land cell, dt 2 s, 10 hours to run.
Model basin()
{
    Model m = test::make_basin(
        {.nx = 4, .ny = 3, .land = [](int ix, int iy) { return ix == 2 && iy == 2; }, .hydro_timestep = 2.0});
    m.settings.duration_run = 10.0;
    m.clock.run_end_time = 10.0;
    return m;
}

TEST(ColdStart, DefaultOrNoneInAnyCaseReadsNoFile)
{
    for (const char* name : {"default", "DEFAULT", "Default", "none", "NONE", "", "  none  "}) {
        SCOPED_TRACE(name);
        Model m = basin();
        m.settings.initial_startup_file = name;
        const std::vector<double> levels = m.hydro.eta.raw();
        Reporter rep = Reporter::capturing();
        EXPECT_TRUE(is_cold_start(m.settings));
        initialize_cold_hot_start_zr_cwr(m, rep); // a file of that name would be an error
        EXPECT_EQ(m.settings.initial_startup_file, "NONE");
        EXPECT_EQ(m.hydro.eta.raw(), levels);
        EXPECT_EQ(m.clock.timehrs, 0.0);
        EXPECT_EQ(m.outputs.time_tolerance, 2.0 / 7200.0);
        EXPECT_EQ(rep.console_text(), "");
    }
    Settings hot;
    hot.initial_startup_file = "default.h5";
    EXPECT_FALSE(is_cold_start(hot));
}

// A cell holding 0.9 DRYING_DEPTH or less at level 0 is filled to 0.9 DRYING_DEPTH; the test takes
// 0.9 in single precision (0.8999999761581421), the fill 0.9 in double.
TEST(ColdStart, ShallowCellsAreFilledToNineTenthsOfTheDryingDepth)
{
    const double dry = 0.05;
    const double limit = dry * static_cast<double>(0.9f); // 0.044999998807907104
    struct Case {
        double depth;
        double level;
    };
    const Case cases[] = {
        {3.0, 0.0},                 // deep: at rest at 0
        {limit + 1e-12, 0.0},       // just deeper than the limit: kept
        {limit, 0.9 * dry - limit}, // at the limit: filled (0.9 * dry lies above it by 1.2e-9)
        {0.01, 0.9 * dry - 0.01},   // shallow: filled
        {-2.0, 0.9 * dry + 2.0},    // land above the datum: filled
    };
    for (const Case& k : cases)
        EXPECT_EQ(cold_start_level(0.0, k.depth, dry), k.level) << "depth " << k.depth;

    // The set-up applies it to every computational cell; ghost cells mirror their donors.
    const Model m =
        test::make_basin({.nx = 2, .ny = 1, .depth = [](double x, double) { return x < 100 ? 0.01 : 3.0; }});
    EXPECT_EQ(m.hydro.eta(1), 0.9 * 0.05 - m.cells.depth(1));
    EXPECT_EQ(m.hydro.eta(2), 0.0);
    EXPECT_EQ(m.hydro.eta(m.cells.ncw(1)), m.hydro.eta(1));
}

// Saved at 0, 1 and 2 hours: an unsteered run continues from the last step, 2 hours, and still
// runs its DURATION_RUN of 10 hours, to 12. Both clocks start at 2 hours, so that the hot starts
// this run writes carry model times a later continuation can start from.
TEST(HotStart, UnsteeredRunContinuesFromTheLastSavedStep)
{
    TempDir dir;
    Model m = basin();
    write_hot_start(dir.file("hot.h5"), m, numbered_steps(m, {0.0, 3600.0, 7200.0}));
    m.settings.initial_startup_file = dir.file("hot.h5");
    Reporter rep = Reporter::capturing();
    initialize_cold_hot_start_zr_cwr(m, rep);

    EXPECT_EQ(m.clock.timehrs, 2.0);
    EXPECT_EQ(m.clock.timesecs, 7200.0);
    EXPECT_EQ(m.settings.duration_run, 12.0);
    EXPECT_EQ(m.clock.run_end_time, 12.0);
    EXPECT_EQ(rep.console_text(), " HOTSTARTED -- commencing from 2.000 hours.\n \n");

    const Fields third = numbered_state(m, 3);
    EXPECT_EQ(values_of(m.hydro.eta), third.at("ETA"));
    // The faces between two water cells as saved; the walls (faces towards a ghost) without flow.
    const Cells& c = m.cells;
    for (int i = 1; i <= c.ncells_all; ++i) {
        const std::size_t n = static_cast<std::size_t>(i - 1);
        const bool x_open = i <= c.ncells && c.ncw(i) <= c.ncells;
        const bool y_open = i <= c.ncells && c.ncs(i) <= c.ncells;
        EXPECT_EQ(m.hydro.u(i), x_open ? third.at("U")[n] : 0.0f) << "cell " << i;
        EXPECT_EQ(m.hydro.qx_old(i), x_open ? third.at("Qx")[n] : 0.0f) << "cell " << i;
        EXPECT_EQ(m.hydro.v(i), y_open ? third.at("V")[n] : 0.0f) << "cell " << i;
        EXPECT_EQ(m.hydro.qy_old(i), y_open ? third.at("Qy")[n] : 0.0f) << "cell " << i;
    }
    // Between two steps the new state equals the old one.
    EXPECT_EQ(m.hydro.etan.raw(), m.hydro.eta.raw());
    EXPECT_EQ(m.hydro.qx.raw(), m.hydro.qx_old.raw());
    EXPECT_EQ(m.hydro.totdepth(5), m.hydro.eta(5) + m.cells.depth(5));
}

// A file whose every face carries a flow: the faces between two water cells and the faces a
// boundary sets keep theirs; the faces towards land and the edge of the grid (wall ghosts) get no
// flow and no velocity, or water would run through the walls for the rest of the run. A level
// string down the west edge, a discharge string down the east edge, a land cell at (2, 2).
TEST(HotStart, FlowsOnClosedFacesAreNotRestored)
{
    test::BasinSpec desc = test::basin(4, 3);
    desc.land = [](int ix, int iy) { return ix == 2 && iy == 2; };
    test::BoundaryCase k(desc, 10.0);
    write_water_level_string(k.file("bc.h5"), "West", k.column_ids(1, 1, 3), {0.0, 20.0}, {0.0, 0.0});
    write_discharge_string(k.file("bc.h5"), "East", k.column_ids(4, 1, 3), {0.0, 20.0}, {1.0, 1.0});
    k.m.settings.hdriver_cellstrings = {{k.file("bc.h5"), "West"}};
    k.m.settings.qdriver_cellstrings = {{k.file("bc.h5"), "East"}};
    k.initialize();
    Model& m = k.m;
    Fields fields = saved_state(m);
    for (const char* name : {"U", "V", "Qx", "Qy"})
        fields[name] = per_cell(m, [](int) { return 1.0f; });
    write_hot_start(k.file("hot.h5"), m, {{0.0, fields}});
    m.settings.initial_startup_file = k.file("hot.h5");
    initialize_cold_hot_start_zr_cwr(m, k.rep);

    const Cells& c = m.cells;
    const Hydro& h = m.hydro;
    const struct {
        const char* face;
        float qx_or_qy;
        float velocity;
        float expected;
    } cases[] = {
        {"between two water cells (west of 3,1)", h.qx_old(k.cell(3, 1)), h.u(k.cell(3, 1)), 1.0f},
        {"between two water cells (south of 1,2)", h.qy_old(k.cell(1, 2)), h.v(k.cell(1, 2)), 1.0f},
        {"towards land (west of 3,2)", h.qx_old(k.cell(3, 2)), h.u(k.cell(3, 2)), 0.0f},
        {"towards land (north of 2,1)", h.qy_old(c.ncn(k.cell(2, 1))), h.v(c.ncn(k.cell(2, 1))), 0.0f},
        // The level string's extrapolation sets the face of (1,2) towards the land cell too.
        {"a level boundary cell's face to land (east of 1,2)", h.qx_old(c.nce(k.cell(1, 2))),
         h.u(c.nce(k.cell(1, 2))), 1.0f},
        {"towards land (south of 2,3)", h.qy_old(k.cell(2, 3)), h.v(k.cell(2, 3)), 0.0f},
        {"the grid's south edge (south of 3,1)", h.qy_old(k.cell(3, 1)), h.v(k.cell(3, 1)), 0.0f},
        {"the grid's north edge (north of 2,3)", h.qy_old(c.ncn(k.cell(2, 3))), h.v(c.ncn(k.cell(2, 3))),
         0.0f},
        {"a level boundary's outer face (west of 1,1)", h.qx_old(k.cell(1, 1)), h.u(k.cell(1, 1)), 1.0f},
        {"a level boundary's corner face (south of 1,1)", h.qy_old(k.cell(1, 1)), h.v(k.cell(1, 1)), 1.0f},
        {"a discharge face (east of 4,2)", h.qx_old(c.nce(k.cell(4, 2))), h.u(c.nce(k.cell(4, 2))), 1.0f},
        {"beside a discharge face (south of 4,1)", h.qy_old(k.cell(4, 1)), h.v(k.cell(4, 1)), 0.0f},
    };
    for (const auto& f : cases) {
        EXPECT_EQ(f.qx_or_qy, f.expected) << f.face;
        EXPECT_EQ(f.velocity, f.expected) << f.face;
    }
    EXPECT_EQ(h.qx.raw(), h.qx_old.raw()) << "the new flows as the restored ones";
    EXPECT_EQ(h.qy.raw(), h.qy_old.raw());
}

// STEERING_TIME 1.5 hours: the step saved at 5400 s, found within dt / 7200 seconds.
TEST(HotStart, SteeredRunRestoresTheStepSavedAtItsStartTime)
{
    TempDir dir;
    Model m = basin();
    write_hot_start(dir.file("hot.h5"), m, numbered_steps(m, {0.0, 5400.0, 10800.0}));
    m.settings.initial_startup_file = dir.file("hot.h5");
    m.settings.steering = true;
    m.settings.elapsed_time = 1.5;
    Reporter rep = Reporter::capturing();
    initialize_cold_hot_start_zr_cwr(m, rep);

    EXPECT_EQ(values_of(m.hydro.eta), numbered_state(m, 2).at("ETA"));
    EXPECT_EQ(m.clock.timehrs, 1.5);
    EXPECT_EQ(m.clock.timesecs, 5400.0);
    EXPECT_EQ(m.settings.duration_run, 10.0);
    EXPECT_EQ(rep.console_text(), "");
}

FatalError hot_start_error(Model& m)
{
    Reporter rep = Reporter::capturing();
    try {
        initialize_salinity(m, rep); // the transport set-up before it, as in a run
        initialize_cold_hot_start_zr_cwr(m, rep);
    } catch (const FatalError& e) {
        return e;
    }
    ADD_FAILURE() << "no error";
    return FatalError("", "");
}

// A steered start at 1.5 hours: 7200 s lies beyond the window before any time matched; with 0 and
// 3600 s no time matches at all; a "DEPTH" cut back to no steps has no step 1.
TEST(HotStartErrors, TimeSearchStopsWhenTheStartTimeWasNotSaved)
{
    const std::string initializing = "ERROR: INITIALIZING HOT START, CHECK KTZ_DIAG.TXT";
    struct Case {
        std::vector<double> times;
        bool steering;
        bool emptied;
        std::string expected;
    };
    const Case cases[] = {
        {{0.0, 7200.0},
         true,
         false,
         " WHEN CHECKING \"DEPTH\" DATASET, CORRECT\n TIME NOT FOUND IN INITIAL CONDITIONS FILE\n"
         " THE RUN CANNOT CONTINUE\n"},
        {{0.0, 3600.0},
         true,
         false,
         " CORRECT TIME NOT FOUND IN INITIAL CONDITIONS FILE\n THE RUN CANNOT CONTINUE\n"},
        {{0.0}, false, true, " TIME NOT FOUND IN INITIAL CONDITIONS FILE\n THE RUN CANNOT CONTINUE\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expected);
        TempDir dir;
        Model m = basin();
        write_hot_start(dir.file("hot.h5"), m, numbered_steps(m, k.times));
        if (k.emptied) {
            zarn::File file;
            zarn::Group depth;
            ASSERT_EQ(zarn::zr_open_file(dir.file("hot.h5"), false, file), zarn::ok);
            ASSERT_EQ(zarn::zr_open_group(file, "HotstartInfo/DEPTH", depth), zarn::ok);
            ASSERT_EQ(zarn::zr_set_dataset_num_times(depth, 0), zarn::ok);
        }
        m.settings.initial_startup_file = dir.file("hot.h5");
        m.settings.steering = k.steering;
        m.settings.elapsed_time = k.steering ? 1.5 : 0.0;
        const FatalError e = hot_start_error(m);
        EXPECT_EQ(e.console_text, initializing);
        EXPECT_EQ(e.diag_text, k.expected + " INITIAL_STARTUP_FILE " + dir.file("hot.h5"));
        EXPECT_FALSE(e.diag_to_console);
    }
}

TEST(HotStartErrors, MissingFileOrMainDatasetStopsNamingIt)
{
    TempDir dir;
    Model m = basin();
    m.settings.initial_startup_file = dir.file("missing.h5");
    FatalError e = hot_start_error(m);
    EXPECT_EQ(e.console_text, "ERROR: OPENING INITIAL CONDITIONS FILE, CHECK KTZ_DIAG.TXT");
    EXPECT_EQ(e.diag_text.substr(0, 59), " ERROR: UNABLE TO OPEN INITIAL CONDITIONS FILE -- STOPPING\n");
    EXPECT_NE(e.diag_text.find(dir.file("missing.h5")), std::string::npos);

    for (const char* missing : {"Qy", "DEPTH", "HotstartInfo"}) {
        SCOPED_TRACE(missing);
        std::vector<SavedStep> steps = numbered_steps(m, {0.0});
        if (std::string(missing) == "HotstartInfo") {
            zarn::File file;
            ASSERT_EQ(zarn::zr_create_file(dir.file("hot.h5"), true, file), zarn::ok);
        } else {
            steps[0].fields.erase(missing);
            write_hot_start(dir.file("hot.h5"), m, steps);
        }
        m.settings.initial_startup_file = dir.file("hot.h5");
        e = hot_start_error(m);
        EXPECT_EQ(e.console_text, "ERROR: OPENING HOT START DATASET, CHECK KTZ_DIAG.TXT");
        EXPECT_EQ(e.diag_text, " CANNOT OPEN HOT START DATASET " + std::string(missing) +
                                   "\n RUN CANNOT CONTINUE - STOPPING\n INITIAL_STARTUP_FILE " +
                                   dir.file("hot.h5"));
    }
}

// A file saved on another grid, or with fewer run counters than this run keeps, would put its
// values on the wrong cells or leave counters unread: it stops the run.
TEST(HotStartErrors, FieldsOfAnotherGridOrTooFewCountersStop)
{
    struct Case {
        const char* name;
        std::function<void(Fields&, Settings&)> change;
        const char* expected;
    };
    const Case cases[] = {
        {"ETA short", [](Fields& f, Settings&) { f["ETA"].pop_back(); },
         "DATASET ETA AT TIME STEP 1: it holds 28 values per time step, 29 are expected"},
        {"U long", [](Fields& f, Settings&) { f["U"].push_back(0.0f); },
         "DATASET U AT TIME STEP 1: it holds 30 values per time step, 29 are expected"},
        {"PARMS of 3", [](Fields& f, Settings&) { f["PARMS"].pop_back(); },
         "PARMS HOLDS 3 RUN COUNTERS, THOSE OF NO RUN"},
        {"PARMS without the salinity pair",
         [](Fields& f, Settings& s) {
             s.calc_salinity = true;
             f["SALT.CONC"] = f["ETA"];
         },
         "PARMS HOLDS 4 RUN COUNTERS, THOSE OF A RUN OF HYDRODYNAMICS; THIS RUN OF HYDRODYNAMICS, SALINITY "
         "NEEDS 6"},
        {"PARMS of a sediment run, read by a salinity run",
         [](Fields& f, Settings& s) {
             s.calc_salinity = true;
             f["SALT.CONC"] = f["ETA"];
             f["PARMS"] = {1, 1, 0, 0, 300, 60, 1, 1};
         },
         "THOSE OF A RUN OF HYDRODYNAMICS, SEDIMENT TRANSPORT; THIS RUN OF HYDRODYNAMICS, SALINITY NEEDS 6"},
        {"salinity without its dataset",
         [](Fields& f, Settings& s) {
             s.calc_salinity = true;
             f["PARMS"] = {1, 1, 0, 0, 0, 0};
         },
         "CANNOT OPEN HOT START DATASET SALT.CONC"},
        {"PARMS not a counter", [](Fields& f, Settings&) { f["PARMS"][0] = NAN; }, "NOT A RUN COUNTER"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TempDir dir;
        Model m = basin(); // 11 water cells, 14 ghosts on the grid edge and 4 around the land cell
        ASSERT_EQ(m.cells.ncells_all, 29);
        std::vector<SavedStep> steps = numbered_steps(m, {0.0});
        k.change(steps[0].fields, m.settings);
        write_hot_start(dir.file("hot.h5"), m, steps);
        m.settings.initial_startup_file = dir.file("hot.h5");
        const FatalError e = hot_start_error(m);
        EXPECT_EQ(e.console_text, "ERROR: INITIALIZING HOT START, CHECK KTZ_DIAG.TXT");
        EXPECT_NE(e.diag_text.find(k.expected), std::string::npos) << e.diag_text;
    }
}

TEST(HotStart, SalinityComesBackWithItsRunCounters)
{
    TempDir dir;
    Model m = basin();
    std::vector<SavedStep> steps = numbered_steps(m, {0.0});
    steps[0].fields["SALT.CONC"] = per_cell(m, [](int i) { return 30.0f + 0.1f * float(i); });
    steps[0].fields["PARMS"] = {1, 1, 0, 0, 4.5f, 12.7f};
    write_hot_start(dir.file("hot.h5"), m, steps);
    m.settings.initial_startup_file = dir.file("hot.h5");
    m.settings.calc_salinity = true;
    Reporter rep = Reporter::capturing();
    initialize_salinity(m, rep);
    initialize_cold_hot_start_zr_cwr(m, rep);
    EXPECT_EQ(values_of(m.salinity.record.c), steps[0].fields["SALT.CONC"]);
    // The volumes the next salinity update starts from are those of the restored levels.
    for (int i = 1; i <= m.cells.ncells_all; ++i) {
        EXPECT_EQ(m.salinity.record.vol(i), (m.hydro.eta(i) + m.cells.depth(i)) * m.cells.dx(i) * m.cells.dy(i))
            << "cell " << i;
    }
}

// The along-boundary set-up of a water-level string comes back under its label; a file of a run
// that kept none (waves added to a continued run) leaves it to start from zero, and a record of
// another length (another string) stops the run.
TEST(HotStart, AlongBoundarySetupComesBackUnderItsLabel)
{
    TempDir dir;
    auto with_record = [] {
        Model m = basin();
        WaveSetupRecord r;
        r.label = "SWABC_001";
        r.cells = {1, 4, 7};
        for (std::vector<float>* v : {&r.q, &r.setup, &r.spacing, &r.width, &r.last_q})
            v->assign(3, 0.0f);
        r.sign.assign(3, 0);
        r.force_cell.assign(3, 0);
        r.component.assign(3, 0);
        m.bc.wabc = {r};
        m.bc.wabc_on = true;
        return m;
    };
    std::vector<SavedStep> steps = numbered_steps(basin(), {0.0});
    write_hot_start(dir.file("plain.h5"), basin(), steps);
    steps[0].fields["SWABC_001.ETA"] = {0.01f, 0.02f, 0.0f};
    steps[0].fields["SWABC_001.Q"] = {0.5f, -0.25f, 0.0f};
    steps[0].fields["SWABC_001.QN"] = {0.5f, -0.25f, 0.0f};
    write_hot_start(dir.file("setup.h5"), basin(), steps);
    steps[0].fields["SWABC_001.ETA"] = {0.01f, 0.02f};
    write_hot_start(dir.file("short.h5"), basin(), steps);

    Model m = with_record();
    m.settings.initial_startup_file = dir.file("setup.h5");
    Reporter rep = Reporter::capturing();
    initialize_cold_hot_start_zr_cwr(m, rep);
    EXPECT_EQ(m.bc.wabc[0].setup, (std::vector<float>{0.01f, 0.02f, 0.0f}));
    EXPECT_EQ(m.bc.wabc[0].q, (std::vector<float>{0.5f, -0.25f, 0.0f}));

    Model plain = with_record();
    plain.settings.initial_startup_file = dir.file("plain.h5");
    initialize_cold_hot_start_zr_cwr(plain, rep);
    EXPECT_EQ(plain.bc.wabc[0].setup, (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_NE(rep.console_text().find(" NO ALONG-BOUNDARY SET-UP SWABC_001 IN " + dir.file("plain.h5") +
                                      ": IT STARTS FROM ZERO"),
              std::string::npos);

    Model other = with_record();
    other.settings.initial_startup_file = dir.file("short.h5");
    const FatalError e = hot_start_error(other);
    EXPECT_NE(
        e.diag_text.find("SWABC_001.ETA AT TIME STEP 1: it holds 2 values per time step, 3 are expected"),
        std::string::npos)
        << e.diag_text;
}

// The length of "PARMS" tells which run wrote it. A run may continue without a process the saving
// run had: a hydrodynamic run continues a sediment run's file, taking the counters it keeps.
TEST(HotStart, RunWithoutSedimentContinuesASedimentRunsFile)
{
    TempDir dir;
    Model m = basin();
    std::vector<SavedStep> steps = numbered_steps(m, {0.0});
    steps[0].fields["PARMS"] = {1, 1, 0.5f, 0.75f, 300, 60, 2, 3};
    write_hot_start(dir.file("hot.h5"), m, steps);
    m.settings.initial_startup_file = dir.file("hot.h5");
    Reporter rep = Reporter::capturing();
    initialize_cold_hot_start_zr_cwr(m, rep);
    EXPECT_EQ(m.outputs.flow_obs.next_time, 0.5f);
    EXPECT_EQ(m.outputs.elev_obs.next_time, 0.75f);
    EXPECT_EQ(m.transport.morph_elapsed, 0.0f) << "not this run's counter";
}

// The load of the non-equilibrium scheme comes back from "NET.CONC", its other records from the
// restored flow, with the storage factor of every call; a file of a run of another formulation
// has no load, which then starts from zero.
TEST(HotStart, NonEquilibriumLoadComesBackOrStartsFromZero)
{
    TempDir dir;
    auto net_basin = [] {
        Model m = basin();
        test::set_up_sediment(m, [](Settings& s) {
            s.sed_trans_formulation = FORMULATION_NET;
            s.bed_load_scale_factor = 1.0;
            s.susp_load_scale_factor = 1.0;
        });
        return m;
    };
    const Model shape = net_basin();
    std::vector<SavedStep> steps = numbered_steps(shape, {0.0});
    steps[0].fields["PARMS"] = {1, 1, 0.5f, 0.75f, 0, 0, 2, 3};
    steps[0].fields["BED"] = per_cell(shape, [](int) { return 0.0f; });
    write_hot_start(dir.file("watanabe.h5"), shape, steps);
    const std::vector<float> load = per_cell(shape, [](int i) { return 1.0e-4f * float(i); });
    steps[0].fields["NET.CONC"] = load;
    write_hot_start(dir.file("net.h5"), shape, steps);

    Reporter rep = Reporter::capturing();
    Model m = net_basin();
    m.settings.initial_startup_file = dir.file("net.h5");
    initialize_cold_hot_start_zr_cwr(m, rep);
    const NetRecords& r = m.transport.net;
    EXPECT_EQ(values_of(r.Ctn), load);
    for (int i = 1; i <= m.cells.ncells_all; ++i) {
        EXPECT_EQ(r.D(i), m.hydro.eta(i) + m.cells.depth(i)) << "cell " << i;
        EXPECT_EQ(r.qx(i), m.hydro.qx_old(i)) << "cell " << i;
        EXPECT_EQ(r.Bst(i), static_cast<double>(0.7f)) << "cell " << i;
    }
    EXPECT_EQ(rep.console_text().find("NO NET.CONC"), std::string::npos);

    Model other = net_basin();
    other.settings.initial_startup_file = dir.file("watanabe.h5");
    initialize_cold_hot_start_zr_cwr(other, rep);
    EXPECT_EQ(values_of(other.transport.net.Ctn), std::vector<float>(load.size(), 0.0f));
    EXPECT_NE(rep.console_text().find(" NO NET.CONC IN " + dir.file("watanabe.h5") +
                                      ": THE NON-EQUILIBRIUM LOAD STARTS FROM ZERO"),
              std::string::npos)
        << rep.console_text();
}

// An output list position is taken back only for a group that writes, and must lie in its list.
TEST(HotStart, OutputListPositionsComeBackWithinTheirLists)
{
    TempDir dir;
    Model m = basin();
    m.settings.output_time_lists[0].times = {0.0, 1.0, 2.0};
    m.settings.wse_out_times_list = 1;
    m.settings.solution_file = dir.file("sol.h5");
    m.settings.global_water_level_output = {m.settings.solution_file, "Datasets/elev", "elev"};
    initialize_output_lists_cwr(m);

    std::vector<SavedStep> steps = numbered_steps(m, {0.0});
    steps[0].fields["PARMS"] = {3, 99, 0, 0}; // the velocity group writes nothing: 99 is not used
    write_hot_start(dir.file("hot.h5"), m, steps);
    m.settings.initial_startup_file = dir.file("hot.h5");
    Reporter rep = Reporter::capturing();
    initialize_cold_hot_start_zr_cwr(m, rep);
    EXPECT_EQ(m.outputs.group(OutputGroupName::wse).k, 3);

    steps[0].fields["PARMS"] = {4, 1, 0, 0};
    write_hot_start(dir.file("hot.h5"), m, steps);
    const FatalError e = hot_start_error(m);
    EXPECT_NE(
        e.diag_text.find("PARMS GIVES OUTPUT LIST POSITION 4 FOR WSE_OUT_TIMES_LIST, WHOSE LIST HAS 3 TIMES"),
        std::string::npos)
        << e.diag_text;
}

// The layout of "PARMS": 4 counters, 4 more with sediment transport, 1 more with cohesive transport
// (only with sediment transport), 2 more with salinity.
TEST(HotStartParms, LayoutFollowsTheRunsSwitches)
{
    struct Case {
        ParmsLayout layout;
        int count;
    };
    const Case cases[] = {
        {{false, false, false}, 4}, {{true, false, false}, 8}, {{true, true, false}, 9},
        {{false, true, false}, 4},  {{false, false, true}, 6}, {{true, false, true}, 10},
        {{true, true, true}, 11},
    };
    RunCounters counters;
    counters.wse_output_next = 3;
    counters.vel_output_next = 4;
    counters.obs_next_time_1 = 1.25;
    counters.obs_next_time_2 = 2.5;
    counters.morph_elapsed = 300.0;
    counters.sed_elapsed = 60.0;
    counters.trans_output_next = 5;
    counters.morph_output_next = 6;
    counters.cohes_obs_next_time = 3.75;
    counters.salt_obs_next_time = 4.5;
    counters.salt_elapsed = 12.0;
    for (const Case& k : cases) {
        const std::vector<float> values = parms_values(counters, k.layout);
        ASSERT_EQ(k.layout.count(), k.count);
        ASSERT_EQ(static_cast<int>(values.size()), k.count);
        ASSERT_TRUE(parms_are_readable(values, k.layout));
        const RunCounters back = run_counters_from_parms(values, k.layout);
        EXPECT_EQ(back.wse_output_next, 3);
        EXPECT_EQ(back.obs_next_time_2, 2.5);
        EXPECT_EQ(back.morph_output_next, k.layout.sediment ? 6 : 0);
        EXPECT_EQ(back.cohes_obs_next_time, k.layout.sediment && k.layout.cohesive ? 3.75 : 0.0);
        EXPECT_EQ(back.salt_elapsed, k.layout.salinity ? 12.0 : 0.0);
    }
    // Without sediment transport the salinity pair follows position 4 directly.
    EXPECT_EQ(parms_values(counters, {false, false, true})[4], 4.5f);
    // Each layout has a length of its own, so a record's length names the layout that wrote it.
    for (const Case& k : cases) {
        const std::optional<ParmsLayout> found = parms_layout_of_count(static_cast<std::size_t>(k.count));
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->count(), k.count);
        EXPECT_TRUE(found->covers(k.layout));
    }
    for (std::size_t count : {0u, 3u, 5u, 7u, 12u})
        EXPECT_FALSE(parms_layout_of_count(count).has_value()) << count;
}

TEST(HotStartParms, WholeCountersAndTheSalinityAccumulatorComeBackTruncated)
{
    const ParmsLayout layout{false, false, true};
    const std::vector<float> values = {3.9f, 2.0f, 0.5f, 0.75f, 1.25f, 12.7f};
    const RunCounters counters = run_counters_from_parms(values, layout);
    EXPECT_EQ(counters.wse_output_next, 3);
    EXPECT_EQ(counters.salt_elapsed, 12.0);
    EXPECT_EQ(counters.salt_obs_next_time, 1.25);
    EXPECT_EQ(counters.obs_next_time_1, 0.5);
    EXPECT_FALSE(parms_are_readable(std::vector<float>{1, 1, 0}, {}));
    EXPECT_FALSE(parms_are_readable(std::vector<float>{3.0e9f, 1, 0, 0}, {}));
    EXPECT_FALSE(parms_are_readable(std::vector<float>{1, 1, INFINITY, 0}, {}));
}

// The first automatic hot start comes one interval after the time the run starts from:
// ELAPSED_TIME / STEERING_TIME (0 when not given), or for a continuation the time it continues from
// (here the last of 0 and 2 hours saved), as its seconds clock starts there too.
TEST(AutoHotStart, FirstTimeIsOneIntervalAfterTheElapsedTime)
{
    struct Case {
        double elapsed, interval;
        bool continued;
        double next;
        const char* line;
    };
    const Case cases[] = {
        {0.0, 6.0, false, 6.0, " HOT START INFORMATION WILL BE WRITTEN TO FILE EVERY     6.00 HR\n"},
        {1.5, 0.25, false, 1.75, " HOT START INFORMATION WILL BE WRITTEN TO FILE EVERY     0.25 HR\n"},
        {0.0, 6.0, true, 8.0, " HOT START INFORMATION WILL BE WRITTEN TO FILE EVERY     6.00 HR\n"},
        {2.0, 0.0, false, 2.0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        TempDir dir;
        Model m = basin();
        m.settings.elapsed_time = k.elapsed;
        m.settings.auto_hot_start_interval = k.interval;
        if (k.continued) {
            write_hot_start(dir.file("hot.h5"), m, numbered_steps(m, {0.0, 7200.0}));
            m.settings.initial_startup_file = dir.file("hot.h5");
        }
        Reporter rep = Reporter::capturing();
        initialize_cold_hot_start_zr_cwr(m, rep);
        EXPECT_EQ(m.outputs.next_auto_hotstart_time, k.next);
        EXPECT_EQ(rep.diag_text(), k.line);
        EXPECT_NE(rep.console_text().find(k.line), std::string::npos);
    }
}

// A beach that the water runs up and down: a run continued from a hot start steps bit for bit as
// the run that saved it, wetting and drying included, although the continued run's set-up began
// from a level that left most of the beach dry.
TEST(HotStart, ContinuedRunStepsExactlyAsTheRunThatSavedIt)
{
    test::BasinSpec desc{.nx = 10, .ny = 3, .cell_size = 50.0};
    desc.depth = [](double x, double) { return 1.0 - x / 250.0; }; // 0.9 m to -0.9 m
    desc.level = [](double x, double) { return 0.3 - x / 600.0; };
    Model saving = test::make_basin(desc);
    for (int n = 0; n < 150; ++n)
        test::advance_hydro_step(saving);
    // The file keeps levels in single precision: the saving run goes on from the levels as saved.
    for (int i = 1; i <= saving.cells.ncells_all; ++i) {
        saving.hydro.eta(i) = saving.hydro.etan(i) = static_cast<float>(saving.hydro.eta(i));
        saving.hydro.totdepth(i) = saving.hydro.etan(i) + saving.cells.depth(i);
    }

    TempDir dir;
    write_hot_start(dir.file("hot.h5"), saving, {{saving.clock.timesecs, saved_state(saving)}});
    desc.level = [](double, double) { return -0.6; }; // most of the beach dry
    Model continued = test::make_basin(desc);
    ASSERT_NE(continued.hydro.wet.raw(), saving.hydro.wet.raw()) << "the shoreline must have moved";
    continued.settings.initial_startup_file = dir.file("hot.h5");
    Reporter rep = Reporter::capturing();
    initialize_cold_hot_start_zr_cwr(continued, rep);
    EXPECT_EQ(continued.clock.timehrs, 150.0 / 3600.0);
    EXPECT_EQ(continued.clock.timesecs, saving.clock.timesecs);
    // What the saving run held between its steps, the wet flags of the outputs included.
    EXPECT_EQ(continued.hydro.wet.raw(), saving.hydro.wet.raw());
    EXPECT_EQ(continued.hydro.totdepth.raw(), saving.hydro.totdepth.raw());

    for (int n = 0; n < 150; ++n) {
        test::advance_hydro_step(saving);
        test::advance_hydro_step(continued);
    }
    EXPECT_EQ(continued.hydro.eta.raw(), saving.hydro.eta.raw());
    EXPECT_EQ(continued.hydro.qx.raw(), saving.hydro.qx.raw());
    EXPECT_EQ(continued.hydro.qy.raw(), saving.hydro.qy.raw());
    EXPECT_EQ(continued.hydro.wet.raw(), saving.hydro.wet.raw());
}

} // namespace
} // namespace ktz
