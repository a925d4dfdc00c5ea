/*
 * Reads and checks one cell string's group from its Zarn file. BoundaryGroup opens the file and
 * the group in its constructor and keeps both handles, and its readers fetch "Cells", float
 * properties and times, checking each before returning it. Every fault goes through fail or
 * fail_with, which throw a FatalError whose text starts with describe's card, file and group. Free
 * functions then map grid ids to computational cells, check that a series reaches the run end, and
 * read the boundary salinity with its constant fallback.
 */
#include "boundary/boundary_group.hpp"

#include <cmath>
#include <filesystem>

#include "grid/cells.hpp"
#include "model/fatal_error.hpp"
#include "model/text_tools.hpp"

namespace ktz {

namespace {

std::string number_text(double value)
{
    // NaN is spelled out explicitly; every other value, infinities included, goes through
    // plain_number.
    return std::isnan(value) ? std::string("NaN") : plain_number(value);
}

// ("WSE", "WaterLevel_17") gives "WSE/WaterLevel_17" in quotes, and ("", "Times") gives "Times" in
// quotes.
std::string property_name(std::string_view where_name, std::string_view name)
{
    std::string text = "\"";
    if (!where_name.empty()) text.append(where_name).append("/");
    return text.append(name).append("\"");
}

} // namespace

std::string describe(const StringSource& source)
{
    // With neither file nor group known, the card name alone prefixes the message.
    if (source.file.empty() && source.path.empty()) return source.card;
    return source.card + " file \"" + source.file + "\", group \"" + source.path + "\"";
}

void fail_with(const StringSource& source, const std::string& what)
{
    throw FatalError(kSeeDiag, " ERROR: " + describe(source) + ": " + what);
}

BoundaryGroup::BoundaryGroup(StringSource source) : source_(std::move(source))
{
    // The second argument opens the file read-only. On failure the existence check tells a missing
    // file from one that is not a Zarn file, and its error_code keeps that check from throwing.
    if (zarn::zr_open_file(source_.file, true, file_) < 0) {
        std::error_code ignored;
        fail(std::filesystem::exists(source_.file, ignored)
                 ? "the file " + full_path(source_.file) + " cannot be opened as a Zarn file"
                 : "there is no file " + full_path(source_.file));
    }
    if (zarn::zr_open_group(file_, source_.path, group_) < 0) fail("the file holds no such group");
}

void BoundaryGroup::fail(const std::string& what) const
{
    fail_with(source_, what);
}

zarn::Group BoundaryGroup::subgroup(std::string_view name) const
{
    zarn::Group sub;
    if (zarn::zr_open_group(group_, name, sub) < 0)
        fail("the subgroup \"" + std::string(name) + "\" is missing");
    return sub;
}

bool BoundaryGroup::has(std::string_view name) const
{
    int count = 0;
    // False both when the property is missing (negative status) and when it holds zero elements.
    return zarn::zr_get_property_number(group_, name, count) >= 0 && count > 0;
}

std::vector<int> BoundaryGroup::cells() const
{
    int count = 0;
    // The count is read first so the vector can be sized before the integer read fills it.
    if (zarn::zr_get_property_number(group_, "Cells", count) < 0) fail("the property \"Cells\" is missing");
    std::vector<int> ids(static_cast<std::size_t>(count));
    if (zarn::zr_read_property_int(group_, "Cells", ids) < 0)
        fail("the property \"Cells\" cannot be read as a list of integer cell ids");
    return ids;
}

std::vector<float> BoundaryGroup::floats(const zarn::Object& where, std::string_view where_name,
                                         std::string_view name) const
{
    const std::string label = property_name(where_name, name);
    int count = 0;
    if (zarn::zr_get_property_number(where, name, count) < 0) fail("the property " + label + " is missing");
    std::vector<float> values(static_cast<std::size_t>(count));
    if (zarn::zr_read_property_float(where, name, values) < 0)
        fail("the property " + label + " cannot be read as a list of numbers");
    // Each value must be finite; positions are reported from 1, so a NaN third time gives: value 3
    // of "Times" is NaN.
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (!std::isfinite(values[k]))
            fail("value " + std::to_string(k + 1) + " of " + label + " is " + number_text(values[k]));
    }
    return values;
}

std::vector<float> BoundaryGroup::floats(const zarn::Object& where, std::string_view where_name,
                                         std::string_view name, std::size_t count,
                                         std::string_view count_of) const
{
    std::vector<float> values = floats(where, where_name, name);
    // For example, 5 "Salinity" values against 6 times fails with: holds 5 values for the 6 of
    // "Sal_Times".
    if (values.size() != count) {
        fail("the property " + property_name(where_name, name) + " holds " + std::to_string(values.size()) +
             " values for the " + std::to_string(count) + " of \"" + std::string(count_of) + "\"");
    }
    return values;
}

std::vector<float> BoundaryGroup::times(std::string_view name) const
{
    std::vector<float> values = floats(name);
    check_times(values, name, *this);
    return values;
}

// Traces: {0} holds 1 time(s); {0, 0, 1} starts with two equal times; {0, 0.5, 0.5, 2} passes; {0,
// 2, 1} fails as time 3 (1 h) follows 2 h. The negated comparison in the loop also treats a NaN
// time as going back.
std::string times_fault(const std::vector<float>& times)
{
    if (times.size() < 2)
        return "holds " + std::to_string(times.size()) + " time(s); a series needs at least two";
    if (times[1] == times[0]) {
        return "starts with two equal times (" + number_text(times[0]) + " h and " + number_text(times[1]) +
               " h); a step change needs a time before it";
    }
    for (std::size_t k = 1; k < times.size(); ++k) {
        // A repeated time is a step change: the later record holds from that time on.
        if (!(times[k] >= times[k - 1])) {
            return "goes back in time: time " + std::to_string(k + 1) + " (" + number_text(times[k]) +
                   " h) follows " + number_text(times[k - 1]) + " h";
        }
    }
    return {};
}

void check_times(const std::vector<float>& times, std::string_view name, const BoundaryGroup& group)
{
    if (const std::string fault = times_fault(times); !fault.empty())
        group.fail("the property " + property_name("", name) + " " + fault);
}

// The result keeps the string order and has one computational cell per grid id. Each id is checked
// by why_not_a_water_cell before it indexes grid_to_cell.
std::vector<int> to_computational_cells(const std::vector<int>& grid_ids, const Cells& cells,
                                        const StringSource& source)
{
    std::vector<int> result;
    result.reserve(grid_ids.size());
    for (int id : grid_ids) {
        if (const std::string why = why_not_a_water_cell(cells, id); !why.empty())
            fail_with(source, "cell id " + std::to_string(id) + " of \"Cells\" " + why);
        const int cell = cells.grid_to_cell[static_cast<std::size_t>(id)];
        result.push_back(cell);
    }
    return result;
}

void check_series_reach_run_end(const BoundarySeries& series, double run_end, const StringSource& source,
                                std::string_view what)
{
    // Compared in the precision of the stored times, so a series that ends exactly at the run end
    // is accepted even where that time has no exact single-precision form.
    const float last = series.times.empty() ? 0.0f : series.times.back();
    if (last < static_cast<float>(run_end)) {
        const std::string message = "ERROR: Insufficient amount of Boundary Condition information to finish "
                                    "simulation. Correct and Restart.";
        // The first argument is the short message alone; the second adds the card, file, group and
        // both times.
        throw FatalError(message,
                         " " + message + "\n " + describe(source) + ": " + std::string(what) + " ends at " +
                             number_text(last) + " h, before the end of the run at " + number_text(run_end) +
                             " h",
                         false);
    }
}

BoundarySeries read_salinity_series(const BoundaryGroup& group, float constant_end, float salinity_ic,
                                    double run_end)
{
    BoundarySeries series;
    if (!group.has("Sal_Times")) {
        // A constant needs no particular end; a series of one instant would have no interval.
        series.times = {0.0f, constant_end > 0.0f ? constant_end : 1.0e8f};
        series.values = {salinity_ic, salinity_ic};
        return series;
    }
    series.times = group.times("Sal_Times");
    // Salinity must hold exactly one value per "Sal_Times" entry, or the run stops.
    series.values = group.floats(group.group(), "", "Salinity", series.times.size(), "Sal_Times");
    check_series_reach_run_end(series, run_end, group.source(), "the salinity series \"Sal_Times\"");
    return series;
}

std::vector<int> read_string_cells(const StringSource& source)
{
    // The group is opened only for this read and goes out of scope when the ids are returned.
    return BoundaryGroup(source).cells();
}

} // namespace ktz
