// The grid writer: the layout the grid reader and the host application expect, a GUID that ties the
// datasets to the grid, and a clear refusal of a description that does not describe a grid.
#include <gtest/gtest.h>

#include <cctype>

#include "grid/write_grid_zarn.hpp"
#include "support/temp_dir.hpp"
#include "zarn/zarn.hpp"

namespace ktz {
namespace {

using test::TempDir;

// Builds a grid of two columns (coords_i) by one row (coords_j), so every per-cell vector holds 2
// values: cell 1 has type 1 and depth 2.5, cell 2 has type -1 and depth -1.0. Latitudes and GUID
// are left unset for each test to add.
GridSpec two_by_one()
{
    GridSpec desc;
    desc.coords_i = {10.0f, 30.0f};
    desc.coords_j = {5.0f};
    desc.cell_types = {1, -1};
    desc.bathymetry = {2.5f, -1.0f};
    desc.mannings_n = {0.025f, 0.03f};
    return desc;
}

// The status of the attribute read is not checked, so a failed read leaves kind
// default-constructed and the caller's comparison fails instead.
std::string kind_of(const zarn::Object& group)
{
    std::string kind;
    zarn::read_attribute_string(group, "Grouptype", kind);
    return kind;
}

TEST(GridWriter, WritesTheLayoutTheGridReaderReads)
{
    TempDir dir;
    GridSpec desc = two_by_one();
    desc.latitudes = {40.0f, 41.0f};
    desc.guid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    // With a GUID given in the spec, the writer returns that same string.
    EXPECT_EQ(write_grid_zarn(dir.file("grid.h5"), desc), desc.guid);

    // grid_paths derives the paths from the description alone; this spec sets no d50 values, and
    // its d50 path is expected to be empty.
    const GridPaths paths = grid_paths(desc);
    EXPECT_EQ(paths.bathymetry_dataset, "Grid/Datasets/Depth");
    EXPECT_EQ(paths.mannings_n_dataset, "Grid/Datasets/ManningsN");
    EXPECT_EQ(paths.grid_cell_types, "Grid/PROPERTIES/CellTypes");
    EXPECT_EQ(paths.cell_latitudes, "Grid/PROPERTIES/Lats");
    EXPECT_EQ(paths.d50_dataset, "");

    zarn::File file;
    ASSERT_EQ(zarn::zr_open_file(dir.file("grid.h5"), true, file), zarn::ok);
    zarn::Group grid, properties, folder, depth, manning;
    ASSERT_EQ(zarn::zr_open_group(file, "Grid", grid), zarn::ok);
    ASSERT_EQ(zarn::zr_open_property_group(grid, properties), zarn::ok);
    ASSERT_EQ(zarn::zr_open_group(file, "Grid/Datasets", folder), zarn::ok);
    EXPECT_EQ(kind_of(grid), "Generic");
    EXPECT_EQ(kind_of(properties), "PROPERTIES");
    EXPECT_EQ(kind_of(folder), "MULTI DATASETS");
    std::string guid;
    // The GUID is read from the datasets folder, not from the grid group, and must match the
    // spec's.
    ASSERT_EQ(zarn::zr_get_datasets_sdo_guid(folder, guid), zarn::ok);
    EXPECT_EQ(guid, desc.guid);

    // Buffers are sized to the counts the spec implies: 2 columns, 1 row, 2 cells.
    std::vector<float> coords_i(2), coords_j(1), lats(2);
    std::vector<int> types(2);
    EXPECT_EQ(zarn::zr_read_property_float(grid, "CoordsI", coords_i), zarn::ok);
    EXPECT_EQ(zarn::zr_read_property_float(grid, "CoordsJ", coords_j), zarn::ok);
    EXPECT_EQ(zarn::zr_read_property_int(properties, "CellTypes", types), zarn::ok);
    EXPECT_EQ(zarn::zr_read_property_float(properties, "Lats", lats), zarn::ok);
    EXPECT_EQ(coords_i, desc.coords_i);
    EXPECT_EQ(coords_j, desc.coords_j);
    EXPECT_EQ(types, desc.cell_types);
    EXPECT_EQ(lats, desc.latitudes);

    // Opening the very paths grid_paths reported checks that they point where the writer put the
    // data.
    ASSERT_EQ(zarn::zr_open_group(file, paths.bathymetry_dataset, depth), zarn::ok);
    ASSERT_EQ(zarn::zr_open_group(file, paths.mannings_n_dataset, manning), zarn::ok);
    EXPECT_EQ(kind_of(depth), "DATASET SCALAR");
    int steps = 0;
    // Each static dataset holds exactly one time step, and reading it at index 1 implies steps are
    // numbered from 1.
    ASSERT_EQ(zarn::zr_get_dataset_num_times(depth, steps), zarn::ok);
    EXPECT_EQ(steps, 1);
    std::vector<float> values(2);
    ASSERT_EQ(zarn::zr_read_scalar_values_timestep(depth, 1, values), zarn::ok);
    EXPECT_EQ(values, desc.bathymetry);
    // values is reused; it already holds 2 floats, the size mannings_n needs.
    ASSERT_EQ(zarn::zr_read_scalar_values_timestep(manning, 1, values), zarn::ok);
    EXPECT_EQ(values, desc.mannings_n);
}

// Two specs without a GUID each get a generated one, which must look like a random version-4 UUID.
TEST(GridWriter, MakesANewRandomGuidForEachGridWithoutOne)
{
    TempDir dir;
    // xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx in lower-case hex, y one of 8, 9, a, b.
    auto is_version4 = [](const std::string& guid) {
        // 36 is 32 hex digits plus the 4 hyphens at positions 8, 13, 18 and 23.
        if (guid.size() != 36) return false;
        for (std::size_t k = 0; k < guid.size(); ++k) {
            const bool hyphen = k == 8 || k == 13 || k == 18 || k == 23;
            const char ch = guid[k];
            if (hyphen != (ch == '-')) return false;
            if (!hyphen && !(std::isdigit(static_cast<unsigned char>(ch)) || (ch >= 'a' && ch <= 'f')))
                return false;
        }
        // Position 14 carries the version digit and position 19 the variant digit.
        return guid[14] == '4' && std::string("89ab").find(guid[19]) != std::string::npos;
    };
    const std::string first = write_grid_zarn(dir.file("a.h5"), two_by_one());
    const std::string second = write_grid_zarn(dir.file("b.h5"), two_by_one());
    EXPECT_TRUE(is_version4(first)) << first;
    EXPECT_TRUE(is_version4(second)) << second;
    // The specs are identical, so distinct GUIDs show the GUID does not depend on the spec
    // contents alone.
    EXPECT_NE(first, second);
}

TEST(GridWriter, RefusesASpecThatIsNotAGrid)
{
    TempDir dir;
    struct Case {
        const char* name;
        void (*change)(GridSpec&);
        const char* expected;
    };
    // Each case breaks one rule of the two-by-one spec; for example, popping a cell type leaves 1
    // value for 2 x 1 cells, and pushing a depth leaves 3 values for 2.
    const Case cases[] = {
        {"no columns", [](GridSpec& s) { s.coords_i.clear(); }, "at least one column"},
        {"cell types short", [](GridSpec& s) { s.cell_types.pop_back(); },
         "CellTypes holds 1 values for 2 x 1"},
        {"depths long", [](GridSpec& s) { s.bathymetry.push_back(1.0f); }, "the bathymetry holds 3 values"},
        {"latitudes short", [](GridSpec& s) { s.latitudes = {1.0f}; }, "Lats holds 1 values"},
        {"name with a slash", [](GridSpec& s) { s.datasets_folder = "A/B"; }, "\"A/B\""},
        {"GUID too long", [](GridSpec& s) { s.guid = std::string(37, 'a'); }, "longer than 36"},
    };
    for (const Case& k : cases) {
        // A fresh spec for each case means only one rule is broken at a time; the same output file
        // name is reused.
        GridSpec desc = two_by_one();
        k.change(desc);
        try {
            write_grid_zarn(dir.file("grid.h5"), desc);
            // Reached only when the writer accepted a spec it should have refused.
            ADD_FAILURE() << k.name << ": no error";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            // Each message must name the target file as well as the specific problem.
            EXPECT_NE(what.find(dir.file("grid.h5")), std::string::npos) << what;
            EXPECT_NE(what.find(k.expected), std::string::npos) << k.name << ": " << what;
        }
    }
}

} // namespace
} // namespace ktz
