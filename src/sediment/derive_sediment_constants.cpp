// The constants of the sediment transport, derived once from the cards before the grid is read.
//
// Grain: with the submerged relative density s1 = (rho_s - rho) / rho and the constant grain size
// d50, the dimensionless grain size D* = d50 (g s1 / nu^2)^(1/3); from it Soulsby's fall velocity
// ws = (nu / d50) (sqrt(10.36^2 + 1.049 D*^3) - 10.36) (unless SEDIMENT_FALL_VELOCITY gives one) and
// the critical Shields parameter of Soulsby and Whitehouse,
// theta_cr = 0.3 / (1 + 1.2 D*) + 0.055 (1 - exp(-0.02 D*)). A positive THETA_CRITICAL asks for that
// value; 0 or less is used as read (0: no threshold).
//
// Intervals: the transport interval is a whole number of hydrodynamic steps, at least one; the
// morphology interval a whole number of transport intervals, at least one (a shorter card, the
// default 0 included, means every transport interval).
//
// Cohesive sediment: the cohesive cards in the transport's units (cohesive_constants), from the
// control file or the cohesive card file alike.
//
// Start of the morphology: MORPH_START_TIME, or with CALC_MORPH_DURING_RAMP ON the start of the
// run (transport during the ramp) and OFF the end of the ramp. Before it the bed stays as it is.
#include <algorithm>
#include <cmath>
#include <string>

#include "model/constants.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "sediment/cohesive.hpp"
#include "sediment/sediment.hpp"

namespace ktz {

namespace {

// The whole number of times `part` fits into `whole`. A quotient a hair below a whole number (an
// interval of 0.3 s on steps of 0.1 s gives 2.9999999999999996) counts as that number.
double whole_times(double whole, double part)
{
    return std::floor(whole / part * (1.0 + 1.0e-12));
}

void check_interval(double seconds, const char* card)
{
    if (!std::isfinite(seconds))
        throw FatalError(kSeeDiag, std::string(" ERROR: ") + card + " must be a number of seconds (found " +
                                       plain_number(seconds) + ")");
}

const char* formulation_card_word(int formulation)
{
    switch (formulation) {
    case FORMULATION_WATANABE: return "WATANABE";
    case FORMULATION_LUND_RONA: return "LUND-RONA";
    case FORMULATION_AD: return "A-D";
    default: return "";
    }
}

// The equilibrium and advection-diffusion formulations scale their morphology with the larger of
// the two load factors (Watanabe with at least 1); the others keep MORPH_ACCEL_FACTOR.
void set_acceleration(Settings& s, Reporter& rep)
{
    const int f = s.sed_trans_formulation;
    if (f != FORMULATION_WATANABE && f != FORMULATION_LUND_RONA && f != FORMULATION_AD) return;
    double factor = std::max(s.bed_load_scale_factor, s.susp_load_scale_factor);
    if (f == FORMULATION_WATANABE) factor = std::max(factor, 1.0);
    if (s.morph_accel_factor != 1.0 && s.morph_accel_factor != factor) {
        rep.both(std::string(" WARNING: MORPH_ACCEL_FACTOR ") + plain_number(s.morph_accel_factor) +
                 " IS NOT USED BY " + formulation_card_word(f) +
                 ": ITS MORPHOLOGY ACCELERATION IS THE LARGER OF BED_LOAD_SCALE_FACTOR AND "
                 "SUSP_LOAD_SCALE_FACTOR" +
                 (f == FORMULATION_WATANABE ? " (AT LEAST 1)" : "") + ", " + plain_number(factor));
    }
    s.morph_accel_factor = factor;
}

} // namespace

void derive_sediment_constants(Model& m, Reporter& rep)
{
    Settings& s = m.settings;
    if (!s.calc_sediment_transport) return;
    SedimentConstants& k = m.transport.constants;

    const double nu = kinematic_viscosity;
    const double d50 = s.sediment_grain_size;
    const double rho = s.water_density;
    const double rho_s = s.sediment_density;
    k.s1 = (rho_s - rho) / rho;
    k.dstar = d50 * std::cbrt(gravity * k.s1 / (nu * nu));
    k.ws = s.sediment_fall_velocity > 0.0
               ? s.sediment_fall_velocity
               : (nu / d50) * (std::sqrt(10.36 * 10.36 + 1.049 * k.dstar * k.dstar * k.dstar) - 10.36);
    k.theta_cr = 0.3 / (1.0 + 1.2 * k.dstar) + 0.055 * (1.0 - std::exp(-0.02 * k.dstar));
    if (s.theta_critical > 0.0) s.theta_critical = k.theta_cr;
    k.tau_cr = (rho_s - rho) * k.theta_cr * gravity * d50;
    k.ustar_cr = std::sqrt(k.tau_cr / rho);
    k.rho_8 = rho / 8.0;
    k.rho_2 = rho / 2.0;
    k.watanabe_factor = s.a_coefficient_watanabe / (rho * gravity);

    set_acceleration(s, rep);
    if (s.sed_trans_formulation == FORMULATION_COHES) m.transport.cohesive.constants = cohesive_constants(s);

    check_interval(s.sed_tran_calc_interval, "SED_TRAN_CALC_INTERVAL");
    check_interval(s.morph_update_interval, "MORPH_UPDATE_INTERVAL");
    const double dt = s.hydro_timestep;
    const double transport = whole_times(std::max(s.sed_tran_calc_interval, dt), dt) * dt;
    const double morphology_0 = std::max(s.morph_update_interval, dt);
    const double morphology = transport * std::max(1.0, whole_times(morphology_0, transport));
    s.sed_tran_calc_interval = transport;
    s.morph_update_interval = morphology;
    k.avalanche_interval = morphology;

    if (s.calc_morph_during_ramp == 1) s.morph_start_time = 0.0;
    if (s.calc_morph_during_ramp == 0) s.morph_start_time = s.duration_ramp;
}

} // namespace ktz
