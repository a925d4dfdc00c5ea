// Set-up of the hydrodynamic state once the cells are mapped: every array the solver reads or
// writes is sized here, so that nothing in the time loop allocates; the forcing, salinity and
// boundary-face fields start at their neutral values, for the Parts that produce them to fill.
#include "hydro/hydro.hpp"
#include "hydro/hydro_kernels.hpp"
#include "model/model.hpp"
#include "parallel/parallel.hpp"

namespace ktz {

namespace {

void size_arrays(Model& m)
{
    const int n = m.cells.ncells_all;
    Hydro& h = m.hydro;
    for (CellArray<double>* a : {&h.eta, &h.etan, &h.totdepth})
        a->resize(n, 0.0);
    for (CellArray<float>* a : {&h.qx, &h.qy, &h.qx_old, &h.qy_old, &h.u, &h.v, &h.uc, &h.vc, &h.visc, &h.cfx,
                                &h.cfy, &h.fxx, &h.fyy, &h.fxy, &h.fyx, &h.advx, &h.advy}) {
        a->resize(n, 0.0f);
    }
    h.wet.resize(n, 0);
    h.walls.resize(n, {0, 0});
    h.boundary_faces.qx_imposed.resize(n, 0);
    h.boundary_faces.qy_imposed.resize(n, 0);

    Forcing& f = m.forcing;
    for (CellArray<float>* a : {&f.tauwx, &f.tauwy, &f.patm, &f.wavefx, &f.wavefy, &f.wave_height,
                                &f.wave_orbital_velocity, &f.uw2}) {
        a->resize(n, 0.0f);
    }
    m.salinity.record.c.resize(n, 0.0f);
    m.salinity.rhorel.resize(n, 1.0f);
}

// The cold-start state: water at rest at level 0, with the cold-start fill of cells too shallow for
// it (cold_start_level). Ghost cells mirror their donors. A hot start later replaces these levels.
void set_cold_start_levels(Model& m)
{
    const Cells& c = m.cells;
    Hydro& h = m.hydro;
    for (int i = 1; i <= c.ncells; ++i) {
        h.eta(i) = cold_start_level(0.0, c.depth(i), m.settings.drying_depth);
        h.etan(i) = h.eta(i);
    }
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k) {
        const int donor = c.donor_of(k);
        h.eta(k) = h.eta(donor);
        h.etan(k) = h.etan(donor);
    }
    set_totdepth_and_wet(m);
}

} // namespace

// Total depth and wet flag of every cell from its level etan, as the continuity update leaves them:
// a computational cell is wet when its total depth exceeds DRYING_DEPTH; a ghost cell mirrors its
// donor, so it is wet when the donor is (transport leaves through an open side only from wet cells).
void set_totdepth_and_wet(Model& m)
{
    const Cells& c = m.cells;
    Hydro& h = m.hydro;
    for (int i = 1; i <= c.ncells_all; ++i)
        h.totdepth(i) = h.etan(i) + c.depth(i);
    for (int i = 1; i <= c.ncells; ++i)
        h.wet(i) = film_rule(h.etan(i), c.depth(i), m.settings.drying_depth).wet;
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k)
        h.wet(k) = h.wet(c.donor_of(k));
}

void initialize_hydro(Model& m)
{
    size_arrays(m);
    set_cold_start_levels(m);
    build_corner_lists(m);
    build_wall_counts(m);
    register_hydro_fields(m);
}

// The fields that cross the bands of a run on several processes, each at the points of the step
// after which a neighbouring cell reads it, and all of them gathered for the files.
void register_hydro_fields(Model& m)
{
    using P = HaloPoint;
    register_cell_field(m, "u", [](Model& x) -> auto& { return x.hydro.u; }, {P::face_velocities, P::boundary_faces});
    register_cell_field(m, "v", [](Model& x) -> auto& { return x.hydro.v; }, {P::face_velocities, P::boundary_faces});
    register_cell_field(m, "qx", [](Model& x) -> auto& { return x.hydro.qx; }, {P::boundary_faces, P::face_flows});
    register_cell_field(m, "qy", [](Model& x) -> auto& { return x.hydro.qy; }, {P::boundary_faces, P::face_flows});
    register_cell_field(m, "qx_old", [](Model& x) -> auto& { return x.hydro.qx_old; }, {P::boundary_faces});
    register_cell_field(m, "qy_old", [](Model& x) -> auto& { return x.hydro.qy_old; }, {P::boundary_faces});
    register_cell_field(m, "visc", [](Model& x) -> auto& { return x.hydro.visc; }, {P::friction});
    register_cell_field(m, "cfx", [](Model& x) -> auto& { return x.hydro.cfx; }, {P::friction});
    register_cell_field(m, "cfy", [](Model& x) -> auto& { return x.hydro.cfy; }, {P::friction});
    // The fluxes are exchanged only: the files never show them.
    register_cell_field(m, "fxx", [](Model& x) -> auto& { return x.hydro.fxx; }, {P::momentum_fluxes}, false);
    register_cell_field(m, "fyy", [](Model& x) -> auto& { return x.hydro.fyy; }, {P::momentum_fluxes}, false);
    register_cell_field(m, "fxy", [](Model& x) -> auto& { return x.hydro.fxy; }, {P::momentum_fluxes}, false);
    register_cell_field(m, "fyx", [](Model& x) -> auto& { return x.hydro.fyx; }, {P::momentum_fluxes}, false);
    register_cell_field(m, "advx", [](Model& x) -> auto& { return x.hydro.advx; }, {}, true);
    register_cell_field(m, "advy", [](Model& x) -> auto& { return x.hydro.advy; }, {}, true);
    register_cell_field(m, "etan", [](Model& x) -> auto& { return x.hydro.etan; }, {P::levels, P::bed});
    register_cell_field(m, "totdepth", [](Model& x) -> auto& { return x.hydro.totdepth; },
                        {P::levels, P::bed});
    // The bed, which the sediment transport moves.
    register_cell_field(m, "depth", [](Model& x) -> auto& { return x.cells.depth; }, {P::bed});
    register_cell_field(m, "wet", [](Model& x) -> auto& { return x.hydro.wet; }, {P::levels});
    register_cell_field(m, "eta", [](Model& x) -> auto& { return x.hydro.eta; }, {});
}

// The corner lists of the momentum fluxes, and the cell blocks of the cell loops.
// Corner-zero: the viscous fluxes at the south-west corner of a cell vanish when any of the four
// cells around that corner (i, its south, west and south-west neighbours) is a ghost: the corner
// then touches land, and the coast carries no shear stress (free slip).
// Concave corners: see ConcaveCorner; their advective corner fluxes are set from the water faces.
void build_corner_lists(Model& m)
{
    const Cells& c = m.cells;
    Hydro& h = m.hydro;
    auto ghost = [&](int k) { return k > c.ncells; };
    h.corner_zero_cells.clear();
    h.concave_corners.clear();
    h.corner_zero.resize(c.ncells_all, 0);
    const auto [first, last] = own_cells(m);
    h.blocks = build_cell_blocks(c, 512, true, first, last);
    for (int i = 1; i <= c.ncells; ++i) {
        if (ghost(c.ncs(i)) || ghost(c.ncw(c.ncs(i))) || ghost(c.ncw(i)) || ghost(c.ncs(c.ncw(i)))) {
            h.corner_zero_cells.push_back(i);
            h.corner_zero(i) = 1;
        }
        const int a = c.ncn(i);
        const int w = c.ncw(i);
        if (!ghost(a) || ghost(w)) continue;
        const int d = c.ncn(w);
        if (ghost(d)) continue;
        const int b = c.nce(d);
        if (ghost(b)) h.concave_corners.push_back({a, b, i, d});
    }
}

// Wall sides of each face for the side-wall friction: the ghost cells flanking the west face
// (north of i and of its west neighbour, south of both) and the south face (east of i and of its
// south neighbour, west of both). A flank on the outer edge of the grid rectangle is open water
// beyond the model, not a wall, and is not counted.
void build_wall_counts(Model& m)
{
    const Cells& c = m.cells;
    Hydro& h = m.hydro;
    auto ghost = [&](int k) { return k > c.ncells ? 1 : 0; };
    for (int i = 1; i <= c.ncells; ++i) {
        const int w = c.ncw(i);
        const int s = c.ncs(i);
        int west = 0;
        if (c.row(i) < c.nj) west += ghost(c.ncn(i)) + ghost(c.ncn(w));
        if (c.row(i) > 1) west += ghost(c.ncs(i)) + ghost(c.ncs(w));
        int south = 0;
        if (c.col(i) < c.ni) south += ghost(c.nce(i)) + ghost(c.nce(s));
        if (c.col(i) > 1) south += ghost(c.ncw(i)) + ghost(c.ncw(s));
        h.walls(i) = {static_cast<std::uint8_t>(west), static_cast<std::uint8_t>(south)};
    }
}

} // namespace ktz
