// Grid input from a Zarn file written by the grid writer: the file gives the same cell model as the
// grid in memory, latitudes and grain sizes come from their cards, and every input the model cannot
// read stops the run naming its card, file and item.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "grid/grid.hpp"
#include "model/constants.hpp"
#include "model/fatal_error.hpp"
#include "model/reporter.hpp"
#include "support/grid_file.hpp"
#include "support/make_basin.hpp"
#include "support/temp_dir.hpp"
#include "zarn/zarn.hpp"

namespace ktz {
namespace {

using test::TempDir;

// A grid of the given edges and types; depth 3 + g/10, Manning 0.02 + g/1000, latitude 10 + g,
// grain size g/10000 m, so that every grid cell's values can be told apart.
GridData grid_of(std::vector<float> coords_i, std::vector<float> coords_j, std::vector<int> types)
{
    GridData g;
    g.ni = static_cast<int>(coords_i.size());
    g.nj = static_cast<int>(coords_j.size());
    g.coords_i = std::move(coords_i);
    g.coords_j = std::move(coords_j);
    g.cell_types = std::move(types);
    // The counter starts at 1, so each value carries the 1-based grid cell number: grid cell 5
    // gets depth 3.5, Manning 0.025, latitude 15 and grain size 0.0005 m.
    for (std::size_t k = 1; k <= g.cell_types.size(); ++k) {
        g.bathymetry.push_back(3.0f + 0.1f * float(k));
        g.mannings_n.push_back(0.02f + 0.001f * float(k));
        g.latitude.push_back(10.0f + float(k));
        g.d50.push_back(0.0001f * float(k));
    }
    return g;
}

// The counts are checked with ASSERT first, so the whole-array comparisons below run only when
// both models have the same number of cells and ghosts; all array comparisons are exact, to the
// last bit.
void expect_same_cells(const Cells& a, const Cells& b)
{
    ASSERT_EQ(a.ncells, b.ncells);
    ASSERT_EQ(a.ncells_all, b.ncells_all);
    EXPECT_EQ(a.grid_to_cell, b.grid_to_cell);
    EXPECT_EQ(a.donor, b.donor);
    // A braced list of member pointers must hold members of one type, so the integer tables and
    // the real-valued fields are looped over in two separate lists.
    for (auto table : {&Cells::cell_to_grid, &Cells::ncn, &Cells::nce, &Cells::ncs, &Cells::ncw})
        EXPECT_EQ((a.*table).raw(), (b.*table).raw());
    for (auto field : {&Cells::dx, &Cells::dy, &Cells::dxw, &Cells::dys, &Cells::xc, &Cells::yc,
                       &Cells::depth, &Cells::initial_depth, &Cells::mann_n, &Cells::fcor, &Cells::d50})
        EXPECT_EQ((a.*field).raw(), (b.*field).raw());
    EXPECT_EQ(a.active_flags.raw(), b.active_flags.raw());
}

// The file holds the grid exactly: reading it gives, to the last bit, the cell model that the
// mapping makes of the same grid in memory. The cases are the mapping's edge cases, now through
// the file: the lone water cell with its four ghosts, the 3 x 2 grid with its 10 ghosts, cell types
// 2 and 5 as water and -1 as land, and a grid turned by 90 degrees.
TEST(GridFile, ReadsTheSameCellModelAsTheGridInMemory)
{
    // ncells and ncells_all are the expected water-cell and water-plus-ghost counts. For "types 2,
    // 5, -1, 0" on 4 x 2 there are 6 water cells and 12 ghosts, one per water-cell side that faces
    // land or the grid edge, giving 18. For "turned by 90" there are 5 water cells and 10 ghosts,
    // giving 15.
    struct Case {
        const char* name;
        GridData grid;
        double grid_angle;
        int ncells, ncells_all;
    };
    const Case cases[] = {
        {"one water cell", grid_of({10, 20, 30}, {10, 20, 30}, {0, 0, 0, 0, 1, 0, 0, 0, 0}), 0.0, 1, 5},
        {"3 x 2 water", grid_of({100, 200, 300}, {50, 100}, {1, 1, 1, 1, 1, 1}), 0.0, 6, 16},
        {"types 2, 5, -1, 0", grid_of({1, 2, 3, 4}, {1, 2}, {2, 5, -1, 0, 1, 1, 1, 1}), 0.0, 6, 18},
        {"turned by 90", grid_of({10, 40, 45}, {6, 9}, {1, 1, 0, 1, 1, 1}), 90.0, 5, 15},
    };
    // Each case writes its own file in a fresh temporary directory, so no case reads another's
    // grid.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TempDir dir;
        Settings s = test::write_grid_file(dir.file("grid.h5"), grid_spec_from(k.grid));
        // The angle and origin are set on the returned Settings after the file is written, and the
        // in-memory model uses the same Settings. Any difference can then come only from reading
        // the file.
        s.grid_angle = k.grid_angle;
        s.grid_origin_x = 1000.0;
        s.grid_origin_y = 2000.0;
        const Model from_file = test::model_from_grid_file(s);
        Model in_memory;
        in_memory.settings = s;
        // The reference model maps the GridData directly, without a file.
        old_to_hd_map(in_memory, k.grid);

        EXPECT_EQ(from_file.cells.ncells, k.ncells);
        EXPECT_EQ(from_file.cells.ncells_all, k.ncells_all);
        expect_same_cells(from_file.cells, in_memory.cells);
    }
}

TEST(GridFile, LoneWaterCellHasGhostsNorthEastSouthWest)
{
    TempDir dir;
    const GridData grid = grid_of({10, 20, 30}, {10, 20, 30}, {0, 0, 0, 0, 1, 0, 0, 0, 0});
    const Cells c =
        test::model_from_grid_file(test::write_grid_file(dir.file("grid.h5"), grid_spec_from(grid))).cells;
    // The lone water cell is grid cell 5, the middle of the 3 x 3 grid; its ghosts are numbered 2
    // to 5 in north, east, south, west order.
    EXPECT_EQ((std::array{c.ncn(1), c.nce(1), c.ncs(1), c.ncw(1)}), (std::array{2, 3, 4, 5}));
    // Every neighbour of the lone cell is a ghost, so neither momentum face is computed.
    EXPECT_FALSE(c.active(1, XMOMENTUM));
    EXPECT_FALSE(c.active(1, YMOMENTUM));
    // Index 4 is grid cell 5, whose depth from grid_of is 3 + 0.5 = 3.5.
    EXPECT_EQ(c.depth(1), grid.bathymetry[4]); // grid cell 5
    EXPECT_EQ(c.d50(1), grid.d50[4]);
}

TEST(GridFile, KeepsTheDatasetsFolderNameAndGuidForTheOutputFiles)
{
    TempDir dir;
    // The group name, datasets folder and guid are set on the spec before writing; the test
    // expects the folder name and guid to reach Cells unchanged.
    GridSpec desc = grid_spec_from(grid_of({10, 20}, {10}, {1, 1}));
    desc.grid_group = "Mesh";
    desc.datasets_folder = "Inputs";
    desc.guid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const Model m = test::model_from_grid_file(test::write_grid_file(dir.file("grid.h5"), desc));
    EXPECT_EQ(m.cells.datasets_folder, "Inputs");
    EXPECT_EQ(m.cells.datasets_guid, desc.guid);
}

// f = 2 Omega sin(latitude), Omega = 2 pi / 86400 in single precision (the solar day).
TEST(GridFile, LatitudesFromTheLatitudeCardOrOneAverageLatitude)
{
    // Omega is rounded to float and widened again to match single-precision storage; the 1e-18
    // tolerance admits only rounding-level differences on values of about 7e-5.
    const double omega = static_cast<float>(2.0 * pi / 86400.0);
    TempDir dir;
    GridData grid = grid_of({10, 20, 30}, {10}, {1, 1, 1});
    // With sin 30 = 0.5, sin(-90) = -1 and sin 0 = 0, the three cells expect Omega, -2 Omega and
    // exactly zero.
    grid.latitude = {30.0f, -90.0f, 0.0f};
    const Settings with_lats = test::write_grid_file(dir.file("grid.h5"), grid_spec_from(grid));

    // CELL_LATITUDES read last: the "Lats" of the file that PARAMS_FILE named before it.
    const Cells c = test::model_from_grid_file(with_lats).cells;
    EXPECT_NEAR(c.fcor(1), omega, 1e-18);
    EXPECT_NEAR(c.fcor(2), -2.0 * omega, 1e-18);
    EXPECT_EQ(c.fcor(3), 0.0);

    // AVERAGE_LATITUDE 30 read last: CELL_LATITUDES is "NONE" and every cell has 2 Omega sin 30.
    Settings average = with_lats;
    // "NONE" switches off the per-cell latitudes, so the single AVERAGE_LATITUDE value applies to
    // every cell.
    average.cell_latitudes = "NONE";
    average.average_latitude = 30.0;
    const Cells a = test::model_from_grid_file(average).cells;
    for (int i = 1; i <= 3; ++i)
        EXPECT_NEAR(a.fcor(i), omega, 1e-18) << "cell " << i;

    // The latitudes may stand in a parameter file of their own.
    zarn::File params;
    zarn::Group group;
    ASSERT_EQ(zarn::zr_create_file(dir.file("params.h5"), false, params), zarn::ok);
    ASSERT_EQ(zarn::zr_create_generic_group(params, "Params/Latitudes", group), zarn::ok);
    // All three cells get -30 degrees, so cell 2 expects 2 Omega sin(-30) = -Omega, which differs
    // from the -2 Omega read from the grid file.
    const float lats[] = {-30.0f, -30.0f, -30.0f};
    ASSERT_EQ(zarn::zr_write_property_float(group, "Lats", lats, -1), zarn::ok);
    // The parameter file is closed before the model reads it.
    zarn::zr_close_file(params);
    Settings separate = with_lats;
    separate.latitude_file = dir.file("params.h5");
    separate.cell_latitudes = "Params/Latitudes/Lats";
    const Cells p = test::model_from_grid_file(separate).cells;
    EXPECT_NEAR(p.fcor(2), -omega, 1e-18);
}

TEST(GridFile, GrainSizeFromItsDatasetOrTheConstantGrainSize)
{
    TempDir dir;
    // Grid cell 2 is land, so water cells 1, 2 and 3 are grid cells 1, 3 and 4.
    GridData grid = grid_of({10, 20}, {10, 20}, {1, 0, 1, 1});
    Settings s = test::write_grid_file(dir.file("grid.h5"), grid_spec_from(grid));
    const Model from_dataset = test::model_from_grid_file(s);
    // d50_grid is indexed by 1-based grid cell with an unused zero in slot 0. It keeps all four
    // grid values, the land cell's included.
    EXPECT_EQ(from_dataset.cells.d50_grid,
              (std::vector<float>{0.0f, grid.d50[0], grid.d50[1], grid.d50[2], grid.d50[3]}));
    // grid.d50[2] is grid cell 3's value, 0.0003 m.
    EXPECT_EQ(from_dataset.cells.d50(2), grid.d50[2]); // cell 2 is grid cell 3
    // Cell 2 is column 1 of the top row, so its north side is the grid edge and ncn gives a ghost.
    const int ghost = from_dataset.cells.ncn(2);
    EXPECT_EQ(from_dataset.cells.d50(ghost), grid.d50[2]); // a ghost mirrors its donor

    // With the dataset path empty, the constant grain size is used instead.
    s.d50_dataset = "";
    s.sediment_grain_size = 0.0003; // SEDIMENT_GRAIN_SIZE 0.3 mm
    const Model constant = test::model_from_grid_file(s);
    for (int i = 1; i <= constant.cells.ncells_all; ++i)
        EXPECT_EQ(constant.cells.d50(i), double(0.0003f)) << "cell " << i;
}

TEST(GridFile, VegetationDensityWhenVegetationIsOn)
{
    TempDir dir;
    GridSpec desc = grid_spec_from(grid_of({10, 20}, {10}, {0, 1}));
    // One density per grid cell; grid cell 1 is land, so water cell 1 is grid cell 2 and expects
    // 250.
    desc.vegetation_density = {100.0f, 250.0f};
    Settings s = test::write_grid_file(dir.file("grid.h5"), desc);
    s.include_vegetation = true;
    EXPECT_EQ(test::model_from_grid_file(s).cells.vegetation_density(1), 250.0);

    Settings no_file = s;
    // A vegetation file that is missing stops the run, and the message names that file.
    no_file.vegetation_stem_density.file = dir.file("missing.h5");
    try {
        test::model_from_grid_file(no_file);
        FAIL() << "no error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.console_text, kSeeDiag);
        EXPECT_EQ(e.diag_text, " VEGETATION ERROR: Could not open file " + dir.file("missing.h5"));
    }
    Settings bad_path = s;
    bad_path.vegetation_stem_density.path = "Grid/Datasets/Nothing";
    try {
        test::model_from_grid_file(bad_path);
        FAIL() << "no error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.diag_text, " VEGETATION ERROR: Invalid dataset path Grid/Datasets/Nothing");
        // This error is also shown on the console, unlike the grid-file errors below, which set
        // diag_to_console false.
        EXPECT_TRUE(e.diag_to_console);
    }
}

// --- Input that cannot be read --------------------------------------------------------------------

// A missing grid file and a bathymetry path that does not exist give the same stop: the grid file
// on the console and in the diagnostic file, then the path.
TEST(GridFileErrors, MissingGridFileOrBathymetryPathStopsNamingBoth)
{
    TempDir dir;
    const Settings good =
        test::write_grid_file(dir.file("grid.h5"), grid_spec_from(grid_of({10}, {10}, {1})));
    struct Case {
        const char* name;
        std::function<void(Settings&)> change;
        // file_unreadable selects whether the extra GRID_FILE line is expected after the path
        // line.
        bool file_unreadable;
    };
    const Case cases[] = {
        {"missing grid file", [&](Settings& s) { s.grid_file = dir.file("nowhere.h5"); }, true},
        {"wrong bathymetry path", [](Settings& s) { s.bathymetry_dataset = "Grid/Datasets/Bathymetry"; },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Model m;
        m.settings = good;
        k.change(m.settings);
        // The capturing reporter keeps the console lines, so the test can compare them with the
        // diagnostic text.
        Reporter rep = Reporter::capturing();
        try {
            // Both calls run in this order inside the try, and the expected stop may come from
            // either.
            count_grid_cells_and_d50(m, rep);
            read_grid_zarn(m, rep);
            FAIL() << "no error";
        } catch (const FatalError& e) {
            const std::string path_line =
                " --The BATHYMETRY_DATASET path (" + m.settings.bathymetry_dataset + ") does not exist";
            const std::string file_line = k.file_unreadable ? "\n --The GRID_FILE (" + m.settings.grid_file +
                                                                  ") cannot be opened as a Zarn file"
                                                            : "";
            EXPECT_EQ(e.console_text, "ERROR: Check KTZ_DIAG.TXT");
            EXPECT_EQ(rep.console_text(),
                      " Problem in " + m.settings.grid_file + "\n" + path_line + file_line + "\n");
            EXPECT_EQ(e.diag_text, " ERROR: IN " + m.settings.grid_file + "\n" + path_line + file_line);
            EXPECT_FALSE(e.diag_to_console);
        }
    }
}

// Writes a float or int property into a new group of an existing grid file.
void add_property(const std::string& path, const std::string& group_path, const std::string& name,
                  const std::vector<float>& floats, const std::vector<int>& ints)
{
    zarn::File file;
    zarn::Group group;
    ASSERT_EQ(zarn::zr_open_file(path, false, file), zarn::ok);
    ASSERT_EQ(zarn::zr_create_generic_group(file, group_path, group), zarn::ok);
    // Callers pass exactly one non-empty vector, so the property is stored as one data type; the
    // wrong-type cases depend on this.
    if (!floats.empty()) {
        ASSERT_EQ(zarn::zr_write_property_float(group, name, floats, -1), zarn::ok);
    }
    if (!ints.empty()) {
        ASSERT_EQ(zarn::zr_write_property_int(group, name, ints, -1), zarn::ok);
    }
}

// Replaces a dataset of an existing grid file (or adds one) with one time step of `values`.
void put_dataset(const std::string& path, const std::string& folder_path, const std::string& name,
                 const std::vector<float>& values)
{
    zarn::File file;
    zarn::Group folder;
    zarn::Group dataset;
    ASSERT_EQ(zarn::zr_open_file(path, false, file), zarn::ok);
    // The folder group is created only when opening it reports a negative status.
    if (zarn::zr_open_group(file, folder_path, folder) < 0) {
        ASSERT_EQ(zarn::zr_create_generic_group(file, folder_path, folder), zarn::ok);
    }
    ASSERT_EQ(zarn::zr_create_scalar_dataset(folder, name, "none", "Hours", 0, dataset), zarn::ok);
    // One time step at time 0.0 holds all the values, so the value count per time step equals
    // values.size().
    ASSERT_EQ(zarn::zr_write_scalar_timestep(dataset, 0.0, values), zarn::ok);
}

// Each damaged input stops with a message that names the card, the item and what is wrong with it;
// the grid is 3 x 2 with its bottom-left cell land (6 grid cells).
TEST(GridFileErrors, EveryInputThatCannotBeReadStopsNamingCardAndItem)
{
    // These are captured by the lambdas that put non-finite values into water cells.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<void(const std::string& file, Settings&)> damage;
        // Each piece is matched as a substring, so a case lists only the parts that must appear in
        // the message.
        std::vector<std::string> expected; // pieces of the diagnostic text
    };
    const Case cases[] = {
        {"CoordsI of 4 and CoordsJ of 3 with 11 cell types",
         [](const std::string& file, Settings& s) {
             // The file is rewritten with a 4 x 3 grid, which needs 12 cell types, and then given
             // 11.
             s = test::write_grid_file(file, grid_spec_from(test::make_grid({.nx = 4, .ny = 3})));
             add_property(file, "Eleven", "CellTypes", {}, std::vector<int>(11, 1));
             s.grid_cell_types = "Eleven/CellTypes";
         },
         {" MAPPING ERROR: Grid structure is not understood by this code"}},
        {"bathymetry of 5 values",
         [](const std::string& file, Settings&) {
             // The base grid is 3 x 2, so every per-cell dataset needs 6 values, land cells
             // included.
             put_dataset(file, "Grid/Datasets", "Depth", {1, 1, 1, 1, 1});
         },
         {" ERROR: BATHYMETRY_DATASET Grid/Datasets/Depth", "it holds 5 values per time step, 6 are needed"}},
        {"Manning of 5 values",
         [](const std::string& file, Settings&) {
             put_dataset(file, "Grid/Datasets", "ManningsN", {1, 1, 1, 1, 1});
         },
         {" ERROR: MANNINGS_N_DATASET Grid/Datasets/ManningsN", "5 values per time step, 6 are needed"}},
        {"grain size of 2 values",
         [](const std::string& file, Settings&) {
             put_dataset(file, "Grid/Datasets", "D50", {1, 1});
         },
         {" ERROR: D50_DATASET Grid/Datasets/D50", "2 values per time step, 6 are needed"}},
        {"latitudes of 5 values",
         [](const std::string& file, Settings& s) {
             // Latitudes are checked against the 6 grid cells, not the 5 water cells.
             add_property(file, "Params", "Lats", {1, 2, 3, 4, 5}, {});
             s.cell_latitudes = "Params/Lats";
         },
         {" ERROR: CELL_LATITUDES Params/Lats", "\"Lats\"", "it holds 5 values, 6 are needed"}},
        {"cell types stored as floats",
         [](const std::string& file, Settings& s) {
             add_property(file, "Floats", "CellTypes", {1, 1, 1, 1, 1, 1}, {});
             s.grid_cell_types = "Floats/CellTypes";
         },
         {" ERROR: GRID_CELL_TYPES Floats/CellTypes", "\"CellTypes\"", "it is of the wrong data type"}},
        {"no water cell",
         [](const std::string& file, Settings& s) {
             // Six zero types make every grid cell land.
             add_property(file, "Land", "CellTypes", {}, std::vector<int>(6, 0));
             s.grid_cell_types = "Land/CellTypes";
         },
         {" ERROR: GRID_CELL_TYPES Land/CellTypes", "the grid has no water cells", "\"CellTypes\" of "}},
        {"latitudes stored as integers",
         [](const std::string& file, Settings& s) {
             add_property(file, "Params", "Lats", {}, {1, 2, 3, 4, 5, 6});
             s.cell_latitudes = "Params/Lats";
         },
         {" ERROR: CELL_LATITUDES Params/Lats", "it is of the wrong data type"}},
        {"no cell-type group",
         [](const std::string&, Settings& s) { s.grid_cell_types = "Nothing/CellTypes"; },
         {" ERROR: GRID_CELL_TYPES Nothing/CellTypes", "there is no group \"Nothing\""}},
        {"no Manning dataset",
         [](const std::string&, Settings& s) { s.mannings_n_dataset = "Grid/Datasets/Roughness"; },
         {" ERROR: MANNINGS_N_DATASET Grid/Datasets/Roughness", "there is no group"}},
        {"no latitude file",
         [](const std::string& file, Settings& s) {
             s.cell_latitudes = "Grid/PROPERTIES/Lats";
             // The suffix names a file that is never written.
             s.latitude_file = file + ".missing";
         },
         {" ERROR: CELL_LATITUDES Grid/PROPERTIES/Lats", "cannot be opened"}},
        {"bathymetry outside a datasets folder",
         [](const std::string& file, Settings& s) {
             put_dataset(file, "Grid/Loose", "Depth", {1, 1, 1, 1, 1, 1});
             // The dataset is outside Grid/Datasets, and the expected message names its folder
             // "Grid/Loose" as having no readable Guid.
             s.bathymetry_dataset = "Grid/Loose/Depth";
         },
         {" ERROR: BATHYMETRY_DATASET Grid/Loose/Depth", "\"Grid/Loose\"", "no readable \"Guid\""}},
        {"NaN depth in a water cell",
         [nan](const std::string& file, Settings&) {
             // Index 4 is grid cell 5; with 3 columns that is column (5-1)%3+1 = 2 and row
             // (5-1)/3+1 = 2, a water cell.
             put_dataset(file, "Grid/Datasets", "Depth", {1, 1, 1, 1, nan, 1});
         },
         {" ERROR: BATHYMETRY_DATASET", "grid cell 5 (column 2, row 2), a water cell, is nan"}},
        {"infinite depth in a water cell",
         [inf](const std::string& file, Settings&) {
             // Index 1 is grid cell 2, column 2 of row 1, and its type is 1.
             put_dataset(file, "Grid/Datasets", "Depth", {1, -inf, 1, 1, 1, 1});
         },
         {"grid cell 2 (column 2, row 1), a water cell, is -inf"}},
        {"NaN Manning coefficient in a water cell",
         [nan](const std::string& file, Settings&) {
             // Index 2 is grid cell 3, a water cell whose Manning value is not a number.
             put_dataset(file, "Grid/Datasets", "ManningsN", {1, 1, nan, 1, 1, 1});
         },
         {" ERROR: MANNINGS_N_DATASET", "the Manning coefficient of grid cell 3"}},
        {"column edges that do not increase",
         [](const std::string& file, Settings& s) {
             GridSpec desc = grid_spec_from(test::make_grid({.nx = 3, .ny = 2}));
             // Columns 1 and 2 share the edge 100, so column 2 would have zero width.
             desc.coords_i = {100, 100, 300};
             s = test::write_grid_file(file, desc);
         },
         {" MAPPING ERROR: CoordsI(2) = 100", "every cell needs a positive size"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TempDir dir;
        const std::string file = dir.file("grid.h5");
        // Grid cell 1 is land, so the base grid has 5 water cells among its 6 grid cells.
        GridData grid = grid_of({100, 200, 300}, {50, 100}, {0, 1, 1, 1, 1, 1});
        Settings s = test::write_grid_file(file, grid_spec_from(grid));
        k.damage(file, s);
        try {
            test::model_from_grid_file(s);
            FAIL() << "no error";
        } catch (const FatalError& e) {
            // Every case puts only the see-diagnostics text on the console; the detail is in
            // diag_text.
            EXPECT_EQ(e.console_text, kSeeDiag);
            for (const std::string& piece : k.expected)
                EXPECT_NE(e.diag_text.find(piece), std::string::npos) << e.diag_text << "\n lacks: " << piece;
        }
    }
}

// A depth that is not a number is harmless on land: the land cell never enters the computation.
TEST(GridFileErrors, NaNDepthOnLandIsAccepted)
{
    TempDir dir;
    // Grid cell 1 is land and grid cell 2 is water.
    GridData grid = grid_of({100, 200}, {50}, {0, 1});
    grid.bathymetry[0] = std::numeric_limits<float>::quiet_NaN();
    const Model m =
        test::model_from_grid_file(test::write_grid_file(dir.file("grid.h5"), grid_spec_from(grid)));
    // The read succeeds with one water cell, grid cell 2, whose depth is 3 + 0.2 = 3.2.
    EXPECT_EQ(m.cells.ncells, 1);
    EXPECT_EQ(m.cells.depth(1), grid.bathymetry[1]);
}

} // namespace
} // namespace ktz
