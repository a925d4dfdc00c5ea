// The Oceanweather wind and pressure files and the node-coordinate file, read as the wind set-up
// and the time step read them: every snapshot of the wind file, the nodes, every snapshot of the
// pressure file on the wind file's node grid, then the cells of a small basin placed in the node
// grid and a field interpolated onto them. The input holds the wind file, the node file and the
// pressure file, separated by a line "@@@".
#include <cstddef>
#include <cstdint>

#include "forcing/oceanweather.hpp"
#include "fuzz_files.hpp"
#include "model/fatal_error.hpp"
#include "support/make_basin.hpp"

namespace {

// More snapshots than any input of the corpus holds; a file is read at most this far.
constexpr int kMostSnapshots = 200;

void read_every_snapshot(ktz::OceanweatherFile& file, const ktz::NodeGrid& grid, int fields)
{
    for (int k = 0; k < kMostSnapshots && file.next_ready; ++k)
        ktz::read_oceanweather_snapshot(file, grid, fields);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ktz;
    static const Model basin = [] {
        test::BasinSpec layout;
        layout.nx = 6;
        layout.ny = 5;
        return test::make_basin(layout);
    }();
    static const std::vector<std::string> names = {"wind.dat", "nodes.xy", "pressure.dat"};
    const auto parts = fuzz::split_input(data, size, names.size());
    fuzz::write_parts(parts, names);
    const std::string dir = fuzz::scratch_dir() + "/";

    try {
        NodeGrid grid;
        OceanweatherFile wind;
        open_oceanweather_file(wind, dir + names[0], "OCEANWEATHER_WIND_FILE", grid);
        read_every_snapshot(wind, grid, 2);
        read_node_coordinates(grid, dir + names[1], "OCEANWEATHER_XY_FILE");
        if (parts.size() > 2) {
            OceanweatherFile pressure;
            open_oceanweather_file(pressure, dir + names[2], "OCEANWEATHER_PRES_FILE", grid);
            read_every_snapshot(pressure, grid, 1);
        }
        map_cells_to_nodes(grid, basin.cells);
        CellArray<float> on_cells;
        on_cells.resize(basin.cells.ncells_all);
        if (wind.values.size() >= grid.x.size()) node_field_on_cells(grid, wind.values.data(), 0.0f, on_cells);
    } catch (const FatalError&) {
    }
    return 0;
}
