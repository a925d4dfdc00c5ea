// Files from elsewhere may hold anything: a dataset of an unexpected rank, size or type gives a
// negative status, and nothing is ever read or written outside the caller's buffer. The damaged
// files are written through the raw HDF5 interface; guard values around each buffer catch a
// write past its ends.
#include <gtest/gtest.h>

#include <span>

#include "support/temp_dir.hpp"
#include "zarn/raw_hdf5.hpp"
#include "zarn/zarn.hpp"

namespace {

using namespace zarn::test;
using ktz::test::TempDir;

// The guard is a value the fixture never stores, so any write past a buffer's ends changes it.
constexpr float guard = -12345.0f;

// A buffer of n values with guard values on both sides.
struct Guarded {
    // Holds n + 2 values, all set to fill, the two ends included; a caller that passes a fill
    // other than guard must reset both ends itself.
    explicit Guarded(std::size_t n, float fill = guard) : storage(n + 2, fill) {}
    // The span covers storage[1] .. storage[n], leaving the two guards outside.
    std::span<float> inside() { return std::span<float>(storage).subspan(1, storage.size() - 2); }
    bool guards_intact() const { return storage.front() == guard && storage.back() == guard; }
    std::vector<float> storage;
};

// Raw writers of the pieces of a damaged file.
void write_string_attribute(hid_t object, const char* name, const std::string& text)
{
    // A fixed-length C string type one byte longer than the text, so the terminating null is
    // stored too.
    H5 type(H5Tcopy(H5T_C_S1));
    H5Tset_size(type, text.size() + 1);
    H5 space(H5Screate(H5S_SCALAR));
    H5 attribute(H5Acreate2(object, name, type, space, H5P_DEFAULT, H5P_DEFAULT));
    H5Awrite(attribute, type, text.c_str());
}

// The same type serves as file type and memory type, so it must describe T's in-memory layout; the
// value's address is handed to H5Awrite.
template <class T>
void write_attribute(hid_t object, const char* name, hid_t type, T value)
{
    H5 space(H5Screate(H5S_SCALAR));
    H5 attribute(H5Acreate2(object, name, type, space, H5P_DEFAULT, H5P_DEFAULT));
    H5Awrite(attribute, type, &value);
}

// dims may give any rank; values must hold the product of dims elements of T. File and memory
// types are the same, so nothing is converted.
template <class T>
void write_dataset(hid_t parent, const char* name, hid_t type, std::vector<hsize_t> dims,
                   const std::vector<T>& values)
{
    H5 space(H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr));
    H5 dataset(H5Dcreate2(parent, name, type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    H5Dwrite(dataset, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
}

// Returns a raw id that the caller wraps in H5; a null kind leaves the group without a "Grouptype"
// attribute.
hid_t make_group(hid_t parent, const char* name, const char* kind)
{
    hid_t group = H5Gcreate2(parent, name, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    if (kind) write_string_attribute(group, "Grouptype", kind);
    return group;
}

// Writes count copies of text, each with its null, as a rank-1 dataset of fixed strings of
// text.size() + 1 bytes.
void write_fixed_string_dataset(hid_t parent, const char* name, const std::string& text, hsize_t count = 1)
{
    H5 type(H5Tcopy(H5T_C_S1));
    H5Tset_size(type, text.size() + 1);
    const hsize_t dims[1] = {count};
    H5 space(H5Screate_simple(1, dims, nullptr));
    H5 dataset(H5Dcreate2(parent, name, type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    std::vector<char> data;
    for (hsize_t k = 0; k < count; ++k)
        data.insert(data.end(), text.c_str(), text.c_str() + text.size() + 1);
    H5Dwrite(dataset, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, data.data());
}

class UntrustedFile : public testing::Test {
protected:
    // The raw file handle and every group handle close when their scopes end, so the file is fully
    // written and closed before a test opens it through zarn.
    void SetUp() override
    {
        H5 file(H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT));
        // The root gets a one-element fixed-string dataset "File Type" holding "Zarn"; the damaged
        // groups below sit beside it.
        write_fixed_string_dataset(file, "File Type", "Zarn");
        const hid_t f = file;

        // Scalar groups whose "Values" have the wrong rank or class.
        {
            H5 g(make_group(f, "Rank3", "DATASET SCALAR"));
            // Rank 3 of 2 x 4 x 1 holds 8 floats.
            write_dataset<float>(g, "Values", H5T_NATIVE_FLOAT, {2, 4, 1}, std::vector<float>(8, 1.0f));
        }
        {
            H5 g(make_group(f, "IntValues", "DATASET SCALAR"));
            // Here the Values class is wrong, but "Times" (2 entries) and "DatasetCompression" are
            // present, so a write gets past those and is stopped by the values themselves.
            write_dataset<int>(g, "Values", H5T_NATIVE_INT, {2, 4}, std::vector<int>(8, 1));
            write_dataset<double>(g, "Times", H5T_NATIVE_DOUBLE, {2}, {0.0, 1.0});
            write_attribute<int>(g, "DatasetCompression", H5T_NATIVE_INT, 0);
        }
        // A sparse group: stored columns mapped to value numbers, some of them out of range.
        {
            H5 g(make_group(f, "Sparse", "DATASET SCALAR"));
            // Values rows are 10, 20, 30 and 40, 50, 60. Indices rows are 3, -1, 1 and 99, 0, 2,
            // giving the value number for each column.
            write_dataset<float>(g, "Values", H5T_NATIVE_FLOAT, {2, 3}, {10, 20, 30, 40, 50, 60});
            write_dataset<int>(g, "Indices", H5T_NATIVE_INT, {2, 3}, {3, -1, 1, 99, 0, 2});
        }
        {
            H5 g(make_group(f, "SparseBadShape", "DATASET SCALAR"));
            write_dataset<float>(g, "Values", H5T_NATIVE_FLOAT, {2, 3}, std::vector<float>(6, 1.0f));
            // Indices is 2 x 2 against Values 2 x 3, so the columns cannot be paired.
            write_dataset<int>(g, "Indices", H5T_NATIVE_INT, {2, 2}, {1, 2, 1, 2});
        }
        // Time counts that do not fit what is stored.
        {
            H5 g(make_group(f, "CountBeyondTimes", "DATASET SCALAR"));
            write_dataset<double>(g, "Times", H5T_NATIVE_DOUBLE, {2}, {0.0, 1.0});
            // NumTimes claims 100 times while "Times" holds 2.
            write_attribute<int>(g, "NumTimes", H5T_NATIVE_INT, 100);
        }
        {
            H5 g(make_group(f, "Times2D", "DATASET SCALAR"));
            write_dataset<double>(g, "Times", H5T_NATIVE_DOUBLE, {2, 2}, {0, 1, 2, 3});
        }
        {
            H5 g(make_group(f, "FloatCount", "DATASET SCALAR"));
            write_dataset<double>(g, "Times", H5T_NATIVE_DOUBLE, {2}, {0.0, 1.0});
            write_attribute<float>(g, "NumTimes", H5T_NATIVE_FLOAT, 1.0f);
        }
        // GUIDs of the wrong length, count or type.
        {
            H5 g(make_group(f, "LongGuid", "MULTI DATASETS"));
            // 39 characters make a 40-byte fixed string.
            write_fixed_string_dataset(g, "Guid", std::string(39, 'a'));
        }
        {
            H5 g(make_group(f, "TwoGuids", "MULTI DATASETS"));
            // The string length is right, but the dataset holds two of them.
            write_fixed_string_dataset(g, "Guid", "0f8fad5b-d9cb-469f-a165-70867728950e", 2);
        }
        {
            H5 g(make_group(f, "IntGuid", "MULTI DATASETS"));
            write_dataset<int>(g, "Guid", H5T_NATIVE_INT, {1}, {7});
        }
        {
            H5 g(make_group(f, "VariableGuid", "MULTI DATASETS"));
            H5 type(H5Tcopy(H5T_C_S1));
            // A variable-length string: H5Dwrite takes the address of a char pointer, not the
            // characters.
            H5Tset_size(type, H5T_VARIABLE);
            H5 space(H5Screate(H5S_SCALAR));
            H5 dataset(H5Dcreate2(g, "Guid", type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
            const char* text = "0f8fad5b-d9cb-469f-a165-70867728950e";
            H5Dwrite(dataset, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, &text);
        }
        // Properties of the wrong rank, and a scalar dataspace.
        {
            H5 g(make_group(f, "Props", "PROPERTIES"));
            // "Matrix" is 2 x 2, and "Single" has a scalar dataspace with no dimensions at all.
            write_dataset<float>(g, "Matrix", H5T_NATIVE_FLOAT, {2, 2}, {1, 2, 3, 4});
            H5 space(H5Screate(H5S_SCALAR));
            H5 dataset(
                H5Dcreate2(g, "Single", H5T_NATIVE_FLOAT, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
            const float one = 1.0f;
            H5Dwrite(dataset, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, &one);
        }
        // A group whose kind is an integer.
        {
            H5 g(H5Gcreate2(f, "IntKind", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
            // The group kind is an int attribute where a string is read.
            write_attribute<int>(g, "Grouptype", H5T_NATIVE_INT, 1);
        }
    }

    // EXPECT rather than ASSERT: a failed open records the failure and returns a default Group,
    // and the test goes on.
    zarn::Group open(const char* name)
    {
        zarn::Group group;
        EXPECT_EQ(zarn::zr_open_group(file, name, group), zarn::ok) << name;
        return group;
    }

    TempDir dir;
    std::string path = dir.file("damaged.h5");
    zarn::File file;
};

TEST_F(UntrustedFile, ValuesOfTheWrongRankOrClassAreRefused)
{
    ASSERT_EQ(zarn::zr_open_file(path, true, file), zarn::ok);
    for (const char* name : {"Rank3", "IntValues"}) {
        zarn::Group group = open(name);
        Guarded buffer(4);
        EXPECT_EQ(zarn::zr_read_scalar_values_timestep(group, 1, buffer.inside()),
                  zarn::missing_or_mismatched)
            << name;
        // All six floats are still guards, the four inside included, so a refused read writes
        // nothing.
        EXPECT_EQ(buffer.storage, std::vector<float>(6, guard)) << name;
        int nvalues = 0;
        // The value count is refused for both groups as well.
        EXPECT_EQ(zarn::zr_get_dataset_numvals(group, nvalues), zarn::missing_or_mismatched) << name;
    }
}

TEST_F(UntrustedFile, SparseColumnsLandOnlyOnValueNumbersInsideTheBuffer)
{
    ASSERT_EQ(zarn::zr_open_file(path, true, file), zarn::ok);
    zarn::Group sparse = open("Sparse");
    int nvalues = 0;
    ASSERT_EQ(zarn::zr_get_dataset_numvals(sparse, nvalues), zarn::ok);
    EXPECT_EQ(nvalues, 2); // first row: 3, -1, 1

    // Row 1: column 1 -> value 3, column 3 -> value 1; value 2 keeps what it held.
    Guarded step1(3, 0.0f);
    // The constructor filled the guard slots with 0 as well, so both are set back to guard here.
    step1.storage.front() = step1.storage.back() = guard;
    ASSERT_EQ(zarn::zr_read_scalar_values_timestep(sparse, 1, step1.inside()), zarn::ok);
    EXPECT_EQ(step1.storage, (std::vector<float>{guard, 30, 0, 10, guard}));

    // Row 2: indices 99 and 0 point outside the three values and are dropped.
    Guarded step2(3, 0.0f);
    step2.storage.front() = step2.storage.back() = guard;
    ASSERT_EQ(zarn::zr_read_scalar_values_timestep(sparse, 2, step2.inside()), zarn::ok);
    EXPECT_EQ(step2.storage, (std::vector<float>{guard, 0, 60, 0, guard}));

    zarn::Group bad = open("SparseBadShape");
    Guarded buffer(3);
    // With mismatched shapes nothing is read, and both guards survive.
    EXPECT_EQ(zarn::zr_read_scalar_values_timestep(bad, 1, buffer.inside()), zarn::missing_or_mismatched);
    EXPECT_TRUE(buffer.guards_intact());
}

TEST_F(UntrustedFile, TimeCountsThatDoNotFitTheStoredTimesAreRefused)
{
    ASSERT_EQ(zarn::zr_open_file(path, true, file), zarn::ok);
    zarn::Group beyond = open("CountBeyondTimes");
    int count = 0;
    // The count is taken from NumTimes as it stands; the mismatch with the two stored times only
    // shows when the times are read.
    ASSERT_EQ(zarn::zr_get_dataset_num_times(beyond, count), zarn::ok);
    EXPECT_EQ(count, 100);
    std::vector<double> times(100, -1.0);
    // The read of 100 times is refused with bad_selection, and the buffer keeps its -1 values.
    EXPECT_EQ(zarn::zr_get_dataset_times(beyond, times), zarn::bad_selection);
    EXPECT_EQ(times, std::vector<double>(100, -1.0));

    zarn::Group two_d = open("Times2D");
    // A 2-D "Times" is refused, and a float NumTimes gives wrong_type_class.
    EXPECT_EQ(zarn::zr_get_dataset_num_times(two_d, count), zarn::missing_or_mismatched);
    zarn::Group float_count = open("FloatCount");
    EXPECT_EQ(zarn::zr_get_dataset_num_times(float_count, count), zarn::wrong_type_class);
}

TEST_F(UntrustedFile, GuidsOfTheWrongLengthCountOrTypeAreRefused)
{
    ASSERT_EQ(zarn::zr_open_file(path, true, file), zarn::ok);
    // Each case names a group and the exact status expected from it; the string "unchanged" shows
    // that nothing was written on refusal.
    const struct {
        const char* group;
        int status;
    } cases[] = {
        {"LongGuid", zarn::missing_or_mismatched},
        {"TwoGuids", zarn::missing_or_mismatched},
        {"IntGuid", zarn::wrong_type_class},
        {"VariableGuid", zarn::wrong_type_class},
    };
    for (const auto& c : cases) {
        zarn::Group group = open(c.group);
        std::string guid = "unchanged";
        EXPECT_EQ(zarn::zr_get_datasets_sdo_guid(group, guid), c.status) << c.group;
        EXPECT_EQ(guid, "unchanged");
    }
}

TEST_F(UntrustedFile, PropertiesOfTheWrongRankOrDataspaceAreRefused)
{
    ASSERT_EQ(zarn::zr_open_file(path, true, file), zarn::ok);
    zarn::Group props = open("Props");
    Guarded buffer(4);
    // Refused even though the buffer's 4 values match the 2 x 2 element count: properties must be
    // rank 1.
    EXPECT_EQ(zarn::zr_read_property_float(props, "Matrix", buffer.inside()), zarn::missing_or_mismatched);
    EXPECT_EQ(buffer.storage, std::vector<float>(6, guard));
    Guarded one(1);
    EXPECT_EQ(zarn::zr_read_property_float(props, "Single", one.inside()), zarn::missing_or_mismatched);
    EXPECT_TRUE(one.guards_intact());
    int count = 0;
    // For the scalar dataspace the count gives bad_dataspace, while the read above gives
    // missing_or_mismatched.
    EXPECT_EQ(zarn::zr_get_property_number(props, "Single", count), zarn::bad_dataspace);
}

TEST_F(UntrustedFile, WritingIntoDamagedGroupsIsRefusedBeforeAnythingChanges)
{
    ASSERT_EQ(zarn::zr_open_file(path, false, file), zarn::ok);
    const float values[4] = {1, 2, 3, 4};
    zarn::Group int_values = open("IntValues");
    // The refusal comes before "Times" is extended, as the count check below shows.
    EXPECT_EQ(zarn::zr_write_scalar_timestep(int_values, 2.0, values), zarn::missing_or_mismatched);
    int count = 0;
    ASSERT_EQ(zarn::zr_get_dataset_num_times(int_values, count), zarn::ok);
    EXPECT_EQ(count, 2); // "Times" did not grow
    zarn::Group rank3 = open("Rank3");
    // "Rank3" has no "DatasetCompression" attribute; only a negative status is required.
    EXPECT_LT(zarn::zr_write_scalar_timestep(rank3, 2.0, values), 0); // no "DatasetCompression"
    zarn::Group group;
    // "IntKind" already exists with an integer "Grouptype", so creating a group under that name
    // gives wrong_type_class.
    EXPECT_EQ(zarn::zr_create_generic_group(file, "IntKind", group), zarn::wrong_type_class);
}

} // namespace
