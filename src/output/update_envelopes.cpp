// The maximum envelopes: every step, once the new state is the old one, each wet cell's level,
// total depth and current speed raise its highest values so far, and a cell wet for the first time
// records when. Taken from the state of every step, not from the output snapshots, so a peak
// between two output times is kept.
//
// The speed is that of the cell centre: the mean of the velocities of the west and east faces and
// of the south and north faces, each face velocity the face flow over the mean total depth of the
// two cells beside it, as the next step's face velocities will be (update_uv_from_qxqy). A face to
// land is a ghost cell's face, whose flow is 0.
#include <cmath>

#include "hydro/cell_blocks.hpp"
#include "model/model.hpp"
#include "output/outputs.hpp"
#include "output/solution_datasets.hpp"
#include "parallel/parallel.hpp"

namespace ktz {

namespace {

// The envelopes raised by the state at model time `hours`.
void raise_envelopes(Model& m, float hours)
{
    const Cells& c = m.cells;
    Envelopes& env = m.outputs.envelopes;
    const double* d = c.depth.data();
    const double* e = m.hydro.eta.data();
    const float* qx = m.hydro.qx_old.data();
    const float* qy = m.hydro.qy_old.data();
    float* max_level = env.max_level.data();
    float* max_depth = env.max_depth.data();
    float* max_speed = env.max_speed.data();
    float* time_max_level = env.time_max_level.data();
    float* time_max_speed = env.time_max_speed.data();
    float* time_first_wet = env.time_first_wet.data();
    const double drying_depth = m.settings.drying_depth;

    // Race-free: iteration i writes only the envelopes of cell i.
    #pragma omp parallel
    for_each_cell(m.hydro.blocks, c, [=](int i, const auto& nb) {
        const int n = nb.n(i), east = nb.e(i), s = nb.s(i), w = nb.w(i);
        const double here = d[i] + e[i];
        const float uw = static_cast<float>(qx[i] / ((here + (d[w] + e[w])) / 2.0));
        const float ue = static_cast<float>(qx[east] / (((d[east] + e[east]) + here) / 2.0));
        const float vs = static_cast<float>(qy[i] / ((here + (d[s] + e[s])) / 2.0));
        const float vn = static_cast<float>(qy[n] / (((d[n] + e[n]) + here) / 2.0));
        const double uc = 0.5 * (static_cast<double>(uw) + static_cast<double>(ue));
        const double vc = 0.5 * (static_cast<double>(vs) + static_cast<double>(vn));
        const float speed = static_cast<float>(std::sqrt(uc * uc + vc * vc));
        const float level = static_cast<float>(e[i]);
        const float total = static_cast<float>(here);

        const bool wet = here > drying_depth;
        const bool higher_level = wet && level > max_level[i];
        const bool higher_speed = wet && speed > max_speed[i];
        const bool deeper = wet && total > max_depth[i];
        const bool first_wet = wet && time_first_wet[i] == no_value;
        max_level[i] = higher_level ? level : max_level[i];
        time_max_level[i] = higher_level ? hours : time_max_level[i];
        max_speed[i] = higher_speed ? speed : max_speed[i];
        time_max_speed[i] = higher_speed ? hours : time_max_speed[i];
        max_depth[i] = deeper ? total : max_depth[i];
        time_first_wet[i] = first_wet ? hours : time_first_wet[i];
    });
}

} // namespace

void initialize_envelopes(Model& m)
{
    Envelopes& env = m.outputs.envelopes;
    env.on = !m.settings.maximum_envelopes_output.empty();
    if (!env.on) return;
    // Each process raises the envelopes of its own cells; the file gathers them.
    for (const EnvelopeField& f : envelope_fields) {
        register_cell_field(
            m, f.dataset, [values = f.values](Model& x) -> auto& { return x.outputs.envelopes.*values; }, {});
    }
    // A continuation's envelopes came with its hot-start file and hold the state it starts from.
    if (env.restored) return;
    const int n = m.cells.ncells_all;
    for (CellArray<float>* a : {&env.max_level, &env.max_depth, &env.max_speed, &env.time_max_level,
                                &env.time_max_speed, &env.time_first_wet})
        a->resize(n, no_value);
    // The state the run starts from is its first.
    raise_envelopes(m, static_cast<float>(m.clock.timehrs));
}

void update_envelopes(Model& m)
{
    if (!m.outputs.envelopes.on) return;
    // The state is that of the end of the step: the clock it will read once advanced.
    raise_envelopes(m, static_cast<float>(m.clock.timehrs + m.settings.hydro_timestep / 3600.0));
}

} // namespace ktz
