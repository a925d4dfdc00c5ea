// The output time lists of the global solution groups, set once at start-up. Each group copies
// the numbered list its card selects and starts at its first entry not before the clock (the
// steering start in a steered run, otherwise 0); a hot start later puts back the indices it saved.
// The paths the solution datasets and the steering file need are checked here, before the run.
#include <string>

#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "output/solution_datasets.hpp"

namespace ktz {

namespace {

void set_up_group(Model& m, OutputGroupName name, int list_number, const char* label)
{
    OutputGroup& group = m.outputs.group(name);
    group = OutputGroup{};
    // A number outside 1..4 or an empty list: the group writes nothing.
    if (list_number < 1 || list_number > 4) return;
    const std::vector<double>& times =
        m.settings.output_time_lists[static_cast<std::size_t>(list_number - 1)].times;
    if (times.empty()) return;

    group.active = true;
    group.times = times;
    group.n = static_cast<int>(times.size());
    group.k = 1;
    const double clock = m.clock.timehrs;
    while (clock > group.next_time()) {
        if (++group.k > group.n) {
            throw FatalError(kSeeDiag, std::string(" Error: Attempt to read past end of global ") + label +
                                           " output.\n        Make sure enough output times are selected.");
        }
    }
}

// A dataset that will be written needs the file and the path its cards give; without them the
// run would only fail at its first output time.
void check_solution_paths(const Model& m)
{
    for (const SolutionDataset& d : solution_datasets()) {
        if (!m.outputs.group(d.group).active || !d.enabled(m)) continue;
        if (m.settings.solution_file.empty()) {
            throw FatalError(kSeeDiag, std::string(" ERROR: NO SOLUTION FILE IS NAMED: GIVE ") + d.card +
                                           " (OR ANOTHER GLOBAL OUTPUT CARD) WITH A FILE AND A PATH");
        }
        if (d.path(m).empty())
            throw FatalError(kSeeDiag, std::string(" ERROR: MISSING CARD - ") + d.card +
                                           " (A GLOBAL OUTPUT TIME LIST ASKS FOR THIS DATASET)");
    }
}

} // namespace

void initialize_output_lists_cwr(Model& m)
{
    const Settings& s = m.settings;
    m.outputs.groups = {};
    set_up_group(m, OutputGroupName::wse, s.wse_out_times_list, "WSE");
    set_up_group(m, OutputGroupName::vel, s.vel_out_times_list, "VEL");
    if (s.calc_sediment_transport) set_up_group(m, OutputGroupName::trans, s.trans_out_times_list, "TRANS");
    set_up_group(m, OutputGroupName::eddy, s.visc_out_times_list, "EDDY");
    set_up_group(m, OutputGroupName::morph, s.morph_out_times_list, "MORPH");
    check_solution_paths(m);
    check_steering_paths(s); // a steered run names its steering datasets after three of them
}

} // namespace ktz
