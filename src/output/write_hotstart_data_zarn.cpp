// The hot-start file: the complete model state as one time step of a "HotstartInfo" folder, from
// which a later run continues. Every value is stored in single precision, one per cell including
// the ghost cells; the run counters go into "PARMS". A file may hold many times: each write
// appends one step to every dataset.
#include <array>
#include <string>
#include <vector>

#include "grid/hotstart_parms.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "output/zarn_helpers.hpp"

namespace ktz {

namespace {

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

// The state of the flow, first in the file.
const std::array<HotstartDataset, 6> flow_datasets = {{
    {"DEPTH", always, [](const Model& m, std::vector<float>& v) { cell_values(m.cells.depth, v); }},
    {"ETA", always, [](const Model& m, std::vector<float>& v) { cell_values(m.hydro.eta, v); }},
    {"U", always, [](const Model& m, std::vector<float>& v) { cell_values(m.hydro.u, v); }},
    {"V", always, [](const Model& m, std::vector<float>& v) { cell_values(m.hydro.v, v); }},
    {"Qx", always, [](const Model& m, std::vector<float>& v) { cell_values(m.hydro.qx_old, v); }},
    {"Qy", always, [](const Model& m, std::vector<float>& v) { cell_values(m.hydro.qy_old, v); }},
}};

// After the along-boundary set-up records: the bed change, then the transport concentrations as
// their subsystems provide them, before "SALT.CONC"; "PARMS" is last.
const std::array<HotstartDataset, 4> later_datasets = {{
    // The bed change accumulated since the last morphology update.
    {"BED", [](const Model& m) { return m.settings.calc_sediment_transport; },
     [](const Model& m, std::vector<float>& v) { cell_values(m.transport.dh, v); }},
    // The load of the non-equilibrium scheme at the end of its last interval.
    {"NET.CONC",
     [](const Model& m) {
         return m.settings.calc_sediment_transport && m.settings.sed_trans_formulation == FORMULATION_NET;
     },
     [](const Model& m, std::vector<float>& v) { cell_values(m.transport.net.Ctn, v); }},
    {"SALT.CONC", [](const Model& m) { return m.settings.calc_salinity; },
     [](const Model& m, std::vector<float>& v) { cell_values(m.salinity.record.c, v); }},
    {"PARMS", always,
     [](const Model& m, std::vector<float>& v) {
         v = parms_values(run_counters(m), parms_layout(m.settings));
     }},
}};

template <class T> std::vector<float> as_floats(const std::vector<T>& values)
{
    return std::vector<float>(values.begin(), values.end());
}

} // namespace

void write_hotstart_data_zarn(const Model& m, const std::string& file_name, double time_seconds,
                              Reporter& rep)
{
    zarn::File file = open_create_output_file(file_name, m);
    zarn::Group info = open_create_group(file, "HotstartInfo");
    zarn::Group properties;
    zarn::zr_create_property_group(info, properties);

    std::vector<float> values;
    std::string failed;
    auto write = [&](const std::string& name, const std::vector<float>& v) {
        zarn::Group dataset = open_create_dataset(info, name, DatasetKind::scalar, "Seconds", m);
        if (zarn::zr_write_scalar_timestep(dataset, time_seconds, v) < 0) failed += " " + name;
    };
    for (const HotstartDataset& d : flow_datasets) {
        d.fill(m, values);
        write(d.name, values);
    }
    // The along-boundary set-up of every water-level string, under the record's label: its pair
    // geometry and the set-up and flow it has built, which the next run continues.
    if (m.bc.wabc_on) {
        for (const WaveSetupRecord& r : m.bc.wabc) {
            write(r.label + ".SGN", as_floats(r.sign));
            write(r.label + ".RAD", as_floats(r.component));
            write(r.label + ".CELL", as_floats(r.force_cell));
            write(r.label + ".Q", r.q);
            write(r.label + ".QN", r.last_q);
            write(r.label + ".ETA", r.setup);
            write(r.label + ".DEL", r.spacing);
            write(r.label + ".WDTH", r.width);
        }
    }
    for (const HotstartDataset& d : later_datasets) {
        if (!d.enabled(m)) continue;
        d.fill(m, values);
        write(d.name, values);
    }
    // The run goes on without a complete hot start, but the user must know before relying on it.
    if (!failed.empty())
        rep.both(" WARNING: HOT START FILE " + file_name + " IS INCOMPLETE; NOT WRITTEN:" + failed);
}

} // namespace ktz
