/*
 * Lays Oceanweather node lattices over a basin in the model's world coordinates, builds uniform
 * wind or pressure snapshots, and writes the forcing files that the settings are then pointed at.
 * Positions go from local basin coordinates through world_of, into a NodeLattice, and from there
 * into the node file that use_oceanweather writes next to the wind and pressure files.
 */
#include "support/forcing_inputs.hpp"

#include <cmath>

#include "model/constants.hpp"

namespace ktz::test {

WorldPoint world_of(const Model& m, double x, double y)
{
    // The cell mapping turns the grid by 360 - GRID_ANGLE degrees about its origin.
    const double theta = (360.0 - m.settings.grid_angle) * pi / 180.0;
    // Worked example: with GRID_ANGLE 90, theta is 270 degrees (cos 0, sin -1), so local (100, 0)
    // lands at (origin_x, origin_y - 100).
    return {x * std::cos(theta) - y * std::sin(theta) + m.settings.grid_origin_x,
            x * std::sin(theta) + y * std::cos(theta) + m.settings.grid_origin_y};
}

NodeLattice node_lattice(const Model& m, const std::vector<double>& xs, const std::vector<double>& ys)
{
    NodeLattice n;
    n.ilat = static_cast<int>(ys.size());
    n.ilong = static_cast<int>(xs.size());
    // The outer loop is over ys and the inner over xs, so the nodes run row by row: ilat rows of
    // ilong nodes each.
    for (double y : ys) {
        for (double x : xs) {
            const WorldPoint p = world_of(m, x, y);
            n.x.push_back(p.x);
            n.y.push_back(p.y);
        }
    }
    return n;
}

OceanweatherSnapshot uniform_wind(long long date, int minutes, int nodes, double u, double v)
{
    // Both fields hold `nodes` copies of one value: u in the first field and v in the second.
    return {date,
            minutes,
            {std::vector<double>(static_cast<std::size_t>(nodes), u),
             std::vector<double>(static_cast<std::size_t>(nodes), v)}};
}

OceanweatherSnapshot pressure_snapshot(long long date, int minutes, const std::vector<double>& pressures)
{
    return {date, minutes, {pressures}};
}

void use_oceanweather(Model& m, const std::string& dir, const NodeLattice& nodes,
                      const std::vector<OceanweatherSnapshot>& wind,
                      const std::vector<OceanweatherSnapshot>& pressure)
{
    Settings& s = m.settings;
    s.oceanweather_wind_file = dir + "/storm.win";
    s.oceanweather_xy_file = dir + "/storm.xy";
    s.wind_field = true;
    // The wind and pressure files get the same lattice size and the same fixed header arguments.
    write_oceanweather_file(s.oceanweather_wind_file, nodes.ilat, nodes.ilong, 0.25, 0.25, 15.0, -98.0, wind);
    write_node_coordinates(s.oceanweather_xy_file, nodes.x, nodes.y);
    // With no pressure snapshots, pressure_file and pressure_field keep the values they had.
    if (!pressure.empty()) {
        s.pressure_file = dir + "/storm.pre";
        s.pressure_field = true;
        write_oceanweather_file(s.pressure_file, nodes.ilat, nodes.ilong, 0.25, 0.25, 15.0, -98.0, pressure);
    }
}

} // namespace ktz::test
