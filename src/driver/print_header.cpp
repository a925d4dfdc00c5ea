/*
 * Builds the start-up banner as a list of lines and writes it through the Reporter, every line to
 * the console first and then every line to the diagnostic file.
 */
#include "driver/print_header.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "model/program_options.hpp"

namespace ktz {
namespace {

// `text` centred in a line of 56 characters.
std::string centred(const std::string& text)
{
    const std::size_t width = 56;
    // Example: a 30-character text gets 13 leading blanks and is padded to 56; a text of 56
    // characters or more gets no blanks and keeps its full length.
    const std::size_t left = text.size() < width ? (width - text.size()) / 2 : 0;
    std::string line = std::string(left, ' ') + text;
    if (line.size() < width) line.append(width - line.size(), ' ');
    return line;
}

} // namespace

std::vector<std::string> banner_lines()
{
    const std::string stars = " " + std::string(55, '*');
    char version[64];
    // The version is printed with two decimals and the build with two digits, so a version of 3.1
    // and a build of 7 give " 3.10.07" before the release text.
    std::snprintf(version, sizeof version, "%5.2f.%02d %s", static_cast<double>(kProgramVersion),
                  kProgramBuild, kProgramRelease);
    return {
        "",
        stars,
        centred("KTZ-Flow Coastal Modelling Team"),
        centred("Coastal Circulation and Morphology Programme"),
        "     Explicit Circulation & Morphology Change Model     ",
        std::string("         KTZ-Flow-HS, Version ") + version,
        std::string("               Last updated - ") + kProgramLastUpdated,
        stars,
        "",
    };
}

void print_header(Reporter& rep)
{
    const std::vector<std::string> lines = banner_lines();
    for (const std::string& line : lines)
        rep.console(line);
    for (const std::string& line : lines)
        rep.diag(line);
}

} // namespace ktz
