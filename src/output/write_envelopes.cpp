// The envelope file: the maximum envelopes as one time step of six scalar datasets in a Zarn file
// of their own (MAXIMUM_ENVELOPES_OUTPUT), laid out like the solution file: a "MULTI DATASETS"
// group named after the grid's datasets folder with its GUID, and in it "Envelopes/max_wse",
// "max_depth", "max_speed", "time_max_wse", "time_max_speed" and "time_first_wet", one value per
// grid cell in the grid file's order, -999 for land and for cells never wet. The time step is the
// model time the envelopes cover. The solution file stays as hosts know it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "model/model.hpp"
#include "model/reporter.hpp"
#include "output/outputs.hpp"
#include "output/solution_datasets.hpp"
#include "output/zarn_helpers.hpp"
#include "parallel/parallel.hpp"

namespace ktz {

namespace {

void grid_values(const Model& m, const CellArray<float>& field, std::vector<float>& values)
{
    const Cells& c = m.cells;
    values.assign(static_cast<std::size_t>(c.ncells_grid), no_value);
    for (int g = 1; g <= c.ncells_grid; ++g) {
        const int i = c.grid_to_cell[static_cast<std::size_t>(g)];
        if (i != 0) values[static_cast<std::size_t>(g - 1)] = field(i);
    }
}

// Writes the file `name`; false when a part of it could not be written.
bool write_file(const Model& m, const std::string& name, double hours)
{
    zarn::File file;
    if (zarn::zr_create_file(name, /*overwrite=*/true, file) < 0) return false;
    const std::string& folder = m.cells.datasets_folder;
    zarn::Group datasets;
    if (!folder.empty() &&
        zarn::zr_create_multi_datasets_group(file, folder, m.cells.datasets_guid, datasets) < 0)
        return false;
    const std::string base = (folder.empty() ? std::string() : folder + "/") + "Envelopes/";
    std::vector<float> values;
    for (const EnvelopeField& f : envelope_fields) {
        zarn::Group dataset = open_create_dataset(file, base + f.dataset, DatasetKind::scalar, "Hours", m);
        grid_values(m, m.outputs.envelopes.*f.values, values);
        if (zarn::zr_write_scalar_timestep(dataset, hours, values) < 0) return false;
    }
    return zarn::zr_close_file(file) >= 0;
}

} // namespace

void write_envelopes(const Model& m, double hours, Reporter& rep)
{
    // On several processes rank 0 writes the file, from the fields gathered before.
    if (!m.outputs.envelopes.on || !writes_files(m)) return;
    const std::string& name = m.settings.maximum_envelopes_output;
    const std::string part = name + ".part";
    std::error_code ec;
    if (write_file(m, part, hours)) {
        std::filesystem::rename(part, name, ec);
        if (!ec) return;
    }
    std::filesystem::remove(part, ec);
    char when[32];
    std::snprintf(when, sizeof when, "%.3f", hours);
    rep.both(" WARNING: COULD NOT WRITE THE MAXIMUM ENVELOPES AT " + std::string(when) + " HOURS TO " + name);
}

} // namespace ktz
