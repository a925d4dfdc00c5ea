// The salinity of each step: the face flows the continuity update used are summed every step; once
// SALINITY_CALC_INTERVAL has passed (every step when it is 0) the boundary salinity is imposed and
// the salinity advances over the whole interval with the mean flows.
#include <cstdint>

#include "model/model.hpp"
#include "salinity/salinity.hpp"
#include "scalar/scalar_transport.hpp"

namespace ktz {

void update_salinity(Model& m)
{
    const Settings& s = m.settings;
    if (!s.calc_salinity) return;
    Salinity& sal = m.salinity;
    accumulate_face_flows(sal.record, m);

    // The clock of the interval is single precision, as hot-start files keep it.
    sal.sal_elapsed = static_cast<float>(sal.sal_elapsed + s.hydro_timestep);
    if (s.salinity_calc_interval > sal.sal_elapsed) return;
    const double interval = sal.sal_elapsed;
    update_salinity_bc(m);
    update_salt_conc(m, interval);
    sal.sal_elapsed = 0.0f;
}

// Salt mixes with the eddy viscosity as its diffusion coefficient, only in wet cells: a face next
// to a dry cell takes the smaller coefficient of its two cells, so no salt diffuses across it.
// (A ghost cell is wet when its donor is.)
void update_salt_conc(Model& m, double interval)
{
    const Cells& c = m.cells;
    const Hydro& h = m.hydro;
    ScalarRecord& r = m.salinity.record;
    const float* visc = h.visc.data();
    const std::uint8_t* wet = h.wet.data();
    float* kd = r.kd.data();
    // Race-free: iteration i writes only kd(i).
    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= c.ncells_all; ++i)
        kd[i] = wet[i] != 0 ? visc[i] : 0.0f;
    advect_and_diffuse(r, m, interval);
}

} // namespace ktz
