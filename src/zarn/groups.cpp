// Groups: opening, the kinds "Generic", "MULTI DATASETS" and "PROPERTIES", and the datasets GUID.
#include "zarn/core.hpp"

namespace zarn {

namespace {

// A stored GUID: 36 characters and the terminating null.
constexpr std::size_t max_guid_bytes = 37;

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

int zr_open_group(const Object& parent, std::string_view path, Group& group)
{
    return core::run(parent.shared_messages(), [&] {
        core::GroupId opened(H5Gopen2(parent.id(), core::trimmed(path).c_str(), H5P_DEFAULT));
        if (!opened.valid()) return core::status_of(opened.get());
        core::hand_over(opened, parent, group);
        return ok;
    });
}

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
    return create_kind(group, core::kind_properties, core::kind_properties, properties);
}

int zr_open_property_group(const Object& group, Group& properties)
{
    return zr_open_group(group, core::kind_properties, properties);
}

int read_attribute_int(const Object& object, std::string_view name, int& value)
{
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
