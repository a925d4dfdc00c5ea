// The initial state of the run, from a cold or a hot start.
//
// Cold start: the state the hydrodynamic set-up left, water at rest at level 0 with the film of
// 0.9 DRYING_DEPTH in cells too shallow for it (initialize_hydro); nothing is read.
// Hot start: the state saved in INITIAL_STARTUP_FILE (group "HotstartInfo", one dataset group per
// field, one time step per save, times in seconds). A steered run restores the step saved at its
// start time STEERING_TIME; an unsteered run continues from the last step saved: the clock starts
// at that time and DURATION_RUN grows by it, so that the run still lasts DURATION_RUN hours.
// Both clocks start at that time. (Were the seconds clock left at 0, the hot starts of the
// continued run would be stamped with the seconds since it began, and a continuation of those
// would start at the wrong model time.) HOT_START_TIME and the automatic hot-start times are
// therefore model times in every run.
// Either way the time tolerance of the output tests and the first automatic hot-start time are set.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "grid/grid.hpp"
#include "grid/hotstart_parms.hpp"
#include "grid/zarn_input.hpp"
#include "hydro/hydro.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "scalar/scalar_transport.hpp"
#include "sediment/sediment.hpp"
#include "zarn/zarn.hpp"

namespace ktz {

namespace {

// The short texts of the pause, one per kind of failure.
constexpr const char* kOpeningFile = "ERROR: OPENING INITIAL CONDITIONS FILE, CHECK KTZ_DIAG.TXT";
constexpr const char* kOpeningDataset = "ERROR: OPENING HOT START DATASET, CHECK KTZ_DIAG.TXT";
constexpr const char* kInitializing = "ERROR: INITIALIZING HOT START, CHECK KTZ_DIAG.TXT";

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
                " (" + full_path(hot.name) + ") cannot be opened as a Zarn file (file library status " + std::to_string(status) + ")",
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
        clock.timesecs = times.back();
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

// The list index of the solution output group `name`, when the group writes: it must point into
// this run's list (a file of a run with other output lists could point past its end).
void restore_list_index(Model& m, const HotStartFile& hot, OutputGroupName name, int k, const char* card)
{
    OutputGroup& group = m.outputs.group(name);
    if (!group.active) return;
    if (k < 1 || k > group.n) {
        stop_initializing(hot, " HOT START DATASET PARMS GIVES OUTPUT LIST POSITION " + std::to_string(k) +
                                   " FOR " + card + ", WHOSE LIST HAS " + std::to_string(group.n) + " TIMES");
    }
    group.k = k;
}

// The counters return to their owners: the list positions to the solution output groups, the next
// times to the observation-cell groups, the interval clocks to the sediment transport and the
// salinity. Only the counters of this run's layout are taken.
void restore_run_counters(Model& m, const HotStartFile& hot, const RunCounters& c, const ParmsLayout& layout)
{
    Outputs& o = m.outputs;
    restore_list_index(m, hot, OutputGroupName::wse, c.wse_output_next, "WSE_OUT_TIMES_LIST");
    restore_list_index(m, hot, OutputGroupName::vel, c.vel_output_next, "VEL_OUT_TIMES_LIST");
    o.flow_obs.next_time = static_cast<float>(c.obs_next_time_1);
    o.elev_obs.next_time = static_cast<float>(c.obs_next_time_2);
    if (layout.sediment) {
        m.transport.morph_elapsed = static_cast<float>(c.morph_elapsed);
        m.transport.sed_elapsed = static_cast<float>(c.sed_elapsed);
        restore_list_index(m, hot, OutputGroupName::trans, c.trans_output_next, "TRANS_OUT_TIMES_LIST");
        restore_list_index(m, hot, OutputGroupName::morph, c.morph_output_next, "MORPH_OUT_TIMES_LIST");
        if (layout.cohesive) o.cohesive_obs.next_time = static_cast<float>(c.cohes_obs_next_time);
    }
    if (layout.salinity) {
        o.salinity_obs.next_time = static_cast<float>(c.salt_obs_next_time);
        m.salinity.sal_elapsed = static_cast<float>(c.salt_elapsed);
    }
}

// "PARMS" at step k. Its length tells the layout of the run that wrote it; that run must have kept
// every counter this run needs (a run may continue without a process the saving run had, not the
// other way round).
void read_parms(Model& m, const HotStartFile& hot, int k)
{
    zarn::Group dataset;
    if (zarn::zr_open_group(hot.info, "PARMS", dataset) < 0)
        stop_initializing(hot, " CANNOT OPEN HOT START DATASET PARMS");
    int count = 0;
    if (const int status = zarn::zr_get_dataset_numvals(dataset, count); status < 0)
        stop_initializing(hot, " CANNOT READ HOT START DATASET PARMS: " + zarn_failure_reason(status));

    const ParmsLayout needed = parms_layout(m.settings);
    const std::optional<ParmsLayout> saved =
        parms_layout_of_count(static_cast<std::size_t>(std::max(count, 0)));
    if (!saved || !saved->covers(needed)) {
        stop_initializing(
            hot, " HOT START DATASET PARMS HOLDS " + std::to_string(count) + " RUN COUNTERS" +
                     (saved ? ", THOSE OF A RUN OF " + saved->describe() : std::string(", THOSE OF NO RUN")) +
                     "; THIS RUN OF " + needed.describe() + " NEEDS " + std::to_string(needed.count()) +
                     " (CHECK CALC_SEDIMENT_TRANSPORT, SED_TRANS_FORMULATION AND CALC_SALINITY AGAINST THE "
                     "RUN THAT WROTE IT)");
    }
    const std::vector<float> parms =
        read_field(hot, dataset, "PARMS", k, static_cast<std::size_t>(saved->count()), true);
    if (!parms_are_readable(parms, *saved))
        stop_initializing(hot, " HOT START DATASET PARMS HOLDS A VALUE THAT IS NOT A RUN COUNTER");
    restore_run_counters(m, hot, run_counters_from_parms(parms, *saved), needed);
}

// The maximum envelopes go on from those of the run that wrote the file, when it kept them; a file
// without them (its run had no MAXIMUM_ENVELOPES_OUTPUT) starts them afresh from the restored state.
void read_envelopes(Model& m, const HotStartFile& hot, int k, Reporter& rep)
{
    Envelopes& env = m.outputs.envelopes;
    if (m.settings.maximum_envelopes_output.empty()) return;
    zarn::Group probe;
    if (zarn::zr_open_group(hot.info, envelope_fields[0].hotstart, probe) < 0) {
        rep.both(" NOTE: " + hot.name + " HOLDS NO MAXIMUM ENVELOPES; THEY START AT THE HOT START");
        return;
    }
    const std::size_t cells = static_cast<std::size_t>(m.cells.ncells_all);
    for (const EnvelopeField& f : envelope_fields) {
        zarn::Group dataset;
        if (zarn::zr_open_group(hot.info, f.hotstart, dataset) < 0)
            stop_initializing(hot, " CANNOT OPEN HOT START DATASET " + std::string(f.hotstart));
        CellArray<float>& field = env.*f.values;
        field.resize(m.cells.ncells_all);
        restore(field, read_field(hot, dataset, f.hotstart, k, cells, true));
    }
    env.restored = true;
}

// The along-boundary set-up of every water-level string, when the run keeps it (radiation stresses
// or wind): the set-up and the along-boundary flow it had built come back under the record's label
// (".ETA", ".Q", ".QN"); its pair geometry is the grid's and is built anew. A file of a run without
// them (waves or wind added to a continued run) leaves the set-up to start from zero, as at a cold
// start; a record of another length is another string, and stops the run.
void read_wave_setup_records(Model& m, const HotStartFile& hot, int k, Reporter& rep)
{
    if (!m.bc.wabc_on) return;
    for (WaveSetupRecord& r : m.bc.wabc) {
        zarn::Group probe;
        if (zarn::zr_open_group(hot.info, r.label + ".ETA", probe) < 0) {
            rep.both(" NO ALONG-BOUNDARY SET-UP " + r.label + " IN " + hot.name + ": IT STARTS FROM ZERO");
            continue;
        }
        const std::pair<const char*, std::vector<float>*> fields[] = {
            {".ETA", &r.setup}, {".Q", &r.q}, {".QN", &r.last_q}};
        for (const auto& [suffix, field] : fields) {
            const std::string name = r.label + suffix;
            zarn::Group dataset;
            if (zarn::zr_open_group(hot.info, name, dataset) < 0)
                stop_initializing(hot, " CANNOT OPEN HOT START DATASET " + name);
            *field = read_field(hot, dataset, name.c_str(), k, r.cells.size(), true);
        }
    }
}

// The run counters and the optional records, as far as the run keeps them. The counters come
// first: their length tells which processes the saving run had, so a file that lacks a record this
// run needs is refused with that explanation rather than by the missing record's name.
void read_optional_records(Model& m, const HotStartFile& hot, int k, Reporter& rep)
{
    read_parms(m, hot, k);

    const Settings& s = m.settings;
    const std::size_t cells = static_cast<std::size_t>(m.cells.ncells_all);
    auto open = [&](const char* name) {
        zarn::Group dataset;
        if (zarn::zr_open_group(hot.info, name, dataset) < 0)
            stop_initializing(hot, " CANNOT OPEN HOT START DATASET " + std::string(name));
        return dataset;
    };

    read_wave_setup_records(m, hot, k, rep);

    if (s.calc_sediment_transport) {
        // The bed change since the last morphology update.
        restore(m.transport.dh, read_field(hot, open("BED"), "BED", k, cells, true));
        if (s.sed_trans_formulation == FORMULATION_AD) {
            // The suspended sediment, in the volumes of the restored levels.
            restore_concentration(m.transport.suspended.record,
                                  read_field(hot, open("ADSS.CONC"), "ADSS.CONC", k, cells, true), m);
        }
        // The suspended mud of a cohesive run, with the volumes of the restored levels.
        if (!m.transport.cohesive.record.c.empty()) {
            restore_concentration(m.transport.cohesive.record,
                                  read_field(hot, open("COHES.CONC"), "COHES.CONC", k, cells, true), m);
        }
        // The load of the non-equilibrium scheme. A file of a run with another formulation has
        // none: the load starts from nothing, as at a cold start.
        if (s.sed_trans_formulation == FORMULATION_NET) {
            zarn::Group probe;
            if (zarn::zr_open_group(hot.info, "NET.CONC", probe) < 0) {
                rep.both(" NO NET.CONC IN " + hot.name + ": THE NON-EQUILIBRIUM LOAD STARTS FROM ZERO");
                restore_net_load(m, {});
            } else {
                restore_net_load(m, read_field(hot, probe, "NET.CONC", k, cells, true));
            }
        }
    }

    if (s.calc_salinity) {
        // With the volumes of the restored levels, which the salinity update carries on from.
        restore_concentration(m.salinity.record, read_field(hot, open("SALT.CONC"), "SALT.CONC", k, cells, true),
                              m);
    }

    read_envelopes(m, hot, k, rep);
}

// The first automatic hot start: one interval after the time the run starts from, which is
// ELAPSED_TIME / STEERING_TIME (0 when neither is given), or for a continuation the time it
// continues from.
void schedule_auto_hot_starts(Model& m, Reporter& rep, double start_hours)
{
    const Settings& s = m.settings;
    m.outputs.next_auto_hotstart_time = start_hours + s.auto_hot_start_interval;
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
    double start_hours = m.settings.elapsed_time;
    if (is_cold_start(m.settings)) {
        m.settings.initial_startup_file = "NONE";
    } else {
        HotStartFile hot;
        hot.name = trim_right(m.settings.initial_startup_file);
        open_hot_start_file(hot);
        const int k = choose_time_step(m, hot, rep);
        if (!m.settings.steering) start_hours = m.clock.timehrs; // a continuation
        read_main_fields(m, hot, k);
        zero_closed_face_flows(m); // a flow saved on a wall face must not flow through it here
        derive_restored_state(m);
        read_optional_records(m, hot, k, rep);
    }
    schedule_auto_hot_starts(m, rep, start_hours);
}

} // namespace ktz
