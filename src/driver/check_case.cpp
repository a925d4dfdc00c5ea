#include "driver/check_case.hpp"

#include <sys/statvfs.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <ostream>

#include "control/card_line.hpp"
#include "driver/run_model.hpp"
#include "driver/time_loop.hpp"
#include "hydro/courant.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "output/outputs.hpp"

namespace ktz {

namespace {

// The longest time step (s) that keeps the Courant number `courant` of step `dt` at 1, rounded
// down to two significant digits.
double largest_stable_timestep(double dt, double courant)
{
    const double limit = dt / courant;
    const double scale = std::pow(10.0, std::floor(std::log10(limit)) - 1.0);
    return std::floor(limit / scale) * scale;
}

std::string where(const Cells& c, int i)
{
    return "column " + std::to_string(c.col(i)) + ", row " + std::to_string(c.row(i)) + " (grid cell " +
           std::to_string(c.cell_to_grid(i)) + ")";
}

// The space an ordinary user's files may still take on the disk of `folder`; nothing when the
// system cannot tell.
std::optional<std::uintmax_t> free_disk_space(const char* folder)
{
    struct statvfs disk {};
    if (statvfs(folder, &disk) != 0) return std::nullopt;
    return static_cast<std::uintmax_t>(disk.f_bavail) * static_cast<std::uintmax_t>(disk.f_frsize);
}

} // namespace

std::string check_courant_number(const Model& m, Reporter& rep)
{
    const CourantNumbers n = courant_numbers(m);
    const Cells& c = m.cells;
    const double dt = m.settings.hydro_timestep;
    if (n.combined_cell == 0) return " Courant number: no cell is wet at the start";
    std::string line = " Courant number at the start: " + fixed(n.combined, 2) + " at " +
                       where(c, n.combined_cell) + "; of the long wave sqrt(g H) dt/dx " + fixed(n.wave, 2) +
                       " (total depth " + fixed(n.depth, 2) + " m), of the current |u| dt/dx " +
                       fixed(n.advective, 2) + " (HYDRO_TIMESTEP " + plain_number(dt) + " s)";
    if (n.combined > 1.0) {
        rep.both(" WARNING: the Courant number reaches " + fixed(n.combined, 2) + " at " +
                 where(c, n.combined_cell) + ": with HYDRO_TIMESTEP " + plain_number(dt) +
                 " s a signal crosses more than a cell in a step and the explicit scheme goes unstable; take "
                 "HYDRO_TIMESTEP " +
                 plain_number(largest_stable_timestep(dt, n.combined)) + " s or less");
    }
    return line;
}

int check_case(const std::vector<std::string>& args, std::ostream& out)
{
    // The console stays in memory: a check shows its problems, not the banner and the summary.
    Reporter rep = Reporter::capturing();
    rep.collect_problems();
    Model m;
    m.settings.check_only = true;
    std::vector<std::string> figures;

    const std::string named = args.empty() ? std::string(kDefaultControlFile) : args[0];
    out << " ktzflow --check " << full_path(named) << "\n";
    if (!file_exists(named)) {
        // A run would fall back to ktz2d.ktcards; a check of another file than the one named would mislead.
        rep.keep(FatalError(kSeeDiag, " ERROR: the control file " + full_path(named) + " does not exist"));
    } else {
        try {
            start_up({named}, m, rep);
        } catch (const FatalError& error) {
            rep.keep(error);
        } catch (const std::exception& error) {
            rep.keep(FatalError(kSeeDiag, std::string(" ERROR: ") + error.what()));
        }
        // The steps the estimates need got through when the run log's start was taken.
        if (m.outputs.run_log.initialized) {
            figures.push_back(check_courant_number(m, rep));
            if (const std::optional<std::uintmax_t> free = free_disk_space(".")) {
                const int nsteps =
                    compute_nsteps(m.clock.run_end_time, m.clock.timehrs, m.settings.hydro_timestep);
                if (std::string line = check_auto_hotstart_space(m, nsteps, *free, rep); !line.empty())
                    figures.push_back(std::move(line));
            }
        }
    }

    int errors = 0;
    int warnings = 0;
    for (const Reporter::Problem& problem : rep.problems()) {
        out << problem.text << "\n";
        (problem.error ? errors : warnings) += 1;
    }
    for (const std::string& figure : figures)
        out << figure << "\n";
    const auto count = [](int n, const char* what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
    if (errors == 0 && warnings == 0)
        out << " CHECK: no problem found; nothing was written\n";
    else
        out << " CHECK: " << count(errors, "error") << ", " << count(warnings, "warning")
            << "; nothing was written\n";
    return errors == 0 && warnings == 0 ? 0 : 1;
}

} // namespace ktz
