// The steering file: at the end of a steered turn the host hands the wave model this turn's bed,
// water levels and currents in "GXL_STEER.H5", written anew each turn so it holds one time step:
//   <grid's datasets folder> ("MULTI DATASETS", the grid's GUID)
//   <first folder of the GLOBAL_MORPHOLOGY_OUTPUT path>/<SIMULATION_LABEL>/
//       <last name of GLOBAL_MORPHOLOGY_OUTPUT>   depth of every computational cell
//       <last name of GLOBAL_WATER_LEVEL_OUTPUT>  level of the wet cells
//       <last name of GLOBAL_VELOCITY_OUTPUT>     face velocities (u, v) of the wet cells, on the
//                                                 I and J faces in local coordinates
// Values are per grid cell, -999 outside the computation or where dry; times in seconds. The wave
// model must see a rubble mound as an obstacle, so a mound cell is handed over at least 1 m above
// the datum (depth -1 or shallower) whatever water it holds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "output/solution_datasets.hpp"

namespace ktz {

namespace {

constexpr double structure_depth = -1.0; // a rubble mound stands at least this high (depth, m)

// The text of a path before its first "/" (the whole path without one), at most `width` characters.
std::string first_name(const std::string& path, std::size_t width)
{
    return path.substr(0, path.find('/')).substr(0, width);
}

// The text of a path after its last "/" (the whole path without one), at most `width` characters.
std::string last_name(const std::string& path, std::size_t width)
{
    const std::size_t slash = path.rfind('/');
    return (slash == std::string::npos ? path : path.substr(slash + 1)).substr(0, width);
}

bool wet(const Model& m, int i)
{
    return m.hydro.eta(i) + m.cells.depth(i) > m.settings.drying_depth;
}

[[noreturn]] void stop_for_nan(const Model& m, const char* field, int i)
{
    const int g = m.cells.cell_to_grid(i);
    throw FatalError(std::string("ERROR: NaN ") + field + " VALUE ENCOUNTERED",
                     std::string(" ERROR: NaN ") + field + " VALUE ENCOUNTERED AT GRID CELL " +
                         std::to_string(g) + " WHILE WRITING THE STEERING FILE " + m.settings.steering_file);
}

// One dataset of the steering file: `fill` sets the values of the computational cells.
template <class Fill>
void write_dataset(const Model& m, Reporter& rep, const zarn::Object& folder, const std::string& name,
                   DatasetKind kind, Fill fill)
{
    const Cells& c = m.cells;
    const std::size_t ncomponents = kind == DatasetKind::vector ? 2 : 1;
    std::vector<float> values(static_cast<std::size_t>(c.ncells_grid) * ncomponents, no_value);
    for (int g = 1; g <= c.ncells_grid; ++g) {
        const int i = c.grid_to_cell[static_cast<std::size_t>(g)];
        if (i != 0) fill(i, &values[static_cast<std::size_t>(g - 1) * ncomponents]);
    }
    zarn::Group dataset = open_create_dataset(folder, name, kind, "Seconds", m);
    const double t = m.clock.timesecs;
    int status = 0;
    if (kind == DatasetKind::vector) {
        // The face velocities are always on the I and J faces, whatever the solution file uses.
        zarn::zr_vector_2d_data_locs(dataset, zarn::location_i_faces, zarn::location_j_faces);
        status = zarn::zr_write_vector_timestep(dataset, t, 2, values);
    } else {
        status = zarn::zr_write_scalar_timestep(dataset, t, values);
    }
    if (status < 0)
        rep.both(" WARNING: COULD NOT WRITE DATASET " + name + " TO THE STEERING FILE " +
                 m.settings.steering_file);
}

// The file is replaced, never added to: only a plain file (or a link, which goes alone) is removed.
void remove_earlier_file(const std::string& name)
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::file_status status = fs::symlink_status(name, ignored);
    if (fs::is_regular_file(status) || fs::is_symlink(status)) fs::remove(name, ignored);
}

} // namespace

void check_steering_paths(const Settings& s)
{
    if (!s.steering) return;
    const std::pair<const char*, const std::string*> paths[] = {
        {"GLOBAL_MORPHOLOGY_OUTPUT", &s.global_morphology_output.path},
        {"GLOBAL_WATER_LEVEL_OUTPUT", &s.global_water_level_output.path},
        {"GLOBAL_VELOCITY_OUTPUT", &s.global_velocity_output.path},
    };
    for (const auto& [card, path] : paths) {
        if (names_nothing(*path) || trim(last_name(*path, 80)).empty()) {
            throw FatalError(kSeeDiag, std::string(" ERROR: MISSING CARD - ") + card +
                                           ": A STEERED RUN NAMES ITS DATASET IN THE STEERING FILE " +
                                           s.steering_file + " AFTER THIS CARD'S PATH");
        }
    }
}

void write_steering_data(const Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    const Cells& c = m.cells;
    const Hydro& h = m.hydro;

    // Rubble-mound cells as the wave model must see them.
    std::vector<std::uint8_t> in_mound(static_cast<std::size_t>(c.ncells_all) + 1, 0);
    for (const RubbleMoundCell& mound : m.structures.rm_cells)
        in_mound[static_cast<std::size_t>(mound.cell)] = 1;

    remove_earlier_file(s.steering_file);
    zarn::File file = open_create_output_file(s.steering_file, m);
    std::string label = trim(s.simulation_label);
    if (label.empty()) label = "Solution";
    zarn::Group outer = open_create_group(file, first_name(s.global_morphology_output.path, 25));
    zarn::Group folder = open_create_group(outer, label.substr(0, 25));

    write_dataset(m, rep, folder, last_name(s.global_morphology_output.path, 80), DatasetKind::scalar,
                  [&](int i, float* v) {
                      double depth = c.depth(i);
                      if (std::isnan(depth)) stop_for_nan(m, "DEPTH", i);
                      if (in_mound[static_cast<std::size_t>(i)] != 0)
                          depth = std::min(structure_depth, depth);
                      v[0] = static_cast<float>(depth);
                  });
    write_dataset(m, rep, folder, last_name(s.global_water_level_output.path, 80), DatasetKind::scalar,
                  [&](int i, float* v) {
                      if (std::isnan(h.eta(i))) stop_for_nan(m, "ETA", i);
                      if (wet(m, i)) v[0] = static_cast<float>(h.eta(i));
                  });
    write_dataset(m, rep, folder, last_name(s.global_velocity_output.path, 80), DatasetKind::vector,
                  [&](int i, float* v) {
                      if (std::isnan(h.u(i)) || std::isnan(h.v(i))) stop_for_nan(m, "VELOCITY", i);
                      if (!wet(m, i)) return;
                      v[0] = h.u(i);
                      v[1] = h.v(i);
                  });
}

} // namespace ktz
