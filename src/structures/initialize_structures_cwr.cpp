// The structure set-up: the cell and face lists of the rubble mounds, their bed and starting level,
// and the culvert list.
//
// Rubble mounds. Every face of a mound cell is listed once with the distance over which the level
// difference drives the porous flow: a face between two mound cells with their centre distance,
// entered by the cell east (north) of it; an outer face with half the width of its mound cell, since
// the resistance acts only inside the rock. The mound cells get the still-water depth
// STRUCT_RM_BASE and the cold-start level the grid set-up gives every cell (level 0, or a film of
// 0.9 DRYING_DEPTH where that leaves no water); a hot start read afterwards replaces both. Their
// ghost cells mirror them.
//
// The porosity divides the continuity update and the bed change of a mound cell: a porosity that
// is missing or lies outside (0, 1] would divide by zero or create water, so it stops the run here,
// as do resistance coefficients or a base depth that are not numbers of the right sign. Missing
// resistance coefficients are 0. A cell listed twice counts once (a second entry would list its
// faces twice and divide its bed change twice).
//
// Culverts are listed and reported; they move no water.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "hydro/hydro.hpp"
#include "hydro/hydro_kernels.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "structures/structures.hpp"

namespace ktz {

namespace {

// The computational cell of a grid id that a structure card gives.
int cell_of(const Cells& c, const char* card, int id)
{
    if (const std::string why = why_not_a_water_cell(c, id); !why.empty())
        throw FatalError(kSeeDiag,
                         std::string(" ERROR: ") + card + ": cell " + std::to_string(id) + " " + why);
    return c.grid_to_cell[static_cast<std::size_t>(id)];
}

// The rubble mound as the messages name it: its card and first cell.
std::string mound_name(const Settings& s)
{
    return "the rubble mound of the " + std::to_string(s.struct_rm_cells.size()) +
           " cells listed by STRUCT_RM (first cell " + std::to_string(s.struct_rm_cells.front()) + ")";
}

// The value a value card gave every entry, or `absent` when the card did not follow STRUCT_RM.
float entry_value(const std::vector<float>& values, std::size_t entries, float absent)
{
    return values.size() == entries ? values.front() : absent;
}

struct MoundValues {
    float porosity, a, b;
};

MoundValues checked_mound_values(const Settings& s)
{
    const std::size_t n = s.struct_rm_cells.size();
    if (s.struct_rm_por.size() != n) {
        throw FatalError(kSeeDiag, " ERROR: MISSING CARD - STRUCT_RM_POR: " + mound_name(s) +
                                       " needs a porosity above 0 and at most 1, given by a STRUCT_RM_POR "
                                       "card after its STRUCT_RM card");
    }
    const MoundValues v{s.struct_rm_por.front(), entry_value(s.struct_rm_a, n, 0.0f),
                        entry_value(s.struct_rm_b, n, 0.0f)};
    if (!(v.porosity > 0.0f && v.porosity <= 1.0f)) {
        throw FatalError(kSeeDiag,
                         " ERROR: STRUCT_RM_POR " + plain_number(v.porosity) + ": " + mound_name(s) +
                             " needs a porosity above 0 and at most 1 (the open fraction of its volume)");
    }
    const auto check_coefficient = [&](float value, const char* card) {
        if (!(value >= 0.0f) || !std::isfinite(value)) {
            throw FatalError(kSeeDiag, std::string(" ERROR: ") + card + " " + plain_number(value) + ": " +
                                           mound_name(s) + " needs a resistance coefficient of 0 or more");
        }
    };
    check_coefficient(v.a, "STRUCT_RM_A");
    check_coefficient(v.b, "STRUCT_RM_B");
    if (!std::isfinite(s.struct_rm_base)) {
        throw FatalError(kSeeDiag, " ERROR: STRUCT_RM_BASE " + plain_number(s.struct_rm_base) + ": " +
                                       mound_name(s) + " needs a base depth that is a number");
    }
    return v;
}

// The mound cells in card order, each once.
std::vector<RubbleMoundCell> mound_cells(const Model& m, const MoundValues& v, Reporter& rep)
{
    const Cells& c = m.cells;
    std::vector<std::uint8_t> listed(static_cast<std::size_t>(c.ncells_all) + 1, 0);
    std::vector<RubbleMoundCell> cells;
    for (const int id : m.settings.struct_rm_cells) {
        const int cell = cell_of(c, "STRUCT_RM", id);
        if (listed[static_cast<std::size_t>(cell)] != 0) {
            rep.both(" WARNING: STRUCT_RM lists cell " + std::to_string(id) +
                     " more than once; it counts once");
            continue;
        }
        listed[static_cast<std::size_t>(cell)] = 1;
        cells.push_back({cell, v.porosity, v.a, v.b});
    }
    return cells;
}

// The face lists. `in_mound` marks the mound cells (never a ghost cell). `before` and `after` are
// the neighbours across the listed (west or south) face and the opposite face, `size` the cell
// width across them.
std::vector<RubbleMoundFace> mound_faces(const std::vector<RubbleMoundCell>& cells,
                                         const std::vector<std::uint8_t>& in_mound,
                                         const CellArray<int>& before, const CellArray<int>& after,
                                         const CellArray<double>& size)
{
    const auto marked = [&](int i) { return in_mound[static_cast<std::size_t>(i)] != 0; };
    std::vector<RubbleMoundFace> faces;
    for (const RubbleMoundCell& mound : cells) {
        const int c = mound.cell;
        const int w = before(c);
        const double dist = marked(w) ? (size(c) + size(w)) / 2.0 : size(c) / 2.0;
        faces.push_back({c, static_cast<float>(dist), mound.a, mound.b});
        if (!marked(after(c)))
            faces.push_back({after(c), static_cast<float>(size(c) / 2.0), mound.a, mound.b});
    }
    return faces;
}

void set_up_rubble_mounds(Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    Cells& c = m.cells;
    Hydro& h = m.hydro;
    Structures& st = m.structures;
    if (s.struct_rm_cells.empty()) return;

    const MoundValues values = checked_mound_values(s);
    st.rm_cells = mound_cells(m, values, rep);

    std::vector<std::uint8_t> in_mound(static_cast<std::size_t>(c.ncells_all) + 1, 0);
    for (const RubbleMoundCell& mound : st.rm_cells)
        in_mound[static_cast<std::size_t>(mound.cell)] = 1;
    st.rm_xfaces = mound_faces(st.rm_cells, in_mound, c.ncw, c.nce, c.dx);
    st.rm_yfaces = mound_faces(st.rm_cells, in_mound, c.ncs, c.ncn, c.dy);

    // The bed of the mound and the level over it, mirrored into the mound cells' ghost cells.
    for (const RubbleMoundCell& mound : st.rm_cells) {
        const int i = mound.cell;
        c.depth(i) = static_cast<double>(s.struct_rm_base);
        h.eta(i) = h.etan(i) = cold_start_level(0.0, c.depth(i), s.drying_depth);
        for (const int k : {c.ncn(i), c.nce(i), c.ncs(i), c.ncw(i)}) {
            if (k <= c.ncells) continue;
            c.depth(k) = c.depth(i);
            h.eta(k) = h.etan(k) = h.eta(i);
        }
    }
    // The non-erodible layer of a mound cell lies at its new bed.
    Transport& t = m.transport;
    for (const RubbleMoundCell& mound : st.rm_cells)
        for (std::size_t j = 0; j < t.hardbottom_cells.size(); ++j)
            if (t.hardbottom_cells[j] == mound.cell) {
                t.hardbottom_depth[j] = c.depth(mound.cell);
                // The non-equilibrium scheme's copy, per cell.
                if (!t.net.hb_depth_net.empty()) t.net.hb_depth_net(mound.cell) = c.depth(mound.cell);
            }
    // The water a transported scalar is held in: the mound cell's new water column.
    for (ScalarRecord* record : {&m.salinity.record, &m.transport.cohesive.record}) {
        if (record->vol.empty()) continue;
        for (const RubbleMoundCell& mound : st.rm_cells) {
            const int i = mound.cell;
            record->vol(i) = (h.etan(i) + c.depth(i)) * c.dx(i) * c.dy(i);
        }
    }
    set_totdepth_and_wet(m);
}

void set_up_culverts(Model& m, Reporter& rep)
{
    const Cells& c = m.cells;
    Structures& st = m.structures;
    std::vector<std::uint8_t> is_end(static_cast<std::size_t>(c.ncells) + 1, 0);
    for (const auto& ends : m.settings.struct_cul_cells) {
        const std::array<int, 2> cells{cell_of(c, "STRUCT_CUL", ends[0]), cell_of(c, "STRUCT_CUL", ends[1])};
        st.culverts.push_back(cells);
        for (const int cell : cells)
            is_end[static_cast<std::size_t>(cell)] = 1;
    }
    for (int k = 1; k <= c.ncells; ++k)
        if (is_end[static_cast<std::size_t>(k)] != 0) st.culvert_cells.push_back(k);
    for (std::size_t j = 0; j < st.culvert_cells.size(); ++j) {
        std::string line(1, ' ');
        line += std::to_string(j + 1);
        line += ' ';
        line += fixed(st.culvert_cells[j], 1);
        rep.console(line);
    }
}

} // namespace

void initialize_structures_cwr(Model& m, Reporter& rep)
{
    m.structures = Structures{};
    const Settings& s = m.settings;
    if (!s.structures_on) return;
    if (s.rubble_mounds_on) set_up_rubble_mounds(m, rep);
    if (s.culverts_on) set_up_culverts(m, rep);
}

} // namespace ktz
