// The imposed discharges, right after the water levels: every listed face of a discharge string
// carries Q ramp / width, Q the series value in m3/s, on both time levels so that the momentum
// update and continuity see the same flow. The series value is the discharge through each listed
// face, not through the whole string, and its sign is that of the +x or +y axis: on an east or
// north boundary a positive value leaves the domain. One thread, strings in order.
#include "boundary/boundary_kernels.hpp"
#include "model/model.hpp"

namespace ktz {

void update_q_bc(Model& m)
{
    const Cells& c = m.cells;
    const double t = m.clock.timehrs;
    const double ramp = m.clock.ramp;
    Hydro& h = m.hydro;
    for (DischargeString& string : m.bc.qdriver) {
        const double discharge = series_value(string.series, t) * ramp;
        for (int cell : string.cells) {
            if (string.y_direction) {
                h.qy_old(cell) = h.qy(cell) = static_cast<float>(discharge / c.dx(cell));
            } else {
                h.qx_old(cell) = h.qx(cell) = static_cast<float>(discharge / c.dy(cell));
            }
        }
    }
}

} // namespace ktz
