// The wave force of radiation stresses on the faces of the flow.
//
// WAVE_RSTRESS_DATASET names a vector dataset of the grid file: for every grid cell and record
// the gradient of the radiation stresses as a force per unit mass and area (m2/s2), which the wave
// model computes. Each step blends the two records that bracket the clock and applies the ramp;
// the force of cell i drives its west face (x) and its south face (y):
//   wavefx(i) = (X_a + (X_b - X_a) w) ramp,
// tapered on faces shallower than 0.35 m (wave_force_taper). The momentum update, the eddy
// viscosity of breaking waves and the along-boundary set-up read it.
#include <cstdio>

#include "forcing/forcing.hpp"
#include "forcing/forcing_kernels.hpp"
#include "forcing/wave_records.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "output/outputs.hpp"
#include "parallel/parallel.hpp"

namespace ktz {

namespace {

// Record `record` into slot `slot`, cell by cell (cells outside the computation skipped); with
// OUTPUT_WAVEINFO the record also goes into the solution file.
void load_stress_record(Model& m, Reporter& rep, int slot, std::size_t record)
{
    RadiationStress& rs = m.forcing.rad_stress;
    read_wave_record(rs.stream, rs.dataset, record, 2);
    const Cells& c = m.cells;
    const float* values = rs.stream.buffer.data();
    for (int g = 1; g <= c.ncells_grid; ++g) {
        const int i = c.grid_to_cell[static_cast<std::size_t>(g)];
        if (i == 0) continue;
        rs.x[slot](i) = values[2 * (g - 1)];
        rs.y[slot](i) = values[2 * (g - 1) + 1];
    }
    if (m.settings.output_waveinfo && writes_files(m))
        zarn_stress_output(m, rs.stream.times[record], rs.stream.buffer, rep);
}

// The records that bracket time t in the slots; returns the weight of the second.
double hold_stress_records(Model& m, Reporter& rep, double t)
{
    RadiationStress& rs = m.forcing.rad_stress;
    const SeriesPosition pos =
        locate_in_series(std::span<const double>(rs.stream.times), rs.stream.interval, t);
    hold_records(
        rs.stream, pos, [&](int slot, std::size_t record) { load_stress_record(m, rep, slot, record); },
        [&] {
            std::swap(rs.x[0], rs.x[1]);
            std::swap(rs.y[0], rs.y[1]);
        });
    return pos.w;
}

} // namespace

void initialize_rad_stress(Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    if (!s.rad_stress_on) return;
    RadiationStress& rs = m.forcing.rad_stress;
    rs.dataset.path = trim(s.wave_rstress_dataset);
    open_wave_stream(rs.stream, m, "WAVE_RSTRESS_DATASET");
    open_wave_dataset(rs.stream, rs.dataset, m, "WAVE_RSTRESS_DATASET", 2);
    read_wave_times(rs.stream, rs.dataset, m);
    rs.stream.buffer.assign(2 * static_cast<std::size_t>(m.cells.ncells_grid), 0.0f);
    for (int slot = 0; slot < 2; ++slot) {
        rs.x[slot].resize(m.cells.ncells_all, 0.0f);
        rs.y[slot].resize(m.cells.ncells_all, 0.0f);
    }
    if (s.output_waveinfo && s.solution_file.empty()) {
        rep.both(" WARNING: OUTPUT_WAVEINFO YES needs a solution file (GLOBAL_WATER_LEVEL_OUTPUT); "
                 "no wave information is written");
    }

    const double t0 = m.clock.timehrs;
    if (const int j = starting_record(rs.stream, t0, s.hydro_timestep / 3600.0); j >= 0) {
        rep.console("  Found starting RAD STRESS information at hour " + fixed(rs.stream.times[j], 2));
        rep.console("");
    }
    hold_stress_records(m, rep, t0);
    rs.stream.on = true;
}

void update_rad_str(Model& m, Reporter& rep)
{
    RadiationStress& rs = m.forcing.rad_stress;
    if (!rs.stream.on) return;
    const double w = hold_stress_records(m, rep, m.clock.timehrs);
    const double ramp = m.clock.ramp;

    const Cells& c = m.cells;
    Forcing& f = m.forcing;
    const double* depth = c.depth.data();
    const double* eta = m.hydro.eta.data();
    const float* x0 = rs.x[0].data();
    const float* x1 = rs.x[1].data();
    const float* y0 = rs.y[0].data();
    const float* y1 = rs.y[1].data();
    float* wavefx = f.wavefx.data();
    float* wavefy = f.wavefy.data();
    // Race-free: iteration i writes only wavefx(i) and wavefy(i).
    #pragma omp parallel
    for_each_cell(m.hydro.blocks, c, [=](int i, const auto& nb) {
        const int s = nb.s(i), wc = nb.w(i);
        const float fx = static_cast<float>((double(x0[i]) + (double(x1[i]) - x0[i]) * w) * ramp);
        const float fy = static_cast<float>((double(y0[i]) + (double(y1[i]) - y0[i]) * w) * ramp);
        // Face depths from the old levels, in single precision.
        const float here = static_cast<float>(depth[i] + eta[i]);
        const float depth_x = (here + static_cast<float>(depth[wc] + eta[wc])) / 2.0f;
        const float depth_y = (static_cast<float>(depth[s] + eta[s]) + here) / 2.0f;
        wavefx[i] = wave_force_taper(fx, depth_x);
        wavefy[i] = wave_force_taper(fy, depth_y);
    });
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k) {
        wavefx[k] = wavefx[c.donor_of(k)];
        wavefy[k] = wavefy[c.donor_of(k)];
    }
}

} // namespace ktz
