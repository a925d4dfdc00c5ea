#pragma once
// The salinity transport: salinity carried by the flow as a passive scalar (first-order upwind
// advection and diffusion by the eddy viscosity, once per SALINITY_CALC_INTERVAL with the flows
// averaged over it), imposed on water-level strings and on the water that discharge strings bring
// in, and feeding the water density back into the momentum update. Its records are in
// salinity_state.hpp; the shared transport routines in scalar/scalar_transport.hpp.
#include "salinity/salinity_state.hpp"

namespace ktz {

struct Model;
class Reporter;

// --- Set-up, once, with the transport set-up -----------------------------------------------------
// The record with SALINITY_IC everywhere, or SALINITY_IC_SPATIAL over the computational cells; the
// boundary cells of the salinity series switched on by SALT_WSE_BC_INPUT and SALT_FLOW_BC_INPUT.
// Does nothing unless salinity transport is on.
void initialize_salinity(Model& m, Reporter& rep);

// --- Per step ------------------------------------------------------------------------------------
// Accumulates the face flows every step and advances the salinity once per interval.
void update_salinity(Model& m);
// At each salinity update: the boundary salinity at the model clock onto its cells.
void update_salinity_bc(Model& m);
// At each salinity update, after the boundary: diffusion coefficients, fluxes, new salinity.
void update_salt_conc(Model& m, double interval);

} // namespace ktz
