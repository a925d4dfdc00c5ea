#pragma once
// ktzflow --check: everything a run does before its first step, and nothing it writes. It reads the
// control file and its companions, every file they name and every series, runs every set-up check
// of the run, estimates the Courant number of the start, and lists every problem found (not only
// the first), each naming card, file, line or group and value. No output file is written, not even
// the diagnostic file: a check in a run folder leaves it as it was.
#include <iosfwd>
#include <string>
#include <vector>

namespace ktz {

struct Model;
class Reporter;

// Checks the case of the control file `args` names (the arguments after --check: the control file,
// or none for ktz2d.ktcards) and writes the problems and a closing line to `out`. Returns the exit
// status: 0 when nothing is wrong, 1 when there is an error or a warning.
int check_case(const std::vector<std::string>& args, std::ostream& out);

// The Courant numbers of the start as a line of figures, and a WARNING through `rep` when the
// largest is above 1 (a long wave would cross more than a cell in a step).
std::string check_courant_number(const Model& m, Reporter& rep);

} // namespace ktz
