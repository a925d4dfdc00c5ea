#pragma once
// The Lund-RONA capacity of the non-equilibrium scheme, split into its stages so that the Watanabe
// and Van Rijn capacities can borrow the stress and the split of bed and suspended load: the
// stresses of a point from the orbital velocity the wave field gives (not from the wave height),
// the suspended load over the exponential profile, and the bed load from the skin stress. The
// RELEASE variant roughens the current by the ripples without the cap on its friction factor,
// drops the skin friction, and mixes with the coefficients of the later release.
#include "sediment/lund_rona.hpp"
#include "sediment/net_capacity.hpp"

namespace ktz {

// Stresses of the flow at a point; mean_total (the combined total stress averaged over a wave) is
// the bed stress of the adaptation.
struct LundRonaShear {
    FrictionFactors friction;
    WaveCurrentStresses stresses;
    double mean_total() const { return stresses.total_mean; }
};

LundRonaShear lund_rona_shear(const CapacityFlow& f, const CapacityGrain& g);
double lund_rona_suspended(const CapacityFlow& f, const CapacityGrain& g, const LundRonaShear& shear);
double lund_rona_bed(const CapacityFlow& f, const CapacityGrain& g, const LundRonaShear& shear);

LundRonaShear lund_rona_shear_release(const CapacityFlow& f, const CapacityGrain& g);
double lund_rona_suspended_release(const CapacityFlow& f, const CapacityGrain& g, const LundRonaShear& shear);
double lund_rona_bed_release(const CapacityFlow& f, const CapacityGrain& g, const LundRonaShear& shear);

} // namespace ktz
