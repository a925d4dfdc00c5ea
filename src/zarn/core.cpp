// The core of the Zarn library: error capture, probes, shapes, attributes and small string
// datasets, and the group-path rule shared by every group-creating operation.
#include "zarn/core.hpp"

#include <cstdio>
#include <limits>
#include <vector>

namespace zarn::core {

// --- Error capture ----------------------------------------------------------------------------------

namespace {

// Formats into a 1024-byte buffer. snprintf returns the length the whole text would have had, so a
// longer text is cut to 1023 characters plus the terminator; for example, a 1500-character entry
// keeps its first 1023 characters. A negative return (an encoding error) gives an empty string.
std::string formatted(const char* format, auto... args)
{
    char buffer[1024];
    const int length = std::snprintf(buffer, sizeof buffer, format, args...);
    if (length < 0) return {};
    return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1));
}

// An identifier whose text cannot be fetched gives an empty string, so the major or minor line is
// still written, with a blank text.
std::string error_class_text(hid_t message)
{
    char text[256] = {};
    if (H5Eget_msg(message, nullptr, text, sizeof text) < 0) return {};
    return text;
}

// One entry of HDF5's error stack: where it happened, and the texts of its major and minor
// numbers. The numbers are those of HDF5's message identifiers, cut to int for display.
herr_t add_stack_entry(unsigned n, const H5E_error2_t* entry, void* data)
{
    // The Messages object that ErrorCapture handed to H5Eset_auto2, passed on through
    // collect_errors and H5Ewalk2.
    auto* messages = static_cast<Messages*>(data);
    // A null file, function or description pointer prints as empty text rather than reaching %s as
    // null.
    const auto text = [](const char* s) { return s ? s : ""; };
    // Each stack entry adds three lines. "%*s" with width 2 and an empty argument prints two
    // spaces of indent, and %03u pads the index, so entry 0 begins "  #000:". The major and minor
    // lines are indented by four spaces.
    messages->add(formatted("%*s#%03u: %s line %u in %s(): %s\n", 2, "", n, text(entry->file_name),
                            entry->line, text(entry->func_name), text(entry->desc)));
    messages->add(formatted("%*smajor(%02d): %s\n", 4, "", static_cast<int>(entry->maj_num),
                            error_class_text(entry->maj_num).c_str()));
    messages->add(formatted("%*sminor(%02d): %s\n", 4, "", static_cast<int>(entry->min_num),
                            error_class_text(entry->min_num).c_str()));
    // Returning 0 lets H5Ewalk2 go on to the next entry.
    return 0;
}

// HDF5 calls this instead of printing when one of its API calls fails.
herr_t collect_errors(hid_t stack, void* data)
{
    // Upward means from the function where the error was found out to the API call. The walk's own
    // status is not checked; the handler always reports success.
    H5Ewalk2(stack, H5E_WALK_UPWARD, add_stack_entry, data);
    return 0;
}

} // namespace

// Saves the handler in force and installs collect_errors, or no handler at all when messages is
// null, which silences HDF5. The destructor puts back exactly what was saved, so captures must end
// in the reverse order of their creation.
ErrorCapture::ErrorCapture(Messages* messages)
{
    // Read before anything is replaced, so the destructor can restore it.
    H5Eget_auto2(H5E_DEFAULT, &old_handler_, &old_data_);
    if (messages)
        H5Eset_auto2(H5E_DEFAULT, collect_errors, messages);
    else
        H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
}

ErrorCapture::~ErrorCapture()
{
    H5Eset_auto2(H5E_DEFAULT, old_handler_, old_data_);
}

// --- Probes -------------------------------------------------------------------------------------------

GroupId probe_group(hid_t parent, const std::string& path)
{
    // A missing group is an expected outcome here: the result comes back invalid and callers test
    // valid() on it.
    Quiet quiet;
    return GroupId(H5Gopen2(parent, path.c_str(), H5P_DEFAULT));
}

DatasetId probe_dataset(hid_t parent, const std::string& path)
{
    Quiet quiet;
    return DatasetId(H5Dopen2(parent, path.c_str(), H5P_DEFAULT));
}

// H5Aexists returns a negative value on failure, 0 when absent and a positive value when present,
// so a failed check also reads as absent.
bool has_attribute(hid_t object, const std::string& name)
{
    Quiet quiet;
    return H5Aexists(object, name.c_str()) > 0;
}

// --- Shapes -----------------------------------------------------------------------------------------

namespace {

int space_shape(hid_t space, Shape& shape)
{
    // Only simple dataspaces give a shape. Scalar and null dataspaces are refused as
    // bad_dataspace, so a successful call never reports rank 0.
    if (H5Sget_simple_extent_type(space) != H5S_SIMPLE) return bad_dataspace;
    const int rank = H5Sget_simple_extent_ndims(space);
    if (rank < 1 || rank > H5S_MAX_RANK) return bad_dataspace;
    shape.rank = rank;
    if (H5Sget_simple_extent_dims(space, shape.dims.data(), shape.maxdims.data()) < 0) return bad_dataspace;
    return ok;
}

} // namespace

int dataset_shape(hid_t dataset, Shape& shape)
{
    // A dataspace that cannot be obtained passes on the status of its invalid id.
    SpaceId space(H5Dget_space(dataset));
    if (!space.valid()) return status_of(space.get());
    return space_shape(space.get(), shape);
}

H5T_class_t dataset_class(hid_t dataset)
{
    TypeId type(H5Dget_type(dataset));
    // H5T_NO_CLASS when the type cannot be opened. It equals none of the classes callers ask for,
    // so is_series and the "Values" check treat it as a mismatch.
    return type.valid() ? H5Tget_class(type.get()) : H5T_NO_CLASS;
}

std::size_t element_size(hid_t dataset)
{
    TypeId type(H5Dget_type(dataset));
    // 0 when the type cannot be opened. append_timestep compares this with sizeof(float), so such
    // a dataset is written as single precision.
    return type.valid() ? H5Tget_size(type.get()) : 0;
}

namespace {

// The file and memory dataspaces of a block transfer; a block outside the extent is refused.
int select_block(hid_t dataset, int rank, const hsize_t* start, const hsize_t* count, SpaceId& file_space,
                 SpaceId& memory_space)
{
    // Null stride and block arguments select one contiguous block of count elements from start.
    // For example, start {4, 0, 0} and count {1, n, c} select the fifth row.
    file_space.reset(H5Dget_space(dataset));
    if (!file_space.valid()) return status_of(file_space.get());
    herr_t result = H5Sselect_hyperslab(file_space.get(), H5S_SELECT_SET, start, nullptr, count, nullptr);
    if (result < 0) return result;
    // A result of 0 (the block reaches past the extent) and a negative result (an error) are both
    // refused, before any data moves.
    if (H5Sselect_valid(file_space.get()) <= 0) return bad_selection;
    // The memory side is a plain array shaped like count, so the buffer must hold the product of
    // the counts.
    memory_space.reset(H5Screate_simple(rank, count, nullptr));
    return status_of(memory_space.get());
}

} // namespace

int read_block(hid_t dataset, hid_t memory_type, int rank, const hsize_t* start, const hsize_t* count,
               void* buffer)
{
    SpaceId file_space;
    SpaceId memory_space;
    if (int status = select_block(dataset, rank, start, count, file_space, memory_space); status < 0)
        return status;
    return H5Dread(dataset, memory_type, memory_space.get(), file_space.get(), H5P_DEFAULT, buffer);
}

int write_block(hid_t dataset, hid_t memory_type, int rank, const hsize_t* start, const hsize_t* count,
                const void* buffer)
{
    SpaceId file_space;
    SpaceId memory_space;
    if (int status = select_block(dataset, rank, start, count, file_space, memory_space); status < 0)
        return status;
    return H5Dwrite(dataset, memory_type, memory_space.get(), file_space.get(), H5P_DEFAULT, buffer);
}

// --- One-element values of attributes and datasets ---------------------------------------------------

namespace {

// An attribute or a dataset, read whole: the two differ only in which HDF5 calls reach them.
struct Source {
    // An attribute or dataset id that the caller owns; the Source does not close it.
    hid_t id;
    bool attribute;

    // Each call opens a fresh type or dataspace; callers wrap the id in TypeId or SpaceId.
    hid_t type() const { return attribute ? H5Aget_type(id) : H5Dget_type(id); }
    hid_t space() const { return attribute ? H5Aget_space(id) : H5Dget_space(id); }
    herr_t read(hid_t memory_type, void* buffer) const
    {
        // A dataset is read whole through H5S_ALL, which is one element only because
        // check_one_element ran first.
        return attribute ? H5Aread(id, memory_type, buffer)
                         : H5Dread(id, memory_type, H5S_ALL, H5S_ALL, H5P_DEFAULT, buffer);
    }
};

// Checks that the source holds exactly one element (a scalar or a simple dataspace of one point).
int check_one_element(const Source& source)
{
    // Accepts a scalar or any simple shape with one point, such as {1} or {1, 1}. A shape {2} or a
    // null dataspace is missing_or_mismatched.
    SpaceId space(source.space());
    if (!space.valid()) return status_of(space.get());
    const H5S_class_t kind = H5Sget_simple_extent_type(space.get());
    if (kind != H5S_SCALAR && kind != H5S_SIMPLE) return missing_or_mismatched;
    if (H5Sget_simple_extent_npoints(space.get()) != 1) return missing_or_mismatched;
    return ok;
}

int read_one_number(const Source& source, H5T_class_t required, hid_t memory_type, void* value)
{
    TypeId type(source.type());
    if (!type.valid()) return status_of(type.get());
    // The class is checked before reading, so an integer attribute asked for as a double gives
    // wrong_type_class instead of a converted value. Within the class, HDF5 converts the stored
    // width to the memory type.
    if (H5Tget_class(type.get()) != required) return wrong_type_class;
    if (int status = check_one_element(source); status < 0) return status;
    return source.read(memory_type, value);
}

// Longest stored string accepted from a file: far above any name or unit text, low enough that a
// damaged size field cannot make us allocate without bound.
constexpr std::size_t max_string_bytes = 65536;

int read_one_string(const Source& source, std::size_t max_bytes, std::string& text)
{
    TypeId type(source.type());
    if (!type.valid()) return status_of(type.get());
    if (H5Tget_class(type.get()) != H5T_STRING || H5Tis_variable_str(type.get()) != 0)
        return wrong_type_class;
    if (int status = check_one_element(source); status < 0) return status;
    // Fixed-length strings only: the stored size is the byte count of the one string. A size of 0,
    // or one above max_bytes, is refused before anything is allocated.
    const std::size_t stored = H5Tget_size(type.get());
    if (stored == 0 || stored > max_bytes) return missing_or_mismatched;

    // Read into one byte more than is stored, null-terminated whatever padding the file used.
    TypeId memory_type(H5Tcopy(type.get()));
    if (!memory_type.valid()) return status_of(memory_type.get());
    if (herr_t r = H5Tset_size(memory_type.get(), stored + 1); r < 0) return r;
    if (herr_t r = H5Tset_strpad(memory_type.get(), H5T_STR_NULLTERM); r < 0) return r;
    // The buffer has room for stored bytes plus one, and its last byte is forced to null after the
    // read. The text then ends at the first null byte.
    std::vector<char> buffer(stored + 1, '\0');
    if (herr_t r = source.read(memory_type.get(), buffer.data()); r < 0) return r;
    buffer.back() = '\0';
    text = buffer.data();
    return ok;
}

AttributeId open_attribute(hid_t object, const std::string& name)
{
    return AttributeId(H5Aopen(object, name.c_str(), H5P_DEFAULT));
}

// Removes an attribute so that it can be written anew with our own type and shape.
int remove_attribute(hid_t object, const std::string& name)
{
    // H5Acreate2 fails when the name is already taken, so an existing attribute is deleted first.
    // This also lets the new value take a different type or shape.
    if (!has_attribute(object, name)) return ok;
    return H5Adelete(object, name.c_str());
}

int write_attribute(hid_t object, const std::string& name, hid_t file_type, hid_t memory_type,
                    const void* value)
{
    // One element of shape {1}, which check_one_element accepts when the value is read back.
    SpaceId space = one_element_space();
    if (!space.valid()) return status_of(space.get());
    // The attribute is stored in file_type, and H5Awrite converts the value from memory_type.
    AttributeId attribute(H5Acreate2(object, name.c_str(), file_type, space.get(), H5P_DEFAULT, H5P_DEFAULT));
    if (!attribute.valid()) return status_of(attribute.get());
    return H5Awrite(attribute.get(), memory_type, value);
}

} // namespace

int read_int_attribute(hid_t object, const std::string& name, int& value)
{
    AttributeId attribute = open_attribute(object, name);
    if (!attribute.valid()) return status_of(attribute.get());
    return read_one_number({attribute.get(), true}, H5T_INTEGER, H5T_NATIVE_INT, &value);
}

int read_double_attribute(hid_t object, const std::string& name, double& value)
{
    AttributeId attribute = open_attribute(object, name);
    if (!attribute.valid()) return status_of(attribute.get());
    return read_one_number({attribute.get(), true}, H5T_FLOAT, H5T_NATIVE_DOUBLE, &value);
}

int read_string_attribute(hid_t object, const std::string& name, std::string& value)
{
    AttributeId attribute = open_attribute(object, name);
    if (!attribute.valid()) return status_of(attribute.get());
    return read_one_string({attribute.get(), true}, max_string_bytes, value);
}

int write_int_attribute(hid_t object, const std::string& name, int value)
{
    if (int status = remove_attribute(object, name); status < 0) return status;
    return write_attribute(object, name, file_int_type(), H5T_NATIVE_INT, &value);
}

int write_string_attribute(hid_t object, const std::string& name, const std::string& value)
{
    if (int status = remove_attribute(object, name); status < 0) return status;
    TypeId type = string_type(value);
    if (!type.valid()) return status_of(type.get());
    return write_attribute(object, name, type.get(), type.get(), value.c_str());
}

// Nothing is removed first, so this fails when the object already has an attribute of that name.
int create_double_attribute(hid_t object, const std::string& name, double value)
{
    return write_attribute(object, name, file_double_type(), H5T_NATIVE_DOUBLE, &value);
}

// --- Strings and small datasets ---------------------------------------------------------------------

TypeId string_type(const std::string& text)
{
    // Sized to the text plus one byte, so the terminator is stored with it.
    TypeId type(H5Tcopy(H5T_C_S1));
    if (!type.valid()) return type;
    if (H5Tset_size(type.get(), text.size() + 1) < 0 || H5Tset_strpad(type.get(), H5T_STR_NULLTERM) < 0)
        return TypeId();
    return type;
}

SpaceId one_element_space()
{
    const hsize_t one[1] = {1};
    // The maximum equals the size, so the dataspace is fixed at one element and cannot be
    // extended.
    return SpaceId(H5Screate_simple(1, one, one));
}

int write_string_dataset(hid_t parent, const std::string& name, const std::string& text)
{
    TypeId type = string_type(text);
    if (!type.valid()) return status_of(type.get());
    SpaceId space = one_element_space();
    if (!space.valid()) return status_of(space.get());
    DatasetId dataset(
        H5Dcreate2(parent, name.c_str(), type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    if (!dataset.valid()) return status_of(dataset.get());
    // The same type serves as file and memory type, so text.c_str() is written with its terminator
    // and no conversion.
    return H5Dwrite(dataset.get(), type.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, text.c_str());
}

int read_string_dataset(hid_t parent, const std::string& name, std::size_t max_bytes, std::string& text)
{
    DatasetId dataset(H5Dopen2(parent, name.c_str(), H5P_DEFAULT));
    if (!dataset.valid()) return status_of(dataset.get());
    return read_one_string({dataset.get(), false}, max_bytes, text);
}

// --- Group paths ------------------------------------------------------------------------------------

int create_group_path(hid_t parent, const std::string& path, std::string_view kind, GroupId& group)
{
    // Splits the path at '/' and drops empty pieces. For example, "/a//b/" gives {"a", "b"}: the
    // pieces between slashes at 0 and 2 give "a", those between 5 and the end give "b", and the
    // empty ones are skipped. A leading slash is ignored, so the path is always taken below
    // parent.
    std::vector<std::string> components;
    for (std::size_t begin = 0; begin <= path.size();) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        if (end > begin) components.push_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    // An empty path, or one made only of slashes, names no group.
    if (components.empty()) return other_failure;

    GroupId current;
    bool created = false;
    for (const std::string& component : components) {
        const hid_t base = current.valid() ? current.get() : parent;
        GroupId next = probe_group(base, component);
        // Set again for each component, so after the loop it tells only whether the last one, the
        // group asked for, was new.
        created = !next.valid();
        if (created) {
            const hid_t id = H5Gcreate2(base, component.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
            if (id < 0) return status_of(id);
            next.reset(id);
        }
        current = std::move(next);
    }

    // Only the group this call asked for carries a kind; folders made on the way stay plain.
    if (created) {
        if (int status = write_string_attribute(current.get(), "Grouptype", std::string(kind)); status < 0)
            return status;
    } else {
        // An existing group must already carry a Grouptype equal to kind. A missing attribute
        // passes on its failed read, and a different kind gives missing_or_mismatched; calling
        // again with the same path and kind reopens the group.
        std::string existing;
        if (int status = read_string_attribute(current.get(), "Grouptype", existing); status < 0)
            return status;
        if (existing != kind) return missing_or_mismatched;
    }
    // The output handle is set only on success; every early return leaves it as the caller passed
    // it.
    group = std::move(current);
    return ok;
}

} // namespace zarn::core
