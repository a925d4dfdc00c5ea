// The bed stress and the bed exchange of the mud, once per transport interval of T seconds.
//
// Stress: the current's tau_c = rho/8 fc U^2 with the depth-mean velocity U of the cell (its face
// flows averaged over the new depth h) and fc = 0.24 / log10(12 h / ks)^2 on a mud bed of
// roughness ks = 0.1 mm. Waves add the stress of the near-bed orbital velocity
// Uw = pi H / (T sinh(2 pi h / L)), tau_w = rho/2 fw Uw^2 with the smooth-bed friction factor
// fw = 0.0521 / (Re + 100)^0.187 of the wave Reynolds number Re = (T Uw / 2 pi) Uw / nu; the bed
// feels tau = sqrt(tau_c^2 + tau_w^2). Where the wave height, period or wavelength is not above
// zero the current acts alone. A cell that is not wet carries no current: the film the continuity
// update leaves in it gives no stress, and its mud settles.
//
// Exchange, per bed area as a velocity of solids (m/s):
//   tau <= tcd:        deposition c ws F, with the flocculation and hindered-settling factor
//                      F = c / cp below the peak concentration cp (flocs settle faster the more
//                      they meet), F = 1 - (c - cp) / dc above it (the suspension hinders its own
//                      settling), at least 0 (0.1 with waves, which keep the flocs moving);
//                      capped at 0.99 c hv / T, so that no interval settles more mud than the
//                      water holds (hv = vol / (dx dy), the depth of the water the mud is held in
//                      since the last update);
//   tcd < tau <= tce:  neither;
//   tau > tce:         erosion E (tau - tce).
//
// Dispersion: Elder's kd = 5.93 h u* with the current's shear velocity u* = U sqrt(fc / 8), and
// where waves stand over a depth comparable with their height the mixing of the wave boundary
// layer, blended by r = min(1, H / h): kd = (1 - r^3) 5.93 h u* + r^3 0.5 h Uw sqrt(fw / 2).
// 0 in a dry cell; ghost cells take their donor's.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "hydro/cell_blocks.hpp"
#include "hydro/exp_log.hpp"
#include "model/constants.hpp"
#include "model/model.hpp"
#include "sediment/cohesive.hpp"

namespace ktz {

namespace {

constexpr double ln10 = 2.302585092994045684;
constexpr double mud_roughness = static_cast<double>(1.0e-4f); // m

} // namespace

void st_cohesive(Model& m)
{
    const Cells& c = m.cells;
    const Settings& s = m.settings;
    Cohesive& k = m.transport.cohesive;
    const CohesiveConstants& cc = k.constants;
    const double rho_8 = s.water_density / 8.0;
    const double rho_2 = s.water_density / 2.0;
    const double interval = m.transport.sed_elapsed;
    const bool waves = m.forcing.wave_data;
    const double floor = waves ? 0.1 : 0.0;
    const double tcd = cc.tcrit_deposition;
    const double tce = cc.tcrit_erosion;
    const double erosion = cc.erosion;
    const double ws = cc.ws_max;
    const double cp = cc.conc_peak;
    const double dc = cc.conc_span;

    const double* depth = c.depth.data();
    const double* etan = m.hydro.etan.data();
    const float* qx = m.hydro.qx.data();
    const float* qy = m.hydro.qy.data();
    const std::uint8_t* wet = m.hydro.wet.data();
    // Without waves the loop reads zeros: no wave height, no wave stress.
    const float* height = waves ? m.forcing.wave_height.data() : nullptr;
    const float* period = waves ? m.forcing.wave_period.data() : nullptr;
    const float* wavelength = waves ? m.forcing.wavelength.data() : nullptr;
    const double* dx = c.dx.data();
    const double* dy = c.dy.data();
    const double* vol = k.record.vol.data();
    const float* conc = k.record.c.data();
    float* kd = k.record.kd.data();
    float* ero = k.ero.data();
    float* dep = k.dep.data();
    float* tau_out = k.tau.data();

    #pragma omp parallel
    for_each_cell(m.hydro.blocks, c, [=](int i, const auto& nb) {
        const int e = nb.e(i), n = nb.n(i);
        const bool is_wet = wet[i] != 0;
        const double total = depth[i] + etan[i];
        const double h = is_wet ? total : 1.0; // a dry cell's values are discarded below
        const double u = (double(qx[i]) + qx[e]) * 0.5 / h;
        const double v = (double(qy[i]) + qy[n]) * 0.5 / h;
        const double u2 = u * u + v * v;
        const double l = log_of(12.0 * h / mud_roughness) * (1.0 / ln10);
        const double fc = static_cast<double>(0.24f) / (l * l);
        const double tau_c = static_cast<float>(rho_8 * fc * u2);

        const double hw = waves ? height[i] : 0.0;
        const double tw = waves ? period[i] : 0.0;
        const double lw = waves ? wavelength[i] : 0.0;
        const bool wave_here = hw > 0.0 && tw > 0.0 && lw > 0.0;
        const double t_safe = wave_here ? tw : 1.0;
        const double l_safe = wave_here ? lw : 1.0;
        const double kh = std::min(2.0 * pi * h / l_safe, 300.0);
        const double ex = exp_of(kh);
        const double sinh_kh = 0.5 * (ex - 1.0 / ex);
        const double uw = wave_here ? hw * pi / (t_safe * sinh_kh) : 0.0;
        const double re = t_safe * uw / (2.0 * pi) * uw / kinematic_viscosity;
        const double fw = 0.0521 / pow_of(re + 100.0, 0.187);
        const double tau_w = rho_2 * fw * uw * uw;
        const double tau = is_wet ? (wave_here ? std::sqrt(tau_c * tau_c + tau_w * tau_w) : tau_c) : 0.0;

        const double ci = conc[i];
        const double over = ci - cp;
        const double hindered = over <= 0.0 ? 1.0 : dc > 0.0 ? std::max(floor, 1.0 - over / dc) : floor;
        const double factor = ci < cp ? ci / cp : hindered;
        const double settling = ci * ws * factor;
        const double held = vol[i] / (dx[i] * dy[i]);
        const bool holds_water = held > 0.0; // not evaporated to nothing
        const double cap = 0.99 * ci * held / interval;
        const bool depositing = tau <= tcd;
        dep[i] = static_cast<float>(depositing && holds_water ? std::min(settling, cap) : 0.0);
        ero[i] = static_cast<float>(!depositing && tau > tce && holds_water ? (tau - tce) * erosion : 0.0);
        tau_out[i] = static_cast<float>(tau);

        const double r = std::min(1.0, hw / h);
        const double r3 = wave_here ? r * r * r : 0.0;
        const double current_mixing = 5.93 * h * std::sqrt(u2) * std::sqrt(fc / 8.0);
        const double wave_mixing = 0.5 * h * uw * std::sqrt(fw / 2.0);
        kd[i] = static_cast<float>(is_wet ? (1.0 - r3) * current_mixing + r3 * wave_mixing : 0.0);
    });

    for (int g = c.ncells + 1; g <= c.ncells_all; ++g)
        k.record.kd(g) = k.record.kd(c.donor_of(g));
}

} // namespace ktz
