/*
 * Keeps the run log's figures and writes them as JSON. initialize_run_log finds the faces where
 * computed cells meet cells continuity does not compute, and records the water stored, the
 * rainfall and, with sediment, the bed depth at the start. Each step account_boundary_flows adds
 * what crossed those faces, and sample_courant keeps the largest Courant number. run_log_text sets
 * these sums beside the volumes as they stand, with the film water as the remainder. write_run_log
 * puts the text in a ".part" file and renames it over the log. initialize_run_log must run first:
 * it resets the balance and sets the initialized flag that run_log_text checks.
 */
#include "output/run_log.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "hydro/courant.hpp"
#include "model/model.hpp"
#include "model/program_options.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "parallel/parallel.hpp"

namespace ktz {

namespace {

// An index outside 1..ncells fails the range test before active is read, so a neighbour index
// there counts as not computed.
bool computed(const Cells& c, int i)
{
    return i >= 1 && i <= c.ncells && c.active(i, CONTINUITY);
}

// "2024-03-15T06:30:00Z".
std::string utc_text(std::chrono::system_clock::time_point t)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm parts{};
    // gmtime_r gives UTC, which matches the trailing "Z" of the text.
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

const char* state_name(RunState state)
{
    switch (state) {
    case RunState::running:
        return "running";
    case RunState::finished:
        return "finished";
    case RunState::stopped:
        return "stopped";
    }
    // Reached only for a value outside the three named states.
    return "";
}

} // namespace

void initialize_run_log(Model& m)
{
    const Cells& c = m.cells;
    RunLog& log = m.outputs.run_log;
    VolumeBalance& b = log.balance;
    // Cleared first, so calling this again starts the faces and sums from nothing.
    b = VolumeBalance{};
    for (int i = 1; i <= c.ncells; ++i) {
        if (!computed(c, i)) continue;
        // A face's flow is read at the cell that holds that face's velocity: west and south faces
        // at the cell itself, east and north faces at the neighbour. `into` is +1 where a positive
        // flow enters the cell and -1 where it leaves. Example: cell 5 with an uncomputed east
        // neighbour 6 gives {6, x, -1, dy(5)}, so a positive qx(6) counts as outflow.
        if (!computed(c, c.ncw(i))) b.faces.push_back({i, true, 1.0, c.dy(i)});
        if (!computed(c, c.nce(i))) b.faces.push_back({c.nce(i), true, -1.0, c.dy(i)});
        if (!computed(c, c.ncs(i))) b.faces.push_back({i, false, 1.0, c.dx(i)});
        if (!computed(c, c.ncn(i))) b.faces.push_back({c.ncn(i), false, -1.0, c.dx(i)});
    }
    std::vector<int>& flow_cells = b.flow_cells.cells;
    for (const BoundaryFace& face : b.faces)
        flow_cells.push_back(face.flow);
    // Sorted and deduplicated, so each flow cell is shared once even when it holds several faces.
    std::sort(flow_cells.begin(), flow_cells.end());
    flow_cells.erase(std::unique(flow_cells.begin(), flow_cells.end()), flow_cells.end());
    b.stored_at_start = stored_volume(m);
    b.rainfall_at_start = m.rainfall.volume_added;
    // Copied only with sediment transport; bed_change_volume returns 0 when the sizes differ.
    if (m.settings.calc_sediment_transport) b.depth_at_start = c.depth.raw();
    log.start_time = m.clock.timehrs;
    log.steps_done = 0;
    log.largest_courant = 0.0;
    log.started = std::chrono::system_clock::now();
    log.loop_started = false;
    log.initialized = true;
    // The initial state is the first Courant sample.
    sample_courant(m);
}

void account_boundary_flows(Model& m)
{
    // On several processes every one of them sums every face, with the flows of the processes
    // that compute them.
    share_cell_values(m, m.outputs.run_log.balance.flow_cells, {"qx", "qy"});
    const Hydro& h = m.hydro;
    VolumeBalance& b = m.outputs.run_log.balance;
    const double dt = m.settings.hydro_timestep;
    double in = 0.0;
    double out = 0.0;
    for (const BoundaryFace& face : b.faces) {
        // Unit flow times face width times `into` times dt gives a volume. Example: qy = 0.5,
        // width 10, into -1, dt 2 gives -10, which adds 10 to the outflow. Both sums only grow.
        const double q = double(face.x ? h.qx(face.flow) : h.qy(face.flow)) * face.width * face.into * dt;
        if (q > 0.0)
            in += q;
        else
            out -= q;
    }
    b.inflow += in;
    b.outflow += out;
}

double bed_change_volume(const Model& m)
{
    const Cells& c = m.cells;
    const std::vector<double>& start = m.outputs.run_log.balance.depth_at_start;
    // With no depths saved at the start (no sediment transport), there is no bed change to report.
    if (start.size() != c.depth.raw().size()) return 0.0;
    // Depths are positive down: a deeper bed under the same level holds more water.
    double volume = sum_in_cell_order(m, [&](double& sum, int i) {
        if (computed(c, i)) sum += (c.depth(i) - start[static_cast<std::size_t>(i)]) * c.dx(i) * c.dy(i);
    });
    // Stones fill the part of a mound cell that is not porosity. Example: porosity 0.4 and 0.1 m
    // of deepening over 100 m2 adds 10 m3 above and takes 6 here, so 4 m3 remain.
    for (const RubbleMoundCell& mound : m.structures.rm_cells) {
        const int i = mound.cell;
        if (computed(c, i))
            volume -= (1.0 - mound.porosity) * (c.depth(i) - start[static_cast<std::size_t>(i)]) * c.dx(i) *
                      c.dy(i);
    }
    return volume;
}

double stored_volume(const Model& m)
{
    const Cells& c = m.cells;
    const Hydro& h = m.hydro;
    double volume = sum_in_cell_order(m, [&](double& sum, int i) {
        // Level plus depth (positive down) is the water column; times the cell area it gives the
        // volume.
        if (computed(c, i)) sum += (h.eta(i) + c.depth(i)) * c.dx(i) * c.dy(i);
    });
    // A rubble mound's stones fill part of its cell: its level moves by the net flow over the
    // porosity, so the water it holds is the porosity times the volume below its level.
    for (const RubbleMoundCell& mound : m.structures.rm_cells) {
        const int i = mound.cell;
        if (computed(c, i)) volume -= (1.0 - mound.porosity) * (h.eta(i) + c.depth(i)) * c.dx(i) * c.dy(i);
    }
    return volume;
}

void sample_courant(Model& m)
{
    RunLog& log = m.outputs.run_log;
    // Each process samples its band; the largest number is the same whichever order they meet in.
    const auto [first, last] = own_cells(m);
    const double combined = m.parallel.nranks > 1
                                ? mp::max_over_ranks(courant_numbers(m, first, last).combined)
                                : courant_numbers(m).combined;
    // Only a strictly larger number replaces the kept one, so a tie keeps the earlier time.
    if (combined > log.largest_courant) {
        log.largest_courant = combined;
        log.largest_courant_time = m.clock.timehrs;
    }
}

WallClock wall_clock(const Model& m)
{
    const RunLog& log = m.outputs.run_log;
    WallClock w;
    // Before the time loop starts, elapsed is 0 and there is no estimate.
    if (!log.loop_started) return w;
    w.elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - log.loop_start).count();
    if (log.steps_done > 0)
        w.remaining = w.elapsed / log.steps_done * std::max(0, m.clock.nsteps - log.steps_done);
    return w;
}

std::string hours_minutes_seconds(double seconds)
{
    // Rounded to whole seconds, with negatives taken as 0. Example: 3725 gives "1:02:05".
    const long long s = std::llround(std::max(0.0, seconds));
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

std::string progress_wall_clock(const Model& m)
{
    const WallClock w = wall_clock(m);
    std::string text = "   wall " + hours_minutes_seconds(w.elapsed);
    if (w.remaining) text += ", end in about " + hours_minutes_seconds(*w.remaining);
    return text;
}

std::string run_log_text(const Model& m, RunState state, std::string_view stop_reason)
{
    const RunLog& log = m.outputs.run_log;
    const VolumeBalance& b = log.balance;
    const Clock& clock = m.clock;
    const WallClock w = wall_clock(m);
    const auto now = std::chrono::system_clock::now();
    const bool several = m.parallel.nranks > 1;
    // Not initialized gives 0. On several processes the value is the one write_run_log summed over
    // all of them just before; on one process it is computed here.
    const double stored = !log.initialized ? 0.0 : several ? b.stored : stored_volume(m);

    nlohmann::ordered_json j;
    j["format"] = "KTZ_RUN 1";
    j["program"] = version_line("ktzflow");
    j["control_file"] = full_path(m.settings.control_file);
    j["pid"] = static_cast<long long>(getpid());
    j["state"] = state_name(state);
    j["stop_reason"] = std::string(stop_reason);
    j["started"] = utc_text(log.started);
    j["updated"] = utc_text(now);
    j["model_time_h"] = clock.timehrs;
    j["run_start_h"] = log.start_time;
    j["run_end_h"] = clock.run_end_time;
    j["steps_done"] = log.steps_done;
    j["steps_total"] = std::max(0, clock.nsteps);
    j["steps_to_do"] = std::max(0, clock.nsteps - log.steps_done);
    j["wall_time_s"] = w.elapsed;
    // An estimate is given only while running. A finished or stopped run shows 0 s and ends now; a
    // running one with no step done shows null.
    if (w.remaining && state == RunState::running) {
        j["estimated_remaining_s"] = *w.remaining;
        j["estimated_end"] = utc_text(now + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                std::chrono::duration<double>(*w.remaining)));
    } else {
        j["estimated_remaining_s"] =
            state == RunState::running ? nlohmann::ordered_json() : nlohmann::ordered_json(0.0);
        j["estimated_end"] =
            state == RunState::running ? nlohmann::ordered_json() : nlohmann::ordered_json(utc_text(now));
    }
    if (!log.initialized || (several && state == RunState::stopped)) {
        // Stopped during the set-up: there is no state to balance yet. A run on several processes
        // stopped by a fault on one of them cannot sum across them: no figure rather than a wrong
        // one.
        j["volume_balance_m3"] = nullptr;
        j["largest_courant_number"] = nullptr;
        return j.dump(2) + "\n";
    }
    nlohmann::ordered_json volume;
    volume["stored"] = stored;
    volume["stored_at_start"] = b.stored_at_start;
    volume["boundary_inflow"] = b.inflow;
    volume["boundary_outflow"] = b.outflow;
    const double rainfall = m.rainfall.volume_added - b.rainfall_at_start;
    const double bed_change = several ? b.bed_change : bed_change_volume(m);
    volume["rainfall"] = rainfall;
    volume["bed_change"] = bed_change;
    // What the film rule added: the remainder of the balance, since continuity has no other source.
    volume["film_water_added"] = stored - b.stored_at_start - b.inflow + b.outflow - rainfall - bed_change;
    j["volume_balance_m3"] = volume;
    j["largest_courant_number"] = {{"value", log.largest_courant},
                                   {"model_time_h", log.largest_courant_time}};
    return j.dump(2) + "\n";
}

void write_run_log(Model& m, RunState state, std::string_view stop_reason, Reporter& rep)
{
    RunLog& log = m.outputs.run_log;
    // On several processes the volumes are summed through all of them, which meet here in step
    // (rank 0 alone writes the log).
    if (m.parallel.nranks > 1 && log.initialized && state != RunState::stopped) {
        log.balance.stored = stored_volume(m);
        log.balance.bed_change = bed_change_volume(m);
    }
    if (!log.on) return;
    namespace fs = std::filesystem;
    const std::string temporary = log.file + ".part";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::out | std::ios::trunc);
        out << run_log_text(m, state, stop_reason);
        out.close();
        // The stream state after close tells whether the write or the close failed.
        written = static_cast<bool>(out);
    }
    std::error_code error;
    if (written) fs::rename(temporary, log.file, error);
    if (written && !error) return;
    // Removes a leftover ".part" file after a failed write or rename; a failure to remove it is
    // ignored.
    fs::remove(temporary, error);
    // write_failed makes the warning appear once per run, however many rewrites fail.
    if (!log.write_failed) {
        rep.both(" WARNING: the run log " + full_path(log.file) +
                 " cannot be written; the run goes on without it");
        log.write_failed = true;
    }
}

} // namespace ktz
