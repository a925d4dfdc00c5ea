// A transport's scalar record in the halo exchanges of a run on several processes: the group of
// fields its own sweep exchanges (advect_and_diffuse), its concentration gathered for the files.
#include "parallel/parallel.hpp"
#include "scalar/scalar_transport.hpp"

namespace ktz {

void register_scalar_record(Model& m, const std::string& name, ScalarRecord& (*record)(Model&))
{
    using P = HaloPoint;
    record(m).name = name;
    register_cell_field(
        m, name + ".c", [record](Model& x) -> auto& { return record(x).c; }, {P::scalar_values}, true, name);
    register_cell_field(
        m, name + ".kd", [record](Model& x) -> auto& { return record(x).kd; }, {P::scalar_values}, false,
        name);
    register_cell_field(
        m, name + ".flux_x", [record](Model& x) -> auto& { return record(x).flux_x; }, {P::scalar_fluxes},
        false, name);
    register_cell_field(
        m, name + ".flux_y", [record](Model& x) -> auto& { return record(x).flux_y; }, {P::scalar_fluxes},
        false, name);
}

} // namespace ktz
