#pragma once
// "PARMS", the run counters that a hot-start file carries besides the fields: where the output
// lists, the observation-cell groups and the transport and salinity accumulators stood, so that a
// continued run neither repeats nor skips an output or a transport interval. The layout depends on
// the run's switches: 4 values, + 4 with sediment transport, + 1 with cohesive transport (only with
// sediment transport), + 2 with salinity, in this order:
//   1 next entry of the water-level output list      2 next entry of the velocity output list
//   3, 4 next output times (h) of the first and second observation-cell groups
//   5 morph_elapsed (s)   6 sed_elapsed (s)   7 next entry of the transport output list
//   8 next entry of the morphology output list        9 next time (h) of the cohesive group
//   then the next time (h) of the salinity group and the salinity accumulator (s).
// Values are stored in single precision; list entries and the salinity accumulator come back
// truncated to whole numbers. The writer and the reader of hot-start files share this layout.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ktz {

struct Model;
struct Settings;

struct ParmsLayout {
    bool sediment = false; // CALC_SEDIMENT_TRANSPORT
    bool cohesive = false; // cohesive transport; counted only with sediment transport
    bool salinity = false; // CALC_SALINITY

    int count() const { return 4 + (sediment ? 4 : 0) + (sediment && cohesive ? 1 : 0) + (salinity ? 2 : 0); }
    // True when a record of this layout holds every counter that `needed` restores.
    bool covers(const ParmsLayout& needed) const;
    // "HYDRODYNAMICS", "HYDRODYNAMICS, SEDIMENT TRANSPORT, SALINITY", ... for messages.
    std::string describe() const;
};

// The layout of a run with these settings.
ParmsLayout parms_layout(const Settings& s);

// The layout of the run that wrote a record of `count` values. Every combination of switches gives
// another length (4, 6, 8, 9, 10 or 11), so the length tells which counters a file holds; no layout
// has any other length.
std::optional<ParmsLayout> parms_layout_of_count(std::size_t count);

struct RunCounters {
    int wse_output_next = 0;          // next entry of the water-level output list
    int vel_output_next = 0;          // next entry of the velocity output list
    double obs_next_time_1 = 0.0;     // next output time (h) of the first observation-cell group
    double obs_next_time_2 = 0.0;     // next output time (h) of the second observation-cell group
    double morph_elapsed = 0.0;       // s since the last morphology update
    double sed_elapsed = 0.0;         // s since the last transport calculation
    int trans_output_next = 0;        // next entry of the transport output list
    int morph_output_next = 0;        // next entry of the morphology output list
    double cohes_obs_next_time = 0.0; // next output time (h) of the cohesive observation-cell group
    double salt_obs_next_time = 0.0;  // next output time (h) of the salinity observation-cell group
    double salt_elapsed = 0.0;        // s since the last salinity calculation
};

// Where the run stands: the list indices of the solution output, the next times of the
// observation groups (flow rates first, then water levels and velocities), the transport and
// salinity accumulators.
RunCounters run_counters(const Model& m);

// The layout.count() values of "PARMS" for these counters.
std::vector<float> parms_values(const RunCounters& counters, const ParmsLayout& layout);

// Whether "PARMS" can be read as counters: at least layout.count() values, each a finite number of
// magnitude below 2e9 (a whole-number entry must fit an integer).
bool parms_are_readable(std::span<const float> values, const ParmsLayout& layout);
// The counters from the first layout.count() values of "PARMS" (parms_are_readable must hold).
RunCounters run_counters_from_parms(std::span<const float> values, const ParmsLayout& layout);

} // namespace ktz
