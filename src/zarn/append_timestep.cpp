// Appending one time step to a dataset group: "Times", "Values", "Mins" and "Maxs" grow together,
// or, when the group carries "NumTimes", the step goes to the row after the logical count and
// overwrites what a cut-back dataset still held there.
#include "zarn/core.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace zarn {

namespace core {

namespace {

// The group's "nullvalue" property: values equal to it are no values and stay out of the minima
// and maxima. Data written here are single precision, so they are compared in single precision.
struct NullValue {
    bool present = false;
    float value = 0.0f;
};

NullValue read_null_value(hid_t group)
{
    Quiet quiet;
    NullValue null;
    GroupId properties = probe_group(group, "PROPERTIES");
    if (!properties.valid()) return null;
    DatasetId dataset = probe_dataset(properties.get(), "nullvalue");
    Shape shape;
    if (!dataset.valid() || dataset_class(dataset.get()) != H5T_FLOAT ||
        dataset_shape(dataset.get(), shape) < 0 || shape.rank != 1 || shape.dims[0] < 1)
        return null;
    const hsize_t start[1] = {0};
    const hsize_t one[1] = {1};
    double stored = 0.0;
    if (read_block(dataset.get(), H5T_NATIVE_DOUBLE, 1, start, one, &stored) < 0) return null;
    // A null value no float can equal skips nothing.
    if (std::isfinite(stored) && std::fabs(stored) > FLT_MAX) return null;
    null.present = true;
    null.value = static_cast<float>(stored);
    return null;
}

struct MinMax {
    double min = DBL_MAX;
    double max = -DBL_MAX;
};

// Scalar: the extremes over the values that are not the null value; the null value itself when
// there are none.
MinMax scalar_min_max(const float* values, std::size_t n, NullValue null)
{
    MinMax range;
    std::size_t counted = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const float v = values[j];
        if (null.present && v == null.value) continue;
        ++counted;
        range.min = std::min(range.min, static_cast<double>(v));
        range.max = std::max(range.max, static_cast<double>(v));
    }
    if (counted == 0) range.min = range.max = null.value;
    return range;
}

// Vector: the extremes of the magnitudes, (sum of squared components)^(1/c), null components
// left out of the sums. A value whose components are all null has magnitude 0.
MinMax vector_min_max(const float* values, std::size_t n, std::size_t c, NullValue null)
{
    MinMax range;
    for (std::size_t j = 0; j < n; ++j) {
        double sum = 0.0;
        for (std::size_t k = 0; k < c; ++k) {
            const float v = values[j * c + k];
            if (null.present && v == null.value) continue;
            sum += static_cast<double>(v) * v;
        }
        range.min = std::min(range.min, sum);
        range.max = std::max(range.max, sum);
    }
    const double root = 1.0 / static_cast<double>(c);
    range.min = std::pow(range.min, root);
    range.max = std::pow(range.max, root);
    return range;
}

// Single precision of a double, infinite beyond the float range (the untouched start values of
// an all-NaN step) instead of an undefined conversion.
float to_float(double x)
{
    if (x > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (x < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

// One of the per-step series "Times", "Mins", "Maxs": rank 1, unlimited, chunks of 10.
constexpr hsize_t series_chunk = 10;

PlistId creation_properties(int rank, const hsize_t* chunk, int compression)
{
    PlistId properties(H5Pcreate(H5P_DATASET_CREATE));
    if (!properties.valid()) return properties;
    if (H5Pset_chunk(properties.get(), rank, chunk) < 0) return PlistId();
    // Negative levels mean no deflate filter; the host writes -1.
    if (compression >= 0 && H5Pset_deflate(properties.get(), static_cast<unsigned>(compression)) < 0)
        return PlistId();
    return properties;
}

DatasetId create_series(hid_t group, const char* name, hid_t type, int compression, hsize_t length)
{
    const hsize_t dims[1] = {length};
    const hsize_t maxdims[1] = {H5S_UNLIMITED};
    const hsize_t chunk[1] = {series_chunk};
    SpaceId space(H5Screate_simple(1, dims, maxdims));
    PlistId properties = creation_properties(1, chunk, compression);
    if (!space.valid() || !properties.valid()) return DatasetId();
    return DatasetId(H5Dcreate2(group, name, type, space.get(), H5P_DEFAULT, properties.get(), H5P_DEFAULT));
}

// "Values": [rows, n] or [rows, n, c], one row per chunk. A scalar group given a
// "DatasetExtendFillValue" gets extendible columns filled with that value.
int create_values(hid_t group, hsize_t rows, std::size_t n, std::size_t c, bool vector, int compression,
                  DatasetId& values)
{
    const int rank = vector ? 3 : 2;
    const hsize_t dims[3] = {rows, n, c};
    hsize_t maxdims[3] = {H5S_UNLIMITED, n, c};
    hsize_t chunk[3] = {1, n, c};
    bool filled = false;
    float fill = 0.0f;
    if (!vector && has_attribute(group, "DatasetExtendFillValue")) {
        double stored = 0.0;
        if (int status = read_double_attribute(group, "DatasetExtendFillValue", stored); status < 0)
            return status;
        filled = true;
        fill = to_float(stored);
        maxdims[1] = H5S_UNLIMITED;
        chunk[1] = std::min<hsize_t>(n, 50);
    }
    SpaceId space(H5Screate_simple(rank, dims, maxdims));
    if (!space.valid()) return status_of(space.get());
    PlistId properties = creation_properties(rank, chunk, compression);
    if (!properties.valid()) return other_failure;
    if (filled) {
        if (herr_t r = H5Pset_fill_value(properties.get(), H5T_NATIVE_FLOAT, &fill); r < 0) return r;
    }
    values.reset(H5Dcreate2(group, "Values", file_float_type(), space.get(), H5P_DEFAULT, properties.get(),
                            H5P_DEFAULT));
    return status_of(values.get());
}

// Grows the first dimension to `length` when it is shorter.
int grow_to(hid_t dataset, hsize_t length)
{
    Shape shape;
    if (int status = dataset_shape(dataset, shape); status < 0) return status;
    if (shape.dims[0] >= length) return ok;
    shape.dims[0] = length;
    return H5Dset_extent(dataset, shape.dims.data());
}

// Checks an existing per-step series: rank 1 of a float class.
bool is_series(hid_t dataset)
{
    Shape shape;
    return dataset_shape(dataset, shape) == ok && shape.rank == 1 && dataset_class(dataset) == H5T_FLOAT;
}

int write_series_entry(hid_t dataset, hsize_t step, double value)
{
    if (int status = grow_to(dataset, step); status < 0) return status;
    const hsize_t start[1] = {step - 1};
    const hsize_t one[1] = {1};
    // Float series hold the value rounded to single precision, double series the value itself.
    if (element_size(dataset) <= sizeof(float)) {
        const float single = to_float(value);
        return write_block(dataset, H5T_NATIVE_FLOAT, 1, start, one, &single);
    }
    return write_block(dataset, H5T_NATIVE_DOUBLE, 1, start, one, &value);
}

} // namespace

// Everything that can refuse the step is checked before the first byte is written, so a refused
// step leaves the group as it was; "NumTimes" moves on only once the step is in place.
int append_timestep(hid_t group, double time, std::size_t n, int ncomponents, const float* values)
{
    const bool vector = ncomponents > 0;
    const std::size_t c = vector ? static_cast<std::size_t>(ncomponents) : 1;
    if (n == 0) return no_values;

    DatasetId values_set = probe_dataset(group, "Values");
    DatasetId times = probe_dataset(group, "Times");
    DatasetId mins = probe_dataset(group, "Mins");
    DatasetId maxs = probe_dataset(group, "Maxs");

    const NullValue null = read_null_value(group);
    const MinMax range = vector ? vector_min_max(values, n, c, null) : scalar_min_max(values, n, null);

    int compression = 0;
    if (int status = read_int_attribute(group, "DatasetCompression", compression); status < 0) return status;

    bool counted = false;
    int num_times = 0;
    if (has_attribute(group, "NumTimes")) {
        if (int status = read_int_attribute(group, "NumTimes", num_times); status < 0) return status;
        counted = num_times >= 0;
    }
    if (counted && num_times == std::numeric_limits<int>::max()) return other_failure;

    hsize_t logical = 0;
    if (times.valid()) {
        if (!is_series(times.get())) return missing_or_mismatched;
        Shape shape;
        dataset_shape(times.get(), shape);
        logical = shape.dims[0];
    }
    if (counted) logical = static_cast<hsize_t>(num_times);
    const hsize_t step = logical + 1;

    if (values_set.valid()) {
        Shape shape;
        if (dataset_shape(values_set.get(), shape) < 0 || shape.rank != (vector ? 3 : 2) ||
            shape.dims[1] != n || (vector && shape.dims[2] != c) ||
            dataset_class(values_set.get()) != H5T_FLOAT)
            return missing_or_mismatched;
    }
    if (mins.valid() != maxs.valid()) return unpaired_min_max;
    if (mins.valid() && (!is_series(mins.get()) || !is_series(maxs.get()))) return missing_or_mismatched;

    // Times
    if (!times.valid()) {
        times = create_series(group, "Times", file_double_type(), compression, step);
        if (!times.valid()) return status_of(times.get());
    }
    if (int status = write_series_entry(times.get(), step, time); status < 0) return status;

    // Values
    if (!values_set.valid()) {
        if (int status = create_values(group, step, n, c, vector, compression, values_set); status < 0)
            return status;
        const int data_type_float = 0;
        if (int status = write_int_attribute(group, "Data Type", data_type_float); status < 0) return status;
    } else if (int status = grow_to(values_set.get(), step); status < 0) {
        return status;
    }
    const hsize_t start[3] = {step - 1, 0, 0};
    const hsize_t count[3] = {1, n, c};
    if (int status = write_block(values_set.get(), H5T_NATIVE_FLOAT, vector ? 3 : 2, start, count, values);
        status < 0)
        return status;

    // Mins and Maxs, of the element type of "Values"
    if (!mins.valid()) {
        const hid_t type =
            element_size(values_set.get()) > sizeof(float) ? file_double_type() : file_float_type();
        mins = create_series(group, "Mins", type, compression, step);
        maxs = create_series(group, "Maxs", type, compression, step);
        if (!mins.valid()) return status_of(mins.get());
        if (!maxs.valid()) return status_of(maxs.get());
    }
    if (int status = write_series_entry(mins.get(), step, range.min); status < 0) return status;
    if (int status = write_series_entry(maxs.get(), step, range.max); status < 0) return status;

    if (counted) return write_int_attribute(group, "NumTimes", num_times + 1);
    return ok;
}

} // namespace core

int zr_write_scalar_timestep(const Object& dataset, double time, std::span<const float> values)
{
    return core::run(dataset.shared_messages(), [&] {
        return core::append_timestep(dataset.id(), time, values.size(), 0, values.data());
    });
}

int zr_write_vector_timestep(const Object& dataset, double time, int ncomponents,
                             std::span<const float> values)
{
    if (ncomponents < 1) return no_values;
    const std::size_t c = static_cast<std::size_t>(ncomponents);
    if (values.size() % c != 0) return bad_selection;
    return core::run(dataset.shared_messages(), [&] {
        return core::append_timestep(dataset.id(), time, values.size() / c, ncomponents, values.data());
    });
}

} // namespace zarn
