#pragma once
// The transport of a scalar by the flow, shared by every transport the model carries (salinity,
// the suspended sediment of the advection-diffusion formulation, cohesive sediment), each on its
// own ScalarRecord. A transport uses the routines in this order:
//
//   set-up:        initialize_scalar_record, then its own initial values
//   every step:    accumulate_face_flows (the flows the continuity update has just used)
//   every interval of T seconds (the transport's own clock):
//                  its diffusion coefficients kd, its boundary values (c of the ghost cells that
//                  water enters from, inflow_cells), its sources, then advect_and_diffuse
//   hot start:     restore_concentration (the saved field, the volumes from the restored levels)
//   rainfall:      dilute_by_rain on every record of carried_scalars
//
// The interval update of a cell whose continuity is solved (an interior cell), with the face
// fluxes F of the sweep,
//   V = (depth + etan) dx dy,   c = [c vol + T (F_west - F_east + F_south - F_north)] / V,   vol = V.
// A face flux is the interval-mean flow times the face length times the upwind concentration
// (first-order upwind on the mean flow, so a flow that reverses within the interval counts by
// its balance), less the diffusive flux face length x hf x kd_face x (c_plus - c_minus) / spacing
// across an active face, hf the mean old total depth of its two cells.
// Every face flux leaves one cell and enters its neighbour, so the scalar mass sum(c vol) changes
// only through the open boundaries; and since V - vol is T times the net mean flow, the very flows
// the continuity update moved the water with, a uniform concentration stays uniform.
// Cells whose level a boundary imposes, and ghost cells, keep their concentration: it is the
// transport's boundary value. The sweep is explicit: a cell must not lose more water in an interval
// than it holds, so the interval is kept short where the flow is strong.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "scalar/scalar_state.hpp"

namespace ktz {

struct Model;
struct Cells;
struct DischargeString;

// Sizes the record for every cell and ghost cell: c = `initial` everywhere, kd 0, no accumulated
// flow, vol = (eta + depth) dx dy; lists the east and north ghost cells.
void initialize_scalar_record(ScalarRecord& r, const Model& m, float initial, FaceDiffusivity rule);

// On several processes: the record's concentration (gathered for the files and exchanged around
// the sweep), diffusivity and face fluxes join the halo exchanges under the group `name`.
// `record` finds the record in a Model.
void register_scalar_record(Model& m, const std::string& name, ScalarRecord& (*record)(Model&));

// Once per hydrodynamic step, after continuity: adds qx dt and qy dt of every computational cell's
// west and south face, and of the east and north ghost faces, to fx and fy.
void accumulate_face_flows(ScalarRecord& r, const Model& m);

// Once per interval of `interval` seconds (the time the flows were summed over): the face fluxes
// from the interval-mean flows, c and kd, then the new concentration and volume of every interior
// cell. The sums fx, fy start again from 0.
void advect_and_diffuse(ScalarRecord& r, Model& m, double interval);

// vol = (eta + depth) dx dy for every cell: after a hot start, or a change of the bed.
void reset_volumes(ScalarRecord& r, const Model& m);

// A concentration field read back from a hot-start file (one value per cell and ghost cell, in
// cell order), with every volume taken from the restored levels.
void restore_concentration(ScalarRecord& r, std::span<const float> values, const Model& m);

// The ghost cells a discharge string's water comes from, which hold the concentration of the
// inflow: each cell of the string when it is a ghost (the string lies on a north or east side),
// otherwise its south (y-face strings) or west neighbour when that is a ghost. A string cell with
// water on that side too has no such cell.
std::vector<int> inflow_cells(const DischargeString& string, const Cells& c);

// --- Rainfall -------------------------------------------------------------------------------------

// A cell's concentration and volume after `added` m3 of water fell on it (negative: evaporated).
// The scalar stays in the cell; a volume evaporated to nothing keeps its concentration.
struct Diluted {
    float c;
    double vol;
};
constexpr Diluted dilute(float c, double vol, double added)
{
    const double new_vol = vol + added;
    if (!(new_vol > 0.0)) return {c, 0.0};
    return {static_cast<float>(static_cast<double>(static_cast<float>(c * vol)) / new_vol), new_vol};
}

// Dilutes every computational cell of the record by a depth of water: `wet_depth` (m) over wet
// cells, `dry_depth` over dry ones.
void dilute_by_rain(ScalarRecord& r, const Model& m, float wet_depth, float dry_depth);

// The records of the transports that are on, for the processes that act on them all alike.
struct CarriedScalars {
    std::array<ScalarRecord*, 3> records{};
    int count = 0;
    ScalarRecord** begin() { return records.data(); }
    ScalarRecord** end() { return records.data() + count; }
};
CarriedScalars carried_scalars(Model& m);

} // namespace ktz
