// The transport set-up, once at start-up after the boundary and extrapolation set-up and before the
// outputs and the initial state (a hot start later restores dh and the clocks over these zeros).
//
// Hard bottom: HARDBOTTOM_DATASET names a dataset of the grid file holding, per grid cell, the
// depth (m, positive down) of a non-erodible layer, -999 where there is none. Its water cells with
// a value form the hard-bottom list, in grid order. On a cold start a hard bottom above the initial
// bed is lowered to the bed (the bed lies on it); a hot start keeps the dataset's depths, the bed
// of the saving run having been limited by them already. Without the card there is no hard bottom
// and nothing is said; a card whose dataset cannot be read stops the run, since a run that
// silently let a non-erodible layer erode would mislead.
#include <cmath>
#include <string>

#include "grid/grid.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/text_tools.hpp"
#include "parallel/parallel.hpp"
#include "sediment/formulations.hpp"
#include "sediment/sediment.hpp"

namespace ktz {

namespace {

constexpr float kNoHardBottom = -999.0f;

void build_hardbottom_list(Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    const Cells& c = m.cells;
    Transport& t = m.transport;
    t.hardbottom_cells.clear();
    t.hardbottom_depth.clear();
    t.hardbottom_active = false;
    if (names_nothing(s.hardbottom_dataset)) return;

    const std::vector<float> values =
        read_grid_cell_dataset(m, rep, "HARDBOTTOM_DATASET", s.hardbottom_dataset, kNoHardBottom);
    const bool cold = is_cold_start(s);
    for (std::size_t k = 0; k < values.size(); ++k) {
        const int g = static_cast<int>(k) + 1;
        const int cell = c.grid_to_cell[static_cast<std::size_t>(g)];
        if (values[k] == kNoHardBottom || cell == 0) continue;
        if (!std::isfinite(values[k])) {
            throw FatalError(kSeeDiag, " ERROR: HARDBOTTOM_DATASET " + trim_right(s.hardbottom_dataset) +
                                           ": the hard-bottom depth of grid cell " + std::to_string(g) +
                                           " (a water cell) is not a number; use -999 for no hard bottom");
        }
        double depth = values[k];
        if (cold && c.depth(cell) > depth) depth = static_cast<float>(c.depth(cell));
        t.hardbottom_cells.push_back(cell);
        t.hardbottom_depth.push_back(depth);
    }
    t.hardbottom_active = !t.hardbottom_cells.empty();
}

// The transport fields that cross the bands of a run on several processes: the rates and the
// hard-bottom locks, which the bed change reads at the faces beyond a band; the rates and the bed
// change for the files.
void register_transport_fields(Model& m)
{
    using P = HaloPoint;
    register_cell_field(m, "qsx", [](Model& x) -> auto& { return x.transport.qsx; }, {P::sediment_rates});
    register_cell_field(m, "qsy", [](Model& x) -> auto& { return x.transport.qsy; }, {P::sediment_rates});
    register_cell_field(
        m, "hardbottom_locked", [](Model& x) -> auto& { return x.transport.hardbottom_locked; },
        {P::sediment_rates}, false);
    register_cell_field(m, "dh", [](Model& x) -> auto& { return x.transport.dh; }, {});
    register_cell_field(
        m, "smoothed_wave_height", [](Model& x) -> auto& { return x.transport.smoothed_wave_height; },
        {P::wave_smoothing}, false);
}

} // namespace

void initialize_transport(Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    if (!s.calc_sediment_transport) return;
    Transport& t = m.transport;
    const int n = m.cells.ncells_all;
    t.qsx.resize(n, 0.0);
    t.qsy.resize(n, 0.0);
    t.dh.resize(n, 0.0);
    t.hardbottom_locked.resize(n, 0);
    t.avalanche_candidate.resize(n, 0);
    t.sed_elapsed = 0.0f;
    t.morph_elapsed = 0.0f;
    build_hardbottom_list(m, rep);
    register_transport_fields(m);
    t.formulation = transport_formulation(s.sed_trans_formulation);
    if (t.formulation != nullptr && t.formulation->initialize != nullptr) t.formulation->initialize(m, rep);
}

} // namespace ktz
