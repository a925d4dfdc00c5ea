#pragma once
// The forcing routines in the order a run calls them; their fields and streams are in
// forcing_state.hpp.
//
// Every stream interpolates in time through locate_in_series (model/time_series.hpp): linear
// between the records that bracket the clock, the first record before the first time, the last
// after the last, the later record of a repeated time.

#include "forcing/forcing_state.hpp"

namespace ktz {

struct Model;
class Reporter;

// --- Set-up, once, after the boundary set-up ------------------------------------------------------
// The wave radiation-stress and wave-parameter streams (their first records), the along-boundary
// set-up records (with radiation stresses or wind), the wind curve, and the Oceanweather wind and
// pressure (node grid, cell map, first two snapshots). Bad input stops the run naming the card, the
// file and what is wrong.
void initialize_stresses(Model& m, Reporter& rep);
//   its parts, in this order
void initialize_rad_stress(Model& m, Reporter& rep);
void initialize_wave_parameters(Model& m, Reporter& rep);
void initialize_wind(Model& m, Reporter& rep);

// --- Per step, in step order ----------------------------------------------------------------------
void update_rad_str(Model& m, Reporter& rep); // face wave forces wavefx, wavefy (after the face velocities)
void update_waves(Model& m);                  // wave height, period, direction, dissipation, breaking,
                                              // wavelength and orbital velocity
void update_wind(Model& m, Reporter& rep);    // wind stress tauwx, tauwy and pressure head patm (after
                                              // the outputs, before friction and momentum)

} // namespace ktz
