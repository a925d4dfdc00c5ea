#pragma once
// The structure cards name grid cells; once the grid is read they are checked against it.
#include "grid/cells.hpp"
#include "model/settings.hpp"

namespace ktz {

// Every rubble-mound cell and both ends of every culvert must be water cells of the grid: an
// identifier outside the grid or on land stops the run naming the card and the identifier.
void check_structure_cells(const Settings& s, const Cells& cells);

} // namespace ktz
