#pragma once
// Reading one cell string's group from its Zarn file, with every check the per-step routines rely
// on: a file, group or property that cannot be read, series of unequal lengths, times that do not
// go back in time, values that are not numbers, cell ids that are not water cells of the grid. Each stops
// the run with a FatalError that names the card, the file, the group and the value at fault.
#include <string>
#include <string_view>
#include <vector>

#include "boundary/boundaries.hpp"
#include "zarn/zarn.hpp"

namespace ktz {

struct Cells;

class BoundaryGroup {
public:
    // Opens the file read-only and the group at source.path.
    explicit BoundaryGroup(StringSource source);

    const StringSource& source() const { return source_; }
    const zarn::Group& group() const { return group_; }

    // A subgroup ("WSE", "Top", ...) of the string's group.
    zarn::Group subgroup(std::string_view name) const;
    // The grid ids of "Cells".
    std::vector<int> cells() const;
    // A float property of `where` (the group or one of its subgroups, named `where_name` in
    // messages, "" for the group itself); every value must be a number.
    std::vector<float> floats(const zarn::Object& where, std::string_view where_name,
                              std::string_view name) const;
    std::vector<float> floats(std::string_view name) const { return floats(group_, "", name); }
    // A float property of exactly `count` values.
    std::vector<float> floats(const zarn::Object& where, std::string_view where_name, std::string_view name,
                              std::size_t count, std::string_view count_of) const;
    // True when the group holds the property with at least one element.
    bool has(std::string_view name) const;
    // "Times": at least two, the first two different, never going back (times_fault).
    std::vector<float> times(std::string_view name = "Times") const;

    // The run stops: " ERROR: <card> file "<file>", group "<path>": <what>".
    [[noreturn]] void fail(const std::string& what) const;

private:
    StringSource source_;
    zarn::File file_;
    zarn::Group group_;
};

// The message prefix naming a string's card, file and group.
std::string describe(const StringSource& source);

// What is wrong with the times of a boundary series ("" when nothing): it needs at least two
// times, the first two different, and no time before the one it follows. A repeated time later on
// is a step change (0, 0.5, 0.5, 2): the later record holds from that time on.
std::string times_fault(const std::vector<float>& times);
// The same check on a property of `group`: `fail` names the file, the group and the times.
void check_times(const std::vector<float>& times, std::string_view name, const BoundaryGroup& group);
[[noreturn]] void fail_with(const StringSource& source, const std::string& what);

// Grid cell ids to computational cells: each id must name a water cell of the grid.
std::vector<int> to_computational_cells(const std::vector<int>& grid_ids, const Cells& cells,
                                        const StringSource& source);

// The run-end check of a forcing series: its last time may not lie before the end of the run.
// `what` names the series in the diagnostic line ("the series", "the salinity series").
void check_series_reach_run_end(const BoundarySeries& series, double run_end, const StringSource& source,
                                std::string_view what = "the series");

// The boundary salinity of a string's group: "Sal_Times" and "Salinity" when the group has them,
// otherwise the constant SALINITY_IC from time 0 to `constant_end`.
BoundarySeries read_salinity_series(const BoundaryGroup& group, float constant_end, float salinity_ic,
                                    double run_end);

// Reads "Cells" of the group at `path` in `file`: the tidal string's card reads its list at once.
std::vector<int> read_string_cells(const StringSource& source);

} // namespace ktz
