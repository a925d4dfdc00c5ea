/*
 * Sorts command-line arguments and answers the options that every program of the project shares.
 * handle_common_options walks the arguments in order, skipping non-options and those listed in
 * `known`. The first remaining help or version option prints its text and returns 0. An unknown
 * option returns the usage-error status, unless the program judges its own options.
 */
#include "model/program_options.hpp"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace ktz {

bool is_option(std::string_view arg)
{
    return !arg.empty() && arg[0] == '-';
}

CommonOption common_option(std::string_view arg)
{
    if (arg == "-h" || arg == "--help") return CommonOption::help;
    if (arg == "-V" || arg == "--version") return CommonOption::version;
    return CommonOption::unknown;
}

std::string version_number()
{
    char text[32];
    // Version 3.75f through %.2f gives "3.75", and build 7 through %02d gives "07", so the result
    // is "3.75.07".
    std::snprintf(text, sizeof text, "%.2f.%02d", static_cast<double>(kProgramVersion), kProgramBuild);
    return text;
}

std::string version_line(std::string_view program)
{
    return std::string(program) + " (KTZ-Flow) " + version_number() + " " + kProgramRelease;
}

std::optional<int> handle_common_options(std::string_view program, const std::vector<std::string>& args,
                                         std::string_view usage, std::ostream& out, std::ostream& err,
                                         bool own_options, const std::vector<std::string_view>& known,
                                         std::string_view version_details)
{
    for (const std::string& arg : args) {
        if (!is_option(arg)) continue;
        if (std::find(known.begin(), known.end(), std::string_view(arg)) != known.end()) continue;
        switch (common_option(arg)) {
        case CommonOption::help:
            out << usage;
            return 0;
        case CommonOption::version:
            out << version_line(program) << '\n';
            if (!version_details.empty()) out << version_details << '\n';
            return 0;
        case CommonOption::unknown:
            // This break leaves only the switch, so the loop goes on and a later -h or -V still
            // answers.
            if (own_options) break;
            err << program << ": unknown option \"" << arg << "\" (" << program
                << " --help shows the usage)\n";
            return kUsageErrorStatus;
        }
    }
    // No option asked the program to stop, so the caller carries on.
    return std::nullopt;
}

} // namespace ktz
