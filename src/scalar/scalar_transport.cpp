#include "scalar/scalar_transport.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "hydro/cell_blocks.hpp"
#include "model/model.hpp"
#include "parallel/parallel.hpp"

namespace ktz {

namespace {

template <FaceDiffusivity rule> float face_kd(float kd_minus, float kd_plus)
{
    if constexpr (rule == FaceDiffusivity::smaller)
        return std::min(kd_minus, kd_plus);
    else if constexpr (rule == FaceDiffusivity::mean)
        return (kd_minus + kd_plus) * 0.5f;
    else
        return kd_minus > 0.0f && kd_plus > 0.0f ? (kd_minus + kd_plus) * 0.5f : 0.0f;
}

// The fluxes of the west and south faces of every computational cell, advective and diffusive.
// Race-free: iteration i writes only flux_x(i), flux_y(i), fx(i), fy(i); it reads c, kd and the
// levels of its neighbours, which this loop does not write.
template <FaceDiffusivity rule> void cell_face_fluxes(ScalarRecord& r, const Model& m, double interval)
{
    const Cells& c = m.cells;
    const double* dx = c.dx.data();
    const double* dy = c.dy.data();
    const double* depth = c.depth.data();
    const double* eta = m.hydro.eta.data();
    const std::array<std::uint8_t, 4>* active = c.active_flags.data();
    const float* conc = r.c.data();
    const float* kd = r.kd.data();
    double* fx = r.fx.data();
    double* fy = r.fy.data();
    float* flux_x = r.flux_x.data();
    float* flux_y = r.flux_y.data();

    for_each_cell(m.hydro.blocks, c, [=](int i, const auto& nb) {
        const int s = nb.s(i), w = nb.w(i);
        const double mean_x = fx[i] / interval;
        const double mean_y = fy[i] / interval;
        const double ci = conc[i];
        const double cw = conc[w];
        const double cs = conc[s];
        const double advective_x = mean_x * dy[i] * (mean_x > 0.0 ? cw : ci);
        const double advective_y = mean_y * dx[i] * (mean_y > 0.0 ? cs : ci);

        const double total_i = eta[i] + depth[i];
        const double face_depth_x = 0.5 * (total_i + eta[w] + depth[w]);
        const double face_depth_y = 0.5 * (total_i + eta[s] + depth[s]);
        const double diffusive_x =
            dy[i] * face_depth_x * face_kd<rule>(kd[i], kd[w]) * (ci - cw) / (0.5 * (dx[i] + dx[w]));
        const double diffusive_y =
            dx[i] * face_depth_y * face_kd<rule>(kd[i], kd[s]) * (ci - cs) / (0.5 * (dy[i] + dy[s]));

        flux_x[i] = static_cast<float>(advective_x - (active[i][XMOMENTUM] != 0 ? diffusive_x : 0.0));
        flux_y[i] = static_cast<float>(advective_y - (active[i][YMOMENTUM] != 0 ? diffusive_y : 0.0));
        fx[i] = 0.0;
        fy[i] = 0.0;
    });
}

// The east and north ghost faces: advection only (no mixing with the water beyond the boundary).
void ghost_face_fluxes(ScalarRecord& r, const Cells& c, double interval)
{
    for (const int k : r.east_ghosts) {
        const double mean = r.fx(k) / interval;
        r.flux_x(k) = static_cast<float>(mean * c.dy(k) * (mean > 0.0 ? r.c(c.ncw(k)) : r.c(k)));
        r.fx(k) = 0.0;
    }
    for (const int k : r.north_ghosts) {
        const double mean = r.fy(k) / interval;
        r.flux_y(k) = static_cast<float>(mean * c.dx(k) * (mean > 0.0 ? r.c(c.ncs(k)) : r.c(k)));
        r.fy(k) = 0.0;
    }
}

// The new concentration and volume of every interior cell. Race-free: iteration i writes only
// c(i) and vol(i) and reads the fluxes, which this loop does not write. (No separate c_new is
// needed: no iteration reads another cell's c.)
void update_concentrations(ScalarRecord& r, const Model& m, double interval)
{
    const Cells& c = m.cells;
    const double* dx = c.dx.data();
    const double* dy = c.dy.data();
    const double* depth = c.depth.data();
    const double* etan = m.hydro.etan.data();
    const std::array<std::uint8_t, 4>* active = c.active_flags.data();
    const float* flux_x = r.flux_x.data();
    const float* flux_y = r.flux_y.data();
    float* conc = r.c.data();
    double* vol = r.vol.data();

    for_each_cell(m.hydro.blocks, c, [=](int i, const auto& nb) {
        const int n = nb.n(i), e = nb.e(i);
        const double volume = (depth[i] + etan[i]) * dx[i] * dy[i];
        const double net = (double(flux_x[i]) - flux_y[n] - flux_x[e] + flux_y[i]) * interval;
        const float mass = static_cast<float>(conc[i] * vol[i] + net);
        const bool interior = active[i][CONTINUITY] != 0;
        conc[i] = interior ? static_cast<float>(mass / volume) : conc[i];
        vol[i] = interior ? volume : vol[i];
    });
}

} // namespace

void initialize_scalar_record(ScalarRecord& r, const Model& m, float initial, FaceDiffusivity rule)
{
    const Cells& c = m.cells;
    const int n = c.ncells_all;
    r.c.resize(n, initial);
    r.kd.resize(n, 0.0f);
    r.fx.resize(n, 0.0);
    r.fy.resize(n, 0.0);
    r.flux_x.resize(n, 0.0f);
    r.flux_y.resize(n, 0.0f);
    r.vol.resize(n, 0.0);
    reset_volumes(r, m);
    r.face_diffusivity = rule;
    r.east_ghosts.clear();
    r.north_ghosts.clear();
    // A ghost's one neighbour entry points back to its donor: west for an east ghost, south for a
    // north ghost.
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k) {
        if (c.ncw(k) >= 1) r.east_ghosts.push_back(k);
        if (c.ncs(k) >= 1) r.north_ghosts.push_back(k);
    }
}

void accumulate_face_flows(ScalarRecord& r, const Model& m)
{
    const Cells& c = m.cells;
    const double dt = m.settings.hydro_timestep;
    const float* qx = m.hydro.qx.data();
    const float* qy = m.hydro.qy.data();
    double* fx = r.fx.data();
    double* fy = r.fy.data();

    // Race-free: iteration i touches only the sums of cell i.
    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= c.ncells; ++i) {
        fx[i] += qx[i] * dt;
        fy[i] += qy[i] * dt;
    }
    for (const int k : r.east_ghosts)
        fx[k] += qx[k] * dt;
    for (const int k : r.north_ghosts)
        fy[k] += qy[k] * dt;
}

// On several processes a band's sweep reads the concentration and diffusivity of the row below
// (the west and south faces) and the fluxes of the row above (the north face); afterwards its
// neighbours' halos take the new concentrations, which a transport's boundary cells may copy.
void advect_and_diffuse(ScalarRecord& r, Model& m, double interval)
{
    exchange_halos(m, HaloPoint::scalar_values, r.name);
// One team; the loops are separated by the barriers at the end of each of them.
#pragma omp parallel
    {
        switch (r.face_diffusivity) {
        case FaceDiffusivity::smaller: cell_face_fluxes<FaceDiffusivity::smaller>(r, m, interval); break;
        case FaceDiffusivity::mean: cell_face_fluxes<FaceDiffusivity::mean>(r, m, interval); break;
        case FaceDiffusivity::mean_where_both_mix:
            cell_face_fluxes<FaceDiffusivity::mean_where_both_mix>(r, m, interval);
            break;
        }
        #pragma omp single
        {
            ghost_face_fluxes(r, m.cells, interval);
            exchange_halos(m, HaloPoint::scalar_fluxes, r.name);
        }
        update_concentrations(r, m, interval);
    }
    exchange_halos(m, HaloPoint::scalar_values, r.name);
}

void reset_volumes(ScalarRecord& r, const Model& m)
{
    const Cells& c = m.cells;
    for (int i = 1; i <= c.ncells_all; ++i)
        r.vol(i) = (m.hydro.eta(i) + c.depth(i)) * c.dx(i) * c.dy(i);
}

void restore_concentration(ScalarRecord& r, std::span<const float> values, const Model& m)
{
    for (std::size_t k = 0; k < values.size(); ++k)
        r.c(static_cast<int>(k) + 1) = values[k];
    reset_volumes(r, m);
}

std::vector<int> inflow_cells(const DischargeString& string, const Cells& c)
{
    std::vector<int> cells;
    for (const int cell : string.cells) {
        const int beyond = string.y_direction ? c.ncs(cell) : c.ncw(cell);
        if (cell > c.ncells)
            cells.push_back(cell);
        else if (beyond > c.ncells)
            cells.push_back(beyond);
    }
    return cells;
}

void dilute_by_rain(ScalarRecord& r, const Model& m, float wet_depth, float dry_depth)
{
    const Cells& c = m.cells;
    const std::uint8_t* wet = m.hydro.wet.data();
    // Race-free: iteration i touches only cell i.
    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= c.ncells; ++i) {
        const double added = c.dx(i) * c.dy(i) * (wet[i] != 0 ? wet_depth : dry_depth);
        const Diluted d = dilute(r.c(i), r.vol(i), added);
        r.c(i) = d.c;
        r.vol(i) = d.vol;
    }
}

CarriedScalars carried_scalars(Model& m)
{
    CarriedScalars carried;
    if (m.settings.calc_salinity)
        carried.records[static_cast<std::size_t>(carried.count++)] = &m.salinity.record;
    if (m.settings.calc_sediment_transport && m.settings.sed_trans_formulation == FORMULATION_AD)
        carried.records[static_cast<std::size_t>(carried.count++)] = &m.transport.suspended.record;
    if (!m.transport.cohesive.record.c.empty())
        carried.records[static_cast<std::size_t>(carried.count++)] = &m.transport.cohesive.record;
    return carried;
}

} // namespace ktz
