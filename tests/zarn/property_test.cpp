// Property datasets: one-dimensional arrays read by exact count and type class, written
// contiguous or, when long and compressed, in chunks of about a hundredth of their length.
#include <gtest/gtest.h>

#include "support/temp_dir.hpp"
#include "zarn/raw_hdf5.hpp"
#include "zarn/zarn.hpp"

namespace {

using namespace zarn::test;
using ktz::test::TempDir;

class Property : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp ends SetUp at once, and gtest then skips the test body, so no
        // test runs against a half-built file.
        ASSERT_EQ(zarn::zr_create_file(path, false, file), zarn::ok);
        ASSERT_EQ(zarn::zr_create_generic_group(file, "Grid", grid), zarn::ok);
        // Every test starts from an empty property group under "Grid" in a fresh file; the tests
        // add their datasets under the `properties` handle.
        ASSERT_EQ(zarn::zr_create_property_group(grid, properties), zarn::ok);
    }

    // Writes an int property through the raw interface, as the host application does.
    void write_raw_ints(const std::string& name, const std::vector<int>& values)
    {
        // A rank-1 extent of values.size(); passing nullptr as the maximum dims makes the dataset
        // fixed-size, with maxdims equal to dims.
        const hsize_t dims[1] = {values.size()};
        H5 space(H5Screate_simple(1, dims, nullptr));
        // The file type is always 32-bit little-endian signed whatever the host's int is, and
        // H5Dwrite converts from H5T_NATIVE_INT. Default creation properties give contiguous
        // storage. The H5 wrappers release the space and the dataset when the function returns.
        H5 dataset(H5Dcreate2(properties.id(), name.c_str(), H5T_STD_I32LE, space, H5P_DEFAULT, H5P_DEFAULT,
                              H5P_DEFAULT));
        H5Dwrite(dataset, H5T_NATIVE_INT, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
    }

    // dir is declared before path because members are initialised in declaration order, and path
    // is built from dir.file(); swapping the two lines would call file() on a TempDir that does
    // not exist yet.
    TempDir dir;
    std::string path = dir.file("grid.h5");
    zarn::File file;
    zarn::Group grid;
    zarn::Group properties;
};

// chunk = min(max(count / 100, 10), 1000, count), only above level 0 and from 50 values on.
TEST_F(Property, FloatPropertiesAreChunkedOnlyWhenLongAndCompressed)
{
    // Traced through the rule above: 49 values are below 50, so contiguous. 50 gives max(0, 10) =
    // 10, so 10. 5000 gives 50. 250000 gives 2500, capped to 1000. Levels 0 and -1 stay contiguous
    // at any length.
    const struct {
        int count;
        int compression;
        hsize_t chunk; // 0: contiguous, no filter
    } cases[] = {
        {49, 4, 0}, {50, 4, 10}, {5000, 1, 50}, {250000, 9, 1000}, {1000, 0, 0}, {1000, -1, 0}, {1, -1, 0},
    };
    for (const auto& c : cases) {
        // The name carries both count and level, so each case writes its own dataset in the shared
        // group; writing a name a second time is refused (see the "exists" checks below).
        std::string name = std::to_string(c.count);
        name.append(" values at level ").append(std::to_string(c.compression));
        // The values 0, 0.5, 1.0, ... up to 124999.5 are exact in float, which is why the exact
        // vector comparison after the round trip holds.
        std::vector<float> values(static_cast<std::size_t>(c.count));
        for (std::size_t k = 0; k < values.size(); ++k)
            values[k] = 0.5f * static_cast<float>(k);
        ASSERT_EQ(zarn::zr_write_property_float(properties, name, values, c.compression), zarn::ok) << name;

        int count = 0;
        // The stored count is checked before reading because the read accepts only a buffer of
        // exactly that length.
        ASSERT_EQ(zarn::zr_get_property_number(properties, name, count), zarn::ok);
        EXPECT_EQ(count, c.count);
        std::vector<float> read(values.size());
        ASSERT_EQ(zarn::zr_read_property_float(properties, name, read), zarn::ok);
        EXPECT_EQ(read, values) << name;

        // The layout is read through plain HDF5, so it shows what any other reader of the file
        // sees, not what the library reports.
        const Layout layout = dataset_layout(properties.id(), name);
        EXPECT_EQ(layout.type_class, H5T_FLOAT);
        EXPECT_EQ(layout.type_size, 4u);
        EXPECT_EQ(layout.dims, (std::vector<hsize_t>{hsize_t(c.count)}));
        // Even the chunked datasets are not extendable: maxdims equals dims.
        EXPECT_EQ(layout.maxdims, layout.dims) << name;
        // A chunk of 0 in the table means contiguous with no filter. Otherwise there is exactly
        // one deflate filter, and its first client value is the requested level.
        if (c.chunk == 0) {
            EXPECT_EQ(layout.storage, H5D_CONTIGUOUS) << name;
            EXPECT_TRUE(layout.filters.empty()) << name;
        } else {
            EXPECT_EQ(layout.storage, H5D_CHUNKED) << name;
            EXPECT_EQ(layout.chunk, (std::vector<hsize_t>{c.chunk})) << name;
            EXPECT_EQ(layout.filters, (std::vector<H5Z_filter_t>{H5Z_FILTER_DEFLATE})) << name;
            EXPECT_EQ(layout.filter_levels, (std::vector<unsigned>{unsigned(c.compression)})) << name;
        }
    }
}

TEST_F(Property, ReadsCheckTypeClassAndExactCount)
{
    const std::vector<float> coords = {0, 10, 20, 30};
    // Level -1 with 4 values is contiguous, like every negative level in the table above.
    ASSERT_EQ(zarn::zr_write_property_float(properties, "CoordsI", coords, -1), zarn::ok);
    EXPECT_LT(zarn::zr_write_property_float(properties, "CoordsI", coords, -1), 0); // exists
    // "CellTypes" goes in through the raw API, so the int read below is checked against data the
    // library did not write.
    write_raw_ints("CellTypes", {1, 0, 1, 2});

    std::vector<int> types(4);
    ASSERT_EQ(zarn::zr_read_property_int(properties, "CellTypes", types), zarn::ok);
    EXPECT_EQ(types, (std::vector<int>{1, 0, 1, 2}));

    std::vector<int> ints(4);
    std::vector<float> floats(4);
    // The type classes are checked rather than converted: a float dataset read as int, or the int
    // dataset read as float, gives wrong_type_class.
    EXPECT_EQ(zarn::zr_read_property_int(properties, "CoordsI", ints), zarn::wrong_type_class);
    EXPECT_EQ(zarn::zr_read_property_float(properties, "CellTypes", floats), zarn::wrong_type_class);

    // Fewer or more elements than stored: refused, the buffer untouched.
    std::vector<float> short_buffer(3, -1.0f);
    std::vector<float> long_buffer(5, -1.0f);
    EXPECT_EQ(zarn::zr_read_property_float(properties, "CoordsI", short_buffer), zarn::missing_or_mismatched);
    EXPECT_EQ(zarn::zr_read_property_float(properties, "CoordsI", long_buffer), zarn::missing_or_mismatched);
    EXPECT_EQ(short_buffer, std::vector<float>(3, -1.0f));
    EXPECT_EQ(long_buffer, std::vector<float>(5, -1.0f));

    int count = 0;
    // A missing name gives a negative status from both the count and the read.
    EXPECT_LT(zarn::zr_get_property_number(properties, "Missing", count), 0);
    EXPECT_LT(zarn::zr_read_property_int(properties, "Missing", ints), 0);
}

// Int properties ("Cells") as the host writes them: 32-bit little-endian signed, contiguous.
TEST_F(Property, IntPropertiesAreContiguous32BitAndReadBack)
{
    // 2147483647 is the largest 32-bit signed value, so it survives only if nothing is narrowed or
    // reinterpreted on the way through the file.
    const std::vector<int> cells = {12, -3, 2147483647};
    ASSERT_EQ(zarn::zr_write_property_int(properties, "Cells", cells), zarn::ok);
    EXPECT_LT(zarn::zr_write_property_int(properties, "Cells", cells), 0); // exists
    const Layout layout = dataset_layout(properties.id(), "Cells");
    EXPECT_EQ(layout.type_class, H5T_INTEGER);
    EXPECT_EQ(layout.type_size, 4u);
    EXPECT_TRUE(layout.is_signed);
    EXPECT_EQ(layout.order, H5T_ORDER_LE);
    EXPECT_EQ(layout.storage, H5D_CONTIGUOUS);
    EXPECT_EQ(layout.dims, (std::vector<hsize_t>{3}));

    std::vector<int> back(3);
    ASSERT_EQ(zarn::zr_read_property_int(properties, "Cells", back), zarn::ok);
    EXPECT_EQ(back, cells);
    // An empty vector is accepted and stored as a zero-length property; count starts at -1 so the
    // test can see that it is overwritten with 0.
    ASSERT_EQ(zarn::zr_write_property_int(properties, "Empty", std::vector<int>{}), zarn::ok);
    int count = -1;
    ASSERT_EQ(zarn::zr_get_property_number(properties, "Empty", count), zarn::ok);
    EXPECT_EQ(count, 0);
}

// The wave reader takes the "Times" of a dataset group (double) as a float property.
TEST_F(Property, DoubleDatasetIsReadAsSinglePrecision)
{
    zarn::Group waves;
    // Each scalar timestep written below adds one time, so three writes leave a "Times" dataset of
    // three doubles.
    ASSERT_EQ(zarn::zr_create_scalar_dataset(file, "Waves", "none", "Hours", 0, waves), zarn::ok);
    const float values[1] = {1};
    for (double t : {0.0, 0.1, 3.0})
        ASSERT_EQ(zarn::zr_write_scalar_timestep(waves, t, values), zarn::ok);
    int count = 0;
    ASSERT_EQ(zarn::zr_get_property_number(waves, "Times", count), zarn::ok);
    ASSERT_EQ(count, 3);
    std::vector<float> times(3);
    ASSERT_EQ(zarn::zr_read_property_float(waves, "Times", times), zarn::ok);
    // The stored double 0.1 is narrowed to float on reading and compares equal to the literal
    // 0.1f.
    EXPECT_EQ(times, (std::vector<float>{0.0f, 0.1f, 3.0f}));
}

} // namespace
