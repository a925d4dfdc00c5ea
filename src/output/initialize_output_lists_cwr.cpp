// The output time lists of the global solution groups, set once at start-up. Each group copies
// the numbered list its card selects and starts at its first entry not before the clock (the
// steering start in a steered run, otherwise 0); a hot start later puts back the indices it saved.
// The paths the solution datasets and the steering file need are checked here, before the run.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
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

[[noreturn]] void stop_on_path(const SolutionDataset& d, const std::string& path, const std::string& problem)
{
    throw FatalError(kSeeDiag, std::string(" ERROR: ") + d.card + " \"" + path + "\": " + problem);
}

// Whether the dataset group at `path` of an existing solution file (a continued run adds to it)
// can take the dataset's steps: absent, or a dataset group of the dataset's kind.
std::string existing_object_problem(const zarn::File& file, const std::string& path, DatasetKind kind)
{
    zarn::Group group;
    if (zarn::zr_open_group(file, path, group) < 0) return {};
    std::string found;
    zarn::read_attribute_string(group, "Grouptype", found);
    const std::string wanted = kind == DatasetKind::vector ? "DATASET VECTOR" : "DATASET SCALAR";
    if (found == wanted) return {};
    return "the solution file holds a " + (found.empty() ? std::string("group") : "\"" + found + "\" group") +
           " there, not a " + (kind == DatasetKind::vector ? "vector" : "scalar") + " dataset";
}

// Every dataset the run will write is checked here, so that a path that cannot take a dataset
// stops the run before it starts instead of failing at every output time: it needs a solution
// file and a path; the path must name a dataset of its own (not empty parts, not the datasets
// folder of the solution file, not the path or a folder of another dataset); the solution file's
// folder must exist, and a solution file already there (a continued run) must open for writing
// and hold nothing else at the path.
void check_solution_paths(const Model& m)
{
    std::vector<const SolutionDataset*> written;
    for (const SolutionDataset& d : solution_datasets())
        if (m.outputs.group(d.group).active && d.enabled(m)) written.push_back(&d);
    if (written.empty()) return;

    const std::string& file_name = m.settings.solution_file;
    for (const SolutionDataset* d : written) {
        if (file_name.empty()) {
            throw FatalError(kSeeDiag, std::string(" ERROR: NO SOLUTION FILE IS NAMED: GIVE ") + d->card +
                                           " (OR ANOTHER GLOBAL OUTPUT CARD) WITH A FILE AND A PATH");
        }
        if (d->path(m).empty())
            throw FatalError(kSeeDiag, std::string(" ERROR: MISSING CARD - ") + d->card +
                                           " (A GLOBAL OUTPUT TIME LIST ASKS FOR THIS DATASET)");
    }

    for (const SolutionDataset* d : written) {
        const std::string path = trim_right(d->path(m));
        if (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos)
            stop_on_path(*d, path, "the dataset path has an empty part");
        if (path == m.cells.datasets_folder) {
            stop_on_path(*d, path,
                         "the path names the datasets folder of the solution file, not a dataset in it (a "
                         "path cut at an unquoted \"/\"? write it in quotes)");
        }
        for (const SolutionDataset* other : written) {
            if (other == d) continue;
            const std::string other_path = trim_right(other->path(m));
            if (other_path == path)
                stop_on_path(*d, path, std::string("the path is also the one of ") + other->card);
            if (other_path.rfind(path + "/", 0) == 0)
                stop_on_path(*d, path,
                             std::string("the path is a folder of the ") + other->card + " path \"" +
                                 other_path + "\"");
        }
    }

    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file_path(file_name);
    const SolutionDataset& first = *written.front();
    if (!fs::exists(file_path, error)) {
        const fs::path folder = file_path.parent_path();
        if (!folder.empty() && !fs::is_directory(folder, error))
            stop_on_path(first, trim_right(first.path(m)),
                         "the folder of the solution file \"" + file_name + "\" does not exist");
        return;
    }
    // A check opens the file only for reading and asks the system whether it could be written.
    zarn::File file;
    const bool check_only = m.settings.check_only;
    if (check_only && access(file_name.c_str(), W_OK) != 0) {
        stop_on_path(first, trim_right(first.path(m)),
                     "the solution file \"" + file_name + "\" exists but cannot be written");
    }
    if (zarn::zr_open_file(file_name, /*read_only=*/check_only, file) < 0) {
        stop_on_path(first, trim_right(first.path(m)),
                     "the solution file \"" + file_name +
                         "\" exists but cannot be opened for writing as a Zarn file");
    }
    for (const SolutionDataset* d : written) {
        const std::string path = trim_right(d->path(m));
        if (const std::string problem = existing_object_problem(file, path, d->kind); !problem.empty())
            stop_on_path(*d, path, problem + " (" + file_name + ")");
    }
}

// The envelope file is replaced whole at every write: it must be a file of its own. Naming the
// solution file, the grid or a hot-start file there would replace that file with the envelopes
// and lose it, so such a name stops the run here, as does a folder that does not exist.
void check_envelope_path(const Settings& s)
{
    if (s.maximum_envelopes_output.empty()) return;
    namespace fs = std::filesystem;
    std::error_code error;
    const auto same_file = [&](const std::string& other) {
        if (names_nothing(other)) return false;
        return fs::weakly_canonical(fs::path(s.maximum_envelopes_output), error) ==
               fs::weakly_canonical(fs::path(other), error);
    };
    const struct {
        const char* card;
        const std::string& file;
    } others[] = {
        {"the control file", s.control_file},
        {"the solution file", s.solution_file},
        {"GRID_FILE", s.grid_file},
        {"PARAMS_FILE", s.params_file},
        {"INITIAL_STARTUP_FILE", s.initial_startup_file},
        {"HOT_START_OUTPUT_FILE", s.hot_start_output_file},
        {"the steering file", s.steering ? s.steering_file : std::string()},
        {"the automatic hot-start file", std::string("AUTO_HOTSTART.H5")},
        {"the diagnostic log", std::string("KTZ_DIAG.TXT")},
    };
    for (const auto& other : others) {
        if (same_file(other.file))
            throw FatalError(kSeeDiag, " ERROR: MAXIMUM_ENVELOPES_OUTPUT \"" + s.maximum_envelopes_output +
                                           "\": the file is also " + other.card +
                                           "; the envelopes need a file of their own");
    }
    if (fs::is_directory(s.maximum_envelopes_output, error))
        throw FatalError(kSeeDiag, " ERROR: MAXIMUM_ENVELOPES_OUTPUT \"" + s.maximum_envelopes_output +
                                       "\": names a folder, not a file");
    const fs::path folder = fs::path(s.maximum_envelopes_output).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, error))
        throw FatalError(kSeeDiag, " ERROR: MAXIMUM_ENVELOPES_OUTPUT \"" + s.maximum_envelopes_output +
                                       "\": the folder \"" + folder.string() + "\" does not exist");
}

} // namespace

void warn_output_list_times(const Model& m, int nsteps, Reporter& rep)
{
    if (nsteps < 1) return;
    const Settings& s = m.settings;
    const double dt = s.hydro_timestep;
    const double start = m.clock.timehrs;
    const double last_step = start + (nsteps - 1) * dt / 3600.0; // the clock of the last step's outputs
    const double tol = dt / 7200.0;
    struct Use {
        OutputGroupName group;
        const char* card;
        int list;
    };
    const Use uses[] = {{OutputGroupName::wse, "WSE_OUT_TIMES_LIST", s.wse_out_times_list},
                        {OutputGroupName::vel, "VEL_OUT_TIMES_LIST", s.vel_out_times_list},
                        {OutputGroupName::trans, "TRANS_OUT_TIMES_LIST", s.trans_out_times_list},
                        {OutputGroupName::morph, "MORPH_OUT_TIMES_LIST", s.morph_out_times_list}};
    // One warning per list, naming every card that uses it.
    for (int list = 1; list <= 4; ++list) {
        std::string cards;
        for (const Use& use : uses) {
            if (use.list != list || !m.outputs.group(use.group).active) continue;
            cards += (cards.empty() ? "" : ", ") + std::string(use.card);
        }
        if (cards.empty()) continue;
        const std::vector<double>& times = s.output_time_lists[static_cast<std::size_t>(list - 1)].times;
        const std::string name = "output time list " + std::to_string(list) + " (" + cards + ")";
        // A list "ends before the run" when its next time, one spacing on, would still fall in the run.
        const double spacing = times.size() >= 2 ? times[times.size() - 1] - times[times.size() - 2] : 0.0;
        if (times.back() + spacing < last_step - tol) {
            rep.both(" WARNING: " + name + ": the times end at " + plain_number(times.back()) +
                     " h, before the end of the run at " + plain_number(m.clock.run_end_time) +
                     " h; nothing is written after " + plain_number(times.back()) + " h");
        }
        int off = 0;
        double first_off = 0.0;
        for (const double t : times) {
            if (t < start - tol || t > last_step + tol) continue;
            const double steps = (t - start) * 3600.0 / dt;
            if (std::fabs(steps - std::round(steps)) > 1e-6 * std::max(1.0, std::fabs(steps))) {
                if (off++ == 0) first_off = t;
            }
        }
        if (off > 0) {
            rep.both(" WARNING: " + name + ": " + std::to_string(off) + (off == 1 ? " time is" : " times are") +
                     " not on the time steps of " + plain_number(dt) + " s (the first " + plain_number(first_off) +
                     " h); each is written from the step within half a step of it, under its own time");
        }
    }
}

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
    check_envelope_path(s);
}

} // namespace ktz
