#include "support/advance_hydro_step.hpp"

namespace ktz::test {

void advance_hydro_step(Model& m)
{
    // Boundaries and extrapolations for this step
    update_wse_bc(m);
    update_q_bc(m);
    update_uv_from_qxqy(m);
    update_q_and_u_extrapolations(m);

    // Flow
    update_fric_and_diff(m);
    updatemomentum(m);
    update_wetdry(m);
    update_wse(m);
    update_wabc(m);

    // Close the step
    update_variables(m);
    m.clock.timehrs += m.settings.hydro_timestep / 3600.0;
    m.clock.timesecs += m.settings.hydro_timestep;
    m.clock.istep += 1;
}

} // namespace ktz::test
