// The hot-start file: the complete model state as one time step of a "HotstartInfo" folder, from
// which a later run continues. Every value is stored in single precision, one per cell including
// the ghost cells; the run counters go into "PARMS". A file may hold many times: each write
// appends one step to every dataset, or, for a file that keeps only its latest steps, drops the
// oldest first.
//
// A hot start is never left half-written: the step is added to a copy of the file, which replaces
// the file only once it is complete and on the disk. A run killed during the write, or a write
// that fails (a full disk), leaves the file with the hot starts it had.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "grid/hotstart_parms.hpp"
#include "model/file_replacement.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "output/zarn_helpers.hpp"
#include "parallel/parallel.hpp"

namespace ktz {

namespace {

// An array not sized yet (the set-up summary estimates the file before the transports are set up)
// gives no values.
template <class T> void cell_values(const CellArray<T>& a, std::vector<float>& values)
{
    values.resize(static_cast<std::size_t>(std::max(a.last(), 0)));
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

bool advection_diffusion(const Model& m)
{
    return m.settings.calc_sediment_transport && m.settings.sed_trans_formulation == FORMULATION_AD;
}

bool envelopes_on(const Model& m)
{
    return m.outputs.envelopes.on;
}

template <std::size_t k> void envelope_values(const Model& m, std::vector<float>& values)
{
    cell_values(m.outputs.envelopes.*envelope_fields[k].values, values);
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
// their subsystems provide them, before "SALT.CONC"; the maximum envelopes, when the run keeps
// them; "PARMS" is last.
const std::array<HotstartDataset, 12> later_datasets = {{
    // The bed change accumulated since the last morphology update.
    {"BED", [](const Model& m) { return m.settings.calc_sediment_transport; },
     [](const Model& m, std::vector<float>& v) { cell_values(m.transport.dh, v); }},
    // The suspended concentration of the advection-diffusion transport.
    {"ADSS.CONC", advection_diffusion,
     [](const Model& m, std::vector<float>& v) { cell_values(m.transport.suspended.record.c, v); }},
    // The suspended mud (volume fraction) of a cohesive run.
    {"COHES.CONC", [](const Model& m) { return !m.transport.cohesive.record.c.empty(); },
     [](const Model& m, std::vector<float>& v) { cell_values(m.transport.cohesive.record.c, v); }},
    // The load of the non-equilibrium scheme at the end of its last interval.
    {"NET.CONC",
     [](const Model& m) {
         return m.settings.calc_sediment_transport && m.settings.sed_trans_formulation == FORMULATION_NET;
     },
     [](const Model& m, std::vector<float>& v) { cell_values(m.transport.net.Ctn, v); }},
    {"SALT.CONC", [](const Model& m) { return m.settings.calc_salinity; },
     [](const Model& m, std::vector<float>& v) { cell_values(m.salinity.record.c, v); }},
    {envelope_fields[0].hotstart, envelopes_on, envelope_values<0>},
    {envelope_fields[1].hotstart, envelopes_on, envelope_values<1>},
    {envelope_fields[2].hotstart, envelopes_on, envelope_values<2>},
    {envelope_fields[3].hotstart, envelopes_on, envelope_values<3>},
    {envelope_fields[4].hotstart, envelopes_on, envelope_values<4>},
    {envelope_fields[5].hotstart, envelopes_on, envelope_values<5>},
    {"PARMS", always,
     [](const Model& m, std::vector<float>& v) {
         v = parms_values(run_counters(m), parms_layout(m.settings));
     }},
}};

template <class T> std::vector<float> as_floats(const std::vector<T>& values)
{
    return std::vector<float>(values.begin(), values.end());
}

// Every dataset of one hot start, in the order a reader expects them, with the values of this step:
// the flow, the along-boundary set-up records, then the later datasets.
template <class Visit> void for_each_hotstart_dataset(const Model& m, Visit&& visit)
{
    std::vector<float> values;
    // A per-cell dataset has a value for every cell and ghost cell, also when it is counted before
    // its array is sized.
    const auto fill = [&](const HotstartDataset& d) {
        d.fill(m, values);
        if (values.empty()) values.assign(static_cast<std::size_t>(m.cells.ncells_all), 0.0f);
    };
    for (const HotstartDataset& d : flow_datasets) {
        fill(d);
        visit(std::string(d.name), values);
    }
    // The along-boundary set-up of every water-level string, under the record's label: its pair
    // geometry and the set-up and flow it has built, which the next run continues.
    if (m.bc.wabc_on) {
        for (const WaveSetupRecord& r : m.bc.wabc) {
            visit(r.label + ".SGN", as_floats(r.sign));
            visit(r.label + ".RAD", as_floats(r.component));
            visit(r.label + ".CELL", as_floats(r.force_cell));
            visit(r.label + ".Q", r.q);
            visit(r.label + ".QN", r.last_q);
            visit(r.label + ".ETA", r.setup);
            visit(r.label + ".DEL", r.spacing);
            visit(r.label + ".WDTH", r.width);
        }
    }
    for (const HotstartDataset& d : later_datasets) {
        if (!d.enabled(m)) continue;
        fill(d);
        visit(std::string(d.name), values);
    }
}

// Writes the step into the file `file_name` (opened, or created); returns what failed ("" when
// nothing did).
std::string write_step(const Model& m, const std::string& file_name, double time_seconds, int keep_steps)
{
    zarn::File file = open_create_output_file(file_name, m);
    std::string failed;
    {
        zarn::Group info = open_create_group(file, "HotstartInfo");
        zarn::Group properties;
        zarn::zr_create_property_group(info, properties);
        for_each_hotstart_dataset(m, [&](const std::string& name, const std::vector<float>& values) {
            zarn::Group dataset = open_create_dataset(info, name, DatasetKind::scalar, "Seconds", m);
            // Room for this step among the kept ones: the rows of the older steps are reused.
            if (keep_steps > 0 && zarn::zr_keep_last_timesteps(dataset, keep_steps - 1) < 0) {
                failed += std::string(" ") + name;
                return;
            }
            if (zarn::zr_write_scalar_timestep(dataset, time_seconds, values) < 0)
                failed += std::string(" ") + name;
        });
    }
    // Closing writes what HDF5 still holds; a close that fails leaves the file unfinished.
    if (zarn::zr_close_file(file) < 0) failed += " (closing the file)";
    return failed;
}

} // namespace

std::size_t hotstart_values_per_step(const Model& m)
{
    std::size_t count = 0;
    for_each_hotstart_dataset(m,
                              [&](const std::string&, const std::vector<float>& values) { count += values.size(); });
    return count;
}

int hotstart_datasets_per_step(const Model& m)
{
    int count = 0;
    for_each_hotstart_dataset(m, [&](const std::string&, const std::vector<float>&) { ++count; });
    return count;
}

bool write_hotstart_data_zarn(const Model& m, const std::string& file_name, double time_seconds,
                              Reporter& rep, int keep_steps)
{
    // On several processes rank 0 writes the file, from the fields gathered before.
    if (!writes_files(m)) return true;
    // The run goes on without this hot start, but the user must know before relying on it.
    const auto not_written = [&](const std::string& why) {
        rep.both(" WARNING: HOT START AT " + fixed(time_seconds, 4) + " s NOT WRITTEN TO " + file_name +
                 ": " + why + "; the file is left as it was");
        return false;
    };
    FileReplacement replacement(file_name, /*copy_current=*/true);
    if (!replacement.failure().empty()) return not_written(replacement.failure());
    const std::string failed = write_step(m, replacement.scratch(), time_seconds, keep_steps);
    if (!failed.empty()) return not_written("cannot write" + failed);
    if (std::string why = replacement.commit(); !why.empty()) return not_written(why);
    return true;
}

} // namespace ktz
