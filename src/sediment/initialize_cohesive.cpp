// The cohesive set-up: the constants of the cohesive cards, and the records of a cohesive run,
// which starts with clear water (a hot start then restores the concentration it saved).
#include <string>

#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "parallel/parallel.hpp"
#include "scalar/scalar_transport.hpp"
#include "sediment/cohesive.hpp"

namespace ktz {

CohesiveConstants cohesive_constants(const Settings& s)
{
    // The same checks for the cards of the control file as for those of the cohesive card file.
    if (s.cohesive_conc_peak > s.cohesive_conc_max)
        throw FatalError(kSeeDiag, " COHESIVE ERROR: c_peak cannot be greater than c_max", false);
    if (s.cohesive_tcrit_deposition > s.cohesive_tcrit_erosion) {
        throw FatalError(kSeeDiag,
                         " COHESIVE ERROR: tcrit for deposition cannot be greater than\n"
                         "                 the tcrit for erosion",
                         false);
    }
    // Concentrations are given as mass per volume (mg/l), held as volume fractions of solids.
    const float solids = static_cast<float>(1000.0 * s.sediment_density);
    CohesiveConstants k;
    k.erosion = s.cohesive_e / 3.6e6f;
    k.tcrit_erosion = s.cohesive_tcrit_erosion;
    k.tcrit_deposition = s.cohesive_tcrit_deposition;
    k.ws_max = s.cohesive_ws_max / 1000.0f;
    k.conc_peak = s.cohesive_conc_peak / solids;
    k.conc_span = s.cohesive_conc_max / solids - k.conc_peak;
    return k;
}

void initialize_cohesive(Model& m, Reporter& rep)
{
    Cohesive& k = m.transport.cohesive;
    const int n = m.cells.ncells_all;
    initialize_scalar_record(k.record, m, 0.0f, FaceDiffusivity::mean_where_both_mix);
    k.ero.resize(n, 0.0f);
    k.dep.resize(n, 0.0f);
    k.tau.resize(n, 0.0f);
    initialize_cohesive_inflow(m, rep);
    register_scalar_record(m, "cohesive",
                           [](Model& x) -> ScalarRecord& { return x.transport.cohesive.record; });
    register_cell_field(m, "cohesive.tau", [](Model& x) -> auto& { return x.transport.cohesive.tau; }, {});
}

} // namespace ktz
