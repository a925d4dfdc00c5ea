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

// In the order a reader expects them. The boundary strings (with wave radiation stresses) and the
// transport concentrations come between "Qy" and "SALT.CONC" as their subsystems provide them (the
// strings before "BED", the concentrations after it).
const std::array<HotstartDataset, 9> hotstart_datasets = {{
    {"DEPTH", always, [](const Model& m, std::vector<float>& v) { cell_values(m.cells.depth, v); }},
    {"ETA", always, [](const Model& m, std::vector<float>& v) { cell_values(m.hydro.eta, v); }},
    {"U", always, [](const Model& m, std::vector<float>& v) { cell_values(m.hydro.u, v); }},
    {"V", always, [](const Model& m, std::vector<float>& v) { cell_values(m.hydro.v, v); }},
    {"Qx", always, [](const Model& m, std::vector<float>& v) { cell_values(m.hydro.qx_old, v); }},
    {"Qy", always, [](const Model& m, std::vector<float>& v) { cell_values(m.hydro.qy_old, v); }},
    // The bed change accumulated since the last morphology update.
    {"BED", [](const Model& m) { return m.settings.calc_sediment_transport; },
     [](const Model& m, std::vector<float>& v) { cell_values(m.transport.dh, v); }},
    {"SALT.CONC", [](const Model& m) { return m.settings.calc_salinity; },
     [](const Model& m, std::vector<float>& v) { cell_values(m.salinity.record.c, v); }},
    {"PARMS", always,
     [](const Model& m, std::vector<float>& v) {
         v = parms_values(run_counters(m), parms_layout(m.settings));
     }},
}};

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
