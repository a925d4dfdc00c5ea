// ktz-export: writes a run's results as CF-1.8 NetCDF-4 files (see run_export.hpp).
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "model/program_options.hpp"
#include "run_export.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: ktz-export RUN_FOLDER [OUT.nc] [--control CONTROL_FILE]\n"
    "Writes the results of the run in RUN_FOLDER (its control file, default ktz2d.ktcards,\n"
    "names the grid, the solution and the envelope files) as a CF-1.8 NetCDF-4 map file,\n"
    "OUT.nc (default: the solution file's name with .nc), and its observation-cell series\n"
    "as OUT_stations.nc. Coordinates are in the projection of the run folder's .prj file.\n"
    "Options:\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "Example: ktz-export runs/bay   then in Python: xarray.open_dataset(\"runs/bay/case_sol.nc\")\n";

} // namespace

int main(int argc, char** argv)
{
    // Drops argv[0] when there is one; with argc 0 the list is simply empty, not read past argv.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // When the shared handler returns a status (help, version or its own error), that is the exit
    // code and nothing is exported.
    if (const auto status = ktz::handle_common_options("ktz-export", args, kUsage, std::cout, std::cerr, true))
        return *status;
    ktz::exporter::ExportOptions o;
    std::vector<std::string> positional;
    bool bad = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        // "--control" consumes the next argument. A trailing "--control" with no value starts with
        // "-" and so falls to the next branch as an unknown option.
        if (args[k] == "--control" && k + 1 < args.size()) o.control_file = args[++k];
        else if (args[k].rfind("-", 0) == 0) bad = true;
        else positional.push_back(args[k]);
    }
    // Usage errors exit with 2: an unknown option, no run folder, or more than two positional
    // arguments such as "ktz-export a b c".
    if (bad || positional.empty() || positional.size() > 2) {
        std::cerr << kUsage;
        return 2;
    }
    o.folder = positional[0];
    if (positional.size() > 1) o.output = positional[1];
    try {
        // Any read or write failure throws and ends in exit code 1; problems that only thin the
        // output come back as notes instead.
        const ktz::exporter::ExportResult r = ktz::exporter::export_run(o);
        std::cout << "ktz-export: wrote " << r.map_file << "\n";
        // station_file stays empty when no station file was written.
        if (!r.station_file.empty()) std::cout << "ktz-export: wrote " << r.station_file << "\n";
        for (const std::string& note : r.notes)
            std::cout << "  note: " << note << "\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "ktz-export: " << error.what() << "\n";
        return 1;
    }
}
