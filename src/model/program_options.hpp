#pragma once
// The program's version, and the options every program of the project (ktzflow, ktz-mkcase,
// ktz-summary) takes the same way: an argument that begins with "-" is an option; -h or --help
// prints the usage and ends with status 0, -V or --version prints the version and ends with
// status 0, an option the program does not know is an error that ends with status 2. None of them
// reads a control file or writes a file.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ktz {

// The version of the model, as the banner and --version show it.
inline constexpr float kProgramVersion = 3.75f;
inline constexpr int kProgramBuild = 7;
inline constexpr const char* kProgramRelease = "RELEASE";
inline constexpr const char* kProgramLastUpdated = "04/25/2013";

// The exit status of a command line the program does not understand.
inline constexpr int kUsageErrorStatus = 2;

enum class CommonOption { help, version, unknown };

// True for an argument that is an option: it begins with "-".
bool is_option(std::string_view arg);

// What an option asks for: help (-h, --help), the version (-V, --version), or nothing known.
CommonOption common_option(std::string_view arg);

// "3.75.07".
std::string version_number();

// The line --version prints: "<program> (KTZ-Flow) 3.75.07 RELEASE".
std::string version_line(std::string_view program);

// Looks at the command line (without the program name) before anything else is done. The first
// option decides: help writes `usage` to `out` and gives 0, the version writes its line to `out`
// and gives 0, an unknown option writes "<program>: unknown option ..." to `err` and gives 2.
// Nothing when the program goes on. A program with options of its own (`own_options`) looks only
// for help and the version here and judges every other option itself; a program with a few
// (ktzflow --check) lists them in `known`, which pass here. `version_details`, when given, is
// printed as a second line under the version (ktzflow: the instruction set of its cell loops).
std::optional<int> handle_common_options(std::string_view program, const std::vector<std::string>& args,
                                         std::string_view usage, std::ostream& out, std::ostream& err,
                                         bool own_options = false, const std::vector<std::string_view>& known = {},
                                         std::string_view version_details = {});

} // namespace ktz
