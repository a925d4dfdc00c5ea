// The imposed levels of the water-level strings, first thing in a step. Both eta and etan are
// written: the momentum update sees the imposed level as the old one, and continuity, which skips
// these cells, leaves it as the new one.
//   single strings:   L = (d + level(t)) ramp, d the water-level offset;
//   tidal string:     L = ramp sum A cos(t speed - P), without the offset; from harmonic
//                     constants L = ramp sum f A cos(speed t + V0 + u - G);
//   multiple strings: L = (d + level_p(t)) ramp, each cell its own series.
// A cell whose bed stands above L keeps half the drying depth (boundary_level). With wave radiation
// stresses the along-boundary set-up of the previous step's update_wabc is added on top.
// One thread, strings in order, cells in string order.
#include "boundary/boundary_kernels.hpp"
#include "model/model.hpp"

namespace ktz {

namespace {

void impose(Model& m, int cell, double level)
{
    const double imposed = boundary_level(level, m.cells.depth(cell), m.settings.drying_depth);
    m.hydro.eta(cell) = imposed;
    m.hydro.etan(cell) = imposed;
}

void add_wave_setup(Model& m)
{
    for (const WaveSetupRecord& record : m.bc.wabc) {
        for (std::size_t p = 0; p < record.cells.size(); ++p) {
            const int cell = record.cells[p];
            m.hydro.eta(cell) += record.setup[p];
            m.hydro.etan(cell) += record.setup[p];
        }
    }
}

} // namespace

void update_wse_bc(Model& m)
{
    Boundaries& bc = m.bc;
    const double t = m.clock.timehrs;
    const double ramp = m.clock.ramp;
    const double offset = bc.offset.times.empty() ? 0.0 : series_value(bc.offset, t);

    for (CellString& string : bc.hdriver) {
        const double level = (offset + series_value(string.series, t)) * ramp;
        for (int cell : string.cells)
            impose(m, cell, level);
    }

    if (bc.tidal.enabled) {
        TidalString& tidal = bc.tidal;
        if (tidal.nodal_daily) follow_nodal_day(tidal, t);
        const double level = tidal.harmonic_constants
                                 ? harmonic_tidal_level(tidal.constituents, t, m.clock.ramp)
                                 : tidal_level(tidal.amplitude, tidal.phase, t, m.clock.ramp);
        for (int cell : bc.tidal.cells)
            impose(m, cell, level);
    }

    for (CellString& string : bc.multi_hdriver) {
        BoundarySeries& series = string.series;
        const SeriesPosition at = locate_in_series(std::span<const float>(series.times), series.interval, t);
        const std::size_t n = string.cells.size();
        for (std::size_t p = 0; p < n; ++p) {
            const double v = at.blend(series.values[at.k0 * n + p], series.values[at.k1 * n + p]);
            impose(m, string.cells[p], (offset + v) * ramp);
        }
    }

    if (bc.add_wave_setup) add_wave_setup(m);
}

} // namespace ktz
