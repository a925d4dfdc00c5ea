#pragma once
// Cohesive sediment: mud carried in suspension as a depth-averaged volume fraction c, exchanged
// with the bed by erosion above a critical stress and deposition below another, moved by the
// shared scalar transport (upwind advection on the interval-mean flows, dispersion), and brought
// in by discharge strings at the concentration of an inflow series. There is no bed load. The
// records are in cohesive_state.hpp; the formulation's entry points in formulations.cpp.
//
// Per transport interval of T seconds, in this order:
//   st_cohesive          bed stress, erosion, deposition and dispersion of every cell;
//   st_hardbottom_cohes  no erosion below the hard bottom;
//   update_cohes_conc    the exchange with the bed, the inflow concentrations
//                        (update_cohes_flow_bc), transport, and the water-level boundary cells;
//   cohesive_bed_change  the exchange into dh: (dep - ero) T of solids per bed area.
// So the mud of the model, suspended (sum of c vol) plus settled (sum of dh dx dy, then the bed
// change over the bed-volume factor), changes only through its open boundaries.
#include "sediment/cohesive_state.hpp"

namespace ktz {

struct Model;
struct Settings;
class Reporter;

// The cohesive cards in the transport's units: erosion per second, concentrations as volume
// fractions of solids (the span from the peak to the maximum), the fall velocity in m/s. Stops the
// run when the peak concentration is above the maximum, or the critical stress of deposition
// above that of erosion.
CohesiveConstants cohesive_constants(const Settings& s);

// Set-up, in initialize_transport: the record (no mud anywhere), and with COHES_FLOW_BC_INPUT and
// discharge strings the inflow series and the cells it acts on.
void initialize_cohesive(Model& m, Reporter& rep);
// Its part for the discharge strings: reads the whole inflow file, stopping the run on a value that
// is not a number, a time before the one of the record ahead, or a file that ends inside a record.
void initialize_cohesive_inflow(Model& m, Reporter& rep);

// Bed shear stress of current (and waves), erosion, deposition and dispersion of every cell, for
// an interval of the transport clock's length.
void st_cohesive(Model& m);
// A hard-bottom cell erodes no further than its hard bottom.
void st_hardbottom_cohes(Model& m);
// The concentration over the interval of `interval` seconds.
void update_cohes_conc(Model& m, double interval);
// The inflow concentration at the model clock onto the cells the discharge strings draw from.
void update_cohes_flow_bc(Model& m);
// The interval's exchange with the bed into dh.
void cohesive_bed_change(Model& m, double interval);

} // namespace ktz
