// The set-up of the strings that act on face flows: face-velocity strings with their five face
// lists, and discharge strings with the side their flow enters by.
#include <array>
#include <string>

#include "boundary/boundary_group.hpp"
#include "boundary/boundary_kernels.hpp"
#include "boundary/initialize_bc_steps.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"

namespace ktz {

namespace {

// The velocity face lists of a cell: one list per side whose neighbour is a computational cell,
// and the corner list once for each pair of adjacent sides that both face ghost cells.
void add_velocity_faces(Boundaries& bc, const Cells& c, int string, int position, int cell)
{
    const std::array<bool, 4> ghost = {c.ncn(cell) > c.ncells, c.nce(cell) > c.ncells, c.ncs(cell) > c.ncells,
                                       c.ncw(cell) > c.ncells};
    for (std::size_t side = 0; side < 4; ++side) {
        if (!ghost[side]) bc.velocity_faces[side].push_back({string, position});
    }
    for (std::size_t side = 0; side < 4; ++side) {
        if (ghost[side] && ghost[(side + 1) % 4]) bc.velocity_faces[4].push_back({string, position});
    }
}

} // namespace

void initialize_velocity_strings(Model& m)
{
    Boundaries& bc = m.bc;
    for (auto& list : bc.velocity_faces)
        list.clear();
    const double run_end = bc_run_end(m);
    // The sides in the order of a cell's four values.
    constexpr std::array<const char*, 4> side_groups = {"Top", "Right", "Bottom", "Left"};
    for (const CellStringCard& card : m.settings.multi_vdriver_cellstrings) {
        const BoundaryGroup group({"MULTI_VDRIVER_CELLSTRING", card.file, card.path});
        CellString string;
        string.source = group.source();
        string.grid_ids = group.cells();
        string.cells = to_computational_cells(string.grid_ids, m.cells, string.source);
        string.series.times = group.times();
        const std::size_t n = string.cells.size();
        const std::size_t nt = string.series.times.size();
        string.series.nvalues = static_cast<int>(4 * n);
        string.series.values.assign(nt * 4 * n, 0.0f);
        for (std::size_t side = 0; side < 4; ++side) {
            const zarn::Group sides = group.subgroup(side_groups[side]);
            for (std::size_t p = 0; p < n; ++p) {
                const std::string name = "Velocity_" + std::to_string(string.grid_ids[p]);
                const std::vector<float> velocity = group.floats(sides, side_groups[side], name, nt, "Times");
                for (std::size_t k = 0; k < nt; ++k)
                    string.series.values[k * 4 * n + 4 * p + side] = velocity[k];
            }
        }
        // Beyond its last time a series has no value: the run must end within it.
        check_series_reach_run_end(string.series, run_end, string.source);

        const int number = static_cast<int>(bc.multi_vdriver.size());
        for (std::size_t p = 0; p < n; ++p)
            add_velocity_faces(bc, m.cells, number, static_cast<int>(p), string.cells[p]);
        bc.multi_vdriver.push_back(std::move(string));
    }
}

// A discharge string lies along the side on which most of its cells face a ghost cell. On a north
// or east side the flow goes on the faces beyond the string cells, which are the south or west
// faces of their ghost cells, so the list is moved onto those; on a south or west side it stays.
// The faces that carry the flow are marked as imposed, so the dry-face limiter lets a discharge
// enter a dry cell.
void initialize_discharge_strings(Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    const Cells& c = m.cells;
    BoundaryFaceTables& faces = m.hydro.boundary_faces;
    const double run_end = bc_run_end(m);
    for (const CellStringCard& card : s.qdriver_cellstrings) {
        const BoundaryGroup group({"QDRIVER_CELLSTRING", card.file, card.path});
        DischargeString string;
        string.source = group.source();
        string.grid_ids = group.cells();
        string.series.times = group.times();
        string.series.values = group.floats(group.group(), "", "Flow", string.series.times.size(), "Times");
        check_series_reach_run_end(string.series, run_end, string.source);
        if (s.calc_salinity) {
            m.bc.salinity.push_back(
                read_salinity_series(group, string.series.times.back(), s.salinity_ic, run_end));
        }
        string.cells = to_computational_cells(string.grid_ids, c, string.source);

        std::array<int, 4> counts{};
        for (int cell : string.cells) {
            counts[0] += c.ncn(cell) > c.ncells;
            counts[1] += c.nce(cell) > c.ncells;
            counts[2] += c.ncs(cell) > c.ncells;
            counts[3] += c.ncw(cell) > c.ncells;
        }
        if (!string.cells.empty() && counts == std::array<int, 4>{}) {
            group.fail("no cell of the string lies on the edge of the water (land or the grid's border), "
                       "so the discharge has no boundary face to enter by");
        }
        string.side = discharge_side(counts[0], counts[1], counts[2], counts[3]);
        string.y_direction = string.side == BoundarySide::north || string.side == BoundarySide::south;
        for (int& cell : string.cells) {
            if (string.side == BoundarySide::north) cell = c.ncn(cell);
            if (string.side == BoundarySide::east) cell = c.nce(cell);
        }
        for (int cell : string.cells) {
            // A face with its own momentum equation is computed there; the others keep the discharge.
            const int equation = string.y_direction ? YMOMENTUM : XMOMENTUM;
            if (c.active(cell, equation)) continue;
            (string.y_direction ? faces.qy_imposed : faces.qx_imposed)(cell) = 1;
        }
        m.bc.qdriver.push_back(std::move(string));
    }
    if (!s.qdriver_cellstrings.empty()) rep.diag(" finished initializing flow time series bcs");
}

} // namespace ktz
