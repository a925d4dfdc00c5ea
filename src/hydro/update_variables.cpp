// The end of a step: the new flows and levels become the old ones. Ghost cells take their donor's
// level; their flows belong to the boundary routines and are not copied.
#include "model/model.hpp"

namespace ktz {

void update_variables(Model& m)
{
    const Cells& c = m.cells;
    Hydro& h = m.hydro;

    // Race-free: iteration i touches only entries of cell i.
    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= c.ncells; ++i) {
        h.qx_old(i) = h.qx(i);
        h.qy_old(i) = h.qy(i);
        h.eta(i) = h.etan(i);
    }
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k)
        h.eta(k) = h.eta(c.donor_of(k));
}

} // namespace ktz
