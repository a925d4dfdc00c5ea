#include "driver/zarn_card_readers.hpp"

namespace ktz {

// The cell list lives in the grid data model (the Zarn library). This is the one place the card
// reader asks for it: once the library is part of the build, the list is read here, when the
// card is met, and a missing file, group or property stops the run naming the card and the file.
// Until then the card records the string's path and sets the tidal flag, and the list is empty.
void read_tidal_cellstring_cells(Settings& s)
{
    s.tidal_cells.clear();
}

} // namespace ktz
