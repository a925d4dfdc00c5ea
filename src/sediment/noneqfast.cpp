// The non-equilibrium total-load scheme over one transport interval of SI seconds. The sediment
// is one total-load concentration Ct per cell that the flow carries and that relaxes towards the
// capacity concentration Ct* of the flow:
//
//   d(D Ct / Bst)/dt + div(q Ct) = div(D Kc grad(rs Ct)) + ws Ast (Ct* - Ct),
//
// D the total depth, q the face unit flows, Bst the ratio of the load's speed to the water's (the
// storage correction, 0.7), Kc = eddy viscosity / 0.7 the diffusivity of the suspended part
// rs Ct, and ws Ast (Ct* - Ct) the exchange with the bed: Ast = |U| D / (Lt ws) with Lt the
// adaptation length of the total load. What the load gains the bed loses: the exchange, and the
// bed-slope flux of the bed-load part (1 - rs) Ct down steep beds, are summed per call into the
// bed-change rate that the bed update applies (bedchange_net).
//
// The update is explicit, with the state of the previous call: its depths D, its face flows (the
// record's qx, qy, so the first call after a cold start sees still water) and its storage factor;
// the new depth Dn is that of the present level. Per wet cell, with the face fluxes F, G
// (advection), M, N (diffusion) of the west and south faces,
//   Ctn = max(0, SI Bst / Dn [D Ct / (SI Bst_old) + S - dF/dx - dG/dy + dM/dx + dN/dy]),
//   S = (Ct* - Ct) ws Ast.
// Every face flux leaves one cell and enters its neighbour, so in a closed basin the load
// sum(D Ct / Bst dx dy) changes only by the exchange with the bed, which the bed change mirrors.
//
// Advection is first-order upwind, or the hybrid linear/parabolic scheme (HLP, the default) that
// blends in the downwind value where the profile is monotone. Cells that dry lose their load,
// cells that wet start from none. The scheme is explicit: the interval must keep |U| SI below the
// cell size (no check is made).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "model/constants.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "sediment/net_capacity.hpp"
#include "sediment/sediment.hpp"

namespace ktz {

namespace {

constexpr double sp(float x)
{
    return static_cast<double>(x);
}

constexpr std::uint8_t DRY = 1;
constexpr std::uint8_t DRYING = 2;
constexpr std::uint8_t WETTING = 3;
constexpr std::uint8_t WET = 4;

bool is_wet(std::uint8_t code)
{
    return code == WETTING || code == WET;
}

// Step 2: the wet/dry code of each cell from its old and new depths. A cell dry at either end has
// all four faces closed for the load (on the scheme's saved flows, not the hydrodynamic ones).
void classify(Model& m)
{
    const Cells& c = m.cells;
    NetRecords& r = m.transport.net;
    const double dd = m.settings.drying_depth;
    for (int i = 1; i <= c.ncells; ++i) {
        const bool was_wet = r.D(i) > dd;
        const bool is_wet_now = r.Dn(i) > dd;
        const std::uint8_t code = was_wet ? (is_wet_now ? WET : DRYING) : (is_wet_now ? WETTING : DRY);
        r.wetdry_code(i) = code;
        if (code == WET) continue;
        r.qx(i) = 0.0;
        r.qy(i) = 0.0;
        r.qx(c.nce(i)) = 0.0;
        r.qy(c.ncn(i)) = 0.0;
        if (code == DRYING || code == WETTING) r.Ct(i) = 0.0;
        if (code == WETTING) r.Bst(i) = sp(0.7f);
    }
}

// The grain of the capacities: the run's constant grain size and its constants.
CapacityGrain capacity_grain(const Model& m)
{
    const Settings& s = m.settings;
    const SedimentConstants& k = m.transport.constants;
    CapacityGrain g;
    g.rho = s.water_density;
    g.rho_s = s.sediment_density;
    g.s1 = k.s1;
    g.g = gravity;
    g.d = s.sediment_grain_size;
    g.dstar = k.dstar;
    g.ws = k.ws;
    g.nu = kinematic_viscosity;
    g.ripples = s.ripple_calculations == 1 || s.net_transport_capacity == NET_CAPACITY_WATANABE;
    g.a_watanabe = s.a_coefficient_watanabe;
    return g;
}

// Step 3: velocity, capacity, adaptation and diffusivity of each cell. Each cell's values depend
// only on the saved state, so the cells are independent of one another.
void cell_quantities(Model& m)
{
    const Cells& c = m.cells;
    const Settings& s = m.settings;
    const SedimentConstants& k = m.transport.constants;
    const Forcing& fo = m.forcing;
    NetRecords& r = m.transport.net;
    const CapacityGrain grain = capacity_grain(m);
    const double rho = s.water_density;
    const double ws = k.ws;
    const int formula = s.net_transport_capacity;
    const bool waves = fo.wave_data;
    const bool hiding = s.variable_grain_size;
    const double d50c = s.sediment_grain_size;
    const double hiding_base = (s.sediment_density - s.water_density) * gravity * k.theta_cr * d50c;
    const int ncells = c.ncells;

    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= ncells; ++i) {
        if (!is_wet(r.wetdry_code(i))) {
            r.u(i) = 0.0;
            r.v(i) = 0.0;
            r.speed(i) = 0.0;
            r.rs(i) = 1.0;
            r.Ctstar(i) = 0.0;
            r.Ast(i) = 0.0;
            r.Kc(i) = 0.0;
            continue;
        }
        const int n = c.ncn(i);
        const int e = c.nce(i);
        const int so = c.ncs(i);
        const int w = c.ncw(i);
        const double D = r.D(i);
        // Mean of the two face velocities, or of the face flows where a side is dry.
        const double u = !is_wet(r.wetdry_code(e)) || !is_wet(r.wetdry_code(w))
                             ? ((r.qx(i) + r.qx(e)) * 0.5 + sp(1.0e-20f)) / D
                             : r.qx(e) / (D + r.D(e)) + r.qx(i) / (D + r.D(w));
        const double v = !is_wet(r.wetdry_code(n)) || !is_wet(r.wetdry_code(so))
                             ? (r.qy(i) + r.qy(n)) * 0.5 / D
                             : r.qy(n) / (D + r.D(n)) + r.qy(i) / (D + r.D(so));
        const double speed = std::sqrt(u * u + v * v);
        r.u(i) = u;
        r.v(i) = v;
        r.speed(i) = speed;

        CapacityFlow f;
        f.h = D;
        f.speed = speed;
        f.manning = c.mann_n(i);
        if (waves) {
            f.uw = fo.wave_orbital_velocity(i);
            f.period = fo.wave_period(i);
            f.dissipation = std::fabs(fo.wave_dissipation(i));
            f.phi = std::fabs(fo.wave_direction(i) * pi / 180.0 - std::atan2(v, u));
        }
        // Hiding and exposure: a grain finer than the run's is sheltered by the coarser ones, a
        // coarser one stands out, within a factor of three either way.
        f.tau_cr = hiding ? hiding_base * std::min(3.0, std::max(0.33333, std::pow(d50c / c.d50(i),
                                                                                  s.hiding_exposure_coefficient)))
                          : k.tau_cr;

        const Capacity cap = net_capacity(formula, f, grain);
        double qb = cap.qb;
        double qs = cap.qs;
        if (formula != NET_CAPACITY_WATANABE) {
            qb *= s.bed_load_scale_factor;
            qs *= s.susp_load_scale_factor;
        }
        const double qt = qb + qs;
        const double ustar = std::sqrt(cap.tau_b / rho) + sp(1.0e-9f);
        const double rs = qt < sp(1.0e-20f) ? 1.0 : qs / qt;
        r.rs(i) = rs;
        r.Ctstar(i) = speed * D >= sp(1.0e-20f) ? qt / (speed * D + sp(1.0e-25f)) : 0.0;

        // Adaptation coefficient of the suspended load.
        double alpha = s.adaptation_coeff_suspended;
        if (s.adaptation_method_suspended == 1) {
            alpha = 3.25 + sp(0.55f) * std::log(ws / (sp(0.4f) * ustar));
        } else if (s.adaptation_method_suspended == 2) {
            const double a = 33.0 / std::exp(1.0 + sp(0.4f) / std::sqrt(gravity) * std::pow(D, sp(0.16666f)) /
                                                       c.mann_n(i));
            alpha = std::min(30.0, 1.0 / (a + (1.0 - a) * std::exp(-1.5 * ws * std::pow(a, -sp(0.1667f)) / ustar)));
        }
        // Adaptation lengths: suspended, bed, and the total load's from the two.
        const double ls = speed * D / (sp(1.0e-20f) + alpha * ws);
        const double lb = s.adaptation_method_bed == 1 ? s.adaptation_length_bed : 0.0 - s.adaptation_length_bed * D;
        const double lt = s.adaptation_method_total == 0   ? s.adaptation_length_total
                          : s.adaptation_method_total == 2 ? rs * ls + (1.0 - rs) * lb
                                                           : std::max(ls, lb);
        r.Ast(i) = speed * D / (sp(1.0e-20f) + lt * ws);
        r.Kc(i) = m.hydro.visc(i) / sp(0.7f);
    }
}

// Step 4: ghost cells are dry for the load, carry no face terms, and mirror their donor's
// diffusivity, speed and concentration (the far cell of the HLP scheme may be one).
void mirror_ghosts(Model& m)
{
    const Cells& c = m.cells;
    NetRecords& r = m.transport.net;
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k) {
        const int donor = c.donor_of(k);
        r.wetdry_code(k) = DRY;
        r.F(k) = r.G(k) = r.M(k) = r.N(k) = r.SBXP(k) = r.SBYP(k) = 0.0;
        r.Kc(k) = r.Kc(donor);
        r.speed(k) = r.speed(donor);
        r.Ct(k) = r.Ct(donor);
    }
}

// The advected face value of one face, q > 0 carrying from `up` (with `far` beyond it) to `down`.
// HLP: the upwind value, moved towards the downwind one by r = (up - far) / (down - far) where the
// profile rises or falls monotonically through the three cells (0 < r < 1); upwind elsewhere.
double hlp_face(double up, double down, double far)
{
    const double r = (up - far) / (down + sp(1.0e-6f) - far);
    return r > 0.0 && r < 1.0 ? up + r * (down - up) : up;
}

struct FaceTerms {
    double advection, diffusion, slope;
};

// The west (or south) face of wet cell i with its neighbour `o` across it (w or s), `beyond` the
// next cell past o, `ahead` the neighbour of i on the other side (e or n), q the saved face flow
// and `spacing` the distance between the two centres.
FaceTerms face_terms(const Model& m, int i, int o, int beyond, int ahead, double q, double spacing)
{
    const NetRecords& r = m.transport.net;
    const Settings& s = m.settings;
    const double hf = (r.D(i) + r.D(o)) / 2.0;
    FaceTerms t{};
    t.diffusion = hf * (r.Kc(i) + r.Kc(o)) / 2.0 * (r.rs(i) * r.Ct(i) - r.rs(o) * r.Ct(o)) / spacing;

    const int scheme = s.net_advection_scheme;
    if (scheme == 0) {
        t.advection = 0.0;
    } else if (scheme != 2 || !is_wet(r.wetdry_code(ahead))) {
        t.advection = q * (q > 0.0 ? r.Ct(o) : r.Ct(i));
    } else if (q > 0.0) {
        t.advection = (beyond >= 1 ? hlp_face(r.Ct(o), r.Ct(i), r.Ct(beyond)) : r.Ct(o)) * q;
    } else {
        t.advection = hlp_face(r.Ct(i), r.Ct(o), r.Ct(ahead)) * q;
    }

    // The bed-load part slides down the bed slope; not out of a cell on its hard bottom.
    const double depth_i = m.cells.depth(i);
    const double depth_o = m.cells.depth(o);
    double slope = (r.speed(i) + r.speed(o)) / 2.0 * hf * (depth_i - depth_o) * 0.5 * s.slope_coefficient *
                   (r.Ct(i) * (1.0 - r.rs(i)) + r.Ct(o) * (1.0 - r.rs(o))) / spacing;
    if (depth_i >= r.hb_depth_net(i)) {
        if (slope < 0.0) slope = 0.0;
    } else if (depth_o >= r.hb_depth_net(o) && slope > 0.0) {
        slope = 0.0;
    }
    t.slope = slope;
    return t;
}

// Step 5: the face terms of the west and south face of every wet cell.
void faces(Model& m)
{
    const Cells& c = m.cells;
    NetRecords& r = m.transport.net;
    const int ncells = c.ncells;
    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= ncells; ++i) {
        const bool wet = is_wet(r.wetdry_code(i));
        const int w = c.ncw(i);
        const int so = c.ncs(i);
        if (wet && r.face_bc_code(i)[0] != 4 && is_wet(r.wetdry_code(w))) {
            const FaceTerms t = face_terms(m, i, w, c.ncw(w), c.nce(i), r.qx(i), c.dxw(i));
            r.F(i) = t.advection;
            r.M(i) = t.diffusion;
            r.SBXP(i) = t.slope;
        } else {
            r.F(i) = r.M(i) = r.SBXP(i) = 0.0;
        }
        if (wet && r.face_bc_code(i)[1] != 4 && is_wet(r.wetdry_code(so))) {
            const FaceTerms t = face_terms(m, i, so, c.ncs(so), c.ncn(i), r.qy(i), c.dys(i));
            r.G(i) = t.advection;
            r.N(i) = t.diffusion;
            r.SBYP(i) = t.slope;
        } else {
            r.G(i) = r.N(i) = r.SBYP(i) = 0.0;
        }
    }
}

void warn_large_capacity(const Model& m, int i, double ctstar, Reporter& rep)
{
    const Cells& c = m.cells;
    const NetRecords& r = m.transport.net;
    rep.console(" WARNING: Large concentration found at i=" + std::to_string(c.col(i)) +
                " j=" + std::to_string(c.row(i)));
    rep.console("  Ctstar =" + plain_number(ctstar * m.settings.sediment_density));
    rep.console("  Setting concentration capacity to 0.3 or ~800 kg/m^3");
    rep.console("  Uc =" + plain_number(r.speed(i)) + ", Total Depth =" + plain_number(r.D(i)));
}

// Step 6: the new concentration, the bed-change rate and the reported transport of each wet cell.
void update_cells(Model& m, Reporter& rep)
{
    const Cells& c = m.cells;
    const Settings& s = m.settings;
    NetRecords& r = m.transport.net;
    Transport& t = m.transport;
    const double si = s.sed_tran_calc_interval;
    const double dd = s.drying_depth;
    const double ws = t.constants.ws;
    const double tol = sp(1.0e-6f);
    const double cap = sp(0.3f);
    for (int i = 1; i <= c.ncells; ++i) {
        if (!is_wet(r.wetdry_code(i))) {
            r.Ctn(i) = 0.0;
            t.qsx(i) = 0.0;
            t.qsy(i) = 0.0;
            continue;
        }
        const int n = c.ncn(i);
        const int e = c.nce(i);
        const int so = c.ncs(i);
        const int w = c.ncw(i);
        const double dx = c.dx(i);
        const double dy = c.dy(i);
        const std::uint8_t xcode = r.face_bc_code(i)[0];
        const std::uint8_t ycode = r.face_bc_code(i)[1];
        NetUpdateTerms u;
        // Divergences of the fluxes. At an open side the load leaves with the cell's own
        // concentration and no diffusion.
        u.FX = (r.F(e) - r.F(i)) / dx;
        u.MX = (r.M(e) - r.M(i)) / dx;
        if (xcode == 1 && r.qx(i) > 0.0) {
            u.FX = (r.Ct(i) * r.qx(e) - r.F(i)) / dx;
            u.MX = 0.0;
        } else if (xcode == 2 && r.qx(i) < 0.0) {
            u.FX = (r.F(e) - r.qx(i) * r.Ct(i)) / dx;
            u.MX = 0.0;
        }
        u.SBX = (r.SBXP(e) - r.SBXP(i)) / dx;
        u.GY = (r.G(n) - r.G(i)) / dy;
        u.NY = (r.N(n) - r.N(i)) / dy;
        if (ycode == 1 && r.qy(n) > 0.0) {
            u.GY = (r.Ct(i) * r.qy(n) - r.G(i)) / dy;
            u.NY = 0.0;
        } else if (ycode == 2 && r.qy(i) < 0.0) {
            u.GY = (r.G(n) - r.qy(i) * r.Ct(i)) / dy;
            u.NY = 0.0;
        }
        u.SBY = (r.SBYP(n) - r.SBYP(i)) / dy;

        // The capacity: capped in very shallow water; a bed on its hard bottom gives nothing more.
        double cstar = r.Ctstar(i);
        if (r.Dn(i) < 4.0 * dd && cstar > cap) {
            warn_large_capacity(m, i, cstar, rep);
            cstar = cap;
        }
        if (c.depth(i) >= r.hb_depth_net(i)) cstar = std::min(cstar, r.Ct(i));

        u.E = r.D(i) * r.Ct(i) / (si * r.Bst(i));
        u.En = si * sp(0.7f) / r.Dn(i);
        u.S = (cstar - r.Ct(i)) * ws * r.Ast(i);
        // Never negative; a NaN passes (std::max(0.0, NaN) would give 0) to stop the run below.
        const double update = u.En * (u.E + u.NY + u.S - u.FX + u.MX - u.GY);
        const double ctn = update < 0.0 ? 0.0 : update;
        r.Ctn(i) = ctn;
        r.bedchange_rate_sum(i) += u.S + u.SBY + u.SBX;
        if (std::isnan(ctn)) net_failure_dump(m, i, u, rep);

        // Inflow through an open side: the concentration of the water coming in, at capacity
        // (times the loading factor) or that of the cell inside.
        const bool equilibrium = s.net_inflow_bc_conc == 1;
        const double load = s.net_loading_factor;
        if (xcode == 1 && r.qx(i) < -tol) {
            r.Ctn(i) = equilibrium ? load * r.Ctstar(i) : r.Ct(w);
        } else if (xcode == 2 && r.qx(e) > tol) {
            r.Ctn(i) = equilibrium ? load * r.Ctstar(e) : r.Ct(e);
        } else if (ycode == 1 && r.qy(i) < -tol) {
            r.Ctn(i) = equilibrium ? load * r.Ctstar(so) : r.Ct(so);
        } else if (ycode == 2 && r.qy(n) > tol) {
            r.Ctn(i) = equilibrium ? load * r.Ctstar(n) : r.Ct(n);
        }

        // The transport: advection by the cell's velocity less the Fickian flux of its faces.
        t.qsx(i) = r.Ctn(i) * r.Dn(i) * r.u(i) - (r.M(i) + r.M(e)) / 2.0;
        t.qsy(i) = r.Ctn(i) * r.Dn(i) * r.v(i) - (r.N(i) + r.N(n)) / 2.0;
    }
}

} // namespace

void noneqfast(Model& m, Reporter& rep)
{
    const Cells& c = m.cells;
    NetRecords& r = m.transport.net;
    const Hydro& h = m.hydro;

    // Step 1: the new depth; the last result is the start value.
    for (int i = 1; i <= c.ncells_all; ++i) {
        r.Dn(i) = h.etan(i) + c.depth(i);
        r.Ct(i) = r.Ctn(i);
    }
    classify(m);
    cell_quantities(m);
    mirror_ghosts(m);
    faces(m);
    update_cells(m, rep);

    // Step 7: this call's depths, storage factor and face flows are the next call's old state.
    const double storage = sp(0.7f);
    for (int i = 1; i <= c.ncells_all; ++i) {
        r.D(i) = r.Dn(i);
        r.Bst(i) = storage;
        r.qx(i) = h.qx(i);
        r.qy(i) = h.qy(i);
    }
    ++r.calls;
}

} // namespace ktz
