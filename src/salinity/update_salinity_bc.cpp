// The boundary salinity at the model clock, from the series of each string whose boundary
// salinity is on (held at its ends, linear between its records), onto the cells of the string: the
// cells of a water-level string, whose salinity is then the boundary's, and the ghost cells a
// discharge brings its water from, whose salinity the inflow carries in. One thread.
#include <span>

#include "model/model.hpp"
#include "model/time_series.hpp"
#include "salinity/salinity.hpp"

namespace ktz {

void update_salinity_bc(Model& m)
{
    const double t = m.clock.timehrs;
    CellArray<float>& sal = m.salinity.record.c;
    for (const SalinityBoundary& boundary : m.salinity.boundaries) {
        BoundarySeries& series = m.bc.salinity[boundary.series];
        const SeriesPosition at = locate_in_series(std::span<const float>(series.times), series.interval, t);
        const float value = static_cast<float>(at.blend(series.values[at.k0], series.values[at.k1]));
        for (const int cell : boundary.cells)
            sal(cell) = value;
    }
}

} // namespace ktz
