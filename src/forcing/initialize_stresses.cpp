// The forcing set-up at start-up, after the boundary strings: the wave streams, the along-boundary
// set-up records of the water-level strings (which wave forces and wind drive along a boundary
// where a fixed level alone would suppress the set-up they build), then wind and pressure.
#include "boundary/boundaries.hpp"
#include "forcing/forcing.hpp"
#include "model/model.hpp"
#include "model/text_tools.hpp"

namespace ktz {

void initialize_stresses(Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    initialize_rad_stress(m, rep);
    initialize_wave_parameters(m, rep);
    // The set-up is integrated with radiation stresses or wind, and added to the imposed levels
    // only with radiation stresses: the wind's set-up at the boundary is the level series' own.
    if (s.rad_stress_on || !names_nothing(s.wind_curve_file) || s.wind_field)
        initialize_wabc(m, s.rad_stress_on);
    initialize_wind(m, rep);
}

} // namespace ktz
