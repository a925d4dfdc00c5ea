// Zarn files: the root datasets that make a file a Zarn file, the refusal of other files, the
// 1.8 file format, and HDF5's errors kept in the file's message list instead of being printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "support/temp_dir.hpp"
#include "zarn/raw_hdf5.hpp"
#include "zarn/zarn.hpp"

namespace {

using namespace zarn::test;
using ktz::test::TempDir;

// Writes a plain HDF5 file (no "File Type") through the raw interface.
void write_plain_hdf5(const std::string& path, const char* file_type_text, bool file_type_as_int = false)
{
    // H5 wraps each returned identifier. H5F_ACC_TRUNC replaces any file already at the path. With
    // a null text and file_type_as_int false, the file gets no "File Type" dataset at all.
    H5 file(H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT));
    // A one-element dataspace, the same shape the Zarn "File Type" dataset has, so only the type
    // or the contents tell these files apart.
    const hsize_t one[1] = {1};
    H5 space(H5Screate_simple(1, one, nullptr));
    // The integer case is checked first, so it wins over any text passed with it and gives "File
    // Type" the right shape but a non-string class.
    if (file_type_as_int) {
        H5 dataset(
            H5Dcreate2(file, "File Type", H5T_STD_I32LE, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
        const int value = 4;
        H5Dwrite(dataset, H5T_NATIVE_INT, H5S_ALL, H5S_ALL, H5P_DEFAULT, &value);
    } else if (file_type_text) {
        H5 type(H5Tcopy(H5T_C_S1));
        // The size includes the terminating null: "Other" becomes 6 bytes and "Zarnx" 6 bytes, so
        // "Zarnx" differs from the valid 5-byte "Zarn" only in its length and its fifth character.
        H5Tset_size(type, std::string(file_type_text).size() + 1);
        H5 dataset(H5Dcreate2(file, "File Type", type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
        // The dataset's own string type is used as the memory type, so exactly size bytes are
        // copied from file_type_text, null included.
        H5Dwrite(dataset, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, file_type_text);
    }
}

// The file is created without overwrite and closed before anything is checked, so the checks see
// what was flushed to disk.
TEST(ZarnFile, CreatedFileHoldsFileTypeAndVersionInThe18Format)
{
    TempDir dir;
    const std::string path = dir.file("grid.h5");
    zarn::File file;
    ASSERT_EQ(zarn::zr_create_file(path, false, file), zarn::ok);
    ASSERT_EQ(zarn::zr_close_file(file), zarn::ok);

    // The file is reopened through raw HDF5 so the layout checks do not depend on the zarn reading
    // code.
    H5 raw(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT));
    ASSERT_TRUE(raw.valid());

    // "File Type": one fixed-length string "Zarn", stored with its terminating null (5 bytes).
    const Layout type = dataset_layout(raw, "File Type");
    EXPECT_EQ(type.type_class, H5T_STRING);
    EXPECT_EQ(type.type_size, 5u);
    EXPECT_EQ(type.string_padding, H5T_STR_NULLTERM);
    EXPECT_FALSE(type.variable_string);
    EXPECT_EQ(type.dims, (std::vector<hsize_t>{1}));
    EXPECT_EQ(type.maxdims, (std::vector<hsize_t>{1}));
    EXPECT_EQ(type.storage, H5D_CONTIGUOUS);
    EXPECT_TRUE(type.filters.empty());
    {
        H5 dataset(H5Dopen2(raw, "File Type", H5P_DEFAULT));
        // Prefilled with 'x' so a byte the read did not fill would show up in the comparison
        // below.
        char text[5] = {'x', 'x', 'x', 'x', 'x'};
        H5 memory(H5Dget_type(dataset));
        H5Dread(dataset, memory, H5S_ALL, H5S_ALL, H5P_DEFAULT, text);
        // Both strings are built with an explicit length of 5, so the stored terminating null is
        // part of the comparison.
        EXPECT_EQ(std::string(text, 5), std::string("Zarn\0", 5));
    }

    // "File Version": one little-endian IEEE single, 2.0.
    const Layout version = dataset_layout(raw, "File Version");
    EXPECT_EQ(version.type_class, H5T_FLOAT);
    EXPECT_EQ(version.type_size, 4u);
    EXPECT_EQ(version.order, H5T_ORDER_LE);
    EXPECT_EQ(version.dims, (std::vector<hsize_t>{1}));
    EXPECT_EQ(version.storage, H5D_CONTIGUOUS);
    EXPECT_TRUE(version.filters.empty());
    EXPECT_EQ(read_floats(raw, "File Version"), (std::vector<float>{2.0f}));

    // The 1.8 format: superblock version 0 and version-1 object headers.
    H5F_info2_t info;
    ASSERT_GE(H5Fget_info2(raw, &info), 0);
    EXPECT_EQ(info.super.version, 0u);
    H5O_info_t object;
    // H5O_INFO_HDR asks only for the header fields, which is all the version check needs.
    ASSERT_GE(H5Oget_info_by_name2(raw, "File Version", &object, H5O_INFO_HDR, H5P_DEFAULT), 0);
    EXPECT_EQ(object.hdr.version, 1u);
}

// Every kind of refusal, from a missing path to a near-miss "File Type", is tried in both access
// modes.
TEST(ZarnFile, OpenRefusesFilesThatAreNotZarnFiles)
{
    TempDir dir;
    {
        std::ofstream text(dir.file("notes.txt"));
        text << "this is not an HDF5 file\n";
    }
    write_plain_hdf5(dir.file("plain.h5"), nullptr);
    write_plain_hdf5(dir.file("other.h5"), "Other");
    write_plain_hdf5(dir.file("number.h5"), nullptr, true);
    write_plain_hdf5(dir.file("longer.h5"), "Zarnx");

    const struct {
        const char* name;
        int status;
    } cases[] = {
        {"missing.h5", zarn::not_hdf5_file}, {"notes.txt", zarn::not_hdf5_file},
        {"plain.h5", zarn::not_zarn_file},   {"other.h5", zarn::not_zarn_file},
        {"number.h5", zarn::not_zarn_file},  {"longer.h5", zarn::not_zarn_file},
    };
    for (const auto& c : cases) {
        // Each case runs read-only and read-write, so a refusal that only happens in one mode
        // would be caught, and a failed open must leave the File object closed.
        for (bool read_only : {true, false}) {
            zarn::File file;
            // Streaming the case name labels which file failed.
            EXPECT_EQ(zarn::zr_open_file(dir.file(c.name), read_only, file), c.status) << c.name;
            EXPECT_FALSE(file.is_open()) << c.name;
        }
    }
}

TEST(ZarnFile, CreateWithoutOverwriteKeepsAnExistingFileAndOverwriteReplacesIt)
{
    TempDir dir;
    const std::string path = dir.file("out.h5");
    {
        zarn::File file;
        ASSERT_EQ(zarn::zr_create_file(path, false, file), zarn::ok);
        zarn::Group folder;
        ASSERT_EQ(zarn::zr_create_generic_group(file, "Kept", folder), zarn::ok);
    }
    zarn::File again;
    // Without overwrite, an existing file must be refused with a negative status, and the refusal
    // must leave messages in the File object.
    EXPECT_LT(zarn::zr_create_file(path, false, again), 0);
    EXPECT_FALSE(again.messages().empty());
    {
        zarn::File file;
        // Reopening shows the refusal left the file untouched: "Kept" is still there.
        ASSERT_EQ(zarn::zr_open_file(path, true, file), zarn::ok);
        zarn::Group folder;
        EXPECT_EQ(zarn::zr_open_group(file, "Kept", folder), zarn::ok);
    }
    // The same File object that failed above is reused. Overwrite truncates the file, so "Kept" no
    // longer exists.
    ASSERT_EQ(zarn::zr_create_file(path, true, again), zarn::ok);
    zarn::Group folder;
    EXPECT_LT(zarn::zr_open_group(again, "Kept", folder), 0);
}

TEST(ZarnFile, HdfErrorsGoToTheMessageListNotToTheConsoleAndOpenEmptiesIt)
{
    TempDir dir;
    const std::string path = dir.file("out.h5");
    {
        zarn::File file;
        ASSERT_EQ(zarn::zr_create_file(path, false, file), zarn::ok);
        EXPECT_TRUE(file.messages().empty());
    }
    zarn::File file;
    ASSERT_EQ(zarn::zr_open_file(path, true, file), zarn::ok);

    // Standard error is captured so that any HDF5 error printing during the two failing calls
    // would appear in printed.
    testing::internal::CaptureStderr();
    zarn::Group group;
    // The file is open read-only, so this create must fail.
    const int status = zarn::zr_create_generic_group(file, "Not/Allowed", group); // read-only file
    zarn::Group missing;
    const int missing_status = zarn::zr_open_group(file, "Nowhere", missing);
    const std::string printed = testing::internal::GetCapturedStderr();

    EXPECT_LT(status, 0);
    EXPECT_LT(missing_status, 0);
    EXPECT_EQ(printed, "");
    const std::vector<std::string> messages = file.messages();
    // Each HDF5 error stack entry becomes three texts: a location line, a major line and a minor
    // line. So the count is a nonzero multiple of 3.
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages.size() % 3, 0u);
    // rfind with position 0 returns 0 only when the text starts with the prefix, so this is a
    // starts-with check.
    EXPECT_EQ(messages[0].rfind("  #000: ", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find(" line "), std::string::npos);
    EXPECT_NE(messages[0].find("(): "), std::string::npos);
    EXPECT_EQ(messages[1].rfind("    major(", 0), 0u) << messages[1];
    EXPECT_EQ(messages[2].rfind("    minor(", 0), 0u) << messages[2];
    for (const std::string& m : messages) {
        // Every text stays within max_length and keeps its trailing newline.
        EXPECT_LE(m.size(), zarn::Messages::max_length);
        EXPECT_EQ(m.back(), '\n');
    }
    // Opening again with the same File object must empty its message list.
    ASSERT_EQ(zarn::zr_open_file(path, true, file), zarn::ok);
    EXPECT_TRUE(file.messages().empty());
}

TEST(ZarnFile, MessageListKeepsAtMost256TextsOf255Characters)
{
    zarn::Messages list;
    // 300 texts of 400 characters each overrun both limits. Only the count of 256 and the length
    // 255 of the first kept text are checked, not which texts are kept.
    for (int k = 0; k < 300; ++k)
        list.add(std::string(400, 'x'));
    EXPECT_EQ(list.lines().size(), 256u);
    EXPECT_EQ(list.lines().front().size(), 255u);
}

TEST(ZarnFile, ClosingTheFileClosesTheGroupsStillOpenInIt)
{
    TempDir dir;
    zarn::File file;
    ASSERT_EQ(zarn::zr_create_file(dir.file("out.h5"), false, file), zarn::ok);
    zarn::Group folder;
    ASSERT_EQ(zarn::zr_create_generic_group(file, "Folder", folder), zarn::ok);
    zarn::Group properties;
    // properties is opened under folder, not directly under file, so closing the file must reach
    // nested groups too.
    ASSERT_EQ(zarn::zr_create_property_group(folder, properties), zarn::ok);
    EXPECT_TRUE(folder.is_open());

    // Capture checks that neither closing the file nor the later folder.close() prints HDF5
    // errors.
    testing::internal::CaptureStderr();
    ASSERT_EQ(zarn::zr_close_file(file), zarn::ok);
    EXPECT_FALSE(folder.is_open());
    EXPECT_FALSE(properties.is_open());
    folder.close(); // nothing left to close, and nothing printed
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ZarnFile, H5dumpReadsAWrittenFile)
{
    TempDir dir;
    const std::string path = dir.file("solution.h5");
    {
        zarn::File file;
        ASSERT_EQ(zarn::zr_create_file(path, false, file), zarn::ok);
        zarn::Group datasets;
        ASSERT_EQ(zarn::zr_create_multi_datasets_group(file, "Datasets",
                                                       "0f8fad5b-d9cb-469f-a165-70867728950e", datasets),
                  zarn::ok);
        zarn::Group wse;
        ASSERT_EQ(zarn::zr_create_scalar_dataset(datasets, "WSE", "none", "Hours", 0, wse), zarn::ok);
        zarn::Group velocity;
        ASSERT_EQ(zarn::zr_create_vector_dataset(datasets, "Folder/Velocity", "none", "Hours", 0, velocity),
                  zarn::ok);
        const float levels[3] = {0.1f, 0.2f, 0.3f};
        const float flows[6] = {1, 2, 3, 4, 5, 6};
        // Two timesteps, 0 and 1, are written to each dataset, so the dump contains extended data.
        for (double t : {0.0, 1.0}) {
            ASSERT_EQ(zarn::zr_write_scalar_timestep(wse, t, levels), zarn::ok);
            ASSERT_EQ(zarn::zr_write_vector_timestep(velocity, t, 2, flows), zarn::ok);
        }
        zarn::Group properties;
        ASSERT_EQ(zarn::zr_create_property_group(wse, properties), zarn::ok);
        std::vector<float> many(500, 1.5f);
        ASSERT_EQ(zarn::zr_write_property_float(properties, "Many", many, 4), zarn::ok);
        ASSERT_EQ(zarn::zr_dataset_reftime(wse, 2454525.5), zarn::ok);
    }
    const std::string output = dir.file("dump.txt");
    // Paths are single-quoted for the shell, and stderr is merged into the output so h5dump's own
    // error text would end up in the file. std::system returns 0 only when the shell and h5dump
    // both succeed.
    const std::string command = "h5dump '" + path + "' > '" + output + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "h5dump could not read the file";
    std::ifstream dumped(output);
    const std::string text((std::istreambuf_iterator<char>(dumped)), std::istreambuf_iterator<char>());
    // h5dump prints string data in double quotes, so this finds the stored "File Type" text.
    EXPECT_NE(text.find("\"Zarn\""), std::string::npos);
    EXPECT_NE(text.find("DATASET SCALAR"), std::string::npos);
    EXPECT_EQ(text.find("h5dump error"), std::string::npos);
}

TEST(ZarnFile, DatasetsAddedToAn18FileKeepThe18Format)
{
    TempDir dir;
    const std::string path = dir.file("hotstart.h5");
    {
        zarn::File file;
        ASSERT_EQ(zarn::zr_create_file(path, false, file), zarn::ok);
    }
    {
        zarn::File file;
        // The file created above is opened for writing, so the new datasets go into an existing
        // 1.8 file rather than a freshly created one.
        ASSERT_EQ(zarn::zr_open_file(path, false, file), zarn::ok);
        zarn::Group eta;
        ASSERT_EQ(zarn::zr_create_scalar_dataset(file, "HotstartInfo/ETA", "none", "Seconds", 0, eta),
                  zarn::ok);
        const float values[4] = {1, 2, 3, 4};
        ASSERT_EQ(zarn::zr_write_scalar_timestep(eta, 0.0, values), zarn::ok);
    }
    H5 raw(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT));
    // "Values" is the dataset inside the ETA group that holds the written timesteps, the one that
    // must be extendible.
    H5 values(H5Dopen2(raw, "HotstartInfo/ETA/Values", H5P_DEFAULT));
    ASSERT_TRUE(values.valid());
    // Extendible datasets are indexed by a version-1 B-tree, the only chunk index 1.8 knows.
    H5D_chunk_index_t index;
    ASSERT_GE(H5Dget_chunk_index_type(values, &index), 0);
    EXPECT_EQ(index, H5D_CHUNK_IDX_BTREE);
    H5O_info_t object;
    ASSERT_GE(H5Oget_info2(values, &object, H5O_INFO_HDR), 0);
    EXPECT_EQ(object.hdr.version, 1u);
}

} // namespace

namespace {

// Identifiers of file objects open in the process, by kind: files, groups, datasets, attributes.
std::vector<ssize_t> open_identifiers()
{
    // H5F_OBJ_ALL as the file argument counts open objects across every file in the process.
    std::vector<ssize_t> counts;
    // The order fixes the indices used below: 0 files, 1 groups, 2 datasets, 3 attributes.
    for (unsigned kind : {H5F_OBJ_FILE, H5F_OBJ_GROUP, H5F_OBJ_DATASET, H5F_OBJ_ATTR})
        counts.push_back(H5Fget_obj_count(H5F_OBJ_ALL, kind));
    return counts;
}

// Every identifier opened inside an operation is closed on the way out, also when it fails
// half-way; only the owners handed to the caller hold any.
TEST(ZarnFile, NoIdentifierOutlivesItsOwnerOnAnyPath)
{
    TempDir dir;
    const std::string path = dir.file("out.h5");
    // The baseline is taken first, so objects left open elsewhere in the process do not affect the
    // comparison.
    const std::vector<ssize_t> before = open_identifiers();
    {
        zarn::File file;
        ASSERT_EQ(zarn::zr_create_file(path, false, file), zarn::ok);
        zarn::Group wse;
        ASSERT_EQ(zarn::zr_create_scalar_dataset(file, "D/WSE", "none", "Hours", 0, wse), zarn::ok);
        zarn::Group properties;
        ASSERT_EQ(zarn::zr_create_property_group(wse, properties), zarn::ok);
        const float null[1] = {-999.0f};
        ASSERT_EQ(zarn::zr_write_property_float(properties, "nullvalue", null, -1), zarn::ok);
        const float values[3] = {1, -999, 2};
        ASSERT_EQ(zarn::zr_write_scalar_timestep(wse, 0.0, values), zarn::ok);
        ASSERT_EQ(zarn::zr_set_dataset_num_times(wse, 1), zarn::ok);
        ASSERT_EQ(zarn::zr_write_scalar_timestep(wse, 1.0, values), zarn::ok);
        std::vector<double> times(2);
        ASSERT_EQ(zarn::zr_get_dataset_times(wse, times), zarn::ok);
        std::vector<float> read(3);
        ASSERT_EQ(zarn::zr_read_scalar_values_timestep(wse, 2, read), zarn::ok);

        // Failures half-way through.
        const float four[4] = {1, 2, 3, 4};
        // Four values against the three written to earlier timesteps must be refused after the
        // write has started.
        EXPECT_LT(zarn::zr_write_scalar_timestep(wse, 2.0, four), 0);
        // Reading vector values from a scalar dataset must fail.
        EXPECT_LT(zarn::zr_read_vector_values_timestep(wse, 1, 2, read), 0);
        // Reading the float property as integers into an empty span must fail.
        EXPECT_LT(zarn::zr_read_property_int(properties, "nullvalue", std::span<int>()), 0);
        // The name "D/WSE" is already taken by the dataset group.
        EXPECT_LT(zarn::zr_create_generic_group(file, "D/WSE", properties), 0);
        // Both reftime calls run before the sum is tested, so whichever one fails still has its
        // identifiers counted below.
        EXPECT_LT(zarn::zr_dataset_reftime(wse, 1.0) + zarn::zr_dataset_reftime(wse, 1.0), 0);
        zarn::File other;
        // Creating over a file that is still open, without overwrite, must fail and leave other
        // holding nothing.
        EXPECT_LT(zarn::zr_create_file(path, false, other), 0);

        // Only the three owners above hold identifiers: the file and two groups.
        const std::vector<ssize_t> during = open_identifiers();
        // One file for `file`, two groups for wse and properties. `other` and every failed call
        // above add nothing, and datasets and attributes are back to the baseline.
        EXPECT_EQ(during[0], before[0] + 1); // files
        EXPECT_EQ(during[1], before[1] + 2); // groups
        for (std::size_t k = 2; k < during.size(); ++k)
            EXPECT_EQ(during[k], before[k]) << "kind " << k;
    }
    // After the block destroys all owners, every count must match the baseline.
    EXPECT_EQ(open_identifiers(), before);
}

} // namespace
