// The structure set-up: the rubble-mound face lists, the mound's bed and level, the checks of its
// cards, and the culvert list.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hydro/hydro.hpp"
#include "model/fatal_error.hpp"
#include "model/reporter.hpp"
#include "structures/structures.hpp"
#include "support/make_basin.hpp"

namespace ktz {
namespace {

// A 5 x 3 basin of 100 m cells, 4 m deep, with column 4 of row 3 on land.
test::BasinSpec basin()
{
    test::BasinSpec desc;
    desc.nx = 5;
    desc.ny = 3;
    desc.depth = [](double, double) { return 4.0; };
    desc.land = [](int ix, int iy) { return ix == 4 && iy == 3; };
    return desc;
}

int grid_id(int ix, int iy)
{
    return (iy - 1) * 5 + ix;
}

int cell(const Model& m, int ix, int iy)
{
    return m.cells.grid_to_cell[static_cast<std::size_t>(grid_id(ix, iy))];
}

// A model of basin() with the rubble-mound cards `ids`, porosity 0.4, a = 0.1, b = 2.
Model with_mound(const std::vector<int>& ids, float base = 3.0f)
{
    Model m = test::make_basin(basin());
    Settings& s = m.settings;
    s.structures_on = s.rubble_mounds_on = true;
    s.struct_rm_cells = ids;
    s.struct_rm_por.assign(ids.size(), 0.4f);
    s.struct_rm_a.assign(ids.size(), 0.1f);
    s.struct_rm_b.assign(ids.size(), 2.0f);
    s.struct_rm_base = base;
    return m;
}

std::string set_up(Model& m)
{
    Reporter rep = Reporter::capturing();
    initialize_structures_cwr(m, rep);
    return rep.console_text();
}

// Two mound cells side by side in x, (2,2) and (3,2), and one on the east edge, (5,1).
TEST(InitializeStructures, EveryMoundFaceIsListedOnceWithItsDistance)
{
    Model m = with_mound({grid_id(2, 2), grid_id(3, 2), grid_id(5, 1)});
    set_up(m);
    const Cells& c = m.cells;
    const int a = cell(m, 2, 2), b = cell(m, 3, 2), e = cell(m, 5, 1);

    // x faces, keyed by the cell whose west face they are.
    std::map<int, float> x;
    for (const RubbleMoundFace& f : m.structures.rm_xfaces) {
        EXPECT_TRUE(x.emplace(f.cell, f.dist).second) << "x face of cell " << f.cell << " listed twice";
        EXPECT_EQ(f.a, 0.1f);
        EXPECT_EQ(f.b, 2.0f);
    }
    const std::map<int, float> expected_x = {
        {a, 50.0f},        // outer west face of the pair: half the mound cell
        {b, 100.0f},       // the face inside the pair, entered by the eastern cell: centre distance
        {c.nce(b), 50.0f}, // outer east face of the pair
        {e, 50.0f},        // west face of the edge cell
        {c.nce(e), 50.0f}, // its east face, the west face of a ghost cell
    };
    EXPECT_EQ(x, expected_x);
    EXPECT_GT(c.nce(e), c.ncells);

    std::map<int, float> y;
    for (const RubbleMoundFace& f : m.structures.rm_yfaces)
        EXPECT_TRUE(y.emplace(f.cell, f.dist).second) << "y face of cell " << f.cell << " listed twice";
    const std::map<int, float> expected_y = {{a, 50.0f},        {c.ncn(a), 50.0f}, {b, 50.0f},
                                             {c.ncn(b), 50.0f}, {e, 50.0f},        {c.ncn(e), 50.0f}};
    EXPECT_EQ(y, expected_y);
}

TEST(InitializeStructures, MoundCellsTakeTheBaseDepthAndTheColdStartLevel)
{
    struct Case {
        float base;
        double depth, level;
        bool wet;
    };
    const double film = 0.9 * 0.05;
    for (const Case& k :
         {Case{3.0f, 3.0, 0.0, true}, Case{0.0f, 0.0, film, false}, Case{-2.0f, -2.0, film + 2.0, false},
          Case{0.04f, double(0.04f), film - double(0.04f), false}}) {
        SCOPED_TRACE(k.base);
        Model m = with_mound({grid_id(5, 1)}, k.base);
        set_up(m);
        const Cells& c = m.cells;
        const int i = cell(m, 5, 1);
        EXPECT_EQ(c.depth(i), k.depth);
        EXPECT_NEAR(m.hydro.eta(i), k.level, 1e-15);
        EXPECT_EQ(m.hydro.etan(i), m.hydro.eta(i));
        EXPECT_EQ(m.hydro.wet(i) != 0, k.wet);
        // Its ghost cells (east and south edges) mirror it.
        for (const int ghost : {c.nce(i), c.ncs(i)}) {
            EXPECT_EQ(c.depth(ghost), c.depth(i));
            EXPECT_EQ(m.hydro.eta(ghost), m.hydro.eta(i));
            EXPECT_EQ(m.hydro.wet(ghost), m.hydro.wet(i));
        }
        EXPECT_EQ(c.depth(cell(m, 4, 1)), 4.0) << "its neighbours keep their bed";
    }
}

// A mound cell's non-erodible layer lies at its new bed, and the water a salinity record holds
// there is the cell's new water column; other cells keep theirs.
TEST(InitializeStructures, HardBottomAndSalinityVolumeFollowTheMoundsBed)
{
    Model m = with_mound({grid_id(2, 2)}, 3.0f);
    const int mound = cell(m, 2, 2), open = cell(m, 3, 2);
    m.transport.hardbottom_cells = {mound, open};
    m.transport.hardbottom_depth = {5.0, 5.0};
    m.salinity.record.vol.resize(m.cells.ncells_all, 1.0);
    set_up(m);
    EXPECT_EQ(m.transport.hardbottom_depth, (std::vector<double>{3.0, 5.0}));
    EXPECT_EQ(m.salinity.record.vol(mound), 3.0 * 100.0 * 100.0);
    EXPECT_EQ(m.salinity.record.vol(open), 1.0);
}

TEST(InitializeStructures, MoundCardsThatCannotBeComputedStop)
{
    struct Case {
        const char* what;
        void (*edit)(Settings&);
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no porosity card", [](Settings& s) { s.struct_rm_por.clear(); }, "MISSING CARD - STRUCT_RM_POR"},
        {"porosity 0", [](Settings& s) { s.struct_rm_por.assign(2, 0.0f); }, "STRUCT_RM_POR 0:"},
        {"porosity above 1", [](Settings& s) { s.struct_rm_por.assign(2, 1.5f); }, "STRUCT_RM_POR 1.5:"},
        {"porosity not a number", [](Settings& s) { s.struct_rm_por.assign(2, std::nanf("")); },
         "STRUCT_RM_POR"},
        {"negative linear resistance", [](Settings& s) { s.struct_rm_a.assign(2, -0.1f); },
         "STRUCT_RM_A -0.1:"},
        {"quadratic resistance not a number", [](Settings& s) { s.struct_rm_b.assign(2, std::nanf("")); },
         "STRUCT_RM_B"},
        {"base not a number", [](Settings& s) { s.struct_rm_base = std::nanf(""); }, "STRUCT_RM_BASE"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Model m = with_mound({grid_id(2, 2), grid_id(3, 2)});
        k.edit(m.settings);
        try {
            set_up(m);
            ADD_FAILURE() << "the set-up went on";
        } catch (const FatalError& e) {
            EXPECT_NE(e.diag_text.find(k.message), std::string::npos) << e.diag_text;
            EXPECT_NE(e.diag_text.find("2 cells listed by STRUCT_RM (first cell 7)"), std::string::npos)
                << e.diag_text;
        }
    }
}

TEST(InitializeStructures, MissingResistanceIsNoneAndARepeatedCellCountsOnce)
{
    Model m = with_mound({grid_id(2, 2), grid_id(3, 2), grid_id(2, 2)});
    m.settings.struct_rm_a.clear();
    m.settings.struct_rm_b.clear();
    m.settings.struct_rm_por.assign(3, 1.0f); // all open: a valid porosity
    const std::string console = set_up(m);
    EXPECT_NE(console.find("WARNING: STRUCT_RM lists cell 7 more than once; it counts once"),
              std::string::npos);
    ASSERT_EQ(m.structures.rm_cells.size(), 2u);
    EXPECT_EQ(m.structures.rm_xfaces.size(), 3u);
    for (const RubbleMoundFace& f : m.structures.rm_xfaces) {
        EXPECT_EQ(f.a, 0.0f);
        EXPECT_EQ(f.b, 0.0f);
    }

    // The bed change of a mound cell spreads over its open volume, once.
    m.structures.rm_cells[0].porosity = 0.4f;
    CellArray<float> dh;
    dh.resize(m.cells.ncells_all, 0.2f);
    spread_over_open_volume(m.structures, dh);
    EXPECT_EQ(dh(cell(m, 2, 2)), 0.2f / 0.4f);
    EXPECT_EQ(dh(cell(m, 3, 2)), 0.2f);
    EXPECT_EQ(dh(cell(m, 1, 1)), 0.2f);
}

TEST(InitializeStructures, CulvertsAreListedAndLeaveTheFlowAlone)
{
    Model m = test::make_basin(basin());
    Settings& s = m.settings;
    s.structures_on = s.culverts_on = true;
    s.struct_cul_cells = {{grid_id(5, 2), grid_id(1, 1)}, {grid_id(1, 1), grid_id(3, 3)}};
    const std::vector<double> depth = m.cells.depth.raw();
    const std::vector<double> eta = m.hydro.eta.raw();
    const std::string console = set_up(m);

    const Structures& st = m.structures;
    ASSERT_EQ(st.culverts.size(), 2u);
    EXPECT_EQ(st.culverts[0][0], cell(m, 5, 2));
    EXPECT_EQ(st.culverts[0][1], cell(m, 1, 1));
    EXPECT_EQ(st.culvert_cells, (std::vector<int>{cell(m, 1, 1), cell(m, 5, 2), cell(m, 3, 3)}));
    EXPECT_EQ(console, " 1 1.0\n 2 10.0\n 3 13.0\n");
    EXPECT_TRUE(st.rm_cells.empty());
    EXPECT_EQ(m.cells.depth.raw(), depth);
    EXPECT_EQ(m.hydro.eta.raw(), eta);
}

} // namespace
} // namespace ktz
