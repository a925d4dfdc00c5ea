// The salinity set-up: the initial field, uniform (SALINITY_IC) or from a dataset over the grid
// (SALINITY_IC_SPATIAL), and the cells each boundary salinity series acts on.
#include <cmath>
#include <string>
#include <vector>

#include "grid/zarn_input.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "salinity/salinity.hpp"
#include "scalar/scalar_transport.hpp"

namespace ktz {

namespace {

[[noreturn]] void stop_on_spatial(const Settings& s, const std::string& problem)
{
    throw FatalError(kSeeDiag, " ERROR: SALINITY_IC_SPATIAL " + trim_right(s.salinity_ic_spatial.file) + " " +
                                   trim_right(s.salinity_ic_spatial.path) + ": " + problem);
}

// Time step 1 of the initial salinity dataset, one value per grid cell, onto the computational
// cells. Ghost cells keep SALINITY_IC.
void read_spatial_salinity(Model& m)
{
    const Settings& s = m.settings;
    const Cells& c = m.cells;
    const std::string file_name = trim_right(s.salinity_ic_spatial.file);
    const std::string path = trim_right(s.salinity_ic_spatial.path);
    zarn::File file;
    if (const int status = zarn::zr_open_file(file_name, /*read_only=*/true, file); status < 0)
        stop_on_spatial(s, "the file cannot be opened as a Zarn file (" + zarn_failure_reason(status) + ")");
    zarn::Group dataset;
    if (zarn::zr_open_group(file, openable(path), dataset) < 0)
        stop_on_spatial(s, "there is no dataset " + quoted(openable(path)) + " in " + file_name);
    std::vector<float> values(static_cast<std::size_t>(c.ncells_grid));
    if (std::string why = read_dataset_step(dataset, 1, values, /*exact_count=*/false); !why.empty())
        stop_on_spatial(s, "the dataset cannot be read for " + std::to_string(c.ncells_grid) +
                               " grid cells: " + why);
    for (int i = 1; i <= c.ncells; ++i) {
        const int g = c.cell_to_grid(i);
        const float value = values[static_cast<std::size_t>(g - 1)];
        if (!std::isfinite(value))
            stop_on_spatial(s, "grid cell " + std::to_string(g) + " holds " + std::to_string(value) +
                                   ", not a salinity");
        m.salinity.record.c(i) = value;
    }
}

// The cells of every boundary salinity series that is switched on, in the order of the series:
// single water-level strings, the tidal string, multiple water-level strings, discharge strings.
void assign_boundary_cells(Model& m)
{
    const Settings& s = m.settings;
    const Boundaries& bc = m.bc;
    std::vector<SalinityBoundary>& boundaries = m.salinity.boundaries;
    boundaries.clear();
    std::size_t series = 0;
    auto add = [&](bool on, std::vector<int> cells) {
        if (on) boundaries.push_back({series, std::move(cells)});
        ++series;
    };
    for (const CellString& string : bc.hdriver)
        add(s.salt_wse_bc, string.cells);
    if (bc.tidal.enabled) add(s.salt_wse_bc, bc.tidal.cells);
    for (const CellString& string : bc.multi_hdriver)
        add(s.salt_wse_bc, string.cells);
    for (const DischargeString& string : bc.qdriver)
        add(s.salt_flow_bc, inflow_cells(string, m.cells));
}

} // namespace

void initialize_salinity(Model& m, Reporter&)
{
    const Settings& s = m.settings;
    if (!s.calc_salinity) return;
    Salinity& sal = m.salinity;
    initialize_scalar_record(sal.record, m, s.salinity_ic, FaceDiffusivity::smaller);
    register_scalar_record(m, "salinity", [](Model& x) -> ScalarRecord& { return x.salinity.record; });
    if (s.salinity_ic_spatial_on) read_spatial_salinity(m);
    sal.sal_elapsed = 0.0f;
    assign_boundary_cells(m);
}

} // namespace ktz
