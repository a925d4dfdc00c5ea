#include "solution_summary.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "zarn/zarn.hpp"

namespace ktz::summary {

namespace {

// The model's markers: no value (dry or land), and a value that was NaN.
constexpr float kNoValue = -999.0f;
constexpr float kNaN = -888.0f;

[[noreturn]] void refuse(const std::string& file, const std::string& problem)
{
    throw std::runtime_error(file + ": " + problem);
}

struct Dataset {
    zarn::Group group;
    std::vector<double> times;
    int nvalues = 0;
};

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
    s.max_level = -HUGE_VAL;
    std::vector<float> values(static_cast<std::size_t>(level.nvalues));
    for (int step = 1; step <= s.ntimes; ++step) {
        if (zarn::zr_read_scalar_values_timestep(level.group, step, values) < 0)
            refuse(file_name, "time step " + std::to_string(step) + " of \"" + level_path + "\" cannot be read");
        int wet = 0;
        for (const float v : values) {
            if (v == kNaN) ++s.nan_values;
            if (v == kNoValue || v == kNaN) continue;
            ++wet;
            if (v > s.max_level) {
                s.max_level = v;
                s.max_level_time = level.times[static_cast<std::size_t>(step - 1)];
            }
        }
        if (step == s.ntimes) s.wet_cells = wet;
    }

    if (!velocity_path.empty()) {
        const Dataset velocity = open_dataset(file, file_name, velocity_path);
        std::vector<float> uv(2 * static_cast<std::size_t>(velocity.nvalues));
        for (int step = 1; step <= static_cast<int>(velocity.times.size()); ++step) {
            if (zarn::zr_read_vector_values_timestep(velocity.group, step, 2, uv) < 0)
                refuse(file_name, "time step " + std::to_string(step) + " of \"" + velocity_path + "\" cannot be read");
            for (std::size_t k = 0; k + 1 < uv.size(); k += 2) {
                if (uv[k] == kNaN) ++s.nan_values;
                if (uv[k] == kNoValue || uv[k] == kNaN) continue;
                const double speed = std::hypot(double(uv[k]), double(uv[k + 1]));
                if (speed > s.max_speed) {
                    s.max_speed = speed;
                    s.max_speed_time = velocity.times[static_cast<std::size_t>(step - 1)];
                }
            }
        }
    }
    if (!bed_path.empty()) {
        const Dataset bed = open_dataset(file, file_name, bed_path);
        const int last = static_cast<int>(bed.times.size());
        std::vector<float> first(static_cast<std::size_t>(bed.nvalues));
        std::vector<float> final(first.size());
        if (zarn::zr_read_scalar_values_timestep(bed.group, 1, first) < 0 ||
            zarn::zr_read_scalar_values_timestep(bed.group, last, final) < 0)
            refuse(file_name, "the first or the last time step of \"" + bed_path + "\" cannot be read");
        s.bed = true;
        s.bed_first_time = bed.times.front();
        s.bed_last_time = bed.times.back();
        for (std::size_t g = 0; g < first.size(); ++g) {
            if (first[g] == kNaN || final[g] == kNaN) ++s.nan_values;
            if (first[g] == kNoValue || final[g] == kNoValue || first[g] == kNaN || final[g] == kNaN) continue;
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
    for (const int t : types) water += t >= 1;
    return water;
}

std::string format_summary(const std::string& file, const SolutionSummary& s, int water_cells)
{
    std::ostringstream out;
    out << "Solution file  " << file << "\n"
        << "  output times   " << number(s.first_time, "%g") << " to " << number(s.last_time, "%g") << " h ("
        << s.ntimes << " outputs)\n";
    if (std::isfinite(s.max_level))
        out << "  highest level  " << number(s.max_level, "%.3f") << " m, at " << number(s.max_level_time, "%g")
            << " h\n";
    else
        out << "  highest level  none: every cell was dry\n";
    out << "  highest speed  " << number(s.max_speed, "%.3f") << " m/s, at " << number(s.max_speed_time, "%g")
        << " h\n"
        << "  wet cells      " << s.wet_cells;
    if (water_cells >= 0) out << " of " << water_cells << " water cells";
    out << " at " << number(s.last_time, "%g") << " h\n";
    if (s.bed)
        out << "  bed change     scour up to " << number(s.deepest_scour, "%.3f") << " m, deposits up to "
            << number(s.thickest_deposit, "%.3f") << " m, from " << number(s.bed_first_time, "%g") << " to "
            << number(s.bed_last_time, "%g") << " h\n";
    if (s.nan_values > 0) out << "  WARNING: " << s.nan_values << " values are marked -888: the model met NaN\n";
    return out.str();
}

} // namespace ktz::summary
