// ktz-mkcase: builds a run folder for ktzflow from a bathymetry raster or a built-in shape.
// Everything it does is in the case builder's library; this is the command line around it.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "case_builder.hpp"
#include "case_options.hpp"
#include "model/program_options.hpp"

int main(int argc, char** argv)
{
    using namespace ktz::mkcase;
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Help and the version before anything is read: the case builder's own options are judged by
    // its reader, which stops on an unknown one with status 2.
    if (const auto status = ktz::handle_common_options("ktz-mkcase", args, help_text(), std::cout, std::cerr,
                                                       /*own_options=*/true))
        return *status;
    if (args.empty()) {
        std::cerr << "ktz-mkcase: name a bathymetry and a run folder, for example\n"
                     "  ktz-mkcase --shape inlet --tide south M2 0.5 0 runs/inlet\n"
                     "ktz-mkcase --help describes every option.\n";
        return 1;
    }
    try {
        const CaseOptions options = parse_command_line(args);
        if (options.help) {
            std::cout << help_text();
            return 0;
        }
        const CasePlan plan = plan_case(options);
        write_run_folder(options, plan);
        std::cout << describe(options, plan);
        for (const std::string& warning : plan.warnings)
            std::cerr << "ktz-mkcase: WARNING: " << warning << "\n";
        return 0;
    } catch (const UsageError& error) {
        std::cerr << "ktz-mkcase: " << error.what() << "\n";
        return ktz::kUsageErrorStatus;
    } catch (const std::exception& error) {
        std::cerr << "ktz-mkcase: " << error.what() << "\n";
        return 1;
    }
}
