// Lund-RONA transport: an equilibrium total load of every wet cell from the Lund-RONA physics
// (sediment/lund_rona.hpp), bed load from the combined wave-current skin stress plus suspended load
// from the reference concentration and the exponential profile, each scaled by its factor
// (BED_LOAD_SCALE_FACTOR, SUSP_LOAD_SCALE_FACTOR), in the direction of the depth-mean current.
//
// The point of a cell: its total depth h = depth + etan, its current speed U from the cell-centre
// velocities, its own grain size d50 (with and without waves), and with waves the wave height (at
// most 0.7 h: a higher wave would have broken), the period, the breaking dissipation and the angle
// between the waves and the current. Where the height or the period is not above zero the current
// acts alone. A dry cell transports nothing.
//
// With RNST the wave heights the formulas read are first smoothed over the wet cells, RNST passes
// of the mean of a cell and its wet neighbours: near the shore the wave model's heights vary from
// cell to cell more than the transport should. The smoothed heights are the transport's own; the
// wave field the flow reads stays as the wave update left it.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/constants.hpp"
#include "model/model.hpp"
#include "parallel/parallel.hpp"
#include "sediment/sediment.hpp"

namespace ktz {

namespace {

// One smoothing pass from `from` into `to`: ghost cells first take their donors' heights; a wet
// cell takes the mean of its own and its wet neighbours' heights (north, east, south, west, in
// single precision), a dry cell or a ghost 0.
void smoothing_pass(const Model& m, CellArray<float>& from, CellArray<float>& to)
{
    const Cells& c = m.cells;
    const std::uint8_t* wet = m.hydro.wet.data();
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k)
        from(k) = from(c.donor_of(k));
    const float* h = from.data();
    float* out = to.data();
    // Race-free: iteration i writes only out[i].
    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= c.ncells; ++i) {
        float sum = h[i];
        float count = 1.0f;
        for (const int j : {c.ncn(i), c.nce(i), c.ncs(i), c.ncw(i)}) {
            if (j >= 1 && wet[j] != 0) {
                sum += h[j];
                count += 1.0f;
            }
        }
        out[i] = wet[i] != 0 ? sum / count : 0.0f;
    }
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k)
        out[k] = 0.0f;
}

} // namespace

const float* lund_rona_wave_heights(Model& m)
{
    const Settings& s = m.settings;
    Forcing& f = m.forcing;
    if (!f.wave_data) return nullptr;
    if (!s.rnst_on || s.rnst <= 0) return f.wave_height.data();
    Transport& t = m.transport;
    const int n = m.cells.ncells_all;
    t.smoothed_wave_height.resize(n, 0.0f);
    t.smoothing_scratch.resize(n, 0.0f);
    for (int i = 1; i <= n; ++i)
        t.smoothed_wave_height(i) = f.wave_height(i);
    for (int pass = 0; pass < s.rnst; ++pass) {
        smoothing_pass(m, t.smoothed_wave_height, t.smoothing_scratch);
        std::swap(t.smoothed_wave_height, t.smoothing_scratch);
        exchange_halos(m, HaloPoint::wave_smoothing); // the next pass reads the rows beside a band
    }
    return t.smoothed_wave_height.data();
}

LundRonaResult lund_rona_at_cell(const Model& m, int i, const float* wave_height)
{
    const Settings& s = m.settings;
    const double h = m.cells.depth(i) + m.hydro.etan(i);
    const double uc = m.hydro.uc(i);
    const double vc = m.hydro.vc(i);
    LundRonaPoint p;
    p.u = std::sqrt(uc * uc + vc * vc);
    p.h = h;
    p.d = m.cells.d50(i);
    p.nu = kinematic_viscosity;
    p.rho = s.water_density;
    p.rho_s = s.sediment_density;
    p.ripples = s.ripple_calculations == 1;
    if (wave_height != nullptr) {
        const Forcing& f = m.forcing;
        p.height = std::min(static_cast<double>(0.7f) * h, static_cast<double>(wave_height[i]));
        p.period = f.wave_period(i);
        p.dissipation = std::fabs(f.wave_dissipation(i));
        p.phi = std::fabs(f.wave_direction(i) * pi / 180.0 - std::atan2(vc, uc));
    }
    return lund_rona(p);
}

void st_lundrona(Model& m)
{
    update_q_forsedtrans(m);
    const float* heights = lund_rona_wave_heights(m);

    const Settings& s = m.settings;
    const int ncells = m.cells.ncells;
    const std::uint8_t* wet = m.hydro.wet.data();
    const float* uc = m.hydro.uc.data();
    const float* vc = m.hydro.vc.data();
    double* qsx = m.transport.qsx.data();
    double* qsy = m.transport.qsy.data();
    const double bed = s.bed_load_scale_factor;
    const double suspended = s.susp_load_scale_factor;
    // Race-free: iteration i writes only qsx[i], qsy[i].
    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= ncells; ++i) {
        qsx[i] = 0.0;
        qsy[i] = 0.0;
        if (wet[i] == 0) continue;
        const LundRonaResult r = lund_rona_at_cell(m, i, heights);
        const double speed = std::sqrt(double(uc[i]) * uc[i] + double(vc[i]) * vc[i]);
        if (!(speed > 0.0)) continue;
        const double q = suspended * r.qs + bed * r.qb;
        qsx[i] = uc[i] / speed * q;
        qsy[i] = vc[i] / speed * q;
    }
}

} // namespace ktz
