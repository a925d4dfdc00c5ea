// A cold start begins a new run: the output files of an earlier run in the same folder are
// deleted, so that the solution writer, which adds to a file it finds, and the hot-start and
// steering writers start from nothing. Only the four files named below are ever touched:
//   the global solution file, the HOT_START_OUTPUT_FILE, "AUTO_HOTSTART.H5", the steering file.
// Each name is taken as its writer opens it (relative to the working folder) and deleted only
// when it is safe to:
//   - a name that is blank or "NONE" names no file;
//   - only a plain file (or a symbolic link, which goes without its target) is deleted, never a
//     folder or a device;
//   - the file must lie in the run folder (the working folder or the control file's folder, or
//     below them) once "." and ".." and linked folders are resolved: a name that leads elsewhere,
//     for example one derived from an input name with an unexpected "_" in a folder name, is left
//     alone with a warning;
//   - a file that is one of the run's inputs (control, grid, parameter or boundary file) is never
//     deleted, whatever the output cards say.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "boundary/boundaries.hpp"
#include "model/reporter.hpp"
#include "model/settings.hpp"
#include "model/text_tools.hpp"

namespace ktz {

namespace fs = std::filesystem;

namespace {

// The absolute path of `name` with its folder resolved (links, "." and ".."); the last component
// is kept as it is, so that a link is judged, and deleted, as the link.
fs::path resolve(const fs::path& name, const fs::path& working_folder)
{
    const fs::path absolute = name.is_absolute() ? name : working_folder / name;
    std::error_code ignored;
    const fs::path folder = fs::weakly_canonical(absolute.parent_path(), ignored);
    return folder / absolute.filename();
}

bool lies_in(const fs::path& file, const fs::path& folder)
{
    if (folder.empty()) return false;
    auto f = file.begin();
    for (auto part = folder.begin(); part != folder.end(); ++part, ++f) {
        if (part->empty()) continue; // a trailing separator
        if (f == file.end() || *f != *part) return false;
    }
    return true;
}

struct Output {
    std::string name;  // as the writer opens it
    std::string label; // for the warnings
};

} // namespace

void delete_earlier_outputs(const Settings& s, Reporter& rep)
{
    std::error_code error;
    const fs::path working_folder = fs::current_path(error);
    if (error) return; // no folder to resolve names in: nothing is deleted
    auto resolved_folder = [&](const fs::path& folder) {
        std::error_code ignored;
        return fs::weakly_canonical(folder.is_absolute() ? folder : working_folder / folder, ignored);
    };
    std::vector<fs::path> run_folders = {resolved_folder(working_folder)};
    if (!s.control_dir.empty()) run_folders.push_back(resolved_folder(s.control_dir));

    std::vector<std::string> inputs = {s.control_file, s.grid_file, s.params_file, s.initial_startup_file};
    for (const auto* kind : {&s.hdriver_cellstrings, &s.qdriver_cellstrings, &s.multi_hdriver_cellstrings,
                             &s.multi_vdriver_cellstrings}) {
        for (const CellStringCard& card : *kind)
            inputs.push_back(card.file);
    }

    const Output outputs[] = {{s.solution_file, "the global solution file"},
                              {s.hot_start_output_file, "the HOT_START_OUTPUT_FILE"},
                              {"AUTO_HOTSTART.H5", "the automatic hot-start file"},
                              {s.steering_file, "the steering file"}};
    for (const Output& output : outputs) {
        const std::string word = keyword(output.name);
        if (word.empty() || word == "NONE") continue;
        const fs::path file = resolve(output.name, working_folder);
        const fs::file_status status = fs::symlink_status(file, error);
        if (error || !fs::exists(status)) continue;
        const std::string quoted = "\"" + output.name + "\"";
        auto warn = [&](const std::string& why) {
            rep.both(" WARNING: " + output.label + " " + quoted +
                     " of an earlier run is not deleted: " + why);
        };
        if (!fs::is_regular_file(status) && !fs::is_symlink(status)) {
            warn("it is not a plain file");
            continue;
        }
        if (std::none_of(run_folders.begin(), run_folders.end(),
                         [&](const fs::path& folder) { return lies_in(file, folder); })) {
            warn("it lies outside the run folder");
            continue;
        }
        const bool is_input = fs::is_regular_file(status) &&
                              std::any_of(inputs.begin(), inputs.end(), [&](const std::string& input) {
                                  std::error_code ignored;
                                  return !keyword(input).empty() && fs::equivalent(file, input, ignored);
                              });
        if (is_input) {
            warn("it is an input file of this run");
            continue;
        }
        if (!fs::remove(file, error) && error) warn(error.message());
    }
}

} // namespace ktz
