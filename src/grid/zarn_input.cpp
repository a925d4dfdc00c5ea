// Reading model inputs from Zarn files with every failure put into words, and the path rules of
// the cards that name groups and datasets inside a file.
#include "grid/zarn_input.hpp"

namespace ktz {

// "Grid/Datasets/Depth" gives "Grid/Datasets"; "Depth" gives "".
std::string parent_path(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string{} : std::string(path.substr(0, slash));
}

std::string group_part(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    // Keeping the slash lets group_part(p) + last_component(p) rebuild p, e.g. "Grid/Datasets/" +
    // "Depth".
    return slash == std::string_view::npos ? std::string{} : std::string(path.substr(0, slash + 1));
}

std::string last_component(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string first_component(std::string_view path)
{
    // Without a "/" find gives npos, and substr(0, npos) takes the whole text;
    // "Grid/PROPERTIES/CellTypes" gives "Grid".
    return std::string(path.substr(0, path.find('/')));
}

std::string openable(std::string_view group_path)
{
    std::string path(group_path);
    // Stops at one character, so "Grid//" becomes "Grid" while "/" stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path.empty() ? std::string("/") : path;
}

std::string quoted(std::string_view text)
{
    std::string result;
    result.reserve(text.size() + 2);
    result.push_back('"');
    result.append(text);
    result.push_back('"');
    return result;
}

std::string zarn_failure_reason(int status)
{
    switch (status) {
    case zarn::ok:
        return {};
    case zarn::wrong_type_class:
        return "it is of the wrong data type";
    case zarn::bad_dataspace:
        return "it is not a one-dimensional list";
    case zarn::missing_or_mismatched:
        return "it is missing, of the wrong kind or of the wrong shape";
    case zarn::bad_selection:
        return "it does not hold the values asked for";
    case zarn::no_values:
        return "it holds no values";
    default:
        // Statuses not named above keep their number in the message.
        return "it cannot be read (file library status " + std::to_string(status) + ")";
    }
}

std::string read_dataset_step(const zarn::Object& dataset, int step, std::span<float> values,
                              bool exact_count)
{
    int steps = 0;
    // Only a negative status counts as a failure here and in the count query below.
    if (int status = zarn::zr_get_dataset_num_times(dataset, steps); status < 0)
        return "it is not a dataset with time steps (" + zarn_failure_reason(status) + ")";
    // Steps count from 1: with 3 steps, step 0 or 4 fails, e.g. "it holds 3 time steps, step 4 is
    // needed".
    if (step < 1 || step > steps)
        return "it holds " + std::to_string(steps) + " time steps, step " + std::to_string(step) +
               " is needed";
    int count = 0;
    if (int status = zarn::zr_get_dataset_numvals(dataset, count); status < 0)
        return zarn_failure_reason(status);
    const std::size_t needed = values.size();
    // With 6 values per step and 5 needed, the read goes ahead unless exact_count is set, which
    // rejects it with "are expected".
    if (static_cast<std::size_t>(count) < needed ||
        (exact_count && static_cast<std::size_t>(count) != needed)) {
        return "it holds " + std::to_string(count) + " values per time step, " + std::to_string(needed) +
               (exact_count ? " are expected" : " are needed");
    }
    return zarn_failure_reason(zarn::zr_read_scalar_values_timestep(dataset, step, values));
}

std::string property_count(const zarn::Object& group, std::string_view name, int& count)
{
    return zarn_failure_reason(zarn::zr_get_property_number(group, name, count));
}

std::string read_float_property(const zarn::Object& group, std::string_view name, std::size_t needed,
                                std::vector<float>& values)
{
    int count = 0;
    if (std::string why = property_count(group, name, count); !why.empty()) return why;
    // Too short a property fails before anything is read, leaving `values` as it was.
    if (static_cast<std::size_t>(count) < needed)
        return "it holds " + std::to_string(count) + " values, " + std::to_string(needed) + " are needed";
    // The buffer takes every element the property holds so the read has room for all of them;
    // resize then keeps only the first `needed`.
    values.assign(static_cast<std::size_t>(count), 0.0f);
    if (std::string why = zarn_failure_reason(zarn::zr_read_property_float(group, name, values));
        !why.empty())
        return why;
    values.resize(needed);
    return {};
}

std::string read_int_property(const zarn::Object& group, std::string_view name, std::span<int> values)
{
    // No count is checked here; whether the sizes match is left to the library's status.
    return zarn_failure_reason(zarn::zr_read_property_int(group, name, values));
}

} // namespace ktz
