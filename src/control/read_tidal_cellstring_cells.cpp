#include "boundary/boundary_group.hpp"
#include "control/zarn_card_readers.hpp"
#include "model/fatal_error.hpp"

namespace ktz {

// The tidal string's cells are read when its card is met, from the group at the card's path in
// the PARAMS_FILE file (the card's own file item is not used). The boundary reader checks them:
// a missing file, group or "Cells" property stops the run naming the card, the file and the group.
void read_tidal_cellstring_cells(Settings& s)
{
    if (s.params_file.empty()) {
        throw FatalError(kSeeDiag, " ERROR: TIDAL_CELLSTRING \"" + s.tidal_cellstring +
                                       "\": its cells are read from the PARAMS_FILE file, and no "
                                       "PARAMS_FILE card comes before it");
    }
    s.tidal_cells = read_string_cells({"TIDAL_CELLSTRING", s.params_file, s.tidal_cellstring});
}

} // namespace ktz
