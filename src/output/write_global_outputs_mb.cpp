// The global solution output: at each group's next list time the group's datasets get one time
// step over all cells of the grid, in the grid file's order, for the host to display. Called at
// the start of a step, so it writes the state the previous step left.
//
// A list time t is due at the step whose clock T satisfies T - tol <= t < T + tol with tol half a
// step (in hours): every list time falls in exactly one step's window. The step is stamped with t,
// not T. A NaN anywhere is marked -888 so that the user can find the troubled area, and stops the
// run once everything due at this step has been written.
#include <algorithm>
#include <string>
#include <vector>

#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "output/solution_datasets.hpp"
#include "parallel/parallel.hpp"

namespace ktz {

namespace {

// The values of one dataset over all grid cells (two per cell for a vector, components of a cell
// together). Returns true when a NaN was met.
bool fill_grid_values(const Model& m, const SolutionDataset& d, std::vector<float>& values)
{
    const Cells& c = m.cells;
    const std::size_t ncomponents = d.kind == DatasetKind::vector ? 2 : 1;
    values.assign(static_cast<std::size_t>(c.ncells_grid) * ncomponents, d.outside);
    bool nan = false;
    for (int g = 1; g <= c.ncells_grid; ++g) {
        const int i = c.grid_to_cell[static_cast<std::size_t>(g)];
        if (i == 0) continue;
        const CellValue v = d.value(m, i);
        nan = nan || v.nan;
        const std::size_t at = static_cast<std::size_t>(g - 1) * ncomponents;
        values[at] = v.x;
        if (ncomponents == 2) values[at + 1] = v.y;
    }
    return nan;
}

// Writes the datasets of one group at list time t. Returns true when a NaN was met.
bool write_group(const Model& m, Reporter& rep, OutputGroupName group, double t, double clock_low)
{
    const std::string& file_name = m.settings.solution_file;
    zarn::File file = open_create_output_file(file_name, m);
    std::vector<float> values;
    bool nan = false;
    for (const SolutionDataset& d : solution_datasets()) {
        if (d.group != group || !d.enabled(m)) continue;
        const std::string path = d.path(m);
        zarn::Group dataset = open_create_dataset(file, path, d.kind, "Hours", m);
        const bool dataset_nan = fill_grid_values(m, d, values);
        if (dataset_nan && d.nan_item)
            rep.both(std::string(" ERROR: NaN VALUE FOUND IN \"") + d.nan_item + "\"");
        nan = nan || dataset_nan;
        if (get_lasttime(dataset, t) >= clock_low) continue; // this time is stored already
        const int status = d.kind == DatasetKind::vector
                               ? zarn::zr_write_vector_timestep(dataset, t, 2, values)
                               : zarn::zr_write_scalar_timestep(dataset, t, values);
        // The set-up checked every path; a write that fails all the same (a full disk, a file
        // changed under the run) stops the run rather than go on without its output.
        if (status < 0) {
            throw FatalError(kSeeDiag, std::string(" ERROR: ") + d.card + " \"" + path +
                                           "\": COULD NOT WRITE TIME " + fixed(t, 4) + " HOURS TO " +
                                           file_name + " (file library status " + std::to_string(status) +
                                           ")");
        }
    }
    return nan;
}

[[noreturn]] void stop_for_nan(Reporter& rep)
{
    rep.console("  ");
    rep.console(" NaN value(s) found in one or more datasets - ");
    rep.console(" --  -888.0 values given to affected cells to assist ");
    rep.console(" --  in locating troubled areas.");
    throw FatalError(kSeeDiag,
                     "  \n NaN value(s) found in one or more datasets - \n"
                     " -- -888.0 values given to affected cells to \n"
                     " -- assist in locating troubled areas.",
                     /*diag_to_console=*/false);
}

} // namespace

void write_global_outputs_mb(Model& m, Reporter& rep)
{
    const double clock = m.clock.timehrs;
    const double tol = m.outputs.time_tolerance; // half a step, in hours
    bool announced = false;
    bool gathered = false;
    bool nan = false;
    for (OutputGroupName name :
         {OutputGroupName::wse, OutputGroupName::vel, OutputGroupName::trans, OutputGroupName::morph}) {
        OutputGroup& group = m.outputs.group(name);
        if (!group.active) continue;
        // A list time already behind the window (a list that repeats or goes back in time, or a
        // second time within one step's window) would hold the group back for the rest of the
        // run: it is passed over and the group goes on with its next time.
        while (group.k < group.n && group.next_time() < clock - tol)
            ++group.k;
        const double t = group.next_time();
        if (!(clock - tol <= t && t < clock + tol)) continue;
        if (!announced) {
            rep.console(" WRITING GLOBAL OUTPUT");
            rep.console("  ");
            announced = true;
            ++m.outputs.solution_writes;
        }
        // On several processes rank 0 writes, once it holds the fields of all of them.
        if (!gathered) gather_outputs_to_root(m);
        gathered = true;
        if (writes_files(m)) nan = write_group(m, rep, name, t, clock - tol) || nan;
        group.k = std::min(group.k + 1, group.n);
        // The envelopes go out with the water level, so that they are never older than it.
        if (name == OutputGroupName::wse) write_envelopes(m, clock, rep);
    }
    if (nan) stop_for_nan(rep);
}

} // namespace ktz
