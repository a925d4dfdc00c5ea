#include "support/advance_hydro_step.hpp"

namespace ktz::test {

void advance_hydro_step(Model& m, Reporter& rep)
{
    // Boundaries and extrapolations for this step
    update_wse_bc(m);
    update_q_bc(m);
    update_uv_from_qxqy(m);
    update_q_and_u_extrapolations(m);

    // Outputs of the state the previous step left
    write_global_outputs_mb(m, rep);
    write_cell_outputs_ascii(m);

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
    check_auto_or_normal_hotstart_write(m, rep);
    m.clock.istep += 1;
}

void advance_hydro_step(Model& m)
{
    Reporter rep = Reporter::capturing();
    advance_hydro_step(m, rep);
}

} // namespace ktz::test
