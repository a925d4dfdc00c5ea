// The wave parameters of every cell: height, period, direction, dissipation and breaking from the
// wave datasets of the grid file (WAVE_HEIGHT_DATASET, WAVE_PERIOD_DATASET, WAVE_DIRECTION_DATASET,
// WAVE_DISS_DATASET), and from them the wavelength and the bottom orbital velocity, which the
// friction and eddy viscosity (and the sediment transport) read.
//
// Each step blends the two records that bracket the clock: height, period and dissipation
// linearly, the direction through its unit vector (cos, sin) and atan2, so that 350 and 10 degrees
// meet at 0, not at 180; the breaking flag is the nearer record's. Height and dissipation carry
// the ramp. Directions are turned onto the grid axes when read (value - 360 + grid angle).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "forcing/forcing.hpp"
#include "forcing/forcing_kernels.hpp"
#include "forcing/wave_records.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"

namespace ktz {

namespace {

// The smallest height a record holds: a cell without waves keeps a trace of them, not a zero.
constexpr float kHeightFloor = 1.0e-10f;
// Dissipation above this in magnitude marks a breaking wave.
constexpr float kBreakingThreshold = 1.1920929e-07f;

// Record `record` of every wave dataset into slot `slot`, cell by cell.
void load_wave_record(Model& m, int slot, std::size_t record)
{
    WaveParameters& wp = m.forcing.waves;
    const Cells& c = m.cells;
    const double angle = m.settings.grid_angle;
    auto each_cell = [&](const WaveDataset& d, auto&& store) {
        read_wave_record(wp.stream, d, record, 1);
        const float* values = wp.stream.buffer.data();
        for (int g = 1; g <= c.ncells_grid; ++g) {
            const int i = c.grid_to_cell[static_cast<std::size_t>(g)];
            if (i != 0) store(i, values[g - 1]);
        }
    };
    each_cell(wp.height, [&](int i, float v) { wp.height_slot[slot](i) = std::max(v, kHeightFloor); });
    each_cell(wp.period, [&](int i, float v) { wp.period_slot[slot](i) = v; });
    each_cell(wp.direction, [&](int i, float v) {
        const double radians = (double(v) - 360.0 + angle) * direction_radians_per_degree;
        wp.cos_slot[slot](i) = static_cast<float>(std::cos(radians));
        wp.sin_slot[slot](i) = static_cast<float>(std::sin(radians));
    });
    each_cell(wp.dissipation, [&](int i, float v) {
        wp.dissipation_slot[slot](i) = v;
        wp.breaking_slot[slot](i) = std::fabs(v) > kBreakingThreshold ? 1 : 0;
    });
}

double hold_wave_records(Model& m, double t)
{
    WaveParameters& wp = m.forcing.waves;
    const SeriesPosition pos =
        locate_in_series(std::span<const double>(wp.stream.times), wp.stream.interval, t);
    hold_records(
        wp.stream, pos, [&](int slot, std::size_t record) { load_wave_record(m, slot, record); },
        [&] {
            std::swap(wp.height_slot[0], wp.height_slot[1]);
            std::swap(wp.period_slot[0], wp.period_slot[1]);
            std::swap(wp.cos_slot[0], wp.cos_slot[1]);
            std::swap(wp.sin_slot[0], wp.sin_slot[1]);
            std::swap(wp.dissipation_slot[0], wp.dissipation_slot[1]);
            std::swap(wp.breaking_slot[0], wp.breaking_slot[1]);
        });
    return pos.w;
}

} // namespace

void initialize_wave_parameters(Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    if (!s.waves_on) return;
    WaveParameters& wp = m.forcing.waves;
    struct Named {
        WaveDataset* d;
        const char* card;
        const std::string* path;
    };
    const Named datasets[] = {{&wp.height, "WAVE_HEIGHT_DATASET", &s.wave_height_dataset},
                              {&wp.period, "WAVE_PERIOD_DATASET", &s.wave_period_dataset},
                              {&wp.direction, "WAVE_DIRECTION_DATASET", &s.wave_direction_dataset},
                              {&wp.dissipation, "WAVE_DISS_DATASET", &s.wave_diss_dataset}};
    open_wave_stream(wp.stream, m, "WAVE_HEIGHT_DATASET");
    for (const Named& n : datasets) {
        if (names_nothing(*n.path)) {
            throw FatalError(kSeeDiag,
                             std::string(" ERROR: WAVE_HEIGHT_DATASET is given; the wave parameters also "
                                         "need ") +
                                 n.card + " (height, period, direction and dissipation together)");
        }
        n.d->path = trim(*n.path);
        open_wave_dataset(wp.stream, *n.d, m, n.card, 1);
        // Every dataset is read at the records of the height's times, so each must hold as many.
        if (n.d->count != wp.height.count) {
            throw FatalError(kSeeDiag, std::string(" ERROR: ") + n.card + " dataset \"" + n.d->path +
                                           "\" holds " + std::to_string(n.d->count) +
                                           " records; WAVE_HEIGHT_DATASET \"" + wp.height.path + "\" holds " +
                                           std::to_string(wp.height.count) +
                                           " and the wave datasets are read record by record together");
        }
    }
    read_wave_times(wp.stream, wp.height, m);
    wp.stream.buffer.assign(static_cast<std::size_t>(m.cells.ncells_grid), 0.0f);
    const int n = m.cells.ncells_all;
    for (int slot = 0; slot < 2; ++slot) {
        wp.height_slot[slot].resize(n, kHeightFloor);
        wp.period_slot[slot].resize(n, 0.0f);
        wp.cos_slot[slot].resize(n, 1.0f);
        wp.sin_slot[slot].resize(n, 0.0f);
        wp.dissipation_slot[slot].resize(n, 0.0f);
        wp.breaking_slot[slot].resize(n, 0);
    }
    Forcing& f = m.forcing;
    for (CellArray<float>* a : {&f.wave_period, &f.wave_direction, &f.wave_dissipation})
        a->resize(n, 0.0f);
    f.wavelength.resize(n, 1.0f);
    f.wave_breaking.resize(n, 0);

    const double t0 = m.clock.timehrs;
    if (const int j = starting_record(wp.stream, t0, s.hydro_timestep / 3600.0); j >= 0)
        rep.console("  Found starting WAVE information at hour " + fixed(wp.stream.times[j], 2));
    hold_wave_records(m, t0);
    wp.stream.on = true;
    f.wave_data = true;
}

void update_waves(Model& m)
{
    WaveParameters& wp = m.forcing.waves;
    if (!wp.stream.on) return;
    const double e = hold_wave_records(m, m.clock.timehrs);
    const double ramp = m.clock.ramp;
    const double density = m.settings.water_density;

    const Cells& c = m.cells;
    Forcing& f = m.forcing;
    const double* depth = c.depth.data();
    const double* eta = m.hydro.eta.data();
    const float* h0 = wp.height_slot[0].data();
    const float* h1 = wp.height_slot[1].data();
    const float* t0 = wp.period_slot[0].data();
    const float* t1 = wp.period_slot[1].data();
    const float* c0 = wp.cos_slot[0].data();
    const float* c1 = wp.cos_slot[1].data();
    const float* s0 = wp.sin_slot[0].data();
    const float* s1 = wp.sin_slot[1].data();
    const float* d0 = wp.dissipation_slot[0].data();
    const float* d1 = wp.dissipation_slot[1].data();
    const std::uint8_t* breaking = wp.breaking_slot[e > 0.5 ? 1 : 0].data();
    float* height_out = f.wave_height.data();
    float* period_out = f.wave_period.data();
    float* direction_out = f.wave_direction.data();
    float* dissipation_out = f.wave_dissipation.data();
    std::uint8_t* breaking_out = f.wave_breaking.data();
    float* wavelength_out = f.wavelength.data();
    float* orbital_out = f.wave_orbital_velocity.data();
    // Race-free: iteration i writes only the entries of cell i.
    #pragma omp parallel
    for_each_cell(
        m.hydro.blocks, c, [=](int i, const auto&) __attribute__((always_inline)) {
            const float height = static_cast<float>((double(h0[i]) + (double(h1[i]) - h0[i]) * e) * ramp);
            const float period = static_cast<float>(double(t0[i]) + (double(t1[i]) - t0[i]) * e);
            height_out[i] = height;
            period_out[i] = period;
            const double sine = double(s0[i]) + (double(s1[i]) - s0[i]) * e;
            const double cosine = double(c0[i]) + (double(c1[i]) - c0[i]) * e;
            direction_out[i] = static_cast<float>(atan2_of(sine, cosine) / direction_radians_per_degree);
            dissipation_out[i] =
                static_cast<float>((double(d0[i]) + (double(d1[i]) - d0[i]) * e) * density * ramp);
            breaking_out[i] = breaking[i];
            const WaveKinematics k = wave_kinematics(height, period, depth[i] + eta[i]);
            wavelength_out[i] = k.wavelength;
            orbital_out[i] = k.orbital_velocity;
        });
    // Ghost cells take their donor's values, all but the height.
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k) {
        const int d = c.donor_of(k);
        f.wave_period(k) = f.wave_period(d);
        f.wave_direction(k) = f.wave_direction(d);
        f.wave_dissipation(k) = f.wave_dissipation(d);
        f.wave_breaking(k) = f.wave_breaking(d);
        f.wavelength(k) = f.wavelength(d);
        f.wave_orbital_velocity(k) = f.wave_orbital_velocity(d);
    }
}

} // namespace ktz
