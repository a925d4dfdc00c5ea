#pragma once
// The transport records: sediment transport rates, bed change, the hard bottom, the interval clocks
// and the constants derived from the sediment cards. Sized by initialize_transport when sediment
// transport is on, empty otherwise.
//
// Placement and signs: every per-cell value sits at the cell centre. qsx is positive towards +x
// (east), qsy towards +y (north). depth is positive downward; dh is a change of the bed level,
// positive for deposition, so applying it makes the depth smaller.
//
// Who reads what: the bed change (st_bed_changes_4, st_morphology) reads qsx, qsy and dh; the
// solution file writes 1000 qsx, 1000 qsy as the transport rate and the concentration derived from
// them; the observation files write qsx, qsy; the hot-start file saves dh ("BED") and the two
// clocks ("PARMS"); the simulation statistics sample qsx, qsy of the wet cells (m2/day) at their
// interval.
#include <array>
#include <cstdint>
#include <vector>

#include "model/cell_array.hpp"
#include "sediment/cohesive_state.hpp"

namespace ktz {

struct TransportFormulation; // the active formulation's entry points (sediment/formulations.hpp)

// Constants derived once from the sediment cards, for the constant grain size of the run
// (derive_sediment_constants). The grain size of a cell is m.cells.d50.
struct SedimentConstants {
    double s1 = 0.0;       // submerged relative density (rho_s - rho) / rho
    double dstar = 0.0;    // dimensionless grain size D* = d50 (g s1 / nu^2)^(1/3)
    double ws = 0.0;       // fall velocity (m/s): SEDIMENT_FALL_VELOCITY, or Soulsby's from D*
    double theta_cr = 0.0; // critical Shields parameter of Soulsby and Whitehouse, from D*
    double tau_cr = 0.0;   // critical bed shear stress (N/m2) of the constant grain size
    double ustar_cr = 0.0; // critical shear velocity (m/s)
    // Interval of the bed-moving avalanching of the non-equilibrium scheme (s): the morphology
    // interval.
    double avalanche_interval = 0.0;
    // Watanabe: rho / 8 and rho / 2 of the stresses, A / (rho g) of the rate.
    double rho_8 = 0.0;
    double rho_2 = 0.0;
    double watanabe_factor = 0.0;
};

// The suspended sediment of the advection-diffusion formulation: a depth-mean concentration (volume
// of solids per volume of water) carried by the flow in its own scalar record, and the exchange with
// the bed of the last transport interval. Sized only with that formulation.
struct SuspendedSediment {
    ScalarRecord record;          // c, its volumes, face flows and fluxes (scalar/scalar_state.hpp)
    CellArray<float> erosion;     // rate of pick-up from the bed (m/s, volume of solids per area)
    CellArray<float> deposition;  // rate of settling onto the bed (m/s)
};

// The non-equilibrium total-load scheme (SED_TRANS_FORMULATION NET): one total-load concentration
// per cell that lags behind the capacity of the flow. Sized by its set-up for every cell and ghost
// cell when the scheme is on, empty otherwise. Concentrations are volumes of solids per volume of
// water; the load a cell stores is D Ct / Bst per unit area (the total load moves slower than the
// water, Bst being the ratio of the two speeds).
struct NetRecords {
    CellArray<double> Ctstar; // capacity concentration of the last call
    CellArray<double> Ct;     // concentration at the start of the call
    CellArray<double> Ctn;    // concentration at its end (saved in hot starts as "NET.CONC")
    CellArray<double> D;      // total water depth at the last call (m)
    CellArray<double> rs;     // suspended share of the total capacity
    CellArray<double> qx, qy; // west / south face unit flows saved at the end of the last call (m2/s)
    CellArray<double> Bst;    // storage correction factor of the last call
    // Sum of the bed-change rates of the calls since the last bed update (m/s of solids, positive
    // for erosion), and the number of those calls.
    CellArray<double> bedchange_rate_sum;
    int calls = 0;

    // Sides of a cell without a computational neighbour: per cell an x and a y code. A cell whose
    // continuity is solved: 3 where the east (north) neighbour is missing, else 4 where the west
    // (south) one is (a wall that carries nothing). A cell whose level a boundary imposes: 1 when
    // its open side is the east (north), 2 when it is the west (south), 0 without.
    CellArray<std::array<std::uint8_t, 2>> face_bc_code;
    // Depth of the non-erodible layer (m, positive down); 1e6 where there is none.
    CellArray<double> hb_depth_net;

    // Work arrays of one call, sized once: the wet/dry code (1 dry, 2 drying, 3 wetting, 4 wet),
    // the new total depth, the cell velocity and speed, the diffusivity, the adaptation factor, and
    // the face terms of the west (F advection, M diffusion, SBXP bed slope) and south face (G, N,
    // SBYP).
    CellFlags wetdry_code;
    CellArray<double> Dn, u, v, speed, Kc, Ast;
    CellArray<double> F, G, M, N, SBXP, SBYP;
    CellArray<double> depth_copy; // the depths before a pass of the avalanching
};

struct Transport {
    // Total transport rate of the cell, volume of solids per unit width and time (m2/s): x (east)
    // and y (north) components. Rewritten by every transport calculation; between two, the rates of
    // the last one (after the dry-neighbour test, avalanching, the hard bottom and the bed-slope
    // correction). Ghost cells hold 0.
    CellArray<double> qsx, qsy;
    // Bed change accumulated since the last morphology update (m, positive = deposition).
    CellArray<double> dh;

    // Cells with a non-erodible layer (HARDBOTTOM_DATASET), in grid order, and the depth of that
    // layer (m, positive down).
    std::vector<int> hardbottom_cells;
    std::vector<double> hardbottom_depth;
    bool hardbottom_active = false; // the list is not empty
    // 1 where the hard-bottom test of the current transport interval stopped the cell's transport:
    // no face carries sediment out of such a cell in that interval.
    CellFlags hardbottom_locked;
    // Scratch of the avalanching: 1 where a cell has a slope near or beyond the angle of repose.
    CellFlags avalanche_candidate;

    // Interval clocks of the transport calculation and the morphology update, saved in and
    // restored from hot-start files so that a continued run keeps its interval cycle.
    float sed_elapsed = 0.0f;   // seconds since the last transport calculation
    float morph_elapsed = 0.0f; // seconds since the last morphology update

    // The wave heights of the Lund-RONA formulas with RNST: the wave field smoothed over wet
    // neighbours, and the scratch of the passes (sized with the first smoothing).
    CellArray<float> smoothed_wave_height, smoothing_scratch;
    SuspendedSediment suspended;
    NetRecords net; // the non-equilibrium scheme

    SedimentConstants constants;
    // Cohesive sediment (FORMULATION_COHES): sized only in a cohesive run.
    Cohesive cohesive;
    // The formulation chosen by SED_TRANS_FORMULATION, or nullptr when none computes transport.
    const TransportFormulation* formulation = nullptr;
};

} // namespace ktz
