// The forcing set-up at start-up, after the boundary strings: the wave streams, the along-boundary
// set-up records of the water-level strings (which wave forces and wind drive along a boundary
// where a fixed level alone would suppress the set-up they build), then wind and pressure.
#include "boundary/boundaries.hpp"
#include "forcing/forcing.hpp"
#include "model/model.hpp"
#include "model/text_tools.hpp"
#include "parallel/parallel.hpp"

namespace ktz {

namespace {

// The wave fields that cross the bands of a run on several processes: the friction, the eddy
// viscosity and the transport read them beside a cell, and the along-boundary set-up reads the
// wave forces along whole strings (which share them by name).
void register_wave_fields(Model& m)
{
    using P = HaloPoint;
    Forcing& f = m.forcing;
    // The wave forces are exchanged only when radiation stresses drive them (they stay 0 otherwise).
    if (m.settings.rad_stress_on) {
        register_cell_field(
            m, "wavefx", [](Model& x) -> auto& { return x.forcing.wavefx; }, {P::waves}, false);
        register_cell_field(
            m, "wavefy", [](Model& x) -> auto& { return x.forcing.wavefy; }, {P::waves}, false);
    } else {
        register_cell_field(
            m, "wavefx", [](Model& x) -> auto& { return x.forcing.wavefx; }, {}, false);
        register_cell_field(
            m, "wavefy", [](Model& x) -> auto& { return x.forcing.wavefy; }, {}, false);
    }
    if (!f.wave_data) return;
    register_cell_field(
        m, "wave_height", [](Model& x) -> auto& { return x.forcing.wave_height; }, {P::waves}, false);
    register_cell_field(
        m, "wave_period", [](Model& x) -> auto& { return x.forcing.wave_period; }, {P::waves}, false);
    register_cell_field(
        m, "wave_direction", [](Model& x) -> auto& { return x.forcing.wave_direction; }, {P::waves}, false);
    register_cell_field(
        m, "wave_dissipation", [](Model& x) -> auto& { return x.forcing.wave_dissipation; }, {P::waves},
        false);
    register_cell_field(
        m, "wave_breaking", [](Model& x) -> auto& { return x.forcing.wave_breaking; }, {P::waves}, false);
    register_cell_field(
        m, "wavelength", [](Model& x) -> auto& { return x.forcing.wavelength; }, {P::waves}, false);
    register_cell_field(
        m, "wave_orbital_velocity", [](Model& x) -> auto& { return x.forcing.wave_orbital_velocity; },
        {P::waves}, false);
}

} // namespace

void initialize_stresses(Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    initialize_rad_stress(m, rep);
    initialize_wave_parameters(m, rep);
    register_wave_fields(m);
    // The set-up is integrated with radiation stresses or wind, and added to the imposed levels
    // only with radiation stresses: the wind's set-up at the boundary is the level series' own.
    if (s.rad_stress_on || !names_nothing(s.wind_curve_file) || s.wind_field)
        initialize_wabc(m, s.rad_stress_on);
    initialize_wind(m, rep);
}

} // namespace ktz
