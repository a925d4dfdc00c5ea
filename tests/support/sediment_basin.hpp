#pragma once
// A basin of make_basin with sediment transport set up as the start-up sets it: Watanabe transport
// (A = 0.5, the computed critical Shields parameter) unless `change` sets other cards, the derived
// sediment constants and the transport arrays. The grain size is make_basin's 0.2 mm.
#include <functional>

#include "model/reporter.hpp"
#include "sediment/sediment.hpp"
#include "support/make_basin.hpp"

namespace ktz::test {

inline void set_up_sediment(Model& m, const std::function<void(Settings&)>& change = {})
{
    Settings& s = m.settings;
    s.calc_sediment_transport = true;
    s.sed_trans_formulation = FORMULATION_WATANABE;
    s.a_coefficient_watanabe = 0.5;
    s.theta_critical = 0.05; // a positive value asks for the computed one
    if (change) change(s);
    Reporter rep = Reporter::capturing();
    derive_sediment_constants(m, rep);
    initialize_transport(m, rep);
}

inline Model sediment_basin(const BasinSpec& desc, const std::function<void(Settings&)>& change = {})
{
    Model m = make_basin(desc);
    set_up_sediment(m, change);
    return m;
}

// Bed volume of the computational cells below the datum, sum of depth dx dy (m3).
inline double bed_volume(const Model& m)
{
    double volume = 0.0;
    for (int i = 1; i <= m.cells.ncells; ++i)
        volume += m.cells.depth(i) * m.cells.dx(i) * m.cells.dy(i);
    return volume;
}

} // namespace ktz::test
