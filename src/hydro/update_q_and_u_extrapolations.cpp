// Flows and velocities of the water-level boundary faces, copied from the first interior face:
// a flow leaving the domain unchanged, a flow entering it reduced by BOUND_ADVECTION_EXTRAP_COEFFIC
// (see extrapolation_factor). The copy feeds the advection of the boundary cells and the
// continuity of cells beside them. Serial, in list order: each source is read before its target is
// written, and a cell that is a target in one list and a source in a later one passes the
// extrapolated value on.
// The face-velocity boundaries are applied after these lists (update_velocity_bc), so a face that
// is both extrapolated and velocity-driven takes the imposed velocity.
#include <vector>

#include "boundary/boundaries.hpp"
#include "hydro/hydro.hpp"
#include "hydro/hydro_kernels.hpp"
#include "model/model.hpp"

namespace ktz {

namespace {

void extrapolate(const std::vector<ExtrapolationPair>& list, bool outward_positive, double coefficient,
                 CellArray<float>& q_old, CellArray<float>& q, CellArray<float>& velocity)
{
    for (const ExtrapolationPair& pair : list) {
        const float q_source = q_old(pair.source);
        const float velocity_source = velocity(pair.source);
        const double f = extrapolation_factor(q_source, outward_positive, coefficient);
        q_old(pair.target) = static_cast<float>(q_source * f);
        velocity(pair.target) = static_cast<float>(velocity_source * f);
        q(pair.target) = static_cast<float>(q_source * f);
    }
}

} // namespace

void update_q_and_u_extrapolations(Model& m)
{
    const BoundaryFaceTables& b = m.hydro.boundary_faces;
    const double coefficient = m.settings.bound_advection_extrap_coeffic;
    Hydro& h = m.hydro;
    extrapolate(b.north, true, coefficient, h.qy_old, h.qy, h.v);
    extrapolate(b.south, false, coefficient, h.qy_old, h.qy, h.v);
    extrapolate(b.east, true, coefficient, h.qx_old, h.qx, h.u);
    extrapolate(b.west, false, coefficient, h.qx_old, h.qx, h.u);
    if (!m.bc.multi_vdriver.empty()) update_velocity_bc(m);
}

} // namespace ktz
