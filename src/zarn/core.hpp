#pragma once
// The core of the Zarn library: works on HDF5 identifiers and plain strings and returns a status.
// Private to the library; the interface (zarn.hpp) wraps each call in an error capture.
#include <hdf5.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "zarn/zarn.hpp"

namespace zarn::core {

static_assert(std::is_same_v<hid_t, Id>, "zarn::Id must hold an HDF5 identifier");

// Element types of the files. Written data and attributes use exactly these; the bits are those
// of the native types on the little-endian machines the host application runs on.
inline hid_t file_float_type()
{
    return H5T_IEEE_F32LE;
}
inline hid_t file_double_type()
{
    return H5T_IEEE_F64LE;
}
inline hid_t file_int_type()
{
    return H5T_STD_I32LE;
}

// Group kinds ("Grouptype").
inline constexpr std::string_view kind_generic = "Generic";
inline constexpr std::string_view kind_multi_datasets = "MULTI DATASETS";
inline constexpr std::string_view kind_scalar = "DATASET SCALAR";
inline constexpr std::string_view kind_vector = "DATASET VECTOR";
inline constexpr std::string_view kind_properties = "PROPERTIES";

// An HDF5 identifier closed by `Close` when the owner goes, so error paths leak nothing.
template <herr_t (*Close)(hid_t)>
class Owned {
public:
    Owned() = default;
    explicit Owned(hid_t id) : id_(id) {}
    ~Owned() { reset(); }
    Owned(Owned&& other) noexcept : id_(std::exchange(other.id_, -1)) {}
    Owned& operator=(Owned&& other) noexcept
    {
        if (this != &other) {
            reset();
            id_ = std::exchange(other.id_, -1);
        }
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    hid_t get() const { return id_; }
    bool valid() const { return id_ >= 0; }
    hid_t release() { return std::exchange(id_, -1); }
    void reset(hid_t id = -1)
    {
        if (id_ >= 0) Close(id_);
        id_ = id;
    }

private:
    hid_t id_ = -1;
};

using FileId = Owned<H5Fclose>;
using GroupId = Owned<H5Gclose>;
using DatasetId = Owned<H5Dclose>;
using AttributeId = Owned<H5Aclose>;
using SpaceId = Owned<H5Sclose>;
using TypeId = Owned<H5Tclose>;
using PlistId = Owned<H5Pclose>;

// The status of an HDF5 call that returned an identifier or a herr_t: 0 when it succeeded, its
// own negative value otherwise.
inline int status_of(std::int64_t result)
{
    if (result >= 0) return ok;
    return result < -2147483647 ? other_failure : static_cast<int>(result);
}

// While alive, HDF5 errors are walked into `messages` (or dropped when it is null) instead of
// being printed. Restores the previous handler when it goes.
class ErrorCapture {
public:
    explicit ErrorCapture(Messages* messages);
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

private:
    H5E_auto2_t old_handler_ = nullptr;
    void* old_data_ = nullptr;
};

// While alive, HDF5 errors go nowhere: around probes that are expected to fail.
class Quiet {
public:
    Quiet() : capture_(nullptr) {}

private:
    ErrorCapture capture_;
};

// Runs the body of one interface operation: HDF5's errors go to `messages` (or nowhere when it is
// null), and an exception (a damaged file asking for absurd buffers) becomes a failure status.
template <class Body>
int run(const std::shared_ptr<Messages>& messages, Body&& body) noexcept
{
    ErrorCapture capture(messages.get());
    try {
        return body();
    } catch (...) {
        return other_failure;
    }
}

// Text arguments lose their trailing blanks; leading blanks are part of the name.
std::string trimmed(std::string_view text);

// Hands a group identifier to the caller's owner, sharing the message list of its parent.
inline void hand_over(GroupId& id, const Object& parent, Group& group)
{
    group.adopt(id.release(), parent.shared_messages());
}

// --- Probes (quiet: a missing object is an answer, not an error) --------------------------------
GroupId probe_group(hid_t parent, const std::string& path);
DatasetId probe_dataset(hid_t parent, const std::string& path);
bool has_attribute(hid_t object, const std::string& name);

// --- Shapes --------------------------------------------------------------------------------------
struct Shape {
    int rank = 0;
    std::array<hsize_t, H5S_MAX_RANK> dims{};
    std::array<hsize_t, H5S_MAX_RANK> maxdims{};
};

// The shape of a dataset with a simple dataspace of rank 1 or more; -4101 otherwise.
int dataset_shape(hid_t dataset, Shape& shape);
// The class of a dataset's element type, H5T_NO_CLASS when it cannot be had.
H5T_class_t dataset_class(hid_t dataset);
// The size in bytes of a dataset's element type, 0 when it cannot be had.
std::size_t element_size(hid_t dataset);

// Reads / writes the block of `count` elements from `start` (both of `rank` entries) between the
// dataset and a buffer of exactly that many elements of `memory_type`. A block reaching outside
// the dataset's extent gives -4301 before anything moves.
int read_block(hid_t dataset, hid_t memory_type, int rank, const hsize_t* start, const hsize_t* count,
               void* buffer);
int write_block(hid_t dataset, hid_t memory_type, int rank, const hsize_t* start, const hsize_t* count,
                const void* buffer);

// --- Attributes -----------------------------------------------------------------------------------
int read_int_attribute(hid_t object, const std::string& name, int& value);
int read_double_attribute(hid_t object, const std::string& name, double& value);
int read_string_attribute(hid_t object, const std::string& name, std::string& value);
// Create or overwrite.
int write_int_attribute(hid_t object, const std::string& name, int value);
int write_string_attribute(hid_t object, const std::string& name, const std::string& value);
// Create only: fails when the attribute exists.
int create_double_attribute(hid_t object, const std::string& name, double value);

// --- Strings and small datasets ---------------------------------------------------------------------
// A fixed-length, null-terminated string type of `text.size() + 1` bytes.
TypeId string_type(const std::string& text);
// A rank-1 dataspace of one element (current and maximum size 1).
SpaceId one_element_space();
int write_string_dataset(hid_t parent, const std::string& name, const std::string& text);
// Reads a one-element fixed-length string dataset of at most `max_bytes` stored bytes.
int read_string_dataset(hid_t parent, const std::string& name, std::size_t max_bytes, std::string& text);

// --- Group paths ------------------------------------------------------------------------------------
// Walks `path` from `parent`, creating missing groups; the last one gets "Grouptype" = `kind` when
// this call made it, and must carry that kind when it existed.
int create_group_path(hid_t parent, const std::string& path, std::string_view kind, GroupId& group);

// --- Dataset groups ---------------------------------------------------------------------------------
// The logical time count of a dataset group (see zr_get_dataset_num_times).
int logical_time_count(hid_t dataset_group, int& count);
// Appends a time step of n values of ncomponents each (0 = scalar) from `values`.
int append_timestep(hid_t dataset_group, double time, std::size_t n, int ncomponents, const float* values);

} // namespace zarn::core
