// No transport towards a dry cell: a rate pointing east (qsx > 0) is dropped when the east
// neighbour is dry, one pointing west (qsx <= 0) when the west neighbour is; likewise north and
// south. A rate pointing away from a dry neighbour stays. A ghost cell is wet when its donor is, so
// a rate towards the open side of a boundary cell survives and carries sediment out of the model.
#include <cstdint>

#include "model/model.hpp"
#include "sediment/sediment.hpp"

namespace ktz {

void st_wet_dry_check(Model& m)
{
    const std::uint8_t* wet = m.hydro.wet.data();
    double* qsx = m.transport.qsx.data();
    double* qsy = m.transport.qsy.data();
    #pragma omp parallel
    for_each_cell(m.hydro.blocks, m.cells, [=](int i, const auto& nb) {
        const double x = qsx[i];
        const double y = qsy[i];
        const std::uint8_t towards_x = x > 0.0 ? wet[nb.e(i)] : wet[nb.w(i)];
        const std::uint8_t towards_y = y > 0.0 ? wet[nb.n(i)] : wet[nb.s(i)];
        qsx[i] = towards_x != 0 ? x : 0.0;
        qsy[i] = towards_y != 0 ? y : 0.0;
    });
}

} // namespace ktz
