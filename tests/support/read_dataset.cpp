/*
 * Opens the Zarn file, then the dataset group at `path`, reads its time list, and then reads the
 * values of one step when that step exists. If the file or the group cannot be opened, an empty
 * StoredDataset is returned.
 */
#include "support/read_dataset.hpp"

#include <algorithm>

#include "zarn/zarn.hpp"

namespace ktz::test {

StoredDataset read_dataset(const std::string& file_name, const std::string& path, int step, int ncomponents)
{
    StoredDataset d;
    zarn::File file;
    // If the file cannot be opened, both vectors are left empty, which is the same result as a
    // missing group.
    if (zarn::zr_open_file(file_name, true, file) < 0) return d;
    zarn::Group dataset;
    if (zarn::zr_open_group(file, path, dataset) < 0) return d;
    int count = 0;
    int nvalues = 0;
    zarn::zr_get_dataset_num_times(dataset, count);
    zarn::zr_get_dataset_numvals(dataset, nvalues);
    // A negative time count is held at zero, so the cast to size_t cannot turn it into a huge
    // size.
    d.times.resize(static_cast<std::size_t>(std::max(count, 0)));
    zarn::zr_get_dataset_times(dataset, d.times);
    // Steps count from 1, so the last readable step equals `count`. A vector step takes nvalues ×
    // ncomponents floats: 28 cells with 2 components give 56.
    if (step <= count) {
        d.values.resize(static_cast<std::size_t>(nvalues * ncomponents));
        if (ncomponents == 1)
            zarn::zr_read_scalar_values_timestep(dataset, step, d.values);
        else
            zarn::zr_read_vector_values_timestep(dataset, step, ncomponents, d.values);
    }
    return d;
}

} // namespace ktz::test
