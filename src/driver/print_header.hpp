#pragma once
// The banner written at start-up to the console and then to the diagnostic file.
#include <string>
#include <vector>

#include "model/reporter.hpp"

namespace ktz {

// The banner's lines: the programme's title, version, build and date between two rules.
std::vector<std::string> banner_lines();

void print_header(Reporter& rep);

} // namespace ktz
