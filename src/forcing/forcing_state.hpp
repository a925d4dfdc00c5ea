#pragma once
// The forcing fields of wind, atmospheric pressure and waves; neutral (zero) until a forcing fills them.
// All are single precision, one value per cell 1..ncells_all, sized by initialize_hydro.
#include "model/cell_array.hpp"

namespace ktz {

struct Forcing {
    CellArray<float> tauwx, tauwy; // kinematic wind stress at the cell centre (m2/s2), ramp included
    CellArray<float> patm;         // atmospheric pressure head at the cell centre (m of water)
    CellArray<float> wavefx;       // wave force on the west face (m2/s2), ramp included
    CellArray<float> wavefy;       // wave force on the south face (m2/s2), ramp included
    CellArray<float> wave_height;  // significant wave height Hs at the cell centre (m), ramp included
    CellArray<float> wave_orbital_velocity; // bottom orbital velocity amplitude Uw (m/s)
    CellArray<float> wave_period;           // wave period T (s); 0 where there are no waves
    CellArray<float> wave_length;           // wavelength L (m); 0 where there are no waves
    CellArray<float> uw2;                   // wave-orbital friction term 0.5 fw Uw^2 (m2/s2), added to the
                                            // friction speed; written by the friction update with wave data
    bool wave_data = false;                 // the wave-parameter stream is on (set by the wave set-up)
};

} // namespace ktz
