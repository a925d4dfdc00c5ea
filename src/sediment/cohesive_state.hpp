#pragma once
// The cohesive sediment records: the mud carried in suspension (a volume fraction of solids) on
// the shared scalar transport, the bed exchange and bed stress of the last transport interval,
// the constants derived from the cohesive cards and the inflow concentrations of the discharge
// strings.
#include <cstddef>
#include <string>
#include <vector>

#include "model/cell_array.hpp"
#include "scalar/scalar_state.hpp"

namespace ktz {

// The cohesive cards in the units the transport works in (derive_sediment_constants).
struct CohesiveConstants {
    float erosion = 0.0f;     // COHESIVE_E per hour as per second: erosion rate per N/m2 of excess stress (m/s)
    float tcrit_erosion = 0.0f;    // tce (N/m2): erosion above it
    float tcrit_deposition = 0.0f; // tcd (N/m2): deposition at or below it
    float ws_max = 0.0f;           // largest fall velocity (m/s)
    float conc_peak = 0.0f;        // cp: volume fraction of the fastest settling
    float conc_span = 0.0f;        // dc: from cp to the volume fraction at which settling stops
};

// The inflow concentration of the discharge strings, from the COHES_FLOW_BC_INPUT file: one
// series per string (volume fractions), held at its ends.
struct CohesiveInflow {
    std::string file;                        // the file, as opened
    std::vector<double> times;               // hours, not decreasing
    std::vector<std::vector<float>> values;  // values[string][record]
    std::vector<std::vector<int>> cells;     // per string: the ghost cells its water comes from
    std::size_t interval = 0;                // the series' current interval (locate_in_series)
};

struct Cohesive {
    // The suspended mud of every cell (volume of solids per volume of water) is record.c; its
    // volumes, accumulated face flows and fluxes are the rest of the record; record.kd is the
    // dispersion coefficient of the last interval.
    ScalarRecord record;
    CellArray<float> ero; // erosion of the last interval, volume of solids per bed area and second (m/s)
    CellArray<float> dep; // deposition of the last interval (m/s)
    CellArray<float> tau; // bed shear stress of the last interval (N/m2)
    CohesiveConstants constants;
    bool inflow_on = false; // COHES_FLOW_BC_INPUT with discharge strings
    CohesiveInflow inflow;
};

} // namespace ktz
