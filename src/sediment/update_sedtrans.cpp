// The sediment driver, once per hydrodynamic step after the continuity update: it decides when the
// transport is computed and when the bed moves, and hands both to the active formulation
// (formulations.hpp). Transport runs at its own interval, not every step: two clocks, in single
// precision and saved in hot starts, count the seconds since the last transport calculation and
// since the last morphology update. A calculation uses the clock's value as its interval length,
// which may exceed the nominal interval by a step when single-precision sums fall just short of it.
//
// Nothing happens before the morphology start time (the bed and the rates stay as they are, the
// clocks stand still), nor with a morphology acceleration factor below 1e-6.
#include "model/model.hpp"
#include "parallel/parallel.hpp"
#include "sediment/formulations.hpp"
#include "sediment/sediment.hpp"

namespace ktz {

void update_sedtrans(Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    Transport& t = m.transport;
    if (!s.calc_sediment_transport || t.formulation == nullptr) return;
    if (m.clock.timehrs < s.morph_start_time || s.morph_accel_factor < 1.0e-6) return;
    const TransportFormulation& f = *t.formulation;
    const double dt = s.hydro_timestep;

    if (f.each_step != nullptr) f.each_step(m);

    t.sed_elapsed = static_cast<float>(t.sed_elapsed + dt);
    if (t.sed_elapsed >= s.sed_tran_calc_interval) {
        f.transport_interval(m, rep);
        t.sed_elapsed = 0.0f;
    }

    t.morph_elapsed = static_cast<float>(t.morph_elapsed + dt);
    if (t.morph_elapsed >= s.morph_update_interval) {
        f.morphology_interval(m, rep);
        t.morph_elapsed = 0.0f;
        // The flow and the next transport read the new bed beyond a band's edge.
        exchange_halos(m, HaloPoint::bed);
    }

    if (f.after_morphology != nullptr) {
        f.after_morphology(m, rep);
        exchange_halos(m, HaloPoint::bed);
    }
}

} // namespace ktz
