// Wind stress and atmospheric pressure on the cells.
//
// The wind comes either as one series for the whole grid (WIND_INPUT_CURVE: speed and direction
// in time) or as Oceanweather snapshots on a node grid; the pressure as Oceanweather snapshots
// (it needs the gridded wind, whose node grid it shares). Winds become kinematic surface
// stresses tau = rho_air/rho_water Cd(S) S^2 on the grid axes when they are read; snapshots are
// mapped onto the cells once when they are read, so a step only blends the two snapshots that
// bracket the clock, cell by cell, and applies the ramp:
//   tauwx = (tau_a + (tau_b - tau_a) w) ramp,   patm = (p_a + (p_b - p_a) w) 0.0102 m/mbar.
// The pressure head is absolute (some 10.3 m of water); the momentum update takes only its
// differences between cells. The pressure is not ramped: its gradient is the physics, and a
// still sea under a uniform pressure feels none.
//
// Cells outside the node grid get no wind stress and the lowest pressure of the two current
// snapshots (the open sea far from a storm). Ghost cells take their donor's values.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "boundary/boundary_group.hpp"
#include "forcing/forcing.hpp"
#include "forcing/forcing_kernels.hpp"
#include "forcing/oceanweather.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "model/time_series.hpp"

namespace ktz {

namespace {

// --- Wind curve ------------------------------------------------------------------------------------

// The curve's rows, "Times" (hours), "Magnitude" (m/s at ANEMOMETER_HEIGHT) and "Direction"
// (degrees, where the wind comes from, clockwise from north), turned into stresses.
void load_wind_curve(Model& m)
{
    const Settings& s = m.settings;
    WindCurve& curve = m.forcing.wind_curve;
    const BoundaryGroup group({"WIND_INPUT_CURVE", s.wind_curve_file, s.wind_curve_path});
    const std::vector<float> times = group.floats("Times");
    const std::vector<float> speeds = group.floats("Magnitude");
    const std::vector<float> directions = group.floats("Direction");
    if (times.empty()) group.fail("\"Times\" holds no time");
    if (speeds.size() != times.size() || directions.size() != times.size()) {
        group.fail("\"Times\", \"Magnitude\" and \"Direction\" hold " + std::to_string(times.size()) + ", " +
                   std::to_string(speeds.size()) + " and " + std::to_string(directions.size()) +
                   " values; they must be of one length");
    }
    for (std::size_t j = 1; j < times.size(); ++j) {
        if (times[j] < times[j - 1]) {
            group.fail("\"Times\" goes back from " + plain_number(times[j - 1]) + " to " +
                       plain_number(times[j]) + " hours at row " + std::to_string(j + 1));
        }
    }
    for (std::size_t j = 0; j < speeds.size(); ++j) {
        if (speeds[j] < 0.0f)
            group.fail("\"Magnitude\" " + plain_number(speeds[j]) + " at row " + std::to_string(j + 1) +
                       " is not a wind speed (m/s, 0 or more)");
    }
    if (!(s.anemometer_height > 0.0)) {
        throw FatalError(kSeeDiag, " ERROR: ANEMOMETER_HEIGHT must be a height above 0 m (found " +
                                       plain_number(s.anemometer_height) + ")");
    }
    curve.times = times;
    curve.taux.resize(times.size());
    curve.tauy.resize(times.size());
    for (std::size_t j = 0; j < times.size(); ++j) {
        const StressVector tau = wind_curve_stress(speeds[j], directions[j], s.wind_drag_coefficient,
                                                   s.anemometer_height, s.grid_angle);
        curve.taux[j] = static_cast<float>(tau.x);
        curve.tauy[j] = static_cast<float>(tau.y);
    }
    curve.interval = 0;
    curve.on = true;
}

// --- Oceanweather snapshots ------------------------------------------------------------------------

// " date1 " (or " date2 ") with the date of the snapshot read last, its parts and its day number;
// the second also its time.
std::string date_line(const char* label, const OceanweatherFile& f, double hours)
{
    char line[160];
    std::snprintf(line, sizeof line, " %s %010lld%02d  %04lld %02lld %02lld %02lld %02d  %.6f", label, f.date,
                  f.minutes, f.date / 1000000, f.date / 10000 % 100, f.date / 100 % 100, f.date % 100,
                  f.minutes, f.day);
    return std::string(line) + (f.snapshots > 1 ? " hrs = " + fixed(hours, 4) : "");
}

// Reads the next wind snapshot, converts its nodes to stresses and maps them onto the cells into
// (x, y). Returns its time.
double read_wind_snapshot(Model& m, CellArray<float>& x, CellArray<float>& y)
{
    const Settings& s = m.settings;
    Forcing& f = m.forcing;
    GriddedWind& wind = f.wind;
    const double t = read_oceanweather_snapshot(wind.file, f.nodes, 2);
    const std::size_t nodes = wind.node_taux.size();
    const float* u = wind.file.values.data();
    const float* v = u + nodes;
    for (std::size_t n = 0; n < nodes; ++n) {
        const StressVector tau = oceanweather_stress(u[n], v[n], s.wind_drag_coefficient, s.grid_angle);
        wind.node_taux[n] = static_cast<float>(tau.x);
        wind.node_tauy[n] = static_cast<float>(tau.y);
    }
    node_field_on_cells(f.nodes, wind.node_taux.data(), 0.0f, x);
    node_field_on_cells(f.nodes, wind.node_tauy.data(), 0.0f, y);
    return t;
}

// Reads the next pressure snapshot onto the cells into `p`; its lowest node value into `lowest`.
double read_pressure_snapshot(Model& m, CellArray<float>& p, float& lowest)
{
    Forcing& f = m.forcing;
    GriddedPressure& pressure = f.pressure;
    const double t = read_oceanweather_snapshot(pressure.file, f.nodes, 1);
    const std::vector<float>& values = pressure.file.values;
    lowest = *std::min_element(values.begin(), values.end());
    node_field_on_cells(f.nodes, values.data(), lowest, p);
    return t;
}

// Cells outside the node grid hold the lower of the two current snapshots' lowest pressures, in
// both snapshots, so that the blend leaves it as it is.
void set_outside_pressure(Model& m)
{
    GriddedPressure& pressure = m.forcing.pressure;
    const float lowest = std::min(pressure.lowest_a, pressure.lowest_b);
    for (int i : m.forcing.nodes.outside_cells) {
        pressure.fields.ax(i) = lowest;
        pressure.fields.bx(i) = lowest;
    }
}

// Moves the pair of snapshots on until they bracket the clock T, reading each new one with
// `read_next` into the second slot; returns the weight of the second snapshot at T. The decision
// is the series rule of locate_in_series over the two held times and the next one in the file.
// Once the clock has passed the file's last snapshot by more than a step (the last step of a run
// may pass the end of the run by a fraction of one) the console is told, once, that it holds.
template <class ReadNext>
double advance_snapshots(OceanweatherFile& file, SnapshotPair& p, double t, double step_hours, Reporter& rep,
                         const char* what, ReadNext&& read_next)
{
    for (;;) {
        const double window[3] = {p.t_a, p.t_b, file.next_time};
        std::size_t k = 0;
        const SeriesPosition pos =
            locate_in_series(std::span<const double>(window, file.next_ready ? 3 : 2), k, t);
        if (pos.k0 == 0) {
            if (!file.next_ready && t > p.t_b + step_hours && !file.end_reported) {
                rep.both(" The " + std::string(what) + " of " + file.card + " file \"" + file.name +
                         "\" end at " + fixed(p.t_b, 2) + " hours; the last one holds from then on");
                file.end_reported = true;
            }
            return pos.w;
        }
        std::swap(p.ax, p.bx);
        std::swap(p.ay, p.by);
        p.t_a = p.t_b;
        p.t_b = read_next();
    }
}

void size_pair(SnapshotPair& p, int ncells_all, bool two_components)
{
    p.ax.resize(ncells_all, 0.0f);
    p.bx.resize(ncells_all, 0.0f);
    if (two_components) {
        p.ay.resize(ncells_all, 0.0f);
        p.by.resize(ncells_all, 0.0f);
    }
}

// The first two snapshots (one file of one snapshot is constant: both slots hold it).
template <class ReadInto>
void read_first_two(OceanweatherFile& file, SnapshotPair& p, Reporter& rep, ReadInto&& read)
{
    p.t_a = read(p.ax, p.ay, true);
    rep.console(date_line("date1", file, p.t_a));
    if (file.next_ready) {
        p.t_b = read(p.bx, p.by, false);
        rep.console(date_line("date2", file, p.t_b));
    } else {
        p.bx = p.ax;
        p.by = p.ay;
        p.t_b = p.t_a;
    }
}

void initialize_gridded_wind(Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    Forcing& f = m.forcing;
    if (trim(s.oceanweather_wind_file).empty() || trim(s.oceanweather_xy_file).empty()) {
        throw FatalError(
            kSeeDiag, " ERROR: the spatial wind needs its Oceanweather wind file and its "
                      "node-coordinate file (WIND_SPATIAL windfile xyfile, or OCEANWEATHER_WIND_FILE "
                      "and OCEANWEATHER_XY_FILE); found wind file \"" +
                          s.oceanweather_wind_file + "\" and node file \"" + s.oceanweather_xy_file + "\"");
    }
    f.nodes = NodeGrid{};
    open_oceanweather_file(f.wind.file, trim(s.oceanweather_wind_file), s.oceanweather_wind_card, f.nodes);
    read_node_coordinates(f.nodes, trim(s.oceanweather_xy_file), s.oceanweather_xy_card);
    map_cells_to_nodes(f.nodes, m.cells);
    const std::size_t nodes = f.nodes.x.size();
    f.wind.node_taux.assign(nodes, 0.0f);
    f.wind.node_tauy.assign(nodes, 0.0f);
    size_pair(f.wind.fields, m.cells.ncells_all, true);
    read_first_two(f.wind.file, f.wind.fields, rep, [&](CellArray<float>& x, CellArray<float>& y, bool) {
        return read_wind_snapshot(m, x, y);
    });
    f.wind.on = true;
    rep.diag(" done with first two spatial wind fields");
}

void initialize_gridded_pressure(Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    GriddedPressure& pressure = m.forcing.pressure;
    open_oceanweather_file(pressure.file, trim(s.pressure_file), s.pressure_card, m.forcing.nodes);
    size_pair(pressure.fields, m.cells.ncells_all, false);
    read_first_two(pressure.file, pressure.fields, rep,
                   [&](CellArray<float>& p, CellArray<float>&, bool first) {
                       return read_pressure_snapshot(m, p, first ? pressure.lowest_a : pressure.lowest_b);
                   });
    if (pressure.file.snapshots == 1) pressure.lowest_b = pressure.lowest_a;
    set_outside_pressure(m);
    pressure.on = true;
    rep.diag(" done with first two pressure fields");
}

// The blend of a snapshot pair onto cells 1..ncells, times `factor`; ghost cells copy their donor.
void blend_onto_cells(const Cells& c, const CellArray<float>& a, const CellArray<float>& b, double w,
                      double factor, CellArray<float>& out)
{
    const float* pa = a.data();
    const float* pb = b.data();
    float* po = out.data();
    const int ncells = c.ncells;
    // Race-free: iteration i writes only out(i).
    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= ncells; ++i)
        po[i] = static_cast<float>((double(pa[i]) + (double(pb[i]) - pa[i]) * w) * factor);
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k)
        po[k] = po[c.donor_of(k)];
}

} // namespace

void initialize_wind(Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    const bool curve = !names_nothing(s.wind_curve_file);
    if (curve && s.wind_field) {
        throw FatalError(
            kSeeDiag,
            " ERROR: WIND_INPUT_CURVE and a spatial wind (WIND_SPATIAL, OCEANWEATHER_WIND_FILE or "
            "OCEANWEATHER_XY_FILE) are both given; the wind comes from one of them: remove the other");
    }
    if (curve) {
        load_wind_curve(m);
        rep.diag(" finished initializing wind stress");
    }
    if (s.wind_field) initialize_gridded_wind(m, rep);
    if (s.pressure_field) {
        if (!s.wind_field) {
            rep.both(" Atmos. Pressure Sim requries spatial wind field");
            rep.both(" Spatial wind field has not been activated");
            rep.both(" Pressure simulation has been disabled");
        } else {
            initialize_gridded_pressure(m, rep);
        }
    }
}

void update_wind(Model& m, Reporter& rep)
{
    Forcing& f = m.forcing;
    const Cells& c = m.cells;
    const double t = m.clock.timehrs;
    const double ramp = m.clock.ramp;
    const double step_hours = m.settings.hydro_timestep / 3600.0;

    if (f.wind_curve.on) {
        WindCurve& curve = f.wind_curve;
        const SeriesPosition pos = locate_in_series(std::span<const float>(curve.times), curve.interval, t);
        const float tx = static_cast<float>(pos.blend(curve.taux[pos.k0], curve.taux[pos.k1]) * ramp);
        const float ty = static_cast<float>(pos.blend(curve.tauy[pos.k0], curve.tauy[pos.k1]) * ramp);
        std::fill(f.tauwx.raw().begin() + 1, f.tauwx.raw().end(), tx);
        std::fill(f.tauwy.raw().begin() + 1, f.tauwy.raw().end(), ty);
    }

    if (f.wind.on) {
        SnapshotPair& p = f.wind.fields;
        const double w = advance_snapshots(f.wind.file, p, t, step_hours, rep, "wind fields", [&] {
            const double time = read_wind_snapshot(m, p.bx, p.by);
            rep.console(" read in new wind field at time = " + plain_number(t));
            return time;
        });
        blend_onto_cells(c, p.ax, p.bx, w, ramp, f.tauwx);
        blend_onto_cells(c, p.ay, p.by, w, ramp, f.tauwy);
    }

    if (f.pressure.on) {
        GriddedPressure& pressure = f.pressure;
        SnapshotPair& p = pressure.fields;
        const double w = advance_snapshots(pressure.file, p, t, step_hours, rep, "pressure fields", [&] {
            pressure.lowest_a = pressure.lowest_b;
            const double time = read_pressure_snapshot(m, p.bx, pressure.lowest_b);
            set_outside_pressure(m);
            rep.console(" read in new pressure field at time = " + plain_number(t));
            return time;
        });
        blend_onto_cells(c, p.ax, p.bx, w, head_per_millibar, f.patm);
    }
}

} // namespace ktz
