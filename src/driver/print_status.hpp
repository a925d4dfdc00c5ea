#pragma once
// The setup summary: what the run will do, written once the control file and the grid are read and
// before the boundaries are set up, to the console and then, identically, to the diagnostic file.
#include <string>
#include <vector>

#include "model/model.hpp"
#include "model/reporter.hpp"

namespace ktz {

// The summary's lines: threads, hydrodynamics, sediment and salinity transport when on, forcing,
// advanced directives when one holds, the automatic hot starts when asked for (with the expected
// size of their file), observation cells and the number of computational cells.
// The boundary counts come from the card lists, since the boundary set-up has not run yet.
std::vector<std::string> status_lines(const Model& m);

void print_status(const Model& m, Reporter& rep);

} // namespace ktz
