// Dataset groups as the host application reads them: the exact layout of a scalar and a vector
// group after one and after several time steps, the logical time count "NumTimes", the minima and
// maxima per step, and the status values of the operations on them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/temp_dir.hpp"
#include "zarn/raw_hdf5.hpp"
#include "zarn/zarn.hpp"

namespace {

using namespace zarn::test;
using ktz::test::TempDir;

// The GUID of the "MULTI DATASETS" folder. Its 36 characters plus the null make the 37-byte "Guid"
// string that GuidIsStoredWithItsNullAndReadBack expects.
const std::string guid = "0f8fad5b-d9cb-469f-a165-70867728950e";

// A solution file with its "MULTI DATASETS" folder, open for writing.
class DatasetGroup : public testing::Test {
protected:
    // Every test starts from a new file in its own temporary folder, with the "Datasets" folder
    // already made. An ASSERT here ends the test before its body runs.
    void SetUp() override
    {
        ASSERT_EQ(zarn::zr_create_file(path, false, file), zarn::ok);
        ASSERT_EQ(zarn::zr_create_multi_datasets_group(file, "Datasets", guid, datasets), zarn::ok);
    }

    // Closes the file so that the raw interface sees everything, and opens it raw.
    hid_t reopen_raw()
    {
        // The zarn file is closed first, so the raw read-only open sees everything written. Tests
        // that write again afterwards must reopen it with zr_open_file. The raw handle is kept in
        // raw_file so that TearDown can close it.
        zarn::zr_close_file(file);
        raw_file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
        return raw_file;
    }
    void TearDown() override
    {
        // -1 means no raw file is open. Code that closes the raw file itself must reset it to -1,
        // or it would be closed twice.
        if (raw_file >= 0) H5Fclose(raw_file);
    }

    // The null value the model writes into every dataset group it makes.
    void add_null_value(const zarn::Group& dataset)
    {
        // The property group and its "nullvalue" of -999 are what MinimaAndMaximaSkipTheNullValue
        // uses to decide which values the extremes skip.
        zarn::Group properties;
        ASSERT_EQ(zarn::zr_create_property_group(dataset, properties), zarn::ok);
        const float null[1] = {-999.0f};
        ASSERT_EQ(zarn::zr_write_property_float(properties, "nullvalue", null, -1), zarn::ok);
    }

    // Members are initialised in declaration order, so dir must stay above path, which is built
    // from it.
    TempDir dir;
    std::string path = dir.file("solution.h5");
    zarn::File file;
    zarn::Group datasets;
    hid_t raw_file = -1;
};

// The string attribute of a dataset group: one fixed-length string with its null.
void expect_string_attribute(hid_t group, const std::string& name, const std::string& value)
{
    // The stored size counts the terminating null, so "Hours" must be 6 bytes and "DATASET SCALAR"
    // 15.
    const Layout layout = attribute_layout(group, name);
    EXPECT_EQ(layout.type_class, H5T_STRING) << name;
    EXPECT_EQ(layout.type_size, value.size() + 1) << name;
    EXPECT_EQ(layout.string_padding, H5T_STR_NULLTERM) << name;
    EXPECT_EQ(layout.dims, (std::vector<hsize_t>{1})) << name;
    EXPECT_EQ(layout.maxdims, (std::vector<hsize_t>{1})) << name;
    EXPECT_EQ(string_attribute(group, name), value) << name;
}

// An int attribute must be one signed, 4-byte, little-endian element. Its value is then read back
// through the raw interface.
void expect_int_attribute(hid_t group, const std::string& name, int value)
{
    const Layout layout = attribute_layout(group, name);
    EXPECT_EQ(layout.type_class, H5T_INTEGER) << name;
    EXPECT_EQ(layout.type_size, 4u) << name;
    EXPECT_TRUE(layout.is_signed) << name;
    EXPECT_EQ(layout.order, H5T_ORDER_LE) << name;
    EXPECT_EQ(layout.dims, (std::vector<hsize_t>{1})) << name;
    EXPECT_EQ(int_attribute(group, name), value) << name;
}

// A per-step series ("Times", "Mins", "Maxs"): rank 1, unlimited, chunks of 10, deflate level 0.
void expect_series(hid_t group, const std::string& name, std::size_t element_size, hsize_t length)
{
    // The maximum length is unlimited so that each step can append a row. At compression 0 the
    // deflate filter is still present, at level 0; at -1 there is no filter at all (see
    // NoDeflateFilterAtCompressionMinusOne).
    const hsize_t unlimited = H5S_UNLIMITED;
    const Layout layout = dataset_layout(group, name);
    EXPECT_EQ(layout.type_class, H5T_FLOAT) << name;
    EXPECT_EQ(layout.type_size, element_size) << name;
    EXPECT_EQ(layout.order, H5T_ORDER_LE) << name;
    EXPECT_EQ(layout.dims, (std::vector<hsize_t>{length})) << name;
    EXPECT_EQ(layout.maxdims, (std::vector<hsize_t>{unlimited})) << name;
    EXPECT_EQ(layout.storage, H5D_CHUNKED) << name;
    EXPECT_EQ(layout.chunk, (std::vector<hsize_t>{10})) << name;
    EXPECT_EQ(layout.filters, (std::vector<H5Z_filter_t>{H5Z_FILTER_DEFLATE})) << name;
    EXPECT_EQ(layout.filter_levels, (std::vector<unsigned>{0})) << name;
}

// A step is written and checked raw, then the file is reopened through zarn and two more steps are
// appended. The extremes are per step: step 1 {1.5, -2, 0.25, 7, 3} gives min -2 and max 7, and
// step 3 {-1..3} gives -1 and 3.
TEST_F(DatasetGroup, ScalarLayoutAfterOneAndAfterThreeSteps)
{
    zarn::Group wse;
    ASSERT_EQ(zarn::zr_create_scalar_dataset(datasets, "WSE", "none", "Hours", 0, wse), zarn::ok);
    const std::vector<float> step1 = {1.5f, -2.0f, 0.25f, 7.0f, 3.0f};
    ASSERT_EQ(zarn::zr_write_scalar_timestep(wse, 0.5, step1), zarn::ok);
    {
        hid_t raw = reopen_raw();
        H5 group(H5Gopen2(raw, "Datasets/WSE", H5P_DEFAULT));
        expect_string_attribute(group, "Grouptype", "DATASET SCALAR");
        expect_string_attribute(group, "TimeUnits", "Hours");
        expect_string_attribute(group, "DatasetUnits", "none");
        expect_int_attribute(group, "DatasetCompression", 0);
        expect_int_attribute(group, "Data Type", 0);
        // Plain writes leave no "NumTimes". The attribute appears only once the count is set or
        // cut back (see the hot-start test).
        EXPECT_FALSE(has_attribute(group, "NumTimes"));

        expect_series(group, "Times", 8, 1);
        expect_series(group, "Mins", 4, 1);
        expect_series(group, "Maxs", 4, 1);
        const Layout values = dataset_layout(group, "Values");
        EXPECT_EQ(values.type_class, H5T_FLOAT);
        EXPECT_EQ(values.type_size, 4u);
        // Values hold one row of five per step, so a row is a whole step and one chunk holds
        // exactly one step.
        EXPECT_EQ(values.dims, (std::vector<hsize_t>{1, 5}));
        EXPECT_EQ(values.maxdims, (std::vector<hsize_t>{H5S_UNLIMITED, 5}));
        EXPECT_EQ(values.chunk, (std::vector<hsize_t>{1, 5}));
        EXPECT_EQ(values.filters, (std::vector<H5Z_filter_t>{H5Z_FILTER_DEFLATE}));
        EXPECT_EQ(values.filter_levels, (std::vector<unsigned>{0}));

        EXPECT_EQ(read_doubles(group, "Times"), (std::vector<double>{0.5}));
        EXPECT_EQ(read_floats(group, "Values"), step1);
        EXPECT_EQ(read_floats(group, "Mins"), (std::vector<float>{-2.0f}));
        EXPECT_EQ(read_floats(group, "Maxs"), (std::vector<float>{7.0f}));
        // Closed here and reset to -1 so that the second reopen_raw below and TearDown do not
        // close this handle again.
        H5Fclose(raw_file);
        raw_file = -1;
    }

    // reopen_raw closed the zarn file, so it must be opened again before more steps can be
    // written.
    ASSERT_EQ(zarn::zr_open_file(path, false, file), zarn::ok);
    ASSERT_EQ(zarn::zr_open_group(file, "Datasets/WSE", wse), zarn::ok);
    const std::vector<float> step2 = {2, 2, 2, 2, 2};
    const std::vector<float> step3 = {-1, 0, 1, 2, 3};
    ASSERT_EQ(zarn::zr_write_scalar_timestep(wse, 1.0, step2), zarn::ok);
    ASSERT_EQ(zarn::zr_write_scalar_timestep(wse, 1.5, step3), zarn::ok);

    int count = 0;
    ASSERT_EQ(zarn::zr_get_dataset_num_times(wse, count), zarn::ok);
    EXPECT_EQ(count, 3);
    int nvalues = 0;
    ASSERT_EQ(zarn::zr_get_dataset_numvals(wse, nvalues), zarn::ok);
    EXPECT_EQ(nvalues, 5);
    std::vector<double> times(3);
    ASSERT_EQ(zarn::zr_get_dataset_times(wse, times), zarn::ok);
    EXPECT_EQ(times, (std::vector<double>{0.5, 1.0, 1.5}));
    std::vector<float> read(5);
    // Step numbers start at 1, so step 2 is the second row. Step 0 is refused as bad_selection in
    // StatusValuesOfRefusedSteps.
    ASSERT_EQ(zarn::zr_read_scalar_values_timestep(wse, 2, read), zarn::ok);
    EXPECT_EQ(read, step2);

    hid_t raw = reopen_raw();
    H5 group(H5Gopen2(raw, "Datasets/WSE", H5P_DEFAULT));
    expect_series(group, "Times", 8, 3);
    expect_series(group, "Mins", 4, 3);
    expect_series(group, "Maxs", 4, 3);
    EXPECT_EQ(dataset_layout(group, "Values").dims, (std::vector<hsize_t>{3, 5}));
    EXPECT_EQ(read_floats(group, "Mins"), (std::vector<float>{-2.0f, 2.0f, -1.0f}));
    EXPECT_EQ(read_floats(group, "Maxs"), (std::vector<float>{7.0f, 2.0f, 3.0f}));
}

// Vector Values are {steps, values, components}. The extremes are taken over magnitudes: step 1
// has (3,4)=5, (5,-12)=13 and (0,0)=0, so min 0 and max 13; step 2 has (1,0)=1, (0,2)=2 and
// (0,3)=3, so min 1 and max 3.
TEST_F(DatasetGroup, VectorLayoutAfterOneAndAfterTwoSteps)
{
    zarn::Group velocity;
    ASSERT_EQ(zarn::zr_create_vector_dataset(datasets, "Velocity", "none", "Hours", 0, velocity), zarn::ok);
    ASSERT_EQ(zarn::zr_vectors_in_local_coords(velocity), zarn::ok);
    // These two numbers end up as the "DatasetLocationI" and "DatasetLocationJ" attributes checked
    // below.
    ASSERT_EQ(zarn::zr_vector_2d_data_locs(velocity, 3, 4), zarn::ok);
    // Three values of two components each; magnitudes 5, 13 and 0.
    const std::vector<float> step1 = {3, 4, 5, -12, 0, 0};
    ASSERT_EQ(zarn::zr_write_vector_timestep(velocity, 0.0, 2, step1), zarn::ok);
    const std::vector<float> step2 = {1, 0, 0, 2, 0, 3};
    ASSERT_EQ(zarn::zr_write_vector_timestep(velocity, 2.0, 2, step2), zarn::ok);

    std::vector<float> read(6);
    // Three values of two components each, so the buffer needs six floats.
    ASSERT_EQ(zarn::zr_read_vector_values_timestep(velocity, 1, 2, read), zarn::ok);
    EXPECT_EQ(read, step1);
    int nvalues = 0;
    ASSERT_EQ(zarn::zr_get_dataset_numvals(velocity, nvalues), zarn::ok);
    EXPECT_EQ(nvalues, 3);

    hid_t raw = reopen_raw();
    H5 group(H5Gopen2(raw, "Datasets/Velocity", H5P_DEFAULT));
    expect_string_attribute(group, "Grouptype", "DATASET VECTOR");
    expect_int_attribute(group, "LocalCoords", 1);
    expect_int_attribute(group, "DatasetLocationI", 3);
    expect_int_attribute(group, "DatasetLocationJ", 4);
    expect_int_attribute(group, "Data Type", 0);
    expect_series(group, "Times", 8, 2);
    expect_series(group, "Mins", 4, 2);
    expect_series(group, "Maxs", 4, 2);
    const Layout values = dataset_layout(group, "Values");
    EXPECT_EQ(values.dims, (std::vector<hsize_t>{2, 3, 2}));
    EXPECT_EQ(values.maxdims, (std::vector<hsize_t>{H5S_UNLIMITED, 3, 2}));
    EXPECT_EQ(values.chunk, (std::vector<hsize_t>{1, 3, 2}));
    EXPECT_EQ(values.filters, (std::vector<H5Z_filter_t>{H5Z_FILTER_DEFLATE}));
    EXPECT_EQ(read_floats(group, "Mins"), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(read_floats(group, "Maxs"), (std::vector<float>{13.0f, 3.0f}));
}

// Compression -1 still stores every series chunked but attaches no filter, in contrast to
// compression 0.
TEST_F(DatasetGroup, NoDeflateFilterAtCompressionMinusOne)
{
    zarn::Group wse;
    ASSERT_EQ(zarn::zr_create_scalar_dataset(datasets, "WSE", "none", "Hours", -1, wse), zarn::ok);
    const float values[2] = {1, 2};
    ASSERT_EQ(zarn::zr_write_scalar_timestep(wse, 0.0, values), zarn::ok);
    hid_t raw = reopen_raw();
    H5 group(H5Gopen2(raw, "Datasets/WSE", H5P_DEFAULT));
    expect_int_attribute(group, "DatasetCompression", -1);
    for (const char* name : {"Times", "Values", "Mins", "Maxs"}) {
        const Layout layout = dataset_layout(group, name);
        EXPECT_EQ(layout.storage, H5D_CHUNKED) << name;
        EXPECT_TRUE(layout.filters.empty()) << name;
    }
}

// A hot start cuts a dataset back to an earlier time and continues it: "NumTimes" counts the
// steps that are the dataset; the rows beyond stay in the file until they are overwritten.
TEST_F(DatasetGroup, NumTimesCutBackToThreeOfFiveAndContinued)
{
    zarn::Group eta;
    ASSERT_EQ(zarn::zr_create_scalar_dataset(datasets, "ETA", "none", "Seconds", 0, eta), zarn::ok);
    for (int k = 1; k <= 5; ++k) {
        const float values[2] = {float(k), float(10 * k)};
        ASSERT_EQ(zarn::zr_write_scalar_timestep(eta, 100.0 * k, values), zarn::ok);
    }
    ASSERT_EQ(zarn::zr_set_dataset_num_times(eta, 3), zarn::ok);

    int count = 0;
    ASSERT_EQ(zarn::zr_get_dataset_num_times(eta, count), zarn::ok);
    EXPECT_EQ(count, 3);
    std::vector<double> times(3);
    ASSERT_EQ(zarn::zr_get_dataset_times(eta, times), zarn::ok);
    EXPECT_EQ(times, (std::vector<double>{100, 200, 300}));
    std::vector<double> all_five(5);
    // The times buffer has to match the logical count: five slots against a count of three is
    // refused.
    EXPECT_EQ(zarn::zr_get_dataset_times(eta, all_five), zarn::missing_or_mismatched);

    // Growing the count would bring back dropped steps: refused, nothing changed.
    EXPECT_EQ(zarn::zr_set_dataset_num_times(eta, 4), zarn::other_failure);
    // A negative count is refused just as a growing one is, and the count stays 3.
    EXPECT_EQ(zarn::zr_set_dataset_num_times(eta, -1), zarn::other_failure);
    ASSERT_EQ(zarn::zr_get_dataset_num_times(eta, count), zarn::ok);
    EXPECT_EQ(count, 3);

    const float continued[2] = {-7, 7};
    ASSERT_EQ(zarn::zr_write_scalar_timestep(eta, 350.0, continued), zarn::ok);
    ASSERT_EQ(zarn::zr_get_dataset_num_times(eta, count), zarn::ok);
    EXPECT_EQ(count, 4);
    std::vector<float> row(2);
    ASSERT_EQ(zarn::zr_read_scalar_values_timestep(eta, 4, row), zarn::ok);
    EXPECT_EQ(row, (std::vector<float>{-7, 7}));

    hid_t raw = reopen_raw();
    H5 group(H5Gopen2(raw, "Datasets/ETA", H5P_DEFAULT));
    // The raw file holds all five rows, but "NumTimes" tells readers that only the first four make
    // up the dataset.
    expect_int_attribute(group, "NumTimes", 4);
    EXPECT_EQ(read_doubles(group, "Times"), (std::vector<double>{100, 200, 300, 350, 500}));
    // Values are read row-major, two per step: rows 1 to 3 are as first written, row 4 is the
    // continued step and row 5 is the old step 5.
    EXPECT_EQ(read_floats(group, "Values"), (std::vector<float>{1, 10, 2, 20, 3, 30, -7, 7, 5, 50}));
    EXPECT_EQ(read_floats(group, "Mins"), (std::vector<float>{1, 2, 3, -7, 5}));
    EXPECT_EQ(read_floats(group, "Maxs"), (std::vector<float>{10, 20, 30, 7, 50}));
}

// Setting the count equal to the rows stored is accepted. Writes after it append rows 2 and 3
// beyond what was stored, and all three times read back in order.
TEST_F(DatasetGroup, NumTimesBeyondTheStoredRowsGrowsThem)
{
    zarn::Group eta;
    ASSERT_EQ(zarn::zr_create_scalar_dataset(datasets, "ETA", "none", "Seconds", 0, eta), zarn::ok);
    const float values[1] = {1};
    ASSERT_EQ(zarn::zr_write_scalar_timestep(eta, 1.0, values), zarn::ok);
    ASSERT_EQ(zarn::zr_set_dataset_num_times(eta, 1), zarn::ok);
    ASSERT_EQ(zarn::zr_write_scalar_timestep(eta, 2.0, values), zarn::ok);
    ASSERT_EQ(zarn::zr_write_scalar_timestep(eta, 3.0, values), zarn::ok);
    std::vector<double> times(3);
    ASSERT_EQ(zarn::zr_get_dataset_times(eta, times), zarn::ok);
    EXPECT_EQ(times, (std::vector<double>{1, 2, 3}));
}

// A file that keeps only its latest steps: before each write the dataset keeps one step fewer
// than it may hold, so the rows of the kept steps move to the front and the new step takes the row
// after them. The datasets never grow beyond the rows kept; scalar and vector groups alike.
TEST_F(DatasetGroup, KeepingTheLastStepsMovesThemToTheFrontAndTheFileStopsGrowing)
{
    // The same sequence runs for a scalar group (0 components) and a vector group (2 components);
    // SCOPED_TRACE tells the two apart in failure messages.
    for (const int components : {0, 2}) {
        SCOPED_TRACE(components);
        const std::string name = components == 0 ? "ETA" : "VEL";
        zarn::Group group;
        if (components == 0)
            ASSERT_EQ(zarn::zr_create_scalar_dataset(datasets, name, "none", "Seconds", 0, group), zarn::ok);
        else
            ASSERT_EQ(zarn::zr_create_vector_dataset(datasets, name, "none", "Seconds", 0, group), zarn::ok);
        // Step k holds the values k and 10 k (scalar), or the vectors (k, 0) and (0, 10 k).
        const auto write = [&](int k) {
            const float scalar[2] = {float(k), float(10 * k)};
            const float vector[4] = {float(k), 0.0f, 0.0f, float(10 * k)};
            return components == 0 ? zarn::zr_write_scalar_timestep(group, 100.0 * k, scalar)
                                   : zarn::zr_write_vector_timestep(group, 100.0 * k, 2, vector);
        };
        // Keeping steps in a group that has none yet is accepted and changes nothing.
        EXPECT_EQ(zarn::zr_keep_last_timesteps(group, 2), zarn::ok) << "no step yet";
        for (int k = 1; k <= 5; ++k)
            ASSERT_EQ(write(k), zarn::ok);

        // Nothing to drop: no change, no "NumTimes".
        EXPECT_EQ(zarn::zr_keep_last_timesteps(group, 5), zarn::ok);
        // Keeping as many steps as exist, or more, leaves the five rows and the count unchanged.
        EXPECT_EQ(zarn::zr_keep_last_timesteps(group, 9), zarn::ok);
        // A negative number of steps to keep is refused.
        EXPECT_EQ(zarn::zr_keep_last_timesteps(group, -1), zarn::other_failure);
        int count = 0;
        ASSERT_EQ(zarn::zr_get_dataset_num_times(group, count), zarn::ok);
        EXPECT_EQ(count, 5);

        // Keeping three: two kept before each write, from step 6 to step 9.
        for (int k = 6; k <= 9; ++k) {
            // Traced: rows 100..500, then keep 2 moves 400 and 500 to the front and step 6 takes
            // row 3. Repeating this gives 500,600,700, then 600,700,800, then 700,800,900 in the
            // first three rows, while rows 4 and 5 still hold 400 and 500.
            ASSERT_EQ(zarn::zr_keep_last_timesteps(group, 2), zarn::ok);
            ASSERT_EQ(write(k), zarn::ok);
        }
        ASSERT_EQ(zarn::zr_get_dataset_num_times(group, count), zarn::ok);
        EXPECT_EQ(count, 3);
        std::vector<double> times(3);
        ASSERT_EQ(zarn::zr_get_dataset_times(group, times), zarn::ok);
        EXPECT_EQ(times, (std::vector<double>{700, 800, 900}));
        // Two values per step: two floats for the scalar group, two of two components each for the
        // vector group.
        std::vector<float> row(components == 0 ? 2 : 4);
        ASSERT_EQ(components == 0 ? zarn::zr_read_scalar_values_timestep(group, 1, row)
                                  : zarn::zr_read_vector_values_timestep(group, 1, 2, row),
                  zarn::ok);
        // The first kept step is step 7: scalar 7 and 70, or the vectors (7,0) and (0,70).
        EXPECT_EQ(row, components == 0 ? (std::vector<float>{7, 70}) : (std::vector<float>{7, 0, 0, 70}));

        // Keeping none leaves an empty dataset; the next write is its first step again.
        ASSERT_EQ(zarn::zr_keep_last_timesteps(group, 0), zarn::ok);
        ASSERT_EQ(zarn::zr_get_dataset_num_times(group, count), zarn::ok);
        EXPECT_EQ(count, 0);
        ASSERT_EQ(write(10), zarn::ok);
        ASSERT_EQ(zarn::zr_get_dataset_num_times(group, count), zarn::ok);
        EXPECT_EQ(count, 1);
    }

    // The rows as stored: the five of the first writes, never more; the kept steps in front, with
    // their minima and maxima (the last of them, step 10, alone in the count), the rows beyond
    // left as they were.
    hid_t raw = reopen_raw();
    H5 eta(H5Gopen2(raw, "Datasets/ETA", H5P_DEFAULT));
    expect_int_attribute(eta, "NumTimes", 1);
    // The trace ends at 1000 in row 1; rows 2 and 3 still hold 800 and 900 from before the keep-0,
    // and rows 4 and 5 were never touched.
    EXPECT_EQ(read_doubles(eta, "Times"), (std::vector<double>{1000, 800, 900, 400, 500}));
    EXPECT_EQ(read_floats(eta, "Values"), (std::vector<float>{10, 100, 8, 80, 9, 90, 4, 40, 5, 50}));
    EXPECT_EQ(read_floats(eta, "Mins"), (std::vector<float>{10, 8, 9, 4, 5}));
    EXPECT_EQ(read_floats(eta, "Maxs"), (std::vector<float>{100, 80, 90, 40, 50}));
    H5 vel(H5Gopen2(raw, "Datasets/VEL", H5P_DEFAULT));
    // The vector magnitudes of (k,0) and (0,10k) are k and 10k, so the vector extremes equal the
    // scalar ones row by row.
    EXPECT_EQ(read_floats(vel, "Mins"), (std::vector<float>{10, 8, 9, 4, 5}));
    EXPECT_EQ(read_floats(vel, "Maxs"), (std::vector<float>{100, 80, 90, 40, 50}));
    // Five rows of two vectors of two components: the vector dataset never grew past the first
    // five writes either.
    EXPECT_EQ(dataset_layout(vel, "Values").dims, (std::vector<hsize_t>{5, 2, 2}));
}

// Minima and maxima skip the group's null value; a step of nothing but null values reports the
// null value; vectors report the extremes of their magnitudes.
TEST_F(DatasetGroup, MinimaAndMaximaSkipTheNullValue)
{
    // The cases show that "all null" reports the null value itself. Without the property, -999
    // counts as an ordinary value and becomes the minimum. (3,4), (-3,4) and (3,-4) all have
    // magnitude 5. In "null components", (6,8) gives the maximum 10, and the expected minimum is
    // 0, not 10, so the vectors holding nulls are not simply skipped.
    const float null = -999.0f;
    const struct {
        const char* name;
        bool with_null_property;
        int ncomponents; // 0: scalar
        std::vector<float> values;
        float min;
        float max;
    } cases[] = {
        {"all null", true, 0, {null, null, null}, null, null},
        {"some null", true, 0, {null, 4, -3, null}, -3, 4},
        {"no null property", false, 0, {null, 4, -3}, null, 4},
        {"vectors 3,4", true, 2, {3, 4, -3, 4, 3, -4}, 5, 5},
        {"null components", true, 2, {null, 2, 6, 8, null, null}, 0, 10},
    };
    for (const auto& c : cases) {
        zarn::Group dataset;
        if (c.ncomponents == 0)
            ASSERT_EQ(zarn::zr_create_scalar_dataset(datasets, c.name, "none", "Hours", 0, dataset),
                      zarn::ok);
        else
            ASSERT_EQ(zarn::zr_create_vector_dataset(datasets, c.name, "none", "Hours", 0, dataset),
                      zarn::ok);
        // The property is in place before the step is written, which is when that step's minimum
        // and maximum are stored.
        if (c.with_null_property) add_null_value(dataset);
        if (c.ncomponents == 0)
            ASSERT_EQ(zarn::zr_write_scalar_timestep(dataset, 0.0, c.values), zarn::ok) << c.name;
        else
            ASSERT_EQ(zarn::zr_write_vector_timestep(dataset, 0.0, c.ncomponents, c.values), zarn::ok)
                << c.name;
    }
    // All groups are written first, because reopen_raw closes the zarn file; a single raw open
    // then checks them all.
    hid_t raw = reopen_raw();
    for (const auto& c : cases) {
        H5 group(H5Gopen2(raw, (std::string("Datasets/") + c.name).c_str(), H5P_DEFAULT));
        EXPECT_EQ(read_floats(group, "Mins"), (std::vector<float>{c.min})) << c.name;
        EXPECT_EQ(read_floats(group, "Maxs"), (std::vector<float>{c.max})) << c.name;
    }
}

// The magnitude of (1, 1) is the square root of 2, stored rounded to single precision.
TEST_F(DatasetGroup, VectorExtremesAreStoredInSinglePrecision)
{
    zarn::Group velocity;
    ASSERT_EQ(zarn::zr_create_vector_dataset(datasets, "V", "none", "Hours", 0, velocity), zarn::ok);
    const float values[2] = {1, 1};
    ASSERT_EQ(zarn::zr_write_vector_timestep(velocity, 0.0, 2, values), zarn::ok);
    hid_t raw = reopen_raw();
    H5 group(H5Gopen2(raw, "Datasets/V", H5P_DEFAULT));
    // The expected value is the double square root cast to float, so the stored minimum must equal
    // it exactly.
    EXPECT_EQ(read_floats(group, "Mins"), (std::vector<float>{static_cast<float>(std::sqrt(2.0))}));
}

// The first accepted write fixes the width of the group at three values.
TEST_F(DatasetGroup, StatusValuesOfRefusedSteps)
{
    zarn::Group wse;
    ASSERT_EQ(zarn::zr_create_scalar_dataset(datasets, "WSE", "none", "Hours", 0, wse), zarn::ok);
    const std::vector<float> three = {1, 2, 3};
    // An empty span, or a vector write with zero components, is refused as no_values before the
    // width is known.
    EXPECT_EQ(zarn::zr_write_scalar_timestep(wse, 0.0, std::span<const float>()), zarn::no_values);
    EXPECT_EQ(zarn::zr_write_vector_timestep(wse, 0.0, 0, three), zarn::no_values);
    ASSERT_EQ(zarn::zr_write_scalar_timestep(wse, 0.0, three), zarn::ok);

    // A step of another width, or a vector step into a scalar group: refused, nothing written.
    const std::vector<float> four = {1, 2, 3, 4};
    // A width of four, or a vector step into a scalar group, is refused; the count below confirms
    // that neither was written.
    EXPECT_EQ(zarn::zr_write_scalar_timestep(wse, 1.0, four), zarn::missing_or_mismatched);
    EXPECT_EQ(zarn::zr_write_vector_timestep(wse, 1.0, 2, four), zarn::missing_or_mismatched);
    int count = 0;
    ASSERT_EQ(zarn::zr_get_dataset_num_times(wse, count), zarn::ok);
    EXPECT_EQ(count, 1);

    // Reading a scalar group as a vector one, and steps or widths that are not there.
    std::vector<float> buffer(6);
    EXPECT_EQ(zarn::zr_read_vector_values_timestep(wse, 1, 2, buffer), zarn::missing_or_mismatched);
    // Only one step exists, so step 2 is refused, and so is step 0 because steps count from 1. A
    // buffer of four against a width of three is also refused.
    EXPECT_EQ(zarn::zr_read_scalar_values_timestep(wse, 2, std::span<float>(buffer).first(3)),
              zarn::bad_selection);
    EXPECT_EQ(zarn::zr_read_scalar_values_timestep(wse, 0, std::span<float>(buffer).first(3)),
              zarn::bad_selection);
    EXPECT_EQ(zarn::zr_read_scalar_values_timestep(wse, 1, std::span<float>(buffer).first(4)),
              zarn::bad_selection);

    // A folder is not a dataset group.
    int nvalues = 0;
    // The "Datasets" folder holds no "Times" or "Values", so asking it for counts is refused as
    // missing_or_mismatched.
    EXPECT_EQ(zarn::zr_get_dataset_num_times(datasets, count), zarn::missing_or_mismatched);
    EXPECT_EQ(zarn::zr_get_dataset_numvals(datasets, nvalues), zarn::missing_or_mismatched);

    // "Reftime" is written once.
    EXPECT_EQ(zarn::zr_dataset_reftime(wse, 2451545.0), zarn::ok);
    // A second "Reftime" is refused with a negative status, and the first value is kept, as the
    // read below shows.
    EXPECT_LT(zarn::zr_dataset_reftime(wse, 2451546.0), 0);
    double reftime = 0.0;
    ASSERT_EQ(zarn::read_attribute_double(wse, "Reftime", reftime), zarn::ok);
    EXPECT_EQ(reftime, 2451545.0);
}

TEST_F(DatasetGroup, OnlyOneOfMinsAndMaxsIsRefused)
{
    zarn::Group wse;
    ASSERT_EQ(zarn::zr_create_scalar_dataset(datasets, "WSE", "none", "Hours", 0, wse), zarn::ok);
    const float values[2] = {1, 2};
    ASSERT_EQ(zarn::zr_write_scalar_timestep(wse, 0.0, values), zarn::ok);
    // Maxs is removed with a raw HDF5 call through the open zarn group, which leaves Mins without
    // its partner.
    ASSERT_GE(H5Ldelete(wse.id(), "Maxs", H5P_DEFAULT), 0);
    // The unpaired series is detected before anything is written: the count below stays at the one
    // earlier step.
    EXPECT_EQ(zarn::zr_write_scalar_timestep(wse, 1.0, values), zarn::unpaired_min_max);
    // Refused before anything was written.
    int count = 0;
    ASSERT_EQ(zarn::zr_get_dataset_num_times(wse, count), zarn::ok);
    EXPECT_EQ(count, 1);
}

TEST_F(DatasetGroup, CreatingAgainGivesAnEmptyDatasetOfTheSameName)
{
    zarn::Group wse;
    ASSERT_EQ(zarn::zr_create_scalar_dataset(datasets, "Run/WSE", "none", "Hours", 0, wse), zarn::ok);
    const float values[2] = {1, 2};
    ASSERT_EQ(zarn::zr_write_scalar_timestep(wse, 0.0, values), zarn::ok);
    ASSERT_EQ(zarn::zr_close_group(wse), zarn::ok);

    // Creating at the same path gives a new, empty group with the new units "m". With no "Times"
    // yet, the count query is refused.
    ASSERT_EQ(zarn::zr_create_scalar_dataset(datasets, "Run/WSE", "m", "Hours", 0, wse), zarn::ok);
    int count = 0;
    EXPECT_EQ(zarn::zr_get_dataset_num_times(wse, count), zarn::missing_or_mismatched); // no "Times" yet
    std::string units;
    ASSERT_EQ(zarn::read_attribute_string(wse, "DatasetUnits", units), zarn::ok);
    EXPECT_EQ(units, "m");
    ASSERT_EQ(zarn::zr_write_scalar_timestep(wse, 5.0, values), zarn::ok);
    ASSERT_EQ(zarn::zr_get_dataset_num_times(wse, count), zarn::ok);
    EXPECT_EQ(count, 1);
}

// Missing folders on a dataset's path are made as plain groups; only the group asked for carries
// a "Grouptype"; an existing group is reopened only when it is of the kind asked for.
// A scalar group given "DatasetExtendFillValue" before its first step gets "Values" that can
// grow sideways too, in chunks of at most 50 columns, filled with that value.
TEST_F(DatasetGroup, ExtendFillValueMakesValuesExtendibleInBothDimensions)
{
    const struct {
        hsize_t n;
        hsize_t chunk_columns;
    } cases[] = {{60, 50}, {7, 7}};
    for (const auto& c : cases) {
        const std::string name = "Filled" + std::to_string(c.n);
        zarn::Group group;
        // Case n=60 exceeds the 50-column limit, so its chunks are 50 columns wide; n=7 fits in
        // one chunk of 7.
        ASSERT_EQ(zarn::zr_create_scalar_dataset(datasets, name, "none", "Hours", 0, group), zarn::ok);
        {
            H5 space(H5Screate(H5S_SCALAR));
            // The attribute is written with raw HDF5 calls on the open zarn group before the first
            // step, because the layout of "Values" is decided at that first write.
            H5 attribute(H5Acreate2(group.id(), "DatasetExtendFillValue", H5T_IEEE_F32LE, space, H5P_DEFAULT,
                                    H5P_DEFAULT));
            const float fill = -5.5f;
            H5Awrite(attribute, H5T_NATIVE_FLOAT, &fill);
        }
        const std::vector<float> values(c.n, 1.0f);
        ASSERT_EQ(zarn::zr_write_scalar_timestep(group, 0.0, values), zarn::ok);

        const Layout layout = dataset_layout(group.id(), "Values");
        EXPECT_EQ(layout.dims, (std::vector<hsize_t>{1, c.n}));
        EXPECT_EQ(layout.maxdims, (std::vector<hsize_t>{H5S_UNLIMITED, H5S_UNLIMITED}));
        EXPECT_EQ(layout.chunk, (std::vector<hsize_t>{1, c.chunk_columns}));
        H5 dataset(H5Dopen2(group.id(), "Values", H5P_DEFAULT));
        H5 creation(H5Dget_create_plist(dataset));
        float fill = 0.0f;
        // The fill value is read from the dataset's creation property list, where the first write
        // must have stored -5.5.
        ASSERT_GE(H5Pget_fill_value(creation, H5T_NATIVE_FLOAT, &fill), 0);
        EXPECT_EQ(fill, -5.5f);
    }
}

// The host may store values in double precision ("Data Type" 1): they are read as single.
TEST_F(DatasetGroup, DoubleValuesAreReadInSinglePrecision)
{
    zarn::Group depth;
    ASSERT_EQ(zarn::zr_create_scalar_dataset(datasets, "Depth", "m", "Hours", -1, depth), zarn::ok);
    {
        // "Values" is made directly with raw HDF5 as double precision, with one row of three and
        // no "Times"; reading step 1 still works.
        const hsize_t dims[2] = {1, 3};
        H5 space(H5Screate_simple(2, dims, nullptr));
        H5 values(H5Dcreate2(depth.id(), "Values", H5T_IEEE_F64LE, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
        const double stored[3] = {1.25, -3.0, 0.1};
        H5Dwrite(values, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, stored);
    }
    std::vector<float> read(3);
    ASSERT_EQ(zarn::zr_read_scalar_values_timestep(depth, 1, read), zarn::ok);
    // Double 0.1 converted to single rounds to the same float as the literal 0.1f, so exact
    // equality holds.
    EXPECT_EQ(read, (std::vector<float>{1.25f, -3.0f, 0.1f}));
}

TEST_F(DatasetGroup, GroupPathsThroughMissingFolders)
{
    zarn::Group folder;
    // "A" and "B" do not exist yet. They are made as plain groups, and only "C" gets the "Generic"
    // Grouptype.
    ASSERT_EQ(zarn::zr_create_generic_group(file, "A/B/C", folder), zarn::ok);
    zarn::Group wse;
    // The trailing blank in the name is trimmed: the group is stored as "WSE", as the raw open
    // below shows.
    ASSERT_EQ(zarn::zr_create_scalar_dataset(datasets, "Sub/Deeper/WSE ", "none", "Hours", 0, wse), zarn::ok);

    zarn::Group again;
    // Reopening a group of the same kind succeeds.
    EXPECT_EQ(zarn::zr_create_generic_group(file, "A/B/C", again), zarn::ok);
    // A generic group asked for at a scalar dataset's path is refused, because the kinds differ.
    EXPECT_EQ(zarn::zr_create_generic_group(datasets, "Sub/Deeper/WSE", again), zarn::missing_or_mismatched);
    EXPECT_LT(zarn::zr_create_generic_group(datasets, "Sub", again), 0); // a folder without a kind
    // A multi-datasets group asked for at an existing "Generic" group is refused in the same way.
    EXPECT_EQ(zarn::zr_create_multi_datasets_group(file, "A/B/C", guid, again), zarn::missing_or_mismatched);

    hid_t raw = reopen_raw();
    H5 a(H5Gopen2(raw, "A", H5P_DEFAULT));
    H5 b(H5Gopen2(raw, "A/B", H5P_DEFAULT));
    H5 c(H5Gopen2(raw, "A/B/C", H5P_DEFAULT));
    EXPECT_FALSE(has_attribute(a, "Grouptype"));
    EXPECT_FALSE(has_attribute(b, "Grouptype"));
    expect_string_attribute(c, "Grouptype", "Generic");
    H5 sub(H5Gopen2(raw, "Datasets/Sub", H5P_DEFAULT));
    H5 deeper(H5Gopen2(raw, "Datasets/Sub/Deeper", H5P_DEFAULT));
    H5 dataset(H5Gopen2(raw, "Datasets/Sub/Deeper/WSE", H5P_DEFAULT)); // trailing blank trimmed
    EXPECT_FALSE(has_attribute(sub, "Grouptype"));
    EXPECT_FALSE(has_attribute(deeper, "Grouptype"));
    expect_string_attribute(dataset, "Grouptype", "DATASET SCALAR");
    H5 multi(H5Gopen2(raw, "Datasets", H5P_DEFAULT));
    expect_string_attribute(multi, "Grouptype", "MULTI DATASETS");
}

TEST_F(DatasetGroup, GuidIsStoredWithItsNullAndReadBack)
{
    std::string read;
    ASSERT_EQ(zarn::zr_get_datasets_sdo_guid(datasets, read), zarn::ok);
    EXPECT_EQ(read, guid);
    // Reopening the group gives it the GUID it is given now.
    const std::string other = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
    zarn::Group again;
    // "Datasets" already exists and is of the kind asked for, so it is reopened, and its stored
    // GUID is replaced by the one given now.
    ASSERT_EQ(zarn::zr_create_multi_datasets_group(file, "Datasets", other, again), zarn::ok);
    ASSERT_EQ(zarn::zr_get_datasets_sdo_guid(again, read), zarn::ok);
    EXPECT_EQ(read, other);

    hid_t raw = reopen_raw();
    H5 group(H5Gopen2(raw, "Datasets", H5P_DEFAULT));
    const Layout layout = dataset_layout(group, "Guid");
    EXPECT_EQ(layout.type_class, H5T_STRING);
    EXPECT_EQ(layout.type_size, 37u);
    EXPECT_EQ(layout.string_padding, H5T_STR_NULLTERM);
    EXPECT_EQ(layout.dims, (std::vector<hsize_t>{1}));
    EXPECT_EQ(layout.maxdims, (std::vector<hsize_t>{1}));
    // The GUID is a one-element fixed string of 37 bytes, stored contiguous rather than chunked.
    EXPECT_EQ(layout.storage, H5D_CONTIGUOUS);
}

TEST_F(DatasetGroup, LocationCodesAreOverwritten)
{
    zarn::Group wse;
    ASSERT_EQ(zarn::zr_create_scalar_dataset(datasets, "WSE", "none", "Hours", 0, wse), zarn::ok);
    ASSERT_EQ(zarn::zr_scalar_data_location(wse, 3), zarn::ok);
    // The later call wins: the "DatasetLocation" attribute is overwritten with 0, not kept at 3.
    ASSERT_EQ(zarn::zr_scalar_data_location(wse, 0), zarn::ok);
    int location = -1;
    ASSERT_EQ(zarn::read_attribute_int(wse, "DatasetLocation", location), zarn::ok);
    EXPECT_EQ(location, 0);
}

TEST_F(DatasetGroup, PropertyGroupIsCreatedOnceAndReopened)
{
    zarn::Group wse;
    ASSERT_EQ(zarn::zr_create_scalar_dataset(datasets, "WSE", "none", "Hours", 0, wse), zarn::ok);
    zarn::Group properties;
    // Opening a property group fails until one has been created.
    EXPECT_LT(zarn::zr_open_property_group(wse, properties), 0);
    ASSERT_EQ(zarn::zr_create_property_group(wse, properties), zarn::ok);
    // A second create on an existing property group succeeds rather than failing, and the group
    // can then be opened.
    ASSERT_EQ(zarn::zr_create_property_group(wse, properties), zarn::ok);
    ASSERT_EQ(zarn::zr_open_property_group(wse, properties), zarn::ok);
    std::string kind;
    ASSERT_EQ(zarn::read_attribute_string(properties, "Grouptype", kind), zarn::ok);
    EXPECT_EQ(kind, "PROPERTIES");
}

} // namespace
