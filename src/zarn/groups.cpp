// Groups: opening, the kinds "Generic", "MULTI DATASETS" and "PROPERTIES", and the datasets GUID.
#include "zarn/core.hpp"

namespace zarn {

namespace {

// A stored GUID: 36 characters and the terminating null.
constexpr std::size_t max_guid_bytes = 37;

// Runs in the parent's message list and hands the created identifier to `group` only when
// create_group_path reports ok, so on any failure `group` is not passed to anything.
int create_kind(const Object& parent, std::string_view path, std::string_view kind, Group& group)
{
    return core::run(parent.shared_messages(), [&] {
        core::GroupId created;
        const int status = core::create_group_path(parent.id(), core::trimmed(path), kind, created);
        if (status == ok) core::hand_over(created, parent, group);
        return status;
    });
}

} // namespace

// The path is trimmed before opening. On failure the negative identifier is turned into a status
// by status_of and `group` is left as it was.
int zr_open_group(const Object& parent, std::string_view path, Group& group)
{
    return core::run(parent.shared_messages(), [&] {
        core::GroupId opened(H5Gopen2(parent.id(), core::trimmed(path).c_str(), H5P_DEFAULT));
        if (!opened.valid()) return core::status_of(opened.get());
        core::hand_over(opened, parent, group);
        return ok;
    });
}

// H5Gclose runs even when a strong file close has already closed the group, and then its negative
// status is returned. adopt(-1) follows in either case, so the owner holds nothing and keeps the
// same message list.
int zr_close_group(Group& group)
{
    const int status = core::run(group.shared_messages(), [&] { return H5Gclose(group.id()); });
    group.adopt(-1, group.shared_messages());
    return status;
}

int zr_create_generic_group(const Object& parent, std::string_view path, Group& group)
{
    return create_kind(parent, path, core::kind_generic, group);
}

// Works like create_kind, but `group` is handed over only after "Guid" has been written. A failure
// at any step returns before the hand-over.
int zr_create_multi_datasets_group(const Object& file, std::string_view path, std::string_view guid,
                                   Group& group)
{
    return core::run(file.shared_messages(), [&] {
        core::GroupId created;
        int status =
            core::create_group_path(file.id(), core::trimmed(path), core::kind_multi_datasets, created);
        if (status < 0) return status;
        // A reopened group gets the GUID it is given now.
        if (core::probe_dataset(created.get(), "Guid").valid()) {
            if (herr_t r = H5Ldelete(created.get(), "Guid", H5P_DEFAULT); r < 0) return static_cast<int>(r);
        }
        status = core::write_string_dataset(created.get(), "Guid", core::trimmed(guid));
        if (status == ok) core::hand_over(created, file, group);
        return status;
    });
}

// The string is read into a local first, so `guid` changes only when the read succeeds. At most
// max_guid_bytes (37) bytes are accepted.
int zr_get_datasets_sdo_guid(const Object& group, std::string& guid)
{
    return core::run(group.shared_messages(), [&] {
        std::string stored;
        const int status = core::read_string_dataset(group.id(), "Guid", max_guid_bytes, stored);
        if (status == ok) guid = stored;
        return status;
    });
}

int zr_create_property_group(const Object& group, Group& properties)
{
    // "PROPERTIES" is both the path of the subgroup under `group` and the kind it must carry.
    return create_kind(group, core::kind_properties, core::kind_properties, properties);
}

int zr_open_property_group(const Object& group, Group& properties)
{
    return zr_open_group(group, core::kind_properties, properties);
}

namespace {

// The dataset groups under `group` (its path from the listed object is `prefix`), depth first.
void collect_dataset_groups(hid_t group, const std::string& prefix, int depth, std::vector<DatasetEntry>& entries)
{
    // Links may form loops; real files are a few levels deep.
    if (depth > 32) return;
    H5G_info_t info;
    // When the group's info cannot be read, its links are skipped silently and what has already
    // been collected stays in `entries`.
    if (H5Gget_info(group, &info) < 0) return;
    const hsize_t count = info.nlinks;
    for (hsize_t k = 0; k < count; ++k) {
        // The first call passes a null buffer and gets only the name length, without the null. The
        // second call fills a buffer one byte longer, and the resize then drops the terminator.
        const ssize_t length = H5Lget_name_by_idx(group, ".", H5_INDEX_NAME, H5_ITER_INC, k, nullptr, 0, H5P_DEFAULT);
        if (length <= 0) continue;
        std::string name(static_cast<std::size_t>(length) + 1, '\0');
        if (H5Lget_name_by_idx(group, ".", H5_INDEX_NAME, H5_ITER_INC, k, name.data(), name.size(), H5P_DEFAULT) < 0)
            continue;
        name.resize(static_cast<std::size_t>(length));
        // Datasets (not groups) do not open as groups and are passed over.
        core::GroupId child(H5Gopen2(group, name.c_str(), H5P_DEFAULT));
        if (!child.valid()) continue;
        // With prefix "Datasets" and link "WSE" the path is "Datasets/WSE". Directly under the
        // listed object (empty prefix) it is just "WSE".
        const std::string path = prefix.empty() ? name : prefix + "/" + name;
        std::string kind;
        // A group is recorded only when its "Grouptype" reads as the scalar or vector kind. A
        // group with no "Grouptype", another kind or an unreadable one is searched as a folder,
        // and a recorded dataset group is never searched further.
        if (core::has_attribute(child.get(), "Grouptype") &&
            core::read_string_attribute(child.get(), "Grouptype", kind) == ok &&
            (kind == core::kind_scalar || kind == core::kind_vector)) {
            entries.push_back({path, kind == core::kind_vector});
            continue;
        }
        // Each level down adds one to depth, so recursion stops below 32 levels even when links
        // form a loop.
        collect_dataset_groups(child.get(), path, depth + 1, entries);
    }
}

} // namespace

int list_dataset_groups(const Object& parent, std::vector<DatasetEntry>& entries)
{
    return core::run(parent.shared_messages(), [&] {
        // `entries` is emptied first and ok is returned even when nothing could be read. Quiet
        // keeps HDF5 from printing while non-group links fail to open as groups.
        entries.clear();
        core::Quiet quiet;
        collect_dataset_groups(parent.id(), "", 0, entries);
        return ok;
    });
}

int read_attribute_int(const Object& object, std::string_view name, int& value)
{
    // The attribute name is trimmed of trailing blanks, and `value` is filled by the core reader
    // under the object's message list.
    return core::run(object.shared_messages(),
                     [&] { return core::read_int_attribute(object.id(), core::trimmed(name), value); });
}

int read_attribute_double(const Object& object, std::string_view name, double& value)
{
    return core::run(object.shared_messages(),
                     [&] { return core::read_double_attribute(object.id(), core::trimmed(name), value); });
}

int read_attribute_string(const Object& object, std::string_view name, std::string& value)
{
    return core::run(object.shared_messages(),
                     [&] { return core::read_string_attribute(object.id(), core::trimmed(name), value); });
}

} // namespace zarn
