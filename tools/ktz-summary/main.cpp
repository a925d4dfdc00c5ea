// ktz-summary: a short account of a finished run, read back from its solution file. It reads the
// run's control file with the program's own reader to find the solution file and its datasets.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "control/control_file.hpp"
#include "grid/grid.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/program_options.hpp"
#include "output/zarn_helpers.hpp"
#include "model/reporter.hpp"
#include "model/settings.hpp"
#include "model/text_tools.hpp"
#include "solution_summary.hpp"

namespace {

// Printed with exit status 1 when the argument count is wrong; handle_common_options also receives
// it for -h and --help.
constexpr const char* kUsage =
    "Usage: ktz-summary RUN_FOLDER [CONTROL_FILE]\n"
    "Reads the control file (default ktz2d.ktcards) of a finished run in RUN_FOLDER and\n"
    "prints the output times, the highest water level and current speed (where and when:\n"
    "from the envelopes of every step when the run kept them, else from the output times),\n"
    "the wet cells at the last output, with a moving bed the deepest scour and the thickest\n"
    "deposit, and a warning when the run did not reach its end.\n"
    "Options:\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "Example: ktz-summary build/example-run/tidal-inlet\n";

} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    // The arguments after the program name; when argc is 0 the start is argv + 0, so the vector is
    // empty rather than starting past the end.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // When the common options yield a status (help, version or an unknown option), main exits with
    // it before any file is touched.
    if (const auto status = ktz::handle_common_options("ktz-summary", args, kUsage, std::cout, std::cerr))
        return *status;
    // Taken before the count check so that it is never read from a missing argv[1]; it is "" only
    // when argc < 2, which the next test rejects.
    const std::string arg = argc > 1 ? argv[1] : "";
    // Exactly one or two arguments: the run folder and, optionally, the control file.
    if (argc < 2 || argc > 3) {
        std::cout << kUsage;
        return 1;
    }
    try {
        // The run's files are named as the program saw them, from inside its folder.
        fs::current_path(arg);
        ktz::Settings s;
        // Resolved against the run folder, because the working directory was changed to it just
        // above.
        s.control_file = argc > 2 ? argv[2] : "ktz2d.ktcards";
        s.control_dir = ktz::fileparts(s.control_file).directory;
        if (!fs::exists(s.control_file)) {
            std::cerr << "ktz-summary: " << arg << ": there is no control file " << s.control_file << "\n";
            return 1;
        }
        // The control reader and the grid loaders below all report into this one Reporter.
        ktz::Reporter quiet = ktz::Reporter::capturing();
        ktz::read_control_file(s, quiet);
        // Without both the solution file and the level dataset path there is nothing for
        // summarise_solution to read.
        if (s.solution_file.empty() || s.global_water_level_output.path.empty()) {
            std::cerr << "ktz-summary: " << s.control_file << " names no water-level output (GLOBAL_WATER_LEVEL_OUTPUT)\n";
            return 1;
        }
        // Bed change is read only when the run moved its bed, wrote at least one morphology output
        // and names its dataset; otherwise "" is passed and the bed part of the summary is left
        // out.
        const bool bed = s.calc_sediment_transport && s.morph_out_times_list >= 1 &&
                         !s.global_morphology_output.path.empty();
        const ktz::summary::SolutionSummary summary =
            ktz::summary::summarise_solution(s.solution_file, s.global_water_level_output.path,
                                             s.global_velocity_output.path, bed ? s.global_morphology_output.path : "");
        ktz::summary::SummaryContext context;
        // -1 when the grid file or its cell-type property cannot be read; format_summary then
        // omits the "of N water cells" part.
        context.water_cells = ktz::summary::count_water_cells(s.grid_file, s.grid_cell_types);

        // Where cells lie, as the model maps the grid.
        ktz::Model model;
        model.settings = s;
        bool have_grid = false;
        // A FatalError from either grid loader leaves have_grid false, and cells are then named by
        // number only.
        try {
            ktz::count_grid_cells_and_d50(model, quiet);
            ktz::read_grid_zarn(model, quiet);
            have_grid = true;
        } catch (const ktz::FatalError&) {
        }
        if (have_grid) {
            // Captures model by reference; this is sound only because format_summary is called
            // before model goes out of scope.
            context.place = [&model](int g) {
                const ktz::Cells& c = model.cells;
                ktz::summary::CellPlace p;
                // Grid cells are numbered from 1 row by row: with ni = 100, g = 250 gives column
                // 249 % 100 + 1 = 50 and row 249 / 100 + 1 = 3.
                p.column = (g - 1) % c.ni + 1;
                p.row = (g - 1) / c.ni + 1;
                // A grid cell that maps to no model cell (index 0 or below) keeps x and y at 0.
                if (const int i = c.grid_to_cell[static_cast<std::size_t>(g)]; i > 0) {
                    p.x = c.xc(i);
                    p.y = c.yc(i);
                }
                return p;
            };
        }
        // Dates, when the run has a start date.
        if (ktz::trim(s.starting_jdate) != "00000") {
            // If compute_reftime throws FatalError, context.date stays empty and times are shown
            // in hours only.
            try {
                const ktz::RefTime start = ktz::compute_reftime(s);
                context.date = [start](double hours) { return ktz::summary::date_after(start.julian_day, hours); };
            } catch (const ktz::FatalError&) {
            }
        }
        ktz::summary::EnvelopeExtremes envelopes;
        // context.envelopes points to this local, which lives until format_summary has run;
        // without the file, the extremes come from the output times.
        if (!s.maximum_envelopes_output.empty() && fs::exists(s.maximum_envelopes_output)) {
            envelopes = ktz::summary::summarise_envelopes(s.maximum_envelopes_output);
            context.envelopes = &envelopes;
        }
        // Read from the run folder, where the model writes it.
        context.end_warning = ktz::summary::end_of_run_warning("KTZ_DIAG.TXT");
        // The solution file is printed as an absolute path built from the run folder.
        std::cout << ktz::summary::format_summary((fs::current_path() / s.solution_file).lexically_normal().string(),
                                                  summary, context);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "ktz-summary: " << error.what() << "\n";
        return 1;
    }
}
