// Dataset groups: creation, their time count and times, reading a time step, and the attributes
// that place the values on the grid and in time.
#include "zarn/core.hpp"

#include <algorithm>
#include <limits>
#include <vector>

namespace zarn {

namespace {

// The largest count an int can hold; any dimension or tally above it gives bad_selection instead
// of wrapping when cast to int.
constexpr hsize_t max_count = static_cast<hsize_t>(std::numeric_limits<int>::max());

// Builds a fresh dataset group at `path` under `datasets_group`, writes its unit and compression
// attributes, and passes the open group to `dataset` only when every step succeeded; on an early
// return the GroupId destructor closes the handle and `dataset` is left as it was.
int create_dataset_group(const Object& datasets_group, std::string_view path, std::string_view units,
                         std::string_view time_units, int compression, std::string_view kind, Group& dataset)
{
    return core::run(datasets_group.shared_messages(), [&] {
        const hid_t parent = datasets_group.id();
        // Trailing blanks are dropped, so "Depth  " and "Depth" name the same group.
        const std::string where = core::trimmed(path);
        // A dataset written again starts empty: the old group is unlinked, not emptied.
        if (core::probe_group(parent, where).valid()) {
            // H5Ldelete removes only the link; its negative herr_t is passed back as the status.
            if (herr_t r = H5Ldelete(parent, where.c_str(), H5P_DEFAULT); r < 0) return static_cast<int>(r);
        }
        core::GroupId created;
        // With any old group unlinked, the last group on the path is made by this call and so
        // receives "Grouptype" = `kind`.
        int status = core::create_group_path(parent, where, kind, created);
        if (status < 0) return status;
        status = core::write_string_attribute(created.get(), "TimeUnits", core::trimmed(time_units));
        if (status < 0) return status;
        status = core::write_string_attribute(created.get(), "DatasetUnits", core::trimmed(units));
        if (status < 0) return status;
        status = core::write_int_attribute(created.get(), "DatasetCompression", compression);
        if (status < 0) return status;
        // Hand-over is the last step so that a failed attribute write never leaves the caller
        // holding a half-described group.
        core::hand_over(created, datasets_group, dataset);
        return ok;
    });
}

// The "Values" of a dataset group of the given kind, checked for rank and a float class.
int open_values(hid_t group, std::string_view kind, core::DatasetId& values, core::Shape& shape)
{
    std::string stored_kind;
    {
        // Quiet keeps a missing "Grouptype" out of the message list; when it goes at the closing
        // brace, run's capture is in force again for the probes below.
        core::Quiet quiet;
        if (core::read_string_attribute(group, "Grouptype", stored_kind) < 0 || stored_kind != kind)
            return missing_or_mismatched;
    }
    values = core::probe_dataset(group, "Values");
    if (!values.valid()) return missing_or_mismatched;
    // Values is laid out as time step × value for scalars and time step × value × component for
    // vectors, as read_timestep's start and count arrays show.
    const int rank = kind == core::kind_vector ? 3 : 2;
    if (core::dataset_shape(values.get(), shape) < 0 || shape.rank != rank) return missing_or_mismatched;
    // Only the float class is checked; read_block converts whatever float width is stored to
    // native float.
    if (core::dataset_class(values.get()) != H5T_FLOAT) return missing_or_mismatched;
    return ok;
}

// The optional "Indices" of a sparse dataset: an int dataset shaped like the first two
// dimensions of "Values". Absent is fine (indices stays invalid).
int open_indices(hid_t group, const core::Shape& values_shape, core::DatasetId& indices, core::Shape& shape)
{
    // Indices has one row per time step and one entry per stored column of Values, which is why
    // its two dimensions must equal those of Values.
    indices = core::probe_dataset(group, "Indices");
    if (!indices.valid()) return ok;
    if (core::dataset_class(indices.get()) != H5T_INTEGER) return missing_or_mismatched;
    if (core::dataset_shape(indices.get(), shape) < 0 || shape.rank != 2 ||
        shape.dims[0] != values_shape.dims[0] || shape.dims[1] != values_shape.dims[1])
        return missing_or_mismatched;
    return ok;
}

// Sparse rows are worked through in blocks of columns, so memory stays bounded whatever width a
// file claims.
constexpr hsize_t columns_per_block = 65536;

// Columns first..first+count-1 of row `row` (0-based) of "Indices".
int read_index_block(hid_t indices, hsize_t row, hsize_t first, hsize_t count, std::vector<int>& entries)
{
    // Sizing `entries` to `count` gives read_block the buffer of exactly one row by `count`
    // columns it requires.
    entries.assign(static_cast<std::size_t>(count), -1);
    const hsize_t start[2] = {row, first};
    // Example: row 4, first 65536, count 100 reads entries 65536 to 65635 of the fifth row.
    const hsize_t block[2] = {1, count};
    return core::read_block(indices, H5T_NATIVE_INT, 2, start, block, entries.data());
}

// Reads `nvalues` values of `ncomponents` components of time step `step` (1-based) into `values`,
// which holds exactly nvalues * ncomponents numbers.
int read_timestep(const Object& dataset, int step, std::size_t ncomponents, std::span<float> values,
                  std::string_view kind)
{
    return core::run(dataset.shared_messages(), [&] {
        core::DatasetId stored;
        core::Shape shape;
        if (int status = open_values(dataset.id(), kind, stored, shape); status < 0) return status;
        const bool vector = kind == core::kind_vector;
        // The span must split evenly: 12 floats with 3 components give 4 values, while 10 floats
        // with 3 components give bad_selection.
        if (ncomponents < 1 || values.size() % ncomponents != 0) return bad_selection;
        // A vector read may take the first ncomponents stored components, never more than are
        // stored.
        if (vector && ncomponents > shape.dims[2]) return bad_selection;
        const std::size_t nvalues = values.size() / ncomponents;
        // Steps are 1-based and bounded by the rows of Values, not by NumTimes: step 1 reads row
        // 0.
        if (step < 1 || static_cast<hsize_t>(step) > shape.dims[0]) return bad_selection;
        const hsize_t row = static_cast<hsize_t>(step) - 1;

        core::DatasetId indices;
        core::Shape index_shape;
        if (int status = open_indices(dataset.id(), shape, indices, index_shape); status < 0) return status;

        if (!indices.valid()) {
            // Dense storage puts value i in column i, so a request for fewer values reads the
            // first nvalues columns and a request for more fails.
            if (nvalues > shape.dims[1]) return bad_selection;
            // Zero values needs no HDF5 call.
            if (nvalues == 0) return ok;
            const hsize_t start[3] = {row, 0, 0};
            const hsize_t count[3] = {1, nvalues, ncomponents};
            // For scalars the rank is 2, so only the first two entries of start and count are
            // used.
            return core::read_block(stored.get(), H5T_NATIVE_FLOAT, vector ? 3 : 2, start, count,
                                    values.data());
        }

        // Sparse: each stored column goes to the value number "Indices" gives it; numbers outside
        // 1..nvalues are not ours to write.
        const int rank = vector ? 3 : 2;
        // Both buffers are reused across blocks rather than reallocated each time.
        std::vector<int> targets;
        std::vector<float> block_values;
        // Example: 150000 columns are read as 0–65535, 65536–131071, and 131072–149999, the last
        // block being 18928 columns.
        for (hsize_t first = 0; first < shape.dims[1]; first += columns_per_block) {
            const hsize_t columns = std::min(columns_per_block, shape.dims[1] - first);
            if (int status = read_index_block(indices.get(), row, first, columns, targets); status < 0)
                return status;
            block_values.resize(static_cast<std::size_t>(columns) * ncomponents);
            const hsize_t start[3] = {row, first, 0};
            const hsize_t count[3] = {1, columns, ncomponents};
            if (int status =
                    core::read_block(stored.get(), H5T_NATIVE_FLOAT, rank, start, count, block_values.data());
                status < 0)
                return status;
            // Columns whose target lies outside 1..nvalues, such as -1, are skipped, so values no
            // column targets keep what the caller put there; when two columns name the same
            // target, the later one wins.
            for (std::size_t column = 0; column < targets.size(); ++column) {
                const int target = targets[column];
                if (target < 1 || static_cast<std::size_t>(target) > nvalues) continue;
                // Example: target 3 with 2 components writes values[4] and values[5].
                const std::size_t to = (static_cast<std::size_t>(target) - 1) * ncomponents;
                for (std::size_t k = 0; k < ncomponents; ++k)
                    values[to + k] = block_values[column * ncomponents + k];
            }
        }
        return ok;
    });
}

} // namespace

namespace core {

// The Times dataset must exist and be rank 1 even when NumTimes decides the answer; a non-negative
// NumTimes wins over the length of Times and is not compared with it here.
int logical_time_count(hid_t dataset_group, int& count)
{
    DatasetId times = probe_dataset(dataset_group, "Times");
    if (!times.valid()) return missing_or_mismatched;
    Shape shape;
    if (dataset_shape(times.get(), shape) < 0 || shape.rank != 1) return missing_or_mismatched;
    // has_attribute is a quiet probe, so an absent NumTimes is simply a fall-back to the length of
    // Times, while a present but unreadable one fails.
    if (has_attribute(dataset_group, "NumTimes")) {
        int num_times = 0;
        if (int status = read_int_attribute(dataset_group, "NumTimes", num_times); status < 0) return status;
        if (num_times >= 0) {
            count = num_times;
            return ok;
        }
    }
    // The fall-back length must fit in an int.
    if (shape.dims[0] > max_count) return bad_selection;
    count = static_cast<int>(shape.dims[0]);
    return ok;
}

} // namespace core

int zr_create_scalar_dataset(const Object& datasets_group, std::string_view path, std::string_view units,
                             std::string_view time_units, int compression, Group& dataset)
{
    return create_dataset_group(datasets_group, path, units, time_units, compression, core::kind_scalar,
                                dataset);
}

int zr_create_vector_dataset(const Object& datasets_group, std::string_view path, std::string_view units,
                             std::string_view time_units, int compression, Group& dataset)
{
    return create_dataset_group(datasets_group, path, units, time_units, compression, core::kind_vector,
                                dataset);
}

int zr_set_dataset_num_times(const Object& dataset, int count)
{
    return core::run(dataset.shared_messages(), [&] {
        int current = 0;
        // Without a usable Times dataset, the current count is the number of time-step rows in
        // Values.
        if (core::logical_time_count(dataset.id(), current) < 0) {
            core::DatasetId values = core::probe_dataset(dataset.id(), "Values");
            core::Shape shape;
            if (!values.valid() || core::dataset_shape(values.get(), shape) < 0) return missing_or_mismatched;
            if (shape.dims[0] > max_count) return bad_selection;
            current = static_cast<int>(shape.dims[0]);
        }
        // Only ever a cut: a count beyond what is there, or a negative one (which would make
        // readers fall back on the full length of "Times"), would bring back dropped steps.
        if (count < 0 || count > current) return other_failure;
        // Creates or overwrites NumTimes.
        return core::write_int_attribute(dataset.id(), "NumTimes", count);
    });
}

int zr_get_dataset_num_times(const Object& dataset, int& count)
{
    return core::run(dataset.shared_messages(),
                     [&] { return core::logical_time_count(dataset.id(), count); });
}

// Dense groups report their column count; sparse groups report how many entries of the first
// Indices row are not -1, so a row of [-1, 5, 2, -1] gives 2.
int zr_get_dataset_numvals(const Object& dataset, int& nvalues)
{
    return core::run(dataset.shared_messages(), [&] {
        std::string kind;
        {
            core::Quiet quiet;
            if (core::read_string_attribute(dataset.id(), "Grouptype", kind) < 0)
                return missing_or_mismatched;
        }
        // Only scalar and vector groups have a value count; any other kind fails before Values is
        // opened.
        if (kind != core::kind_scalar && kind != core::kind_vector) return missing_or_mismatched;
        core::DatasetId values;
        core::Shape shape;
        if (int status = open_values(dataset.id(), kind, values, shape); status < 0) return status;
        core::DatasetId indices;
        core::Shape index_shape;
        if (int status = open_indices(dataset.id(), shape, indices, index_shape); status < 0) return status;
        if (!indices.valid()) {
            if (shape.dims[1] > max_count) return bad_selection;
            nvalues = static_cast<int>(shape.dims[1]);
            return ok;
        }
        // An Indices dataset with no rows has no first row to count.
        if (index_shape.dims[0] < 1) return missing_or_mismatched;
        std::size_t used = 0;
        std::vector<int> entries;
        for (hsize_t first = 0; first < index_shape.dims[1]; first += columns_per_block) {
            const hsize_t columns = std::min(columns_per_block, index_shape.dims[1] - first);
            if (int status = read_index_block(indices.get(), 0, first, columns, entries); status < 0)
                return status;
            // Only -1 marks an unused column; other out-of-range numbers such as 0 are still
            // counted.
            for (int entry : entries)
                used += entry != -1;
        }
        if (used > max_count) return bad_selection;
        nvalues = static_cast<int>(used);
        return ok;
    });
}

int zr_get_dataset_times(const Object& dataset, std::span<double> times)
{
    return core::run(dataset.shared_messages(), [&] {
        int count = 0;
        if (int status = core::logical_time_count(dataset.id(), count); status < 0) return status;
        // The span must match the logical count exactly: with NumTimes 6 over 10 stored times, a
        // span of 6 receives the first 6.
        if (times.size() != static_cast<std::size_t>(count)) return missing_or_mismatched;
        core::DatasetId stored = core::probe_dataset(dataset.id(), "Times");
        // `stored` is valid here because logical_time_count has just found Times.
        if (core::dataset_class(stored.get()) != H5T_FLOAT) return wrong_type_class;
        // An empty span with a logical count of 0 succeeds without reading anything.
        if (times.empty()) return ok;
        const hsize_t start[1] = {0};
        const hsize_t length[1] = {times.size()};
        // The stored floats are converted to native double as they are read.
        return core::read_block(stored.get(), H5T_NATIVE_DOUBLE, 1, start, length, times.data());
    });
}

int zr_read_scalar_values_timestep(const Object& dataset, int step, std::span<float> values)
{
    // A scalar read is a one-component read of a rank-2 Values.
    return read_timestep(dataset, step, 1, values, core::kind_scalar);
}

int zr_read_vector_values_timestep(const Object& dataset, int step, int ncomponents, std::span<float> values)
{
    // Checked before the cast so that a negative count cannot become a huge size_t.
    if (ncomponents < 1) return bad_selection;
    return read_timestep(dataset, step, static_cast<std::size_t>(ncomponents), values, core::kind_vector);
}

int zr_scalar_data_location(const Object& dataset, int location)
{
    // Creates or overwrites DatasetLocation; the value is stored as given.
    return core::run(dataset.shared_messages(),
                     [&] { return core::write_int_attribute(dataset.id(), "DatasetLocation", location); });
}

int zr_vector_2d_data_locs(const Object& dataset, int location_i, int location_j)
{
    return core::run(dataset.shared_messages(), [&] {
        const int status = core::write_int_attribute(dataset.id(), "DatasetLocationI", location_i);
        if (status < 0) return status;
        return core::write_int_attribute(dataset.id(), "DatasetLocationJ", location_j);
    });
}

int zr_vectors_in_local_coords(const Object& dataset)
{
    // The flag is always stored as 1.
    return core::run(dataset.shared_messages(),
                     [&] { return core::write_int_attribute(dataset.id(), "LocalCoords", 1); });
}

int zr_dataset_reftime(const Object& dataset, double reftime)
{
    // Unlike the setters above, Reftime is created only once: a second call fails and the first
    // value stays.
    return core::run(dataset.shared_messages(),
                     [&] { return core::create_double_attribute(dataset.id(), "Reftime", reftime); });
}

} // namespace zarn
