#pragma once
// The structure routines; their lists are in structure_state.hpp.

#include "model/cell_array.hpp"
#include "structures/structure_state.hpp"

namespace ktz {

struct Model;
class Reporter;

// --- Set-up, once, after the observation cells and before the initial state -----------------------
// The rubble-mound cell and face lists from the STRUCT_RM cards, the structure cells' depth
// (STRUCT_RM_BASE) and cold-start level, and the culvert list (written to the console). Stops the
// run when a rubble mound has no porosity, or one outside (0, 1], or a resistance coefficient or base
// depth that is not a number of the right sign.
void initialize_structures_cwr(Model& m, Reporter& rep);

// --- Per step --------------------------------------------------------------------------------------
// Porous flow through the rubble-mound faces, after the ordinary face update of the momentum step.
void update_rubble_mound_faces(Model& m);

// --- For the bed change ----------------------------------------------------------------------------
// Rock fills all but the porosity p of a rubble-mound cell, so a volume of sediment (or water)
// arriving there changes its level by 1/p as much as in open water: divides the change `dh` of
// every rubble-mound cell by its porosity. The morphology update calls it on the bed change it
// accumulated before applying it to the depth (and the non-equilibrium scheme on its mean
// bed-change rate). Each cell is divided once, whatever the cards listed.
template <class T> void spread_over_open_volume(const Structures& s, CellArray<T>& dh)
{
    for (const RubbleMoundCell& mound : s.rm_cells)
        dh(mound.cell) = static_cast<T>(dh(mound.cell) / mound.porosity);
}

} // namespace ktz
