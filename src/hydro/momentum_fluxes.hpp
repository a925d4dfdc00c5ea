#pragma once
// The momentum fluxes of the momentum update, in conservative flux form on the staggered grid:
// fxx, fyy at the cell centre (x-momentum flux in x, y-momentum flux in y), fxy, fyx at the
// south-west corner (x-momentum flux in y, y-momentum flux in x). Each holds a viscous part
// -visc H du/dn (update_viscous_fluxes) plus a first-order upwind advective part q u. Their
// divergence gives advx, advy on the west and south faces.
//
// Each per-cell function writes only entries of cell i and reads neighbour entries of arrays that
// were complete before the preceding barrier of the momentum update.
#include "driver/model.hpp"
#include "hydro/hydro_kernels.hpp"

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

// Viscous fluxes of every cell (mixing on), or zero fluxes everywhere (mixing off).
void update_viscous_fluxes(Model& m);

// Advective fluxes at the centre of cell i, upwinded with the flow averaged to the centre.
inline void add_centre_advection(Model& m, int i)
{
    const Cells& c = m.cells;
    Hydro& h = m.hydro;
    const int n = c.ncn(i), e = c.nce(i);
    const double qy_centre = (double(h.qy_old(i)) + h.qy_old(n)) / 2.0;
    h.fyy(i) = static_cast<float>(h.fyy(i) + qy_centre * upwind(qy_centre, h.v(i), h.v(n)));
    const double qx_centre = (double(h.qx_old(i)) + h.qx_old(e)) / 2.0;
    h.fxx(i) = static_cast<float>(h.fxx(i) + qx_centre * upwind(qx_centre, h.u(i), h.u(e)));
}

// Advective fluxes at the south-west corner of cell i, upwinded with the flow averaged to the corner.
inline void add_corner_advection(Model& m, int i)
{
    const Cells& c = m.cells;
    Hydro& h = m.hydro;
    const int s = c.ncs(i), w = c.ncw(i);
    const double qy_corner = (double(h.qy_old(w)) + h.qy_old(i)) / 2.0;
    h.fxy(i) = static_cast<float>(h.fxy(i) + qy_corner * upwind(qy_corner, h.u(s), h.u(i)));
    const double qx_corner = (double(h.qx_old(s)) + h.qx_old(i)) / 2.0;
    h.fyx(i) = static_cast<float>(h.fyx(i) + qx_corner * upwind(qx_corner, h.v(w), h.v(i)));
}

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

// Flux divergence on the west face (advx) and the south face (advy) of cell i.
inline void flux_divergence(Model& m, int i)
{
    const Cells& c = m.cells;
    Hydro& h = m.hydro;
    const int n = c.ncn(i), e = c.nce(i), s = c.ncs(i), w = c.ncw(i);
    h.advx(i) = static_cast<float>((double(h.fxx(i)) - h.fxx(w)) / ((c.dx(i) + c.dx(w)) / 2.0) +
                                   (double(h.fxy(n)) - h.fxy(i)) / c.dy(i));
    h.advy(i) = static_cast<float>((double(h.fyy(i)) - h.fyy(s)) / ((c.dy(i) + c.dy(s)) / 2.0) +
                                   (double(h.fyx(e)) - h.fyx(i)) / c.dx(i));
}

} // namespace ktz
