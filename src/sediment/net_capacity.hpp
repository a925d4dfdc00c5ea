#pragma once
// The transport capacities of the non-equilibrium scheme: for one wet cell, the bed load qb* and
// the suspended load qs* (volumes of solids per unit width and time, m2/s) that the flow would
// carry in equilibrium, and the bed shear stress tau_b (N/m2) that sets the shear velocity of the
// adaptation. Pure functions of their arguments, so the scheme may evaluate them cell by cell in
// any order or on any thread.
//
// NET_TRANSPORT_CAPACITY chooses the family:
//   Lund-RONA (default)  bed load from the skin stress of waves and current, suspended load from a
//                        reference concentration over an exponential profile;
//   RELEASE              the same with the total roughness in place of the skin, and the mixing of
//                        the later release;
//   WATANABE             Watanabe's total load, split into bed and suspended load as Lund-RONA
//                        splits its own;
//   VAN_RIJN             the simplified formulas of Van Rijn (2007), with the Lund-RONA stress;
//   WU                   Wu, Wang and Jia (2000), with the stress of the cell's Manning roughness.
// Constants written as single-precision numbers in the formulas are the single-precision values
// widened to double; the arithmetic is double.
namespace ktz {

// The flow at the cell. Without waves the orbital velocity, dissipation and angle are 0 and the
// period is 10 s.
struct CapacityFlow {
    double h = 0.0;           // total water depth (m)
    double speed = 0.0;       // current speed U (m/s)
    double uw = 0.0;          // near-bed wave orbital velocity Uw (m/s)
    double period = 10.0;     // wave period T (s)
    double phi = 0.0;         // angle between waves and current (rad)
    double dissipation = 0.0; // |wave dissipation| Db
    double tau_cr = 0.0;      // critical shear stress of the cell's grain (N/m2), after hiding
    double manning = 0.0;     // Manning coefficient of the cell (Wu)
};

// The sediment: the run's constant grain size and the constants derived from it.
struct CapacityGrain {
    double rho = 1025.0;   // water density (kg/m3)
    double rho_s = 2650.0; // sediment density (kg/m3)
    double s1 = 0.0;       // (rho_s - rho) / rho
    double g = 0.0;        // gravity (m/s2)
    double d = 0.0;        // grain size (m)
    double dstar = 0.0;    // dimensionless grain size D*
    double ws = 0.0;       // fall velocity (m/s)
    double nu = 1.0e-6;    // kinematic viscosity (m2/s)
    bool ripples = true;   // ripple roughness (RIPPLE_CALCULATIONS)
    double a_watanabe = 0.0; // A_COEFFICIENT_WATANABE
};

struct Capacity {
    double qb = 0.0;    // bed-load capacity (m2/s)
    double qs = 0.0;    // suspended-load capacity (m2/s)
    double tau_b = 0.0; // bed shear stress (N/m2)
};

// NET_TRANSPORT_CAPACITY codes (settings.hpp).
enum NetCapacityFormula : int {
    NET_CAPACITY_RELEASE = 0,
    NET_CAPACITY_LUND_RONA = 1,
    NET_CAPACITY_WATANABE = 2,
    NET_CAPACITY_VAN_RIJN = 3,
    NET_CAPACITY_WU = 4,
};

// Watanabe's total load (in qs, qb = 0) and its bed stress: the current's stress
// tau_c = rho/8 fc U^2, fc = 0.24 / log10(12 h / ks)^2, ks = 2.5 d, raised by waves to the mean
// stress tau_m = tau_c (1 + 1.2 (tau_w / (tau_c + tau_w))^3.2), tau_w = rho/2 fw Uw^2,
// fw = exp(5.5 r^-0.2 - 6.3), r = max(1, Uw T / (2 pi ks)); the load moves under the combined
// maximum tau = |tau_m + tau_w e^(i phi)|: qt = A max(0, tau - tau_cr) U / (rho g). tau_b = tau_m.
Capacity watanabe_capacity(const CapacityFlow& f, const CapacityGrain& g);

// Van Rijn's simplified bed and suspended loads from the mobility
// Me = max(0, (U + 0.4 Uw - beta Ucr,c - (1 - beta) Ucr,w) / sqrt(s1 g d)), beta = U / (U + Uw):
// qb* = 0.015 U h (d / h)^1.2 Me^1.5, qs* = 0.012 U d Me^2.4 D*^-0.6, with the critical velocities
// of the fine (d < 0.5 mm) or the coarse set. No bed stress (tau_b = 0).
Capacity van_rijn_capacity(const CapacityFlow& f, const CapacityGrain& g);

// Wu, Wang and Jia: the bed stress tau_b = rho g n^2 U^2 / h^(1/3) of the Manning roughness n
// against tau_cr = 0.03 (rho_s - rho) g d; above it, with the grain roughness n' = d^(1/6) / 20,
// qb* = 0.0053 ((n'/n)^1.5 tau_b / tau_cr - 1)^2.2 sqrt(s1 g d^3) and
// qs* = 2.62e-5 ((tau_b / tau_cr - 1) U / ws)^1.74 sqrt(s1 g d^3), ws Wu's own fall velocity.
Capacity wu_capacity(const CapacityFlow& f, const CapacityGrain& g);

// The capacity of the chosen family, before the load scale factors: qb*, qs* and tau_b.
Capacity net_capacity(int formula, const CapacityFlow& f, const CapacityGrain& g);

} // namespace ktz
