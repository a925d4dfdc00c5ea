// The initial state of the run, from a cold or a hot start.
//
// Cold start: the state the hydrodynamic set-up left, water at rest at level 0 with the film of
// 0.9 DRYING_DEPTH in cells too shallow for it (initialize_hydro); nothing is read.
// Hot start: the state saved in INITIAL_STARTUP_FILE (group "HotstartInfo", one dataset group per
// field, one time step per save, times in seconds). A steered run restores the step saved at its
// start time STEERING_TIME; an unsteered run continues from the last step saved: the clock starts
// at that time and DURATION_RUN grows by it, so that the run still lasts DURATION_RUN hours. The
// seconds clock keeps the start time of the time search (0 unsteered): automatic hot starts and the
// single hot start are timed on it, counted from the start of this run.
// Either way the time tolerance of the output tests and the first automatic hot-start time are set.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/fatal_error.hpp"
#include "driver/model.hpp"
#include "driver/reporter.hpp"
#include "grid/grid.hpp"
#include "grid/hotstart_parms.hpp"
#include "grid/zarn_input.hpp"
#include "zarn/zarn.hpp"

namespace ktz {

namespace {

// The short texts of the pause, one per kind of failure.
constexpr const char* kOpeningFile = "ERROR: OPENING INITIAL CONDITIONS FILE, CHECK KTZ-DIAG.TXT";
constexpr const char* kOpeningDataset = "ERROR: OPENING HOT START DATASET, CHECK KTZ-DIAG.TXT";
constexpr const char* kInitializing = "ERROR: INITIALIZING HOT START, CHECK KTZ-DIAG.TXT";

// The fields every hot-start file holds, in the order they are opened and read.
enum Field : int { DEPTH, ETA, U, V, QX, QY, FIELD_COUNT };
constexpr const char* kFieldNames[FIELD_COUNT] = {"DEPTH", "ETA", "U", "V", "Qx", "Qy"};

struct HotStartFile {
    std::string name;
    zarn::File file;
    zarn::Group info; // "HotstartInfo"
    zarn::Group fields[FIELD_COUNT];
};

[[noreturn]] void stop_initializing(const HotStartFile& hot, const std::string& lines)
{
    throw FatalError(kInitializing, lines + "\n THE RUN CANNOT CONTINUE\n INITIAL_STARTUP_FILE " + hot.name,
                     /*diag_to_console=*/false);
}

void open_hot_start_file(HotStartFile& hot)
{
    if (int status = zarn::zr_open_file(hot.name, /*read_only=*/true, hot.file); status < 0) {
        throw FatalError(
            kOpeningFile,
            " ERROR: UNABLE TO OPEN INITIAL CONDITIONS FILE -- STOPPING\n INITIAL_STARTUP_FILE " + hot.name +
                " cannot be opened as a Zarn file (file library status " + std::to_string(status) + ")",
            /*diag_to_console=*/false);
    }
    auto stop = [&](const std::string& name) {
        throw FatalError(kOpeningDataset,
                         " CANNOT OPEN HOT START DATASET " + name +
                             "\n RUN CANNOT CONTINUE - STOPPING\n INITIAL_STARTUP_FILE " + hot.name,
                         /*diag_to_console=*/false);
    };
    if (zarn::zr_open_group(hot.file, "HotstartInfo", hot.info) < 0) stop("HotstartInfo");
    for (int f = 0; f < FIELD_COUNT; ++f)
        if (zarn::zr_open_group(hot.info, kFieldNames[f], hot.fields[f]) < 0) stop(kFieldNames[f]);
}

// The times (s) of the saved steps, from "DEPTH".
std::vector<double> saved_times(const HotStartFile& hot)
{
    int count = 0;
    int status = zarn::zr_get_dataset_num_times(hot.fields[DEPTH], count);
    std::vector<double> times(static_cast<std::size_t>(std::max(count, 0)));
    if (status >= 0) status = zarn::zr_get_dataset_times(hot.fields[DEPTH], times);
    if (status < 0)
        stop_initializing(hot,
                          " CANNOT READ THE TIMES OF THE \"DEPTH\" DATASET: " + zarn_failure_reason(status));
    return times;
}

// The step saved at `start_seconds`: the first time within tol of it. tol is HYDRO_TIMESTEP / 7200
// and compared with seconds, a window far narrower than a step, as the writers use it too; the
// times are ascending, so a time beyond the window ends the search.
int step_at(const HotStartFile& hot, const std::vector<double>& times, double start_seconds, double tol)
{
    const double low = std::fabs(start_seconds - tol);
    const double high = std::fabs(start_seconds + tol);
    for (std::size_t j = 0; j < times.size(); ++j) {
        if (low <= times[j] && times[j] <= high) return static_cast<int>(j) + 1;
        if (times[j] > high)
            stop_initializing(
                hot, " WHEN CHECKING \"DEPTH\" DATASET, CORRECT\n TIME NOT FOUND IN INITIAL CONDITIONS FILE");
    }
    stop_initializing(hot, " CORRECT TIME NOT FOUND IN INITIAL CONDITIONS FILE");
}

// The time step to restore, and the clock: a steered run starts at STEERING_TIME and needs a step
// saved then; an unsteered run continues from the last step saved.
int choose_time_step(Model& m, const HotStartFile& hot, Reporter& rep)
{
    Settings& s = m.settings;
    Clock& clock = m.clock;
    const double start_hours = s.steering ? s.elapsed_time : 0.0;
    clock.timehrs = start_hours;
    clock.timesecs = 3600.0 * start_hours;

    const std::vector<double> times = saved_times(hot);
    int k = start_hours == 0.0 ? 1 : step_at(hot, times, clock.timesecs, m.outputs.time_tolerance);
    if (k > static_cast<int>(times.size()))
        stop_initializing(hot, " TIME NOT FOUND IN INITIAL CONDITIONS FILE");

    if (!s.steering) {
        k = static_cast<int>(times.size());
        const double continued_hours = times.back() / 3600.0;
        clock.timehrs = continued_hours;
        s.duration_run += continued_hours;
        clock.run_end_time += continued_hours;
        char line[96];
        std::snprintf(line, sizeof line, " HOTSTARTED -- commencing from %.3f hours.", continued_hours);
        rep.console(line);
        rep.console(" ");
    }
    return k;
}

// Time step k of one saved field, one value per cell and ghost cell.
std::vector<float> read_field(const HotStartFile& hot, const zarn::Object& dataset, const char* name, int k,
                              std::size_t count, bool exact_count)
{
    std::vector<float> values(count);
    if (std::string why = read_dataset_step(dataset, k, values, exact_count); !why.empty()) {
        stop_initializing(hot, " CANNOT READ HOT START DATASET " + std::string(name) + " AT TIME STEP " +
                                   std::to_string(k) + ": " + why);
    }
    return values;
}

template <class T> void restore(CellArray<T>& field, const std::vector<float>& values)
{
    for (std::size_t n = 0; n < values.size(); ++n)
        field(static_cast<int>(n) + 1) = static_cast<T>(values[n]);
}

// The six fields. A file saved on another grid holds another number of values per field: refused,
// as its values would land on the wrong cells.
void read_main_fields(Model& m, const HotStartFile& hot, int k)
{
    const std::size_t cells = static_cast<std::size_t>(m.cells.ncells_all);
    auto field = [&](Field f) { return read_field(hot, hot.fields[f], kFieldNames[f], k, cells, true); };
    Hydro& h = m.hydro;
    restore(m.cells.depth, field(DEPTH));
    restore(h.eta, field(ETA));
    restore(h.u, field(U));
    restore(h.v, field(V));
    restore(h.qx_old, field(QX));
    restore(h.qy_old, field(QY));
}

// The state that the saving run held between two steps, derived from the restored one: the new
// level and flows equal the old ones, and the total depth and the wet flags follow from the level.
// The outputs at the start of the first step read them before continuity renews them.
void derive_restored_state(Model& m)
{
    Hydro& h = m.hydro;
    for (int i = 1; i <= m.cells.ncells_all; ++i) {
        h.etan(i) = h.eta(i);
        h.qx(i) = h.qx_old(i);
        h.qy(i) = h.qy_old(i);
    }
    set_totdepth_and_wet(m);
}

// The counters return to their owners: positions 1, 2, 7 and 8 to the output lists of the
// solution file, the observation-cell times to the observation groups, morph_elapsed and
// sed_elapsed to the sediment transport, the last one to the salinity transport. Those records
// join the model with their subsystems; each assignment belongs here then.
void restore_run_counters([[maybe_unused]] Model& m, [[maybe_unused]] const RunCounters& counters) {}

// The optional records, as far as the run keeps them, and the run counters.
void read_optional_records(Model& m, const HotStartFile& hot, int k)
{
    const Settings& s = m.settings;
    const std::size_t cells = static_cast<std::size_t>(m.cells.ncells_all);
    auto open = [&](const char* name) {
        zarn::Group dataset;
        if (zarn::zr_open_group(hot.info, name, dataset) < 0)
            stop_initializing(hot, " CANNOT OPEN HOT START DATASET " + std::string(name));
        return dataset;
    };

    // With a WAVE_RSTRESS_DATASET the per-cell arrays of the tidal, MULTI_HDRIVER and
    // MULTI_VDRIVER cell strings (name + ".SGN", ".RAD", ".CELL", ".Q", ".QN", ".ETA", ".DEL",
    // ".WDTH") come back here, and with sediment transport "BED" into dh, then "ADSS.CONC" or
    // "NET.CONC" and "COHES.CONC" with each cell's water volume (eta + depth) dx dy: they are read
    // when the boundary strings and the transport records join the model.

    if (s.calc_salinity) {
        // The salinity records' water volumes follow with the salinity transport.
        restore(m.salinity.sal, read_field(hot, open("SALT.CONC"), "SALT.CONC", k, cells, true));
    }

    const ParmsLayout layout{s.calc_sediment_transport, /*cohesive=*/false, s.calc_salinity};
    const std::vector<float> parms =
        read_field(hot, open("PARMS"), "PARMS", k, static_cast<std::size_t>(layout.count()), false);
    if (!parms_are_readable(parms, layout))
        stop_initializing(hot, " HOT START DATASET PARMS HOLDS A VALUE THAT IS NOT A RUN COUNTER");
    restore_run_counters(m, run_counters_from_parms(parms, layout));
}

// The first automatic hot start: one interval after ELAPSED_TIME / STEERING_TIME (0 when neither
// is given) on the seconds clock, not after the time a continued run starts from, as that run's
// seconds clock starts from 0.
void schedule_auto_hot_starts(Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    m.outputs.next_auto_hotstart_time = s.elapsed_time + s.auto_hot_start_interval;
    if (s.auto_hot_start_interval > 0.0) {
        char line[128];
        std::snprintf(line, sizeof line, " HOT START INFORMATION WILL BE WRITTEN TO FILE EVERY %8.2f HR",
                      s.auto_hot_start_interval);
        rep.both(line);
    }
}

} // namespace

bool is_cold_start(const Settings& s)
{
    return names_nothing(s.initial_startup_file) || keyword(s.initial_startup_file) == "DEFAULT";
}

void initialize_cold_hot_start_zr_cwr(Model& m, Reporter& rep)
{
    m.outputs.time_tolerance = m.settings.hydro_timestep / 7200.0;
    if (is_cold_start(m.settings)) {
        m.settings.initial_startup_file = "NONE";
    } else {
        HotStartFile hot;
        hot.name = trim_right(m.settings.initial_startup_file);
        open_hot_start_file(hot);
        const int k = choose_time_step(m, hot, rep);
        // With rainfall on, the rainfall input skips its first ELAPSED_TIME records here; it does
        // so when the rainfall input joins the model.
        read_main_fields(m, hot, k);
        derive_restored_state(m);
        read_optional_records(m, hot, k);
    }
    schedule_auto_hot_starts(m, rep);
}

} // namespace ktz
