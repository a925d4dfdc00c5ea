#pragma once
// Reading back what the program wrote into a Zarn file: a dataset's times and one time step.
#include <string>
#include <vector>

namespace ktz::test {

struct StoredDataset {
    std::vector<double> times;
    std::vector<float> values; // of the requested step; empty when the file has no such step
};

// The times of the scalar or vector dataset group at `path` in `file_name` and the values of time
// step `step` (from 1; `ncomponents` per value for a vector). Empty when there is no such dataset.
StoredDataset read_dataset(const std::string& file_name, const std::string& path, int step = 1,
                           int ncomponents = 1);

} // namespace ktz::test
