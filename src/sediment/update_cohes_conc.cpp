// The suspended mud over one transport interval of T seconds:
//   1. the exchange with the bed of every cell, c = c - (dep - ero) T / hv, with hv = vol / (dx dy)
//      the depth of the water the concentration is held in since the last update, so that the mud
//      the water loses is exactly the mud the bed gains, (dep - ero) T dx dy, however the level
//      moved over the interval (the deposition cap keeps c above a hundredth of itself);
//   2. the inflow concentrations of the discharge strings at the model clock;
//   3. transport by the interval-mean flows and dispersion, on the shared scalar transport (every
//      face flux leaves one cell and enters its neighbour; the volumes follow the water);
//   4. the cells whose level a boundary imposes take the concentration of an interior neighbour
//      (north, else south, else east, else west): the water that leaves through the boundary
//      takes the concentration it has inside, and the water that comes back brings it again.
#include <cstdint>

#include "model/model.hpp"
#include "scalar/scalar_transport.hpp"
#include "sediment/cohesive.hpp"

namespace ktz {

namespace {

// Race-free: iteration i writes only c(i).
void exchange_with_bed(Model& m, double interval)
{
    const Cells& c = m.cells;
    Cohesive& k = m.transport.cohesive;
    const double* dx = c.dx.data();
    const double* dy = c.dy.data();
    const double* vol = k.record.vol.data();
    const float* ero = k.ero.data();
    const float* dep = k.dep.data();
    float* conc = k.record.c.data();
    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= c.ncells; ++i) {
        // A cell that held no water exchanged nothing (st_cohesive gave it no erosion or deposition).
        const double held = vol[i] / (dx[i] * dy[i]);
        const double change = held > 0.0 ? (double(dep[i]) - ero[i]) * interval / held : 0.0;
        conc[i] = static_cast<float>(conc[i] - change);
    }
}

// Only boundary cells are written, only interior ones read: the order does not matter.
void boundary_cells_from_interior(Model& m)
{
    const Cells& c = m.cells;
    CellArray<float>& conc = m.transport.cohesive.record.c;
    auto interior = [&](int j) { return j >= 1 && j <= c.ncells && c.active(j, CONTINUITY); };
    for (int i = 1; i <= c.ncells; ++i) {
        if (c.active(i, CONTINUITY)) continue;
        for (const int j : {c.ncn(i), c.ncs(i), c.nce(i), c.ncw(i)}) {
            if (!interior(j)) continue;
            conc(i) = conc(j);
            break;
        }
    }
}

} // namespace

void update_cohes_conc(Model& m, double interval)
{
    exchange_with_bed(m, interval);
    if (m.transport.cohesive.inflow_on) update_cohes_flow_bc(m);
    advect_and_diffuse(m.transport.cohesive.record, m, interval);
    boundary_cells_from_interior(m);
}

void cohesive_bed_change(Model& m, double interval)
{
    const Cells& c = m.cells;
    const Cohesive& k = m.transport.cohesive;
    const float* ero = k.ero.data();
    const float* dep = k.dep.data();
    double* dh = m.transport.dh.data();
    // Race-free: iteration i writes only dh(i).
    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= c.ncells; ++i)
        dh[i] += (double(dep[i]) - ero[i]) * interval;
}

} // namespace ktz
