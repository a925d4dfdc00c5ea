// The time-driven hot starts, checked after the clock advanced each step: the single hot start at
// HOT_START_TIME into the HOT_START_OUTPUT_FILE, and the automatic ones every
// AUTO_HOT_START_INTERVAL hours into "AUTO_HOTSTART.H5" (with or without a HOT_START_OUTPUT_FILE),
// each announced in "HOTSTART.INFO" for the host. A steered run writes its hot start at the end of the run
// instead of the single one. The seconds clock is model time in every run (a continuation starts it at the
// time it continues from), so HOT_START_TIME and the automatic times are model times, and so are the stored
// times.
//
// The single hot start's window is HYDRO_TIMESTEP / 7200 seconds on either side of the requested
// time (the same tol as the hour windows of the solution output, here applied to seconds): the
// clock advances by whole steps, so requested times on a multiple of the step are met. The
// automatic hot starts go to the step nearest each due time, so an interval that is not a whole
// number of steps is met all the same. The time stored is the clock rounded to 0.0001 s, which the
// hot-start reader searches for.
//
// With AUTO_HOT_START_KEEP N, "AUTO_HOTSTART.H5" keeps only the latest N automatic hot starts: a
// long run with frequent hot starts cannot fill the disk.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/fatal_error.hpp"
#include "model/file_replacement.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "output/outputs.hpp"
#include "parallel/parallel.hpp"
#include "zarn/zarn.hpp"

namespace ktz {

namespace {

constexpr const char* auto_hotstart_file = "AUTO_HOTSTART.H5";
constexpr const char* hotstart_info_file = "HOTSTART.INFO";

// What a dataset of a hot-start file takes beyond its values, as measured on files the writer
// made: per step, its time, minimum and maximum (16 bytes) and its share of HDF5's chunk index
// and of the deflate framing of its chunks; once, its groups, attributes and first index nodes.
constexpr std::uintmax_t dataset_bytes_per_step = 88;
constexpr std::uintmax_t dataset_layout_bytes = 14200;

// The pointer file: the file name in a 200-character field, then the time in seconds, each as a
// list-output record with its leading blank. Replaced whole, like the hot-start file it names.
void write_hotstart_info(double time_seconds)
{
    FileReplacement replacement(hotstart_info_file, /*copy_current=*/false);
    {
        std::ofstream info(replacement.scratch(), std::ios::out | std::ios::trunc);
        char time_text[64];
        std::snprintf(time_text, sizeof time_text, " %.4f", time_seconds);
        std::string name = auto_hotstart_file;
        name.resize(200, ' ');
        info << ' ' << name << '\n' << time_text << '\n';
        info.close();
        if (!info) throw FatalError(kSeeDiag, std::string(" ERROR: CANNOT WRITE ") + hotstart_info_file);
    }
    if (const std::string why = replacement.commit(); !why.empty())
        throw FatalError(kSeeDiag, std::string(" ERROR: CANNOT WRITE ") + hotstart_info_file + ": " + why);
}

// The seconds clock after each step k = 1..nsteps is start + k dt; the hot-start tests look for
// the requested time within tol of it (see check_auto_or_normal_hotstart_write). Returns why a
// requested time is never met, "" when a step meets it.
std::string why_never_met(double requested, double start, double dt, int nsteps, double tol)
{
    const double k = std::round((requested - start) / dt);
    for (const double step : {k - 1.0, k, k + 1.0}) {
        if (step < 1.0 || step > nsteps) continue;
        const double t = start + step * dt;
        if (std::fabs(t - tol) <= requested && requested <= std::fabs(t + tol)) return {};
    }
    const auto hours = [](double seconds) { return fixed(seconds / 3600.0, 4) + " h"; };
    if (requested < start + dt - tol) {
        return "it is not after the start of the run at " + hours(start) +
               " (hot starts are written after a time step)";
    }
    const double end = start + nsteps * dt;
    if (requested > end + tol) return "it lies after the end of the run at " + hours(end);
    const double before = start + std::floor((requested - start) / dt) * dt;
    return "it falls between the time steps at " + hours(before) + " and " + hours(before + dt) + " (" +
           plain_number(dt) + " s apart)";
}

// The steps "AUTO_HOTSTART.H5" (or `file`) holds now; 0 when there is no such file to read.
int saved_hotstart_steps(const std::string& file)
{
    zarn::File hot;
    zarn::Group depth;
    int count = 0;
    if (zarn::zr_open_file(file, /*read_only=*/true, hot) < 0 ||
        zarn::zr_open_group(hot, "HotstartInfo/DEPTH", depth) < 0 ||
        zarn::zr_get_dataset_num_times(depth, count) < 0)
        return 0;
    return std::max(count, 0);
}

} // namespace

void warn_unmet_hot_starts(const Model& m, int nsteps, Reporter& rep)
{
    const Settings& s = m.settings;
    const double start = m.clock.timesecs;
    const double dt = s.hydro_timestep;
    const double tol = m.outputs.time_tolerance;
    // A steered run writes its hot start at the end of the run instead.
    if (s.hot_start_output && !s.steering) {
        const std::string why = why_never_met(3600.0 * s.hot_start_time, start, dt, nsteps, tol);
        if (!why.empty()) {
            rep.both(" WARNING: HOT_START_TIME " + plain_number(s.hot_start_time) + " h: " + why +
                     "; no hot start is written to " + s.hot_start_output_file);
        }
    } else if (!s.hot_start_output && s.hot_start_time != 0.0 && !s.steering) {
        rep.both(" WARNING: HOT_START_TIME " + plain_number(s.hot_start_time) +
                 " h is given without HOT_START_OUTPUT_FILE; no hot start is written at that time");
    }
    // The automatic ones go to the nearest step: only a first one beyond the last step is missed.
    const double end = start + nsteps * dt;
    if (s.auto_hot_start_interval > 0.0 && !auto_hotstart_due(m.outputs.next_auto_hotstart_time, end, dt)) {
        rep.both(" WARNING: AUTO_HOT_START_INTERVAL " + plain_number(s.auto_hot_start_interval) +
                 " h: the first automatic hot start at " + fixed(m.outputs.next_auto_hotstart_time, 4) +
                 " h is never written: it lies after the end of the run at " + fixed(end / 3600.0, 4) + " h");
    }
}

bool auto_hotstart_due(double next_hours, double clock_seconds, double hydro_timestep)
{
    return 3600.0 * next_hours < clock_seconds + 0.5 * hydro_timestep;
}

int auto_hotstarts_in_run(double interval_hours, double hydro_timestep, int nsteps)
{
    if (!(interval_hours > 0.0) || nsteps < 1) return 0;
    const double period = 3600.0 * interval_hours;
    // Each step's window is one step wide, so an interval shorter than a step meets every step.
    if (period < hydro_timestep) return nsteps;
    // Otherwise every due time k * period before the end of the last step's window has a step of
    // its own.
    const double end = (nsteps + 0.5) * hydro_timestep;
    const double due_times = std::ceil(end / period) - 1.0;
    return static_cast<int>(std::clamp(due_times, 0.0, static_cast<double>(nsteps)));
}

HotstartFileSize expected_auto_hotstart_size(const Model& m, int nsteps)
{
    const Settings& s = m.settings;
    HotstartFileSize size;
    size.new_steps = auto_hotstarts_in_run(s.auto_hot_start_interval, s.hydro_timestep, nsteps);
    if (size.new_steps == 0) return size;
    size.saved_steps = saved_hotstart_steps(auto_hotstart_file);
    size.kept_steps = size.saved_steps + size.new_steps;
    if (s.auto_hot_start_keep > 0) size.kept_steps = std::min(size.kept_steps, s.auto_hot_start_keep);
    const auto datasets = static_cast<std::uintmax_t>(hotstart_datasets_per_step(m));
    size.bytes_per_step =
        4 * static_cast<std::uintmax_t>(hotstart_values_per_step(m)) + dataset_bytes_per_step * datasets;
    size.layout_bytes = dataset_layout_bytes * datasets;
    return size;
}

std::string check_auto_hotstart_space(const Model& m, int nsteps, std::uintmax_t free_bytes, Reporter& rep)
{
    const HotstartFileSize size = expected_auto_hotstart_size(m, nsteps);
    if (size.new_steps == 0) return {};
    // The last replacement holds the old file and the new one on the disk at once; the old one
    // (a continued file) is on the disk already.
    std::error_code no_file;
    const std::uintmax_t size_now = std::filesystem::file_size(auto_hotstart_file, no_file);
    const std::uintmax_t taken = no_file ? 0 : size_now;
    const std::uintmax_t end = size.bytes();
    const std::uintmax_t needed = 2 * end > taken ? 2 * end - taken : 0;
    const std::string expected = std::string(auto_hotstart_file) + " is expected to reach " + byte_size(end) +
                                 " at the end of the run (" + std::to_string(size.kept_steps) +
                                 (size.kept_steps == 1 ? " step" : " steps") + " of " +
                                 byte_size(size.bytes_per_step) + ")";
    const std::string compared = "about " + byte_size(needed) + " free (twice the expected size" +
                                 (taken > 0 ? ", less the " + byte_size(taken) + " the file takes now" : "") +
                                 ")";
    const std::string folder = std::filesystem::current_path().string();
    if (needed > free_bytes) {
        rep.both(" WARNING: " + expected +
                 ", and each automatic hot start writes the new file beside the old one before it replaces "
                 "it: the run needs " +
                 compared + " but the disk of the run folder " + folder + " has " + byte_size(free_bytes) +
                 " free; set AUTO_HOT_START_KEEP or a longer AUTO_HOT_START_INTERVAL, or make room");
    }
    return " Disk space: " + expected + "; its replacement needs " + compared + ", the disk of " + folder +
           " has " + byte_size(free_bytes) + " free";
}

void check_auto_or_normal_hotstart_write(Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    Outputs& o = m.outputs;
    const double t = m.clock.timesecs;
    const double tol = o.time_tolerance;
    auto due = [&](double requested) {
        return std::fabs(t - tol) <= requested && requested <= std::fabs(t + tol);
    };

    if (!o.single_hotstart_written && !s.steering && due(3600.0 * s.hot_start_time)) {
        if (s.hot_start_output) {
            gather_outputs_to_root(m);
            write_hotstart_data_zarn(m, s.hot_start_output_file, rround8(t, 4), rep);
        }
        rep.console("");
        o.single_hotstart_written = true;
    }

    // The interval alone asks for the automatic hot starts: HOTSTART.INFO names the file, and a
    // killed long run must have it to continue from. It is rewritten only once the file holds
    // the step it names.
    if (s.auto_hot_start_interval > 0.0 &&
        auto_hotstart_due(o.next_auto_hotstart_time, t, s.hydro_timestep)) {
        const double stored_time = rround8(t, 4);
        gather_outputs_to_root(m);
        const bool written =
            write_hotstart_data_zarn(m, auto_hotstart_file, stored_time, rep, s.auto_hot_start_keep);
        rep.console("");
        if (written && writes_files(m)) write_hotstart_info(stored_time);
        // Every due time up to the next step's window is met by this step: one hot start per step
        // at most.
        const double period = 3600.0 * s.auto_hot_start_interval;
        const double passed =
            std::floor((t + 0.5 * s.hydro_timestep - 3600.0 * o.next_auto_hotstart_time) / period);
        o.next_auto_hotstart_time += (std::max(passed, 0.0) + 1.0) * s.auto_hot_start_interval;
        while (auto_hotstart_due(o.next_auto_hotstart_time, t, s.hydro_timestep))
            o.next_auto_hotstart_time += s.auto_hot_start_interval;
    }
}

} // namespace ktz
