// Creating, opening and closing Zarn files.
#include "zarn/core.hpp"

namespace zarn {

namespace {

// Closing a file closes every object still open in it, so no group outlives its file unnoticed.
core::PlistId file_access()
{
    core::PlistId access(H5Pcreate(H5P_FILE_ACCESS));
    if (access.valid() && H5Pset_fclose_degree(access.get(), H5F_CLOSE_STRONG) < 0) access.reset();
    return access;
}

// Readers built on HDF5 1.8 must open what we write, so objects are created in the earliest
// format that holds them and never in one newer than 1.8 (version-0 superblock, version-1 object
// headers, B-tree chunk indexes).
constexpr H5F_libver_t oldest_format = H5F_LIBVER_EARLIEST;
constexpr H5F_libver_t newest_format = H5F_LIBVER_V18;

// The highest superblock version of the 1.8 file format.
constexpr unsigned last_1_8_superblock = 2;

int write_root_datasets(hid_t file)
{
    if (int status = core::write_string_dataset(file, "File Type", "Zarn"); status < 0) return status;

    const hsize_t one[1] = {1};
    core::SpaceId space(H5Screate_simple(1, one, nullptr));
    if (!space.valid()) return core::status_of(space.get());
    core::DatasetId version(H5Dcreate2(file, "File Version", core::file_float_type(), space.get(),
                                       H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    if (!version.valid()) return core::status_of(version.get());
    const float file_version = 2.0f;
    return H5Dwrite(version.get(), H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, &file_version);
}

bool is_zarn(hid_t file)
{
    core::Quiet quiet;
    std::string type;
    // Room for "Zarn" with its null and any padding a writer may have left.
    constexpr std::size_t max_bytes = 64;
    return core::read_string_dataset(file, "File Type", max_bytes, type) == ok && type == "Zarn";
}

} // namespace

int zr_create_file(std::string_view name, bool overwrite, File& file)
{
    file.close();
    auto messages = std::make_shared<Messages>();
    core::FileId created;
    const int status = core::run(messages, [&] {
        core::PlistId access = file_access();
        if (!access.valid()) return core::status_of(access.get());
        if (herr_t r = H5Pset_libver_bounds(access.get(), oldest_format, newest_format); r < 0) return r;
        const std::string path = core::trimmed(name);
        created.reset(
            H5Fcreate(path.c_str(), overwrite ? H5F_ACC_TRUNC : H5F_ACC_EXCL, H5P_DEFAULT, access.get()));
        if (!created.valid()) return core::status_of(created.get());
        const int written = write_root_datasets(created.get());
        if (written < 0) created.reset();
        return written;
    });
    file.adopt(created.release(), messages);
    return status;
}

int zr_open_file(std::string_view name, bool read_only, File& file)
{
    file.close();
    auto messages = std::make_shared<Messages>();
    core::FileId opened;
    const int status = core::run(messages, [&] {
        const std::string path = core::trimmed(name);
        {
            core::Quiet quiet;
            if (H5Fis_hdf5(path.c_str()) <= 0) return not_hdf5_file;
        }
        core::PlistId access = file_access();
        if (!access.valid()) return core::status_of(access.get());
        opened.reset(H5Fopen(path.c_str(), read_only ? H5F_ACC_RDONLY : H5F_ACC_RDWR, access.get()));
        if (!opened.valid()) return core::status_of(opened.get());
        if (!is_zarn(opened.get())) {
            opened.reset();
            return not_zarn_file;
        }
        // What we add to a file that 1.8 readers can open must keep it that way. A file already
        // in a newer format is extended in its own format (it was never readable by 1.8).
        if (!read_only) {
            H5F_info2_t info;
            if (H5Fget_info2(opened.get(), &info) >= 0 && info.super.version <= last_1_8_superblock) {
                if (herr_t r = H5Fset_libver_bounds(opened.get(), oldest_format, newest_format); r < 0) {
                    opened.reset();
                    return static_cast<int>(r);
                }
            }
        }
        return ok;
    });
    file.adopt(opened.release(), messages);
    return status;
}

int zr_close_file(File& file)
{
    const int status = core::run(file.shared_messages(), [&] { return H5Fclose(file.id()); });
    file.adopt(-1, file.shared_messages());
    return status;
}

} // namespace zarn
