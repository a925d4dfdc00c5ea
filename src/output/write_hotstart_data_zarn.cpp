// The hot-start file: the complete model state as one time step of a "HotstartInfo" folder, from
// which a later run continues. Every value is stored in single precision, one per cell including
// the ghost cells; the run counters go into "PARMS". A file may hold many times: each write
// appends one step to every dataset.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "driver/fatal_error.hpp"
#include "driver/model.hpp"
#include "driver/reporter.hpp"
#include "output/zarn_helpers.hpp"

namespace ktz {

namespace {

bool cohesive_on(const Settings& s)
{
    return s.calc_sediment_transport && s.sed_trans_formulation == FORMULATION_COHES;
}

template <class T> void cell_values(const CellArray<T>& a, std::vector<float>& values)
{
    values.resize(static_cast<std::size_t>(a.last()));
    for (int i = 1; i <= a.last(); ++i)
        values[static_cast<std::size_t>(i - 1)] = static_cast<float>(a(i));
}

// One dataset of the hot-start file.
struct HotstartDataset {
    const char* name;
    bool (*enabled)(const Model&);
    void (*fill)(const Model&, std::vector<float>&);
};

bool always(const Model&)
{
    return true;
}

// In the order a reader expects them. The boundary strings (with wave radiation stresses), the
// bed change and the transport concentrations come between "Qy" and "SALT.CONC" as their
// subsystems provide them.
const std::array<HotstartDataset, 8> hotstart_datasets = {{
    {"DEPTH", always, [](const Model& m, std::vector<float>& v) { cell_values(m.cells.depth, v); }},
    {"ETA", always, [](const Model& m, std::vector<float>& v) { cell_values(m.hydro.eta, v); }},
    {"U", always, [](const Model& m, std::vector<float>& v) { cell_values(m.hydro.u, v); }},
    {"V", always, [](const Model& m, std::vector<float>& v) { cell_values(m.hydro.v, v); }},
    {"Qx", always, [](const Model& m, std::vector<float>& v) { cell_values(m.hydro.qx_old, v); }},
    {"Qy", always, [](const Model& m, std::vector<float>& v) { cell_values(m.hydro.qy_old, v); }},
    {"SALT.CONC", [](const Model& m) { return m.settings.calc_salinity; },
     [](const Model& m, std::vector<float>& v) { cell_values(m.salinity.sal, v); }},
    {"PARMS", always, [](const Model& m, std::vector<float>& v) { v = hotstart_parms(m); }},
}};

// The list index of a hot start is only taken back when it points into this run's list.
void restore_list_index(Model& m, OutputGroupName name, float stored, const char* card)
{
    OutputGroup& group = m.outputs.group(name);
    if (!group.active) return;
    const double k = std::trunc(stored);
    if (!(k >= 1.0 && k <= group.n)) {
        throw FatalError(kSeeDiag, " ERROR: THE HOT START FILE GIVES OUTPUT LIST POSITION " +
                                       std::to_string(stored) + " FOR " + card + ", WHOSE LIST HAS " +
                                       std::to_string(group.n) + " TIMES");
    }
    group.k = static_cast<int>(k);
}

} // namespace

double hotstart_time(double seconds)
{
    // The whole seconds are carried apart, so a long clock keeps them exactly.
    const double whole = std::trunc(seconds);
    const double fraction = (seconds - whole) * 1.0e4;
    return whole + std::trunc(fraction >= 0.0 ? fraction + 0.5 : fraction - 0.5) / 1.0e4;
}

std::vector<float> hotstart_parms(const Model& m)
{
    const Settings& s = m.settings;
    const Outputs& o = m.outputs;
    std::vector<float> parms{static_cast<float>(o.group(OutputGroupName::wse).k),
                             static_cast<float>(o.group(OutputGroupName::vel).k), o.flow_obs.next_time,
                             o.elev_obs.next_time};
    if (s.calc_sediment_transport) {
        parms.push_back(m.transport.morph_elapsed);
        parms.push_back(m.transport.sed_elapsed);
        parms.push_back(static_cast<float>(o.group(OutputGroupName::trans).k));
        parms.push_back(static_cast<float>(o.group(OutputGroupName::morph).k));
    }
    if (cohesive_on(s)) parms.push_back(o.cohesive_obs.next_time);
    if (s.calc_salinity) {
        parms.push_back(o.salinity_obs.next_time);
        parms.push_back(m.salinity.sal_elapsed);
    }
    return parms;
}

void restore_hotstart_parms(Model& m, std::span<const float> parms)
{
    const Settings& s = m.settings;
    const std::size_t expected = hotstart_parms(m).size();
    if (parms.size() != expected) {
        throw FatalError(kSeeDiag, " ERROR: THE HOT START \"PARMS\" RECORD HOLDS " +
                                       std::to_string(parms.size()) + " VALUES WHERE THIS RUN NEEDS " +
                                       std::to_string(expected) +
                                       " (CHECK CALC_SEDIMENT_TRANSPORT, SED_TRANS_FORMULATION AND "
                                       "CALC_SALINITY AGAINST THE RUN THAT WROTE IT)");
    }
    Outputs& o = m.outputs;
    std::size_t at = 0;
    restore_list_index(m, OutputGroupName::wse, parms[at++], "WSE_OUT_TIMES_LIST");
    restore_list_index(m, OutputGroupName::vel, parms[at++], "VEL_OUT_TIMES_LIST");
    o.flow_obs.next_time = parms[at++];
    o.elev_obs.next_time = parms[at++];
    if (s.calc_sediment_transport) {
        m.transport.morph_elapsed = parms[at++];
        m.transport.sed_elapsed = parms[at++];
        restore_list_index(m, OutputGroupName::trans, parms[at++], "TRANS_OUT_TIMES_LIST");
        restore_list_index(m, OutputGroupName::morph, parms[at++], "MORPH_OUT_TIMES_LIST");
    }
    if (cohesive_on(s)) o.cohesive_obs.next_time = parms[at++];
    if (s.calc_salinity) {
        o.salinity_obs.next_time = parms[at++];
        m.salinity.sal_elapsed = std::trunc(parms[at++]); // whole seconds
    }
}

void write_hotstart_data_zarn(const Model& m, const std::string& file_name, double time_seconds,
                              Reporter& rep)
{
    zarn::File file = open_create_output_file(file_name, m);
    zarn::Group info = open_create_group(file, "HotstartInfo");
    zarn::Group properties;
    zarn::zr_create_property_group(info, properties);

    std::vector<float> values;
    std::string failed;
    for (const HotstartDataset& d : hotstart_datasets) {
        if (!d.enabled(m)) continue;
        zarn::Group dataset = open_create_dataset(info, d.name, DatasetKind::scalar, "Seconds", m);
        d.fill(m, values);
        if (zarn::zr_write_scalar_timestep(dataset, time_seconds, values) < 0)
            failed += std::string(" ") + d.name;
    }
    // The run goes on without a complete hot start, but the user must know before relying on it.
    if (!failed.empty())
        rep.both(" WARNING: HOT START FILE " + file_name + " IS INCOMPLETE; NOT WRITTEN:" + failed);
}

} // namespace ktz
