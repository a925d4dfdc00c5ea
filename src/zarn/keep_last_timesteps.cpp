// Keeping only the latest time steps of a dataset group: the rows of those steps move to the
// front of "Times", "Values", "Mins", "Maxs" (and "Indices" when the group has one), and the
// logical time count ("NumTimes") shrinks to them. The next step written then lands on the row
// after them, so a group kept this way before every write never grows beyond the steps it keeps.
#include "zarn/core.hpp"

#include <algorithm>
#include <limits>
#include <vector>

namespace zarn {

namespace {

// Rows are moved through a buffer of at most this many bytes (at least one row at a time).
constexpr std::size_t move_buffer_bytes = std::size_t{16} << 20;

// Moves rows first..first+count-1 (0-based, along the first dimension) of `dataset` to rows
// 0..count-1, exactly as stored (the dataset's own element type, no conversion). Rows move in
// blocks of at most `first` rows, so a block is read whole before any row it overlaps is written.
int move_rows_to_front(hid_t dataset, hsize_t first, hsize_t count)
{
    core::Shape shape;
    if (int status = core::dataset_shape(dataset, shape); status < 0) return status;
    if (shape.dims[0] < first + count) return missing_or_mismatched;
    core::TypeId type(H5Dget_type(dataset));
    if (!type.valid()) return core::status_of(type.get());
    const std::size_t element = H5Tget_size(type.get());
    if (element == 0) return other_failure;

    std::size_t row_bytes = element;
    for (int d = 1; d < shape.rank; ++d) {
        const hsize_t extent = shape.dims[static_cast<std::size_t>(d)];
        if (extent != 0 && row_bytes > std::numeric_limits<std::size_t>::max() / extent) return bad_selection;
        row_bytes *= extent;
    }
    if (row_bytes == 0) return ok;
    const hsize_t rows_per_block =
        std::max<hsize_t>(1, std::min<hsize_t>(first, move_buffer_bytes / row_bytes));

    std::vector<unsigned char> buffer;
    for (hsize_t done = 0; done < count;) {
        const hsize_t rows = std::min(rows_per_block, count - done);
        buffer.resize(static_cast<std::size_t>(rows) * row_bytes);
        std::array<hsize_t, H5S_MAX_RANK> from{};
        std::array<hsize_t, H5S_MAX_RANK> to{};
        std::array<hsize_t, H5S_MAX_RANK> block = shape.dims;
        from[0] = first + done;
        to[0] = done;
        block[0] = rows;
        if (int status =
                core::read_block(dataset, type.get(), shape.rank, from.data(), block.data(), buffer.data());
            status < 0)
            return status;
        if (int status =
                core::write_block(dataset, type.get(), shape.rank, to.data(), block.data(), buffer.data());
            status < 0)
            return status;
        done += rows;
    }
    return ok;
}

} // namespace

int zr_keep_last_timesteps(const Object& dataset, int count)
{
    return core::run(dataset.shared_messages(), [&] {
        if (count < 0) return other_failure;
        const hid_t group = dataset.id();
        // A dataset group without a step yet has nothing to drop.
        if (!core::probe_dataset(group, "Times").valid()) return ok;
        int stored = 0;
        if (int status = core::logical_time_count(group, stored); status < 0) return status;
        if (stored <= count) return ok;

        core::DatasetId values = core::probe_dataset(group, "Values");
        core::DatasetId mins = core::probe_dataset(group, "Mins");
        core::DatasetId maxs = core::probe_dataset(group, "Maxs");
        core::DatasetId indices = core::probe_dataset(group, "Indices");
        if (!values.valid()) return missing_or_mismatched;
        if (mins.valid() != maxs.valid()) return unpaired_min_max;
        core::DatasetId times = core::probe_dataset(group, "Times");

        const hsize_t first = static_cast<hsize_t>(stored - count);
        const hsize_t kept = static_cast<hsize_t>(count);
        if (kept > 0) {
            for (const core::DatasetId* part : {&times, &values, &mins, &maxs, &indices}) {
                if (!part->valid()) continue;
                if (int status = move_rows_to_front(part->get(), first, kept); status < 0) return status;
            }
        }
        return core::write_int_attribute(group, "NumTimes", count);
    });
}

} // namespace zarn
