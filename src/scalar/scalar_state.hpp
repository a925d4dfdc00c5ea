#pragma once
// The record of one scalar the water carries (salinity, a suspended sediment concentration): its
// concentration, the water volume that holds it, the face flows accumulated over the transport
// interval and the face fluxes of the last sweep. Each transport owns a record of its own; the
// routines that move a record are shared (scalar/scalar_transport.hpp).
//
// Placement as for the flows: fx(i), flux_x(i) belong to the west face of cell i, fy(i), flux_y(i)
// to its south face; the east and north faces of i are the west and south faces of nce(i), ncn(i).
#include <string>
#include <vector>

#include "model/cell_array.hpp"

namespace ktz {

// How the diffusion coefficient of a face comes from the coefficients of its two cells.
enum class FaceDiffusivity {
    smaller, // the smaller of the two: no mixing across a face next to a dry cell (kd 0 there)
    mean,    // their mean
    // Their mean between two cells that both mix; none across a face next to a cell whose
    // coefficient is 0 (a dry cell): an explicit diffusion into the film of a drying cell would
    // overshoot, its volume being far smaller than the face's depth suggests.
    mean_where_both_mix,
};

struct ScalarRecord {
    // The transport's name, which groups its fields in the halo exchanges of a run on several
    // processes (register_scalar_record).
    std::string name;
    CellArray<float> c;       // concentration (units of the transport: ppt, volume fraction, ...)
    CellArray<float> kd;      // diffusion coefficient for the current interval (m2/s), set by the transport
    CellArray<double> vol;    // water volume of the cell at the last update (m3)
    CellArray<double> fx, fy; // west / south face flow summed over the interval, flow x dt (m2)
    CellArray<float> flux_x;  // west-face flux of the last sweep, concentration x volume per second
    CellArray<float> flux_y;  // south-face flux of the last sweep
    FaceDiffusivity face_diffusivity = FaceDiffusivity::smaller;

    // The ghost cells beyond an east or north side. Their west (east ghosts) or south (north ghosts)
    // face is the east or north face of their donor, and carries whatever flow a boundary puts
    // there (a discharge, imposed face velocities): the sweep moves the scalar through these faces
    // as through any other, so that what continuity lets in or out carries its concentration.
    std::vector<int> east_ghosts;
    std::vector<int> north_ghosts;
};

} // namespace ktz
