// "PARMS": the run counters of a hot-start file, in the layout of hotstart_parms.hpp.
#include "grid/hotstart_parms.hpp"

#include <cassert>
#include <cmath>

#include "model/model.hpp"

namespace ktz {

// For each process, a record covers `needed` when the process is either kept by the record or not
// needed. A saved sediment-and-cohesive layout covers a needed sediment-only one. The reverse
// fails: (true && false) || !(true && true) is false.
bool ParmsLayout::covers(const ParmsLayout& needed) const
{
    return (sediment || !needed.sediment) &&
           ((sediment && cohesive) || !(needed.sediment && needed.cohesive)) &&
           (salinity || !needed.salinity);
}

std::string ParmsLayout::describe() const
{
    std::string text = "HYDRODYNAMICS";
    if (sediment) text += ", SEDIMENT TRANSPORT";
    if (sediment && cohesive) text += ", COHESIVE SEDIMENT";
    if (salinity) text += ", SALINITY";
    return text;
}

// Cohesive is set only when sediment transport is on, so a cohesive formulation without sediment
// transport yields the hydrodynamics-only layout.
ParmsLayout parms_layout(const Settings& s)
{
    ParmsLayout layout;
    layout.sediment = s.calc_sediment_transport;
    layout.cohesive = s.calc_sediment_transport && s.sed_trans_formulation == FORMULATION_COHES;
    layout.salinity = s.calc_salinity;
    return layout;
}

// Tries only the six valid switch combinations, skipping cohesive without sediment. Their counts
// 4, 6, 8, 10, 9 and 11 differ, so the first match is the only one; for example, 10 gives sediment
// and salinity without cohesive.
std::optional<ParmsLayout> parms_layout_of_count(std::size_t count)
{
    for (const bool sediment : {false, true}) {
        for (const bool cohesive : {false, true}) {
            if (cohesive && !sediment) continue;
            for (const bool salinity : {false, true}) {
                const ParmsLayout layout{sediment, cohesive, salinity};
                if (static_cast<std::size_t>(layout.count()) == count) return layout;
            }
        }
    }
    return std::nullopt;
}

// The first observation time comes from the flow-rate group and the second from the water-level
// group; restore_run_counters writes them back to the same two groups.
RunCounters run_counters(const Model& m)
{
    const Outputs& o = m.outputs;
    RunCounters counters;
    counters.wse_output_next = o.group(OutputGroupName::wse).k;
    counters.vel_output_next = o.group(OutputGroupName::vel).k;
    counters.obs_next_time_1 = o.flow_obs.next_time;
    counters.obs_next_time_2 = o.elev_obs.next_time;
    counters.morph_elapsed = m.transport.morph_elapsed;
    counters.sed_elapsed = m.transport.sed_elapsed;
    counters.trans_output_next = o.group(OutputGroupName::trans).k;
    counters.morph_output_next = o.group(OutputGroupName::morph).k;
    counters.cohes_obs_next_time = o.cohesive_obs.next_time;
    counters.salt_obs_next_time = o.salinity_obs.next_time;
    counters.salt_elapsed = m.salinity.sal_elapsed;
    return counters;
}

// Appends in exactly the order that run_counters_from_parms takes them, so the two must change
// together. Each value is narrowed to float.
std::vector<float> parms_values(const RunCounters& counters, const ParmsLayout& layout)
{
    std::vector<float> values;
    values.reserve(static_cast<std::size_t>(layout.count()));
    auto put = [&](double value) { values.push_back(static_cast<float>(value)); };
    put(counters.wse_output_next);
    put(counters.vel_output_next);
    put(counters.obs_next_time_1);
    put(counters.obs_next_time_2);
    if (layout.sediment) {
        put(counters.morph_elapsed);
        put(counters.sed_elapsed);
        put(counters.trans_output_next);
        put(counters.morph_output_next);
        if (layout.cohesive) put(counters.cohes_obs_next_time);
    }
    if (layout.salinity) {
        put(counters.salt_obs_next_time);
        put(counters.salt_elapsed);
    }
    return values;
}

bool parms_are_readable(std::span<const float> values, const ParmsLayout& layout)
{
    // Values past layout.count() are neither checked nor read.
    if (values.size() < static_cast<std::size_t>(layout.count())) return false;
    for (float value : values.first(static_cast<std::size_t>(layout.count())))
        if (!std::isfinite(value) || std::fabs(value) >= 2.0e9f) return false;
    return true;
}

// Reads the values in the same order as parms_values. Whole-number entries are truncated towards
// zero (3.9 becomes 3), and salt_elapsed is truncated but kept as a double.
RunCounters run_counters_from_parms(std::span<const float> values, const ParmsLayout& layout)
{
    assert(values.size() >= static_cast<std::size_t>(layout.count()));
    std::size_t next = 0;
    auto take = [&]() { return static_cast<double>(values[next++]); };
    auto take_whole = [&]() { // truncation towards zero
        const float value = values[next++];
        assert(std::isfinite(value) && std::fabs(value) < 2.0e9f);
        return static_cast<int>(value);
    };
    RunCounters counters;
    counters.wse_output_next = take_whole();
    counters.vel_output_next = take_whole();
    counters.obs_next_time_1 = take();
    counters.obs_next_time_2 = take();
    if (layout.sediment) {
        counters.morph_elapsed = take();
        counters.sed_elapsed = take();
        counters.trans_output_next = take_whole();
        counters.morph_output_next = take_whole();
        if (layout.cohesive) counters.cohes_obs_next_time = take();
    }
    if (layout.salinity) {
        counters.salt_obs_next_time = take();
        counters.salt_elapsed = std::trunc(take());
    }
    return counters;
}

} // namespace ktz
