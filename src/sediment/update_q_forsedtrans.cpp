// Cell-centre velocities of the equilibrium formulations, from the new face flows and the new level:
//   uc = ((qx_w + qx_e) / 2 + 1e-10) / h,  vc = (qy_s + qy_n) / 2 / h,  h = depth + etan,
// the sums, the half and the small offset in single precision (the offset keeps the direction of a
// still cell defined), the division in double, the result stored in single precision.
// At a water-level boundary the face towards the outside carries a copy of the first interior face
// (the extrapolation lists), not a flow of its own; there the velocity is the one-sided value of
// the start-of-step flow on the inner face of the boundary cell B.
#include <vector>

#include "model/model.hpp"
#include "sediment/sediment.hpp"

namespace ktz {

namespace {

// One extrapolation list: B and the source of its inner face's flow.
template <class CellOf>
void one_sided(const Model& m, const std::vector<ExtrapolationPair>& list, CellOf boundary_cell,
               const CellArray<float>& q_old, float offset, CellArray<float>& velocity)
{
    for (const ExtrapolationPair& pair : list) {
        const int b = boundary_cell(pair);
        const double h = m.cells.depth(b) + m.hydro.etan(b);
        velocity(b) = static_cast<float>(static_cast<float>(q_old(pair.source) + offset) / h);
    }
}

} // namespace

void update_q_forsedtrans(Model& m)
{
    const Cells& c = m.cells;
    Hydro& hy = m.hydro;
    const double* depth = c.depth.data();
    const double* etan = hy.etan.data();
    const float* qx = hy.qx.data();
    const float* qy = hy.qy.data();
    float* uc = hy.uc.data();
    float* vc = hy.vc.data();
    #pragma omp parallel
    for_each_cell(hy.blocks, c, [=](int i, const auto& nb) {
        const double h = depth[i] + etan[i];
        uc[i] = static_cast<float>(static_cast<float>((qx[i] + qx[nb.e(i)]) * 0.5f + 1.0e-10f) / h);
        vc[i] = static_cast<float>(static_cast<float>((qy[i] + qy[nb.n(i)]) * 0.5f) / h);
    });

    // One thread, the lists in this order: B is the source of the north and east lists (the
    // target is the ghost beyond it) and the target of the south and west lists.
    const BoundaryFaceTables& b = hy.boundary_faces;
    const auto source = [](const ExtrapolationPair& p) { return p.source; };
    const auto target = [](const ExtrapolationPair& p) { return p.target; };
    one_sided(m, b.north, source, hy.qy_old, 0.0f, hy.vc);
    one_sided(m, b.south, target, hy.qy_old, 0.0f, hy.vc);
    one_sided(m, b.east, source, hy.qx_old, 1.0e-10f, hy.uc);
    one_sided(m, b.west, target, hy.qx_old, 1.0e-10f, hy.uc);
}

} // namespace ktz
