// Advection-diffusion transport: the suspended sediment is a depth-mean concentration c (volume of
// solids per volume of water) that the flow carries, that the bed feeds by erosion and that settles
// back by deposition; the bed load stays an equilibrium rate in the direction of the current.
//
// Per transport interval of T seconds, for every wet cell, from the Lund-RONA physics of the cell
// (sediment/lund_rona.hpp: its own grain size, waves where there are any):
//   bed load      (qsx, qsy) = BED_LOAD_SCALE_FACTOR qb (uc, vc) / U
//   erosion       E = cR ws, the pick-up that keeps the near-bed concentration at cR;
//   deposition    D = c ws / f, f = zp / h the ratio of the depth-mean to the near-bed
//                 concentration of the profile; so E = D at the equilibrium concentration cR f, whose
//                 flux U h cR f is the suspended load of the equilibrium formulation;
//                 at most 0.99 of the cell's suspended sediment per interval (0.99 c h / T) where
//                 settling would take more (ws T > zp, still or shallow water);
//   diffusivity   kd = eddy viscosity / 0.7 (with waves at most SED_DIFFMAX).
// Then the exchange moves the concentration, c -= (D - E) T / h, the flow carries it (the shared
// scalar transport: upwind advection with the interval-mean face flows, diffusion across active
// faces between wet cells), and the bed gains (D - E) T. The exchange acts on the water that holds
// the concentration, the cell's volume at the last update over its area, so that what leaves the
// water is exactly what the bed gains: suspended plus bed sediment is conserved in a closed basin.
// Dry cells exchange nothing and do not mix with their neighbours (a face next to a dry cell carries
// no diffusion: the film of a dry cell is far too thin for an explicit mixing step).
//
// Boundaries: the ghost cells hold clean water, so inflow brings none (through discharge strings on
// every side alike); cells whose level a boundary imposes keep their concentration against the flow
// and change by the exchange only.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "model/model.hpp"
#include "scalar/scalar_transport.hpp"
#include "sediment/sediment.hpp"

namespace ktz {

namespace {

// The depth of the water that holds a cell's concentration: its volume at the last update over its
// area for a cell the transport updates, its present depth for a cell whose level a boundary sets.
double holding_depth(const Model& m, int i)
{
    const Cells& c = m.cells;
    const double area = c.dx(i) * c.dy(i);
    const double vol = m.transport.suspended.record.vol(i);
    const bool interior = c.active(i, CONTINUITY);
    return interior && vol > 0.0 ? vol / area : c.depth(i) + m.hydro.etan(i);
}

} // namespace

void initialize_advection_diffusion(Model& m)
{
    SuspendedSediment& sus = m.transport.suspended;
    initialize_scalar_record(sus.record, m, 0.0f, FaceDiffusivity::mean_where_both_mix);
    const int n = m.cells.ncells_all;
    sus.erosion.resize(n, 0.0f);
    sus.deposition.resize(n, 0.0f);
    register_scalar_record(m, "suspended",
                           [](Model& x) -> ScalarRecord& { return x.transport.suspended.record; });
}

void st_adeq(Model& m)
{
    update_q_forsedtrans(m);
    const float* heights = lund_rona_wave_heights(m);

    const Settings& s = m.settings;
    const Cells& c = m.cells;
    SuspendedSediment& sus = m.transport.suspended;
    const int ncells = c.ncells;
    const double interval = m.transport.sed_elapsed;
    const bool waves = heights != nullptr;
    const double bed = s.bed_load_scale_factor;
    const double diffmax = s.sed_diffmax;
    const std::uint8_t* wet = m.hydro.wet.data();
    const float* uc = m.hydro.uc.data();
    const float* vc = m.hydro.vc.data();
    const float* visc = m.hydro.visc.data();
    const float* conc = sus.record.c.data();
    float* kd = sus.record.kd.data();
    float* erosion = sus.erosion.data();
    float* deposition = sus.deposition.data();
    double* qsx = m.transport.qsx.data();
    double* qsy = m.transport.qsy.data();

    // Race-free: iteration i writes only the rates and kd of cell i.
    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= ncells; ++i) {
        qsx[i] = 0.0;
        qsy[i] = 0.0;
        erosion[i] = 0.0f;
        deposition[i] = 0.0f;
        kd[i] = 0.0f;
        if (wet[i] == 0) continue;
        const LundRonaResult r = lund_rona_at_cell(m, i, heights);
        const double speed = std::sqrt(double(uc[i]) * uc[i] + double(vc[i]) * vc[i]);
        const double qb = bed * r.qb;
        qsx[i] = speed > 0.0 ? uc[i] / speed * qb : 0.0;
        qsy[i] = speed > 0.0 ? vc[i] / speed * qb : 0.0;

        const double h = c.depth(i) + m.hydro.etan(i);
        const double ws = r.grain.ws;
        const double settles_out = ws * interval / r.zp; // ws T / (h f), f = zp / h
        const double rate =
            settles_out >= 1.0 ? static_cast<double>(0.99f) * holding_depth(m, i) / interval : ws * h / r.zp;
        deposition[i] = static_cast<float>(conc[i] * rate);
        erosion[i] = static_cast<float>(r.cr * ws);
        const float k = visc[i] / 0.7f;
        kd[i] = waves ? static_cast<float>(std::min(double(k), diffmax)) : k;
    }
    for (int k = ncells + 1; k <= c.ncells_all; ++k)
        kd[k] = kd[c.donor_of(k)];
}

void st_hardbottom_ad(Model& m)
{
    Transport& t = m.transport;
    if (!t.hardbottom_active) return;
    const Cells& c = m.cells;
    const double scale = m.settings.morph_accel_factor * m.settings.sediment_porosity;
    for (std::size_t k = 0; k < t.hardbottom_cells.size(); ++k) {
        const int i = t.hardbottom_cells[k];
        const double reached = static_cast<float>(c.depth(i) - scale * t.dh(i));
        // A cell on its hard bottom gives nothing: its faces carry nothing out (st_bed_changes_4).
        t.hardbottom_locked(i) = t.hardbottom_depth[k] <= reached ? 1 : 0;
        if (t.hardbottom_depth[k] < reached) {
            t.qsx(i) = 0.0;
            t.qsy(i) = 0.0;
            t.suspended.erosion(i) = 0.0f;
        }
    }
}

void update_adss_conc(Model& m)
{
    const Cells& c = m.cells;
    SuspendedSediment& sus = m.transport.suspended;
    const double interval = m.transport.sed_elapsed;
    float* conc = sus.record.c.data();
    const float* erosion = sus.erosion.data();
    const float* deposition = sus.deposition.data();
    // Race-free: iteration i writes only c(i).
    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= c.ncells; ++i) {
        const double exchange = (double(deposition[i]) - erosion[i]) * interval;
        conc[i] = static_cast<float>(conc[i] - exchange / holding_depth(m, i));
    }
    advect_and_diffuse(sus.record, m, interval);
}

void add_suspended_exchange(Model& m)
{
    const Cells& c = m.cells;
    const SuspendedSediment& sus = m.transport.suspended;
    const double interval = m.transport.sed_elapsed;
    const std::array<std::uint8_t, 4>* active = c.active_flags.data();
    const float* erosion = sus.erosion.data();
    const float* deposition = sus.deposition.data();
    double* dh = m.transport.dh.data();
    // Race-free: iteration i writes only dh(i).
    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= c.ncells; ++i) {
        if (active[i][CONTINUITY] != 0) dh[i] += (double(deposition[i]) - erosion[i]) * interval;
    }
}

void reset_suspended_volumes(Model& m)
{
    const Cells& c = m.cells;
    const double* depth = c.depth.data();
    const double* etan = m.hydro.etan.data();
    double* vol = m.transport.suspended.record.vol.data();
    // Race-free: iteration i writes only vol(i).
    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= c.ncells; ++i)
        vol[i] = (depth[i] + etan[i]) * c.dx(i) * c.dy(i);
}

} // namespace ktz
