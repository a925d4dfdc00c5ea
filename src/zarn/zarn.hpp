#pragma once
// Zarn: the data-model files that KTZ-Flow and the host application GXL exchange, laid out on HDF5
// by fixed conventions. This library is the only code of the project that calls HDF5; the model
// reaches every binary file (grid, input datasets, boundary data, solutions, hot starts, steering)
// through the operations below. GXL reads what we write, so the layout is binding bit for bit.
//
// How to use it
//   zarn::File file;                       // owns an HDF5 file identifier, closes it when destroyed
//   if (zarn::zr_open_file(path, /*read_only=*/true, file) < 0) ...   // every operation returns a
//   zarn::Group grid;                      // status: 0 = done, negative = failed (see below)
//   zarn::zr_open_group(file, "Grid/PROPERTIES", grid);
//   int n = 0;
//   zarn::zr_get_property_number(grid, "CellTypes", n);
//   std::vector<int> types(n);
//   zarn::zr_read_property_int(grid, "CellTypes", types);           // reads exactly types.size()
//
// Writing a solution dataset:
//   zr_create_file(path, false, file)  or  zr_open_file(path, false, file);
//   zr_create_multi_datasets_group(file, "Datasets", guid, folder);
//   zr_create_scalar_dataset(folder, "WSE", "none", "Hours", 0, wse);  (the model's own helper
//       open_create_dataset in src/output adds "Reftime", "nullvalue" and the location codes)
//   zr_write_scalar_timestep(wse, 1.5, values);                         // appends one time step
//
// Conventions
//   - Every operation is named after its data-model operation (ZR_WRITE_SCALAR_TIMESTEP is
//     zr_write_scalar_timestep) and takes its arguments in the same order; counts travel with the
//     buffers (std::span), so n = values.size(). Nothing is read or written outside a buffer
//     whatever a file holds: shapes, ranks and type classes are checked before every read.
//   - Text arguments are string views; trailing blanks are removed (leading blanks are kept).
//   - Identifiers are HDF5 identifiers held by move-only owners (File, Group) that close them
//     when destroyed. Closing a file closes everything still open in it (strong close degree);
//     an owner whose identifier went that way is simply left alone.
//   - Each file carries a message list, filled from HDF5's error stack when an operation on it
//     fails and emptied when the file is created or opened; groups share the list of the file
//     they were opened from. HDF5 itself never prints: its printing is switched off around
//     every probe that may fail, and elsewhere its errors go to the list.
//   - Files are created in, and existing 1.8-format files are extended in, the HDF5 1.8 format
//     only, so readers built on HDF5 1.8 open them.
//   - Not thread-safe: HDF5's error handler is process-wide; call from one thread at a time.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

// An HDF5 identifier. A negative value is never a valid identifier.
using Id = std::int64_t;

// Status values. Negative is a failure; the model tests only the sign. HDF5's own negative
// return values are passed on unchanged.
inline constexpr int ok = 0;
inline constexpr int not_hdf5_file = -4001;         // the file is not an HDF5 file
inline constexpr int not_zarn_file = -4002;         // no "File Type" dataset reading "Zarn"
inline constexpr int bad_dataspace = -4101;         // a dataspace is not simple or has the wrong rank
inline constexpr int wrong_type_class = -4201;      // e.g. integer where float is required
inline constexpr int bad_selection = -4301;         // a size or selection does not fit
inline constexpr int no_values = -4302;             // a time step with zero or fewer values
inline constexpr int missing_or_mismatched = -4304; // a required group/dataset is missing, of
                                                    // the wrong kind, or of the wrong shape
inline constexpr int unpaired_min_max = -9901;      // only one of "Mins" and "Maxs" exists
inline constexpr int other_failure = -1;            // e.g. "NumTimes" asked to grow

// Dataset-group location codes written by the model.
inline constexpr int location_cell_centres = 0;
inline constexpr int location_i_faces = 3;
inline constexpr int location_j_faces = 4;

// The texts of HDF5's error stack gathered while working on one file: for each stack entry,
// innermost first, "  #NNN: file line L in function(): description" and its "    major(..)" and
// "    minor(..)" lines. At most max_count texts of at most max_length characters are kept.
class Messages {
public:
    static constexpr std::size_t max_count = 256;
    static constexpr std::size_t max_length = 255;

    void add(std::string text);
    void clear() { lines_.clear(); }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// The owner of one open file, group or dataset-group identifier.
class Object {
public:
    Object() = default;
    ~Object();
    Object(Object&& other) noexcept;
    Object& operator=(Object&& other) noexcept;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Id id() const { return id_; }
    // True while this owner holds an identifier that HDF5 still knows.
    bool is_open() const;
    // Closes the identifier (nothing when it is not open any more).
    void close();
    // The message list of the file this object belongs to (a copy; empty when there is none).
    std::vector<std::string> messages() const;

    // For the library's operations: hold `id` (closing what was held) and share `messages`.
    void adopt(Id id, std::shared_ptr<Messages> messages);
    const std::shared_ptr<Messages>& shared_messages() const { return messages_; }

private:
    Id id_ = -1;
    std::shared_ptr<Messages> messages_;
};

// An open Zarn file. Its message list is emptied when it is created or opened.
class File : public Object {};

// An open group or dataset group.
class Group : public Object {};

// --- Files ---------------------------------------------------------------------------------------

// Creates the file (truncating an existing one when `overwrite`, failing when it exists otherwise)
// and writes the root datasets "File Type" = "Zarn" and "File Version" = 2.0.
int zr_create_file(std::string_view name, bool overwrite, File& file);
// Opens a Zarn file read-only or for reading and writing: -4001 when it is not an HDF5 file,
// -4002 (the file closed again) when its "File Type" does not read "Zarn".
int zr_open_file(std::string_view name, bool read_only, File& file);
// Closes the file and every object still open in it.
int zr_close_file(File& file);

// --- Groups --------------------------------------------------------------------------------------

// Opens the group at `path` ("a/b/c", relative to `parent`, a file or a group) without checking
// its kind. Fails when it does not exist.
int zr_open_group(const Object& parent, std::string_view path, Group& group);
int zr_close_group(Group& group);
// Creates the group at `path`, making missing folders on the way (without a "Grouptype"); only
// the last group gets "Grouptype" = "Generic", and only when this call made it. When it exists
// already it is reopened and must be of kind "Generic" (-4304 otherwise).
int zr_create_generic_group(const Object& parent, std::string_view path, Group& group);
// The same with kind "MULTI DATASETS", then writes (or replaces) its "Guid" dataset.
int zr_create_multi_datasets_group(const Object& file, std::string_view path, std::string_view guid,
                                   Group& group);
// Reads the "Guid" of a multi-datasets group: -4201 when it is not a fixed-length string, -4304
// when it is longer than 37 bytes or not one element.
int zr_get_datasets_sdo_guid(const Object& group, std::string& guid);
// The "PROPERTIES" subgroup of a group: created (or reopened, kind "PROPERTIES") / opened.
int zr_create_property_group(const Object& group, Group& properties);
int zr_open_property_group(const Object& group, Group& properties);

// --- Dataset groups --------------------------------------------------------------------------------

// Creates an empty scalar dataset group at `path` under the datasets group (a group already there
// is unlinked first), with "TimeUnits", "DatasetUnits" and "DatasetCompression" (the deflate
// level of its datasets, -1 for none).
int zr_create_scalar_dataset(const Object& datasets_group, std::string_view path, std::string_view units,
                             std::string_view time_units, int compression, Group& dataset);
int zr_create_vector_dataset(const Object& datasets_group, std::string_view path, std::string_view units,
                             std::string_view time_units, int compression, Group& dataset);
// Appends one time step of n = values.size() values (-4302 when n is 0). Writes "Times", "Values",
// "Mins"/"Maxs" (skipping the group's "nullvalue"), "Data Type" with the first step, and advances
// "NumTimes" when the group has one.
int zr_write_scalar_timestep(const Object& dataset, double time, std::span<const float> values);
// The same for a vector dataset: values holds n x ncomponents numbers, the components of value 1
// first; minima and maxima are of the magnitudes.
int zr_write_vector_timestep(const Object& dataset, double time, int ncomponents,
                             std::span<const float> values);
// Cuts the dataset back logically to `count` time steps ("NumTimes"); -1 (nothing changed) when
// count is negative or exceeds the current logical count.
int zr_set_dataset_num_times(const Object& dataset, int count);
// Keeps only the last `count` time steps: their rows move to the front of "Times", "Values",
// "Mins", "Maxs" (and "Indices"), as stored, and "NumTimes" becomes count. The next step written
// goes to row count + 1, so a dataset kept to count - 1 steps before each write holds count rows
// and grows no further. Nothing changes when it holds count steps or fewer; -1 for a negative count.
int zr_keep_last_timesteps(const Object& dataset, int count);
// The logical number of time steps: "NumTimes" when present and not negative, else the length
// of "Times"; -4304 unless the group has a rank-1 "Times".
int zr_get_dataset_num_times(const Object& dataset, int& count);
// Values per time step (the second dimension of "Values"; with "Indices", its used entries).
int zr_get_dataset_numvals(const Object& dataset, int& nvalues);
// Reads the first times.size() entries of "Times"; -4304 unless that is the logical count.
int zr_get_dataset_times(const Object& dataset, std::span<double> times);
// Reads values.size() values of time step `step` (1-based) in single precision: -4304 unless the
// group is a "DATASET SCALAR" with a rank-2 float "Values", -4301 when the step or the count lies
// outside what is stored. With "Indices", stored columns go to the value numbers it gives and
// values it does not name keep what the caller put there.
int zr_read_scalar_values_timestep(const Object& dataset, int step, std::span<float> values);
// The same for a "DATASET VECTOR": values.size() = n x ncomponents.
int zr_read_vector_values_timestep(const Object& dataset, int step, int ncomponents, std::span<float> values);
// Location and orientation codes (int attributes, created or overwritten).
int zr_scalar_data_location(const Object& dataset, int location);
int zr_vector_2d_data_locs(const Object& dataset, int location_i, int location_j);
int zr_vectors_in_local_coords(const Object& dataset);
// Creates "Reftime" (Julian day of time zero); fails when the dataset group has one already.
int zr_dataset_reftime(const Object& dataset, double reftime);

// --- Properties ----------------------------------------------------------------------------------

// Creates the float property dataset `name` in `group`; fails when one of that name exists. With
// a compression level above 0 and at least 50 values it is chunked and deflated.
int zr_write_property_float(const Object& group, std::string_view name, std::span<const float> values,
                            int compression);
// The same for an int property (the cell types of a grid, written by the grid writer).
int zr_write_property_int(const Object& group, std::string_view name, std::span<const int> values,
                          int compression);
// The number of elements of the property (its first dimension); -4101 when not a simple dataspace.
int zr_get_property_number(const Object& group, std::string_view name, int& count);
// Reads a rank-1 property of exactly values.size() elements: -4201 for the wrong type class,
// -4304 for the wrong rank or size.
int zr_read_property_int(const Object& group, std::string_view name, std::span<int> values);
int zr_read_property_float(const Object& group, std::string_view name, std::span<float> values);

// --- Calendar ------------------------------------------------------------------------------------

// Julian day number with day fraction of a calendar date (era 0 = common era, 1 = before it),
// Gregorian from 15 October 1582, Julian before. -1 for year 0, for 5-14 October 1582 (days that
// do not exist) and for an era other than 0 or 1.
int zr_calendar_to_julian(int era, int year, int month, int day, int hour, int minute, int second,
                          double& julian);

// --- Listing (for tools that read whatever a file holds) -------------------------------------------

// A dataset group found in a file: its path relative to the object listed and whether it is a
// "DATASET VECTOR" (else a "DATASET SCALAR").
struct DatasetEntry {
    std::string path;
    bool vector = false;
};
// Every dataset group under `parent`, at any depth, in the order of their names (a dataset group
// is not searched further). Groups whose "Grouptype" cannot be read are passed over.
int list_dataset_groups(const Object& parent, std::vector<DatasetEntry>& entries);

// --- Attributes (readers for tools and tests) -----------------------------------------------------

// Reads a one-element attribute: -4201 for the wrong type class, -4304 when not one element.
int read_attribute_int(const Object& object, std::string_view name, int& value);
int read_attribute_double(const Object& object, std::string_view name, double& value);
int read_attribute_string(const Object& object, std::string_view name, std::string& value);

} // namespace zarn
