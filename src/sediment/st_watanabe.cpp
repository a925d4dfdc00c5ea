// Watanabe's total load: a rate proportional to the excess of the bed shear stress over its
// critical value, times the current speed, in the direction of the depth-averaged current,
//   Q = A max(0, tau - tau_cr) |U| / (rho g),   (qsx, qsy) = Q (uc, vc) / |U|.
// The current's stress is tau_c = rho/8 fc U^2 with the friction factor
// fc = 0.24 / log10(12 h / ks)^2 of a bed of roughness ks = 2.5 d50. Waves raise it to the mean
// stress of the combined flow, tau = tau_c (1 + 1.2 (tau_w / (tau_c + tau_w))^3.2), with the wave
// stress tau_w = fw rho/2 Uw^2 from the near-bed orbital velocity Uw = pi H / (T sinh(k h)) and the
// friction factor fw = exp(5.5 r^-0.2 - 6.3) of the relative excursion r = max(1, T Uw / (2 pi ks)).
// Where the wave height, period or wavelength is not above zero (calm cells, cells the wave field
// leaves out) the current acts alone. The threshold tau_cr = d50 (rho_s - rho) g theta takes the
// cell's grain size and the run's critical Shields parameter.
// A dry cell transports nothing: the film of water the continuity update leaves in it carries no
// current, and the flow entering it over that film would give speeds, and rates, without bound.
//
// Constants written as single-precision numbers (0.24, 6.3, 3.2, 1.2, 0.2, 1e-20) are the
// single-precision values widened to double; the rest of the arithmetic is double.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "hydro/exp_log.hpp"
#include "model/constants.hpp"
#include "model/model.hpp"
#include "sediment/sediment.hpp"

namespace ktz {

namespace {

constexpr double ln10 = 2.302585092994045684;
constexpr double tiny = static_cast<double>(1.0e-20f);

// log10 through the loop-friendly logarithm, so that the loop runs several cells per instruction.
[[gnu::always_inline]] inline double log10_of(double x)
{
    return log_of(x) * (1.0 / ln10);
}

// The current's friction stress rho/8 fc U^2.
[[gnu::always_inline]] inline double current_stress(double h, double ks, double u2, double rho_8)
{
    const double l = log10_of(12.0 * h / ks);
    const double fc = static_cast<double>(0.24f) / (l * l);
    return rho_8 * fc * u2;
}

// The mean stress of waves and current together, or the current's alone where a wave parameter is
// missing.
[[gnu::always_inline]] inline double wave_current_stress(double tau_c, double h, double ks, double height,
                                                         double period, double wavelength, double rho_2)
{
    const bool waves = height > 0.0 && period > 0.0 && wavelength > 0.0;
    const double t = waves ? period : 1.0;
    const double l = waves ? wavelength : 1.0;
    // sinh(kh) from one exponential; beyond k h = 300 the orbital velocity is nil in any case.
    const double kh = std::min(2.0 * pi * h / l, 300.0);
    const double e = exp_of(kh);
    const double sinh_kh = 0.5 * (e - 1.0 / e);
    const double uw = height * pi / (t * sinh_kh);
    const double r = std::max(t * uw / (2.0 * pi) / ks, 1.0);
    const double fw = exp_of(5.5 / pow_of(r, static_cast<double>(0.2f)) - static_cast<double>(6.3f));
    const double tau_w = fw * rho_2 * uw * uw;
    const double share = tau_w / (tiny + tau_c + tau_w);
    // share^3.2, 0 for a share of (nearly) 0: the logarithm needs a normal positive argument.
    const bool some = share > 1.0e-300;
    const double raised = some ? pow_of(some ? share : 1.0, static_cast<double>(3.2f)) : 0.0;
    const double tau = tau_c * (1.0 + static_cast<double>(1.2f) * raised);
    return waves ? tau : tau_c;
}

} // namespace

void st_watanabe(Model& m)
{
    update_q_forsedtrans(m);

    const Cells& c = m.cells;
    const Settings& s = m.settings;
    const SedimentConstants& k = m.transport.constants;
    const double rho_8 = k.rho_8;
    const double rho_2 = k.rho_2;
    const double factor = k.watanabe_factor;
    const double critical = (s.sediment_density - s.water_density) * gravity * s.theta_critical;
    const double* depth = c.depth.data();
    const double* etan = m.hydro.etan.data();
    const double* d50 = c.d50.data();
    const float* uc = m.hydro.uc.data();
    const float* vc = m.hydro.vc.data();
    const std::uint8_t* wet = m.hydro.wet.data();
    double* qsx = m.transport.qsx.data();
    double* qsy = m.transport.qsy.data();

    // The branch with waves is chosen once for the whole loop.
    if (!m.forcing.wave_data) {
        #pragma omp parallel
        for_each_cell(m.hydro.blocks, c, [=](int i, const auto&) {
            const double h = depth[i] + etan[i];
            const double u = uc[i];
            const double v = vc[i];
            const double u2 = u * u + v * v;
            const double speed = std::sqrt(u2) + tiny;
            const double tau = current_stress(h, 2.5 * d50[i], u2, rho_8);
            const double q = wet[i] != 0 ? std::max(0.0, tau - d50[i] * critical) * factor * speed : 0.0;
            qsx[i] = u / speed * q;
            qsy[i] = v / speed * q;
        });
        return;
    }

    const float* height = m.forcing.wave_height.data();
    const float* period = m.forcing.wave_period.data();
    const float* wavelength = m.forcing.wavelength.data();
    #pragma omp parallel
    for_each_cell(m.hydro.blocks, c, [=](int i, const auto&) {
        const double h = depth[i] + etan[i];
        const double ks = 2.5 * d50[i];
        const double u = uc[i];
        const double v = vc[i];
        const double u2 = u * u + v * v;
        const double speed = std::sqrt(u2) + tiny;
        const double tau_c = current_stress(h, ks, u2, rho_8);
        const double tau = wave_current_stress(tau_c, h, ks, height[i], period[i], wavelength[i], rho_2);
        const double q = wet[i] != 0 ? std::max(0.0, tau - d50[i] * critical) * factor * speed : 0.0;
        qsx[i] = u / speed * q;
        qsy[i] = v / speed * q;
    });
}

} // namespace ktz
