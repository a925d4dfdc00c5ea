// The observation-cell text files, opened once at start-up and kept open for the run: one file per
// observed quantity, one column per observation cell, a header naming the cells. A hot start
// appends to the files an earlier run left, so a continued run extends the same series (from the
// time it continues from: the lines of the earlier run from then on are replaced).
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "grid/grid.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/text_tools.hpp"
#include "parallel/parallel.hpp"

namespace ktz {

namespace {

// --- The observed quantities at a computational cell, cell-centred where the model has faces ---

float x_unit_flow(const Model& m, int i)
{
    const CellArray<float>& q = m.hydro.qx_old;
    return static_cast<float>(0.5 * (double(q(i)) + q(m.cells.nce(i))));
}
float y_unit_flow(const Model& m, int i)
{
    const CellArray<float>& q = m.hydro.qy_old;
    return static_cast<float>(0.5 * (double(q(i)) + q(m.cells.ncn(i))));
}
float x_velocity(const Model& m, int i)
{
    const CellArray<float>& u = m.hydro.u;
    return static_cast<float>(0.5 * (double(u(i)) + u(m.cells.nce(i))));
}
float y_velocity(const Model& m, int i)
{
    const CellArray<float>& v = m.hydro.v;
    return static_cast<float>(0.5 * (double(v(i)) + v(m.cells.ncn(i))));
}
float water_level(const Model& m, int i)
{
    return static_cast<float>(m.hydro.eta(i));
}
float salinity(const Model& m, int i)
{
    return m.salinity.record.c(i);
}
// The advection-diffusion transport's suspended concentration (volume fraction).
float suspended_concentration(const Model& m, int i)
{
    return m.transport.suspended.record.c(i);
}
// The suspended mud of a cohesive run as a mass concentration (mg/l), with the run's sediment
// density, as in the solution file.
float cohesive_concentration(const Model& m, int i)
{
    return static_cast<float>(1000.0 * m.settings.sediment_density * m.transport.cohesive.record.c(i));
}
float cohesive_bed_stress(const Model& m, int i)
{
    return m.transport.cohesive.tau(i);
}
float x_transport_rate(const Model& m, int i)
{
    return static_cast<float>(m.transport.qsx(i));
}
float y_transport_rate(const Model& m, int i)
{
    return static_cast<float>(m.transport.qsy(i));
}

// The card's name cut before its first "." with the suffix appended ("flow.dat" gives
// "flow_qx.txt"; a name without a "." gives the suffix alone).
std::string observation_file_name(const std::string& card_name, const char* suffix)
{
    const std::size_t dot = card_name.find('.');
    return (dot == std::string::npos ? std::string{} : card_name.substr(0, dot)) + suffix;
}

// The transport-rate files are named after the water-level file up to the first "_" of its own
// name ("site_eta.txt" gives "site_qsx.txt"); a "_" in a folder above it does not count, so the
// files stay beside the water-level file.
std::string transport_file_name(const std::string& water_level_file, const char* suffix)
{
    const std::size_t slash = water_level_file.rfind('/');
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t underscore = water_level_file.find('_', name_start);
    const std::string base =
        underscore == std::string::npos ? water_level_file : water_level_file.substr(0, underscore);
    return base + suffix;
}

// Observation cells are grid cell numbers; each must be a water cell of the grid.
std::vector<int> computational_cells(const Model& m, const std::vector<int>& grid_cells, const char* card)
{
    const Cells& c = m.cells;
    std::vector<int> cells;
    for (int g : grid_cells) {
        if (const std::string why = why_not_a_water_cell(c, g); !why.empty())
            throw FatalError(kSeeDiag, std::string(" ERROR: ") + card + " LISTS CELL " + std::to_string(g) +
                                           ", WHICH " + upcase(why));
        const int i = c.grid_to_cell[static_cast<std::size_t>(g)];
        cells.push_back(i);
    }
    return cells;
}

std::string header_line(const std::vector<int>& grid_cells)
{
    char field[32];
    std::snprintf(field, sizeof field, "%10s", "time(hrs)");
    std::string line = field;
    for (int g : grid_cells) {
        std::snprintf(field, sizeof field, "%7d", g);
        line += field;
    }
    return line;
}

// Why the run could not write the file `name` (a check asks before the run opens it): "" when it
// can, otherwise what stands in the way.
std::string why_not_writable(const std::string& name)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::exists(name, error)) {
        if (fs::is_directory(name, error)) return "it is a folder";
        return access(name.c_str(), W_OK) == 0 ? std::string() : std::string("the file cannot be written");
    }
    const fs::path folder = fs::path(name).parent_path();
    const std::string shown = folder.empty() ? std::string(".") : folder.string();
    if (!folder.empty() && !fs::is_directory(folder, error)) return "there is no folder " + full_path(shown);
    return access(shown.c_str(), W_OK) == 0 ? std::string()
                                            : "the folder " + full_path(shown) + " cannot be written";
}

// A cold start rewrites the file with its header; a hot start appends to an existing file, which
// the first step cuts back to the lines dated before the time the run continues from. A check opens
// nothing; the other processes of a run on several list the file without opening it: rank 0 writes it.
void open_file(ObservationGroup& group, const std::string& name, float (*value)(const Model&, int), bool cold,
               bool check_only, bool writes)
{
    if (check_only) {
        // A check opens nothing: the file must be one the run can write.
        if (const std::string why = why_not_writable(name); !why.empty())
            throw FatalError(kSeeDiag, " ERROR: CANNOT OPEN OBSERVATION FILE " + name + ": " + why);
        return;
    }
    ObservationFile file;
    file.name = name;
    file.value = value;
    if (!writes) {
        group.files.push_back(std::move(file));
        return;
    }
    const bool append = !cold && std::filesystem::exists(name);
    file.cut_back = append;
    file.stream.open(name, append ? std::ios::out | std::ios::app : std::ios::out | std::ios::trunc);
    if (!append) file.stream << header_line(group.grid_cells) << '\n';
    file.stream.flush();
    if (!file.stream) throw FatalError(kSeeDiag, " ERROR: CANNOT OPEN OBSERVATION FILE " + name);
    group.files.push_back(std::move(file));
}

void set_up_group(Model& m, ObservationGroup& group, const std::vector<int>& grid_cells, const char* card,
                  int increment)
{
    group = ObservationGroup{};
    group.grid_cells = grid_cells;
    group.cells = computational_cells(m, grid_cells, card);
    group.increment = increment;
    group.next_time = 0.0f;
}

} // namespace

void initialize_cell_outputs_ascii_cwr(Model& m)
{
    const Settings& s = m.settings;
    Outputs& o = m.outputs;
    const bool cold = is_cold_start(s);
    const bool writes = writes_files(m);
    for (ObservationGroup* group : {&o.flow_obs, &o.elev_obs, &o.cohesive_obs, &o.salinity_obs})
        *group = ObservationGroup{};

    if (!s.flow_obs_cells.empty()) {
        set_up_group(m, o.flow_obs, s.flow_obs_cells, "FLOW_OBS_CELLS_BEGIN", s.flow_rate_increment);
        open_file(o.flow_obs, observation_file_name(s.x_flow_rate_output, "_qx.txt"), x_unit_flow, cold,
                  s.check_only, writes);
        open_file(o.flow_obs, observation_file_name(s.y_flow_rate_output, "_qy.txt"), y_unit_flow, cold,
                  s.check_only, writes);
    }

    if (!s.elev_obs_cells.empty()) {
        set_up_group(m, o.elev_obs, s.elev_obs_cells, "ELEV_OBS_CELLS_BEGIN", s.time_series_increment);
        open_file(o.elev_obs, observation_file_name(s.u_time_series_output, "_u.txt"), x_velocity, cold,
                  s.check_only, writes);
        open_file(o.elev_obs, observation_file_name(s.v_time_series_output, "_v.txt"), y_velocity, cold,
                  s.check_only, writes);
        const std::string eta_file = observation_file_name(s.eta_time_series_output, "_eta.txt");
        open_file(o.elev_obs, eta_file, water_level, cold, s.check_only, writes);
        if (s.calc_sediment_transport) {
            open_file(o.elev_obs, transport_file_name(eta_file, "_qsx.txt"), x_transport_rate, cold,
                      s.check_only, writes);
            open_file(o.elev_obs, transport_file_name(eta_file, "_qsy.txt"), y_transport_rate, cold,
                      s.check_only, writes);
        }
        if (s.calc_sediment_transport && s.sed_trans_formulation == FORMULATION_AD)
            open_file(o.elev_obs, transport_file_name(eta_file, "_ssed.txt"), suspended_concentration, cold,
                      s.check_only, writes);

        if (!m.transport.cohesive.record.c.empty()) {
            set_up_group(m, o.cohesive_obs, s.elev_obs_cells, "ELEV_OBS_CELLS_BEGIN",
                         s.time_series_increment);
            open_file(o.cohesive_obs, observation_file_name("cohesive.dat", "_conc.txt"),
                      cohesive_concentration, cold, s.check_only, writes);
            open_file(o.cohesive_obs, observation_file_name("cohesive.dat", "_tau.txt"), cohesive_bed_stress,
                      cold, s.check_only, writes);
        }

        if (s.calc_salinity) {
            set_up_group(m, o.salinity_obs, s.elev_obs_cells, "ELEV_OBS_CELLS_BEGIN",
                         s.time_series_increment);
            open_file(o.salinity_obs, observation_file_name("salinity.dat", "_conc.txt"), salinity, cold,
                      s.check_only, writes);
        }
    }
}

} // namespace ktz
