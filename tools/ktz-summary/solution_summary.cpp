/*
 * Reads a finished run's solution, grid, envelope and diagnostic files and turns them into a few
 * lines of text. summarise_solution opens each dataset through open_dataset and scans every output
 * step of the level and velocity for their maxima, but reads only the first and last bed steps.
 * summarise_envelopes takes the last step of four datasets that it finds by name suffix.
 * count_water_cells, end_of_run_warning and date_after supply the context that main collects into
 * a SummaryContext before format_summary joins it all. The -999 and -888 markers are skipped in
 * every scan, and -888 is also counted.
 */
#include "solution_summary.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "zarn/zarn.hpp"

namespace ktz::summary {

namespace {

// The model's markers: no value (dry or land), and a value that was NaN.
constexpr float kNoValue = -999.0f;
// Values are compared to these markers with ==, which holds because the file stores them as floats
// and they are compared as floats.
constexpr float kNaN = -888.0f;

// Every read failure in this file ends here, so each message begins with the file name.
[[noreturn]] void refuse(const std::string& file, const std::string& problem)
{
    throw std::runtime_error(file + ": " + problem);
}

// An open dataset group with its output times in hours and its number of values per time step.
struct Dataset {
    zarn::Group group;
    std::vector<double> times;
    int nvalues = 0;
};

// Throws through refuse when the group cannot be opened, its counts cannot be read, or it holds no
// time step; callers may therefore use times.front() and times.back().
Dataset open_dataset(const zarn::File& file, const std::string& file_name, const std::string& path)
{
    Dataset d;
    int count = 0;
    if (zarn::zr_open_group(file, path, d.group) < 0 || zarn::zr_get_dataset_num_times(d.group, count) < 0 ||
        zarn::zr_get_dataset_numvals(d.group, d.nvalues) < 0)
        refuse(file_name, "the dataset \"" + path + "\" cannot be read");
    d.times.resize(static_cast<std::size_t>(count));
    if (count < 1 || zarn::zr_get_dataset_times(d.group, d.times) < 0)
        refuse(file_name, "the dataset \"" + path + "\" holds no output times");
    return d;
}

// A 64-character buffer is ample for the %g, %.3f, %.1f and %.4g formats used on model values.
std::string number(double x, const char* format)
{
    char text[64];
    std::snprintf(text, sizeof text, format, x);
    return text;
}

} // namespace

SolutionSummary summarise_solution(const std::string& file_name, const std::string& level_path,
                                   const std::string& velocity_path, const std::string& bed_path)
{
    zarn::File file;
    if (zarn::zr_open_file(file_name, true, file) < 0) refuse(file_name, "cannot be opened as a solution file");
    SolutionSummary s;

    const Dataset level = open_dataset(file, file_name, level_path);
    s.ntimes = static_cast<int>(level.times.size());
    s.first_time = level.times.front();
    s.last_time = level.times.back();
    s.values_per_time = level.nvalues;
    // Starts at minus infinity so that any wet value replaces it; if every cell is dry at every
    // step, it stays infinite and format_summary reports that no level was found.
    s.max_level = -HUGE_VAL;
    std::vector<float> values(static_cast<std::size_t>(level.nvalues));
    // Time steps are numbered from 1 in the reader, while times is indexed from 0, hence step - 1
    // below.
    for (int step = 1; step <= s.ntimes; ++step) {
        if (zarn::zr_read_scalar_values_timestep(level.group, step, values) < 0)
            refuse(file_name, "time step " + std::to_string(step) + " of \"" + level_path + "\" cannot be read");
        int wet = 0;
        for (const float& v : values) {
            // NaN markers are counted at every step, so one cell that stays NaN for 10 steps adds
            // 10.
            if (v == kNaN) ++s.nan_values;
            if (v == kNoValue || v == kNaN) continue;
            ++wet;
            if (v > s.max_level) {
                s.max_level = v;
                s.max_level_time = level.times[static_cast<std::size_t>(step - 1)];
                // The loop variable is a reference into values, so its address minus the start
                // gives its index; +1 makes the cell number start at 1.
                s.max_level_cell = static_cast<int>(&v - values.data()) + 1;
            }
        }
        // Wet cells are counted at every step, but only the count from the last output time is
        // kept.
        if (step == s.ntimes) s.wet_cells = wet;
    }

    if (!velocity_path.empty()) {
        const Dataset velocity = open_dataset(file, file_name, velocity_path);
        // Two floats per cell, u then v, so cell k / 2 + 1 holds the pair at k and k + 1.
        std::vector<float> uv(2 * static_cast<std::size_t>(velocity.nvalues));
        for (int step = 1; step <= static_cast<int>(velocity.times.size()); ++step) {
            if (zarn::zr_read_vector_values_timestep(velocity.group, step, 2, uv) < 0)
                refuse(file_name, "time step " + std::to_string(step) + " of \"" + velocity_path + "\" cannot be read");
            for (std::size_t k = 0; k + 1 < uv.size(); k += 2) {
                if (uv[k] == kNaN) ++s.nan_values;
                // Only the u component is checked for the markers, and only u adds to the NaN
                // count.
                if (uv[k] == kNoValue || uv[k] == kNaN) continue;
                const double speed = std::hypot(double(uv[k]), double(uv[k + 1]));
                // max_speed starts at 0, so if no cell ever moves, max_speed_cell stays 0 and no
                // place is printed.
                if (speed > s.max_speed) {
                    s.max_speed = speed;
                    s.max_speed_time = velocity.times[static_cast<std::size_t>(step - 1)];
                    s.max_speed_cell = static_cast<int>(k / 2) + 1;
                }
            }
        }
    }
    if (!bed_path.empty()) {
        const Dataset bed = open_dataset(file, file_name, bed_path);
        const int last = static_cast<int>(bed.times.size());
        std::vector<float> first(static_cast<std::size_t>(bed.nvalues));
        std::vector<float> final(first.size());
        // Only the first and the last bed step are compared; changes that reverse between them are
        // not seen.
        if (zarn::zr_read_scalar_values_timestep(bed.group, 1, first) < 0 ||
            zarn::zr_read_scalar_values_timestep(bed.group, last, final) < 0)
            refuse(file_name, "the first or the last time step of \"" + bed_path + "\" cannot be read");
        s.bed = true;
        s.bed_first_time = bed.times.front();
        s.bed_last_time = bed.times.back();
        for (std::size_t g = 0; g < first.size(); ++g) {
            // A cell adds 1 to the NaN count when either step is NaN, not 2.
            if (first[g] == kNaN || final[g] == kNaN) ++s.nan_values;
            if (first[g] == kNoValue || final[g] == kNoValue || first[g] == kNaN || final[g] == kNaN) continue;
            // Positive when the depth grew: first 3.0 m and final 3.5 m give 0.5 m of scour and
            // -0.5 m of deposit. Both maxima start at 0, so they never go negative.
            const double deeper = double(final[g]) - double(first[g]);
            s.deepest_scour = std::max(s.deepest_scour, deeper);
            s.thickest_deposit = std::max(s.thickest_deposit, -deeper);
        }
    }
    zarn::zr_close_file(file);
    return s;
}

int count_water_cells(const std::string& grid_file, const std::string& cell_types_path)
{
    // "Grid/PROPERTIES/CellTypes" splits into group "Grid/PROPERTIES" and name "CellTypes"; a path
    // without a slash is read as a name in the group "".
    const std::size_t slash = cell_types_path.rfind('/');
    const std::string group_path = slash == std::string::npos ? "" : cell_types_path.substr(0, slash);
    const std::string name = slash == std::string::npos ? cell_types_path : cell_types_path.substr(slash + 1);
    zarn::File file;
    zarn::Group group;
    int n = 0;
    if (zarn::zr_open_file(grid_file, true, file) < 0 || zarn::zr_open_group(file, group_path, group) < 0 ||
        zarn::zr_get_property_number(group, name, n) < 0 || n < 0)
        return -1;
    std::vector<int> types(static_cast<std::size_t>(n));
    if (zarn::zr_read_property_int(group, name, types) < 0) return -1;
    int water = 0;
    // Each cell type of 1 or more adds 1; 0 and negative types are not water.
    for (const int t : types) water += t >= 1;
    return water;
}

EnvelopeExtremes summarise_envelopes(const std::string& file_name)
{
    zarn::File file;
    if (zarn::zr_open_file(file_name, true, file) < 0) refuse(file_name, "cannot be opened as an envelope file");
    std::vector<zarn::DatasetEntry> entries;
    zarn::list_dataset_groups(file, entries);
    // Returns the last time step of the first dataset whose path ends with "/" and name, and sets
    // time to that step's time. Requiring the slash keeps "max_wse" from matching
    // ".../time_max_wse".
    auto field = [&](const std::string& name, double& time) {
        for (const zarn::DatasetEntry& e : entries) {
            if (e.path.size() < name.size() + 1 || e.path.compare(e.path.size() - name.size() - 1, std::string::npos, "/" + name) != 0)
                continue;
            const Dataset d = open_dataset(file, file_name, e.path);
            std::vector<float> values(static_cast<std::size_t>(d.nvalues));
            const int last = static_cast<int>(d.times.size());
            if (zarn::zr_read_scalar_values_timestep(d.group, last, values) < 0)
                refuse(file_name, "the dataset \"" + e.path + "\" cannot be read");
            time = d.times.back();
            return values;
        }
        // refuse never returns, so the lambda needs no value after the loop.
        refuse(file_name, "holds no dataset \"" + name + "\"");
    };
    EnvelopeExtremes x;
    double time = 0.0;
    // Only the first dataset's last time is kept, as covered_until; the other three write into the
    // scratch time.
    const std::vector<float> level = field("max_wse", x.covered_until);
    const std::vector<float> level_time = field("time_max_wse", time);
    const std::vector<float> speed = field("max_speed", time);
    const std::vector<float> speed_time = field("time_max_speed", time);
    x.max_level = -HUGE_VAL;
    for (std::size_t g = 0; g < level.size(); ++g) {
        // Cells marked -999 are skipped; the time comes from the matching cell of time_max_wse, or
        // 0 when that dataset is shorter.
        if (level[g] != kNoValue && level[g] > x.max_level) {
            x.max_level = level[g];
            x.max_level_cell = static_cast<int>(g) + 1;
            x.max_level_time = g < level_time.size() ? level_time[g] : 0.0;
        }
        // Guarded by speed.size() because the speed dataset may hold fewer cells than the level
        // dataset.
        if (g < speed.size() && speed[g] != kNoValue && speed[g] > x.max_speed) {
            x.max_speed = speed[g];
            x.max_speed_cell = static_cast<int>(g) + 1;
            x.max_speed_time = g < speed_time.size() ? speed_time[g] : 0.0;
        }
    }
    return x;
}

std::string date_after(double julian, double hours)
{
    // Julian day to the Gregorian calendar (the usual algorithm of Fliegel and Van Flandern), to
    // the nearest minute.
    const double minutes_total = std::floor((julian + 0.5) * 1440.0 + hours * 60.0 + 0.5);
    const long long day_number = static_cast<long long>(std::floor(minutes_total / 1440.0));
    // minutes_total is a whole number of minutes, so the minute of the day is exact and lies from
    // 0 to 1439.
    const int minute_of_day = static_cast<int>(minutes_total - 1440.0 * static_cast<double>(day_number));
    long long l = day_number + 68569;
    const long long n = 4 * l / 146097;
    l = l - (146097 * n + 3) / 4;
    const long long i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const long long j = 80 * l / 2447;
    const long long day = l - 2447 * j / 80;
    l = j / 11;
    const long long month = j + 2 - 12 * l;
    const long long year = 100 * (n - 49) + i + l;
    // minute_of_day is below 1440, so the % 24 never changes the hour.
    const int hour = (minute_of_day / 60) % 24;
    const int minute = minute_of_day % 60;
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02d:%02d", year, month, day, hour, minute);
    return text;
}

std::string end_of_run_warning(const std::string& diag_file)
{
    std::ifstream in(diag_file);
    if (!in) return "WARNING: there is no " + diag_file + ": whether the run reached its end is not known";
    std::string line, error, progress;
    while (std::getline(in, line)) {
        // The end marker anywhere in the file settles the question at once, even after an earlier
        // error line.
        if (line.find("END OF SIMULATION AT") != std::string::npos) return "";
        // Keeps the first line that names an error or a NaN; a later progress line is still
        // collected, but the error takes precedence in the warning.
        if (error.empty() && (line.find("ERROR") != std::string::npos || line.find("NaN") != std::string::npos))
            error = line;
        // Keeps the last progress line, since each new one overwrites it.
        if (line.find(" time steps") != std::string::npos) progress = line;
    }
    // Strips only leading spaces, so that the quoted line starts at its first word.
    const auto tidy = [](std::string text) {
        const std::size_t first = text.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : text.substr(first);
    };
    if (!error.empty()) return "WARNING: the run did not reach its end; it stopped with: " + tidy(error);
    return "WARNING: the run did not reach its end (it was stopped, or is still running); " +
           (progress.empty() ? std::string("it wrote no progress line") : "its last progress line: " + tidy(progress));
}

std::string format_summary(const std::string& file, const SolutionSummary& s, const SummaryContext& context)
{
    // Adds column, row and centre only when a place lookup was supplied and the cell number is
    // above 0.
    const auto where = [&](int grid_cell) {
        std::string text = "grid cell " + std::to_string(grid_cell);
        if (context.place && grid_cell > 0) {
            const CellPlace p = context.place(grid_cell);
            text += " (column " + std::to_string(p.column) + ", row " + std::to_string(p.row) + "; x " +
                    number(p.x, "%.1f") + ", y " + number(p.y, "%.1f") + ")";
        }
        return text;
    };
    // A date is appended only when the date function exists and returns a non-empty string.
    const auto when = [&](double hours) {
        std::string text = number(hours, "%.4g") + " h";
        const std::string date = context.date ? context.date(hours) : "";
        return date.empty() ? text : text + " (" + date + ")";
    };
    std::ostringstream out;
    out << "Solution file  " << file << "\n"
        << "  output times   " << number(s.first_time, "%g") << " to " << number(s.last_time, "%g") << " h ("
        << s.ntimes << " outputs)\n";
    const EnvelopeExtremes* env = context.envelopes;
    // The envelopes are used only when they found a cell; otherwise the maxima from the output
    // times are shown.
    if (env && env->max_level_cell > 0) {
        out << "  highest level  " << number(env->max_level, "%.3f") << " m at " << when(env->max_level_time) << ", "
            << where(env->max_level_cell) << "\n"
            << "  highest speed  " << number(env->max_speed, "%.3f") << " m/s at " << when(env->max_speed_time) << ", "
            << where(env->max_speed_cell) << "\n"
            << "                 (from the envelopes of every step to " << number(env->covered_until, "%.4g") << " h)\n";
    } else {
        // max_level stays infinite only when every value was dry or NaN.
        if (std::isfinite(s.max_level))
            out << "  highest level  " << number(s.max_level, "%.3f") << " m at " << when(s.max_level_time) << ", "
                << where(s.max_level_cell) << "\n";
        else
            out << "  highest level  none: every cell was dry\n";
        out << "  highest speed  " << number(s.max_speed, "%.3f") << " m/s at " << when(s.max_speed_time);
        // max_speed_cell is 0 when no velocity was read or no cell moved, and then no place
        // follows the speed.
        if (s.max_speed_cell > 0) out << ", " << where(s.max_speed_cell);
        out << "\n                 (of the output times)\n";
    }
    out << "  wet cells      " << s.wet_cells;
    if (context.water_cells >= 0) out << " of " << context.water_cells << " water cells";
    out << " at " << number(s.last_time, "%g") << " h\n";
    if (s.bed)
        out << "  bed change     scour up to " << number(s.deepest_scour, "%.3f") << " m, deposits up to "
            << number(s.thickest_deposit, "%.3f") << " m, from " << number(s.bed_first_time, "%g") << " to "
            << number(s.bed_last_time, "%g") << " h\n";
    // The count covers every output time of the level and velocity and one per bed cell, so one
    // cell can count several times.
    if (s.nan_values > 0) out << "  WARNING: " << s.nan_values << " values are marked -888: the model met NaN\n";
    if (!context.end_warning.empty()) out << "  " << context.end_warning << "\n";
    return out.str();
}

} // namespace ktz::summary
