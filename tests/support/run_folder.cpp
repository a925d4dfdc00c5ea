/*
 * Writes the basin's grid file once, when the folder is made, and keeps the cards that name it.
 * Every control file written later then begins with the version line and those cards. Grid ids run
 * row after row, starting from the south.
 */
#include "support/run_folder.hpp"

#include <sstream>

#include "support/grid_file.hpp"

namespace ktz::test {

RunFolder::RunFolder(const BasinSpec& basin)
    : basin_(basin), grid_cards_(write_basin_grid(dir_.file("grid.h5"), basin, "grid.h5"))
{
}

void RunFolder::write_control(const std::string& name, const std::string& cards) const
{
    dir_.write(name, "KTZ-FLOW 3.75\n" + grid_cards_ + cards);
}

// With nx = 7, column 1 from row 1 to row 4 gives the ids 1, 8, 15 and 22.
std::vector<int> RunFolder::column_ids(int ix, int iy0, int iy1) const
{
    std::vector<int> ids;
    for (int iy = iy0; iy <= iy1; ++iy)
        ids.push_back(grid_id(ix, iy));
    return ids;
}

// A plain substring match on each line, so a fault word anywhere inside a line counts.
bool reports_a_fault(const std::string& text)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        for (const char* word : {"WARNING", "ERROR", "NaN"})
            if (line.find(word) != std::string::npos) return true;
    }
    return false;
}

} // namespace ktz::test
