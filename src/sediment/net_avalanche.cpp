// The bed-moving avalanching of the non-equilibrium scheme: where the bed between two cells is
// steeper than the angle of repose (slope s = (depth(j) - depth(i)) / distance beyond tan R in
// magnitude), bed material moves from the shallower cell to the deeper one, the volume taken from
// one being the volume given to the other. A cell at or below its hard bottom gives nothing.
//   method 1 (avalanche): each cell and its up to eight neighbours over-steep against it move
//            half-way towards the bed that puts every such slope at the repose angle with their
//            volume unchanged; sweeps up and then down the cell numbering, each cell seeing the
//            depths the cells before it left (Gauss-Seidel);
//   method 2 (avalanchefast5): one sweep over the west and south pairs, each moving 5% of its
//            excess height, slopes from the depths before the sweep; only where a cell of the
//            pair is wet;
//   method 3 (avalanchefast9): as method 2, wet or dry, and with the south-west and north-west
//            diagonals, each moving a tenth of its excess height shared by the cell areas.
// A step of slope s > tan R between cells of widths dx relaxes by a fixed share of its excess per
// pass, so repeated passes take it to the repose angle.
#include <cmath>

#include "model/model.hpp"
#include "sediment/sediment.hpp"

namespace ktz {

namespace {

bool computational(const Cells& c, int j)
{
    return j >= 1 && j <= c.ncells;
}

// The diagonal neighbour reached through `first` then `second` (for the south-west: the west
// neighbour of the south neighbour), or the other way round when that path ends outside the
// computational cells; 0 when neither path reaches one.
int diagonal(const Cells& c, int i, const CellArray<int>& first, const CellArray<int>& second)
{
    const int a = first(i);
    if (computational(c, a) && computational(c, second(a))) return second(a);
    const int b = second(i);
    if (computational(c, b) && computational(c, first(b))) return first(b);
    return 0;
}

// Centre distance between two diagonal neighbours of a rectangular grid.
double diagonal_distance(const Cells& c, int i, int j)
{
    const double rx = 0.5 * (c.dx(i) + c.dx(j));
    const double ry = 0.5 * (c.dy(i) + c.dy(j));
    return std::sqrt(rx * rx + ry * ry);
}

void mirror_depths(Model& m)
{
    Cells& c = m.cells;
    Hydro& h = m.hydro;
    for (int i = 1; i <= c.ncells; ++i)
        h.totdepth(i) = h.etan(i) + c.depth(i);
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k) {
        const int donor = c.donor_of(k);
        c.depth(k) = c.depth(donor);
        h.totdepth(k) = h.totdepth(donor);
    }
}

// One pass of methods 2 and 3.
void fast_pass(Model& m, bool diagonals)
{
    Cells& c = m.cells;
    NetRecords& r = m.transport.net;
    const double tan_r = m.settings.repose_angle;
    const CellArray<double>& hb = r.hb_depth_net;
    CellArray<double>& old = r.depth_copy;
    for (int i = 1; i <= c.ncells_all; ++i)
        old(i) = c.depth(i);

    // The share of the excess height x that a pair moves, or 0 when it is not over-steep or its
    // shallower cell lies on its hard bottom.
    auto excess = [&](int i, int j, double distance) {
        const double s = (old(j) - old(i)) / distance;
        if (s > tan_r && old(i) < hb(i)) return s - tan_r;
        if (s < -tan_r && old(j) < hb(j)) return s + tan_r;
        return 0.0;
    };

    bool counted = false;
    for (int i = 1; i <= c.ncells; ++i) {
        const int w = c.ncw(i);
        const int so = c.ncs(i);
        const bool either_wet_w = diagonals || m.hydro.wet(i) != 0 || m.hydro.wet(w) != 0;
        const bool either_wet_s = diagonals || m.hydro.wet(i) != 0 || m.hydro.wet(so) != 0;
        if (computational(c, w)) {
            counted = true;
            const double x = excess(i, w, c.dxw(i)) * 0.05;
            if (either_wet_w && x != 0.0) {
                c.depth(i) += c.dx(w) * x;
                c.depth(w) -= c.dx(i) * x;
            }
        }
        if (computational(c, so)) {
            counted = true;
            const double x = excess(i, so, c.dys(i)) * 0.05;
            if (either_wet_s && x != 0.0) {
                c.depth(i) += c.dy(so) * x;
                c.depth(so) -= c.dy(i) * x;
            }
        }
        if (!diagonals) continue;
        for (const int j : {diagonal(c, i, c.ncs, c.ncw), diagonal(c, i, c.ncw, c.ncn)}) {
            if (j == 0) continue;
            counted = true;
            const double distance = diagonal_distance(c, i, j);
            const double jump = 0.1 * distance * excess(i, j, distance);
            if (jump == 0.0) continue;
            const double ai = c.dx(i) * c.dy(i);
            const double aj = c.dx(j) * c.dy(j);
            c.depth(i) += jump * aj / (ai + aj);
            c.depth(j) -= jump * ai / (ai + aj);
        }
    }
    if (counted) mirror_depths(m);
}

// Method 1 at cell i: returns whether any neighbour was over-steep against it.
bool relax_cell(Model& m, int i)
{
    Cells& c = m.cells;
    const NetRecords& r = m.transport.net;
    const double tan_r = m.settings.repose_angle;
    struct Candidate {
        int j;
        double distance;
    };
    const int n = c.ncn(i);
    const int e = c.nce(i);
    const int so = c.ncs(i);
    const int w = c.ncw(i);
    Candidate candidates[8];
    int count = 0;
    auto add = [&](int j, double distance) {
        if (computational(c, j)) candidates[count++] = {j, distance};
    };
    if (computational(c, n)) add(n, c.dys(n));
    if (computational(c, e)) add(e, c.dxw(e));
    add(so, c.dys(i));
    add(w, c.dxw(i));
    for (const int j : {diagonal(c, i, c.ncn, c.nce), diagonal(c, i, c.nce, c.ncs), diagonal(c, i, c.ncs, c.ncw),
                        diagonal(c, i, c.ncw, c.ncn)})
        if (j != 0) add(j, diagonal_distance(c, i, j));

    const double mid = c.depth(i);
    double offsets[8];
    bool unstable[8];
    bool any = false;
    for (int k = 0; k < count; ++k) {
        const int j = candidates[k].j;
        const double l = candidates[k].distance;
        const double s = (c.depth(j) - mid) / l;
        double sign = 0.0;
        if (s > tan_r && mid < r.hb_depth_net(i)) sign = 1.0;
        else if (s < -tan_r && c.depth(j) < r.hb_depth_net(j)) sign = -1.0;
        unstable[k] = sign != 0.0;
        offsets[k] = sign * tan_r * l;
        any = any || unstable[k];
    }
    if (!any) return false;
    const double ai = c.dx(i) * c.dy(i);
    double sum = 0.0;
    double area = ai;
    for (int k = 0; k < count; ++k) {
        if (!unstable[k]) continue;
        const int j = candidates[k].j;
        const double aj = c.dx(j) * c.dy(j);
        sum += (c.depth(j) - mid - offsets[k]) * aj;
        area += aj;
    }
    const double level = sum / area;
    for (int k = 0; k < count; ++k) {
        if (!unstable[k]) continue;
        const int j = candidates[k].j;
        c.depth(j) += (mid + level + offsets[k] - c.depth(j)) * 0.5;
    }
    c.depth(i) = mid + 0.5 * level;
    return true;
}

} // namespace

void avalanchefast5(Model& m)
{
    fast_pass(m, false);
}

void avalanchefast9(Model& m)
{
    fast_pass(m, true);
}

void avalanche(Model& m)
{
    const int ncells = m.cells.ncells;
    bool changed = false;
    for (int i = 1; i <= ncells; ++i)
        changed = relax_cell(m, i) || changed;
    if (!changed) return;
    for (int i = ncells; i >= 1; --i)
        relax_cell(m, i);
    mirror_depths(m);
}

} // namespace ktz
