#pragma once
// The momentum fluxes of the momentum update, in conservative flux form on the staggered grid:
// fxx, fyy at the cell centre (x-momentum flux in x, y-momentum flux in y), fxy, fyx at the
// south-west corner (x-momentum flux in y, y-momentum flux in x). Each holds a viscous part
// -visc H du/dn plus a first-order upwind advective part q u. Their divergence gives advx, advy on
// the west and south faces.
//
// The flux loop writes only entries of cell i and reads arrays of the old state; the divergence,
// in the face update, reads the fluxes of the neighbours after the barrier that ends the loop.
#include "hydro/hydro_kernels.hpp"
#include "model/model.hpp"

namespace ktz {

// The hydrostatic pressure term of the face between cell `plus` and its west or south neighbour
// `minus`, from the old levels (see pressure_term).
inline double face_pressure_term(const Model& m, int plus, int minus)
{
    const Cells& c = m.cells;
    const CellArray<float>& rhorel = m.salinity.rhorel;
    const CellArray<float>& patm = m.forcing.patm;
    return pressure_term(m.hydro.eta(plus), m.hydro.eta(minus), c.depth(plus), c.depth(minus), rhorel(plus),
                         rhorel(minus), patm(plus), patm(minus));
}

// The fluxes of every cell, viscous and advective as the mixing and advection terms are on, then
// the concave corners. Called by every thread of a parallel region (it shares the cells among
// them and ends on a barrier).
void momentum_fluxes(Model& m);

// At an inner corner of the coast the corner fluxes are carried by the ghost cells a and b that
// stand on the land there; they are set from the two water faces meeting at the corner and replace
// any viscous value. One thread, in list order.
inline void apply_concave_corners(Model& m)
{
    Hydro& h = m.hydro;
    for (const ConcaveCorner& k : h.concave_corners) {
        const double qy_corner = (double(h.qy_old(k.a)) + h.qy_old(k.d)) / 2.0;
        h.fxy(k.a) = static_cast<float>(qy_corner * upwind(qy_corner, h.u(k.c), h.u(k.a)));
        const double qx_corner = (double(h.qx_old(k.b)) + h.qx_old(k.c)) / 2.0;
        h.fyx(k.b) = static_cast<float>(qx_corner * upwind(qx_corner, h.v(k.d), h.v(k.a)));
    }
}

} // namespace ktz
