// Property datasets: one-dimensional arrays of ints or floats named by the property.
#include "zarn/core.hpp"

#include <algorithm>
#include <limits>

namespace zarn {

namespace {

// Long float properties are chunked in about a hundred pieces, of 10 to 1000 values each.
hsize_t property_chunk(hsize_t count)
{
    // For 50 values this gives max(0, 10) = 10. For 5000 values it gives 50, and for 200000 values
    // 2000 is capped at 1000. The min with count keeps a chunk no longer than the dataset.
    return std::min({std::max<hsize_t>(count / 100, 10), hsize_t{1000}, count});
}

// Below this count the property keeps the default layout, unchunked and uncompressed, whatever
// compression is asked for.
constexpr hsize_t min_chunked_count = 50;

// Reads a rank-1 property of exactly `count` elements of class `required` into `buffer`.
int read_property(const Object& group, std::string_view name, H5T_class_t required, hid_t memory_type,
                  std::size_t count, void* buffer)
{
    // The checks run in order: open, then type class, then rank and size. Only then is the data
    // read, so `buffer` is untouched on any failure and a caller can never receive more than
    // `count` elements.
    return core::run(group.shared_messages(), [&] {
        core::DatasetId dataset(H5Dopen2(group.id(), core::trimmed(name).c_str(), H5P_DEFAULT));
        if (!dataset.valid()) return core::status_of(dataset.get());
        if (core::dataset_class(dataset.get()) != required) return wrong_type_class;
        core::Shape shape;
        // A failed shape query is reported as missing_or_mismatched, the same as a wrong rank or
        // length.
        if (core::dataset_shape(dataset.get(), shape) < 0 || shape.rank != 1 || shape.dims[0] != count)
            return missing_or_mismatched;
        // An empty property that matches a zero count succeeds without calling H5Dread.
        if (count == 0) return ok;
        return H5Dread(dataset.get(), memory_type, H5S_ALL, H5S_ALL, H5P_DEFAULT, buffer);
    });
}

} // namespace

int zr_write_property_float(const Object& group, std::string_view name, std::span<const float> values,
                            int compression)
{
    return core::run(group.shared_messages(), [&] {
        const hsize_t count = values.size();
        const hsize_t dims[1] = {count};
        core::SpaceId space(H5Screate_simple(1, dims, nullptr));
        if (!space.valid()) return core::status_of(space.get());
        core::PlistId properties(H5Pcreate(H5P_DATASET_CREATE));
        if (!properties.valid()) return core::status_of(properties.get());
        // Compression 0 or negative gives an unfiltered dataset. Otherwise the chunk size comes
        // from property_chunk and the level goes to deflate unchanged.
        if (compression > 0 && count >= min_chunked_count) {
            const hsize_t chunk[1] = {property_chunk(count)};
            if (herr_t r = H5Pset_chunk(properties.get(), 1, chunk); r < 0) return static_cast<int>(r);
            if (herr_t r = H5Pset_deflate(properties.get(), static_cast<unsigned>(compression)); r < 0)
                return static_cast<int>(r);
        }
        // The dataset is stored in file_float_type while the data are written from native float,
        // so HDF5 converts on write. The create fails when the name already exists.
        core::DatasetId dataset(H5Dcreate2(group.id(), core::trimmed(name).c_str(), core::file_float_type(),
                                           space.get(), H5P_DEFAULT, properties.get(), H5P_DEFAULT));
        if (!dataset.valid()) return core::status_of(dataset.get());
        // A zero-length property is created empty and nothing is written.
        if (count == 0) return ok;
        return H5Dwrite(dataset.get(), H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
    });
}

int zr_write_property_int(const Object& group, std::string_view name, std::span<const int> values)
{
    return core::run(group.shared_messages(), [&] {
        const hsize_t dims[1] = {values.size()};
        core::SpaceId space(H5Screate_simple(1, dims, nullptr));
        if (!space.valid()) return core::status_of(space.get());
        // The int property is never chunked or compressed. Values go from native int to
        // file_int_type.
        core::DatasetId dataset(H5Dcreate2(group.id(), core::trimmed(name).c_str(), core::file_int_type(),
                                           space.get(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
        if (!dataset.valid()) return core::status_of(dataset.get());
        if (values.empty()) return ok;
        return H5Dwrite(dataset.get(), H5T_NATIVE_INT, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
    });
}

int zr_get_property_number(const Object& group, std::string_view name, int& count)
{
    return core::run(group.shared_messages(), [&] {
        core::DatasetId dataset(H5Dopen2(group.id(), core::trimmed(name).c_str(), H5P_DEFAULT));
        if (!dataset.valid()) return core::status_of(dataset.get());
        core::Shape shape;
        if (int status = core::dataset_shape(dataset.get(), shape); status < 0) return status;
        // Only the first dimension is reported and the rank is not checked here. A length above
        // INT_MAX gives bad_selection, and `count` changes only on success.
        if (shape.dims[0] > static_cast<hsize_t>(std::numeric_limits<int>::max())) return bad_selection;
        count = static_cast<int>(shape.dims[0]);
        return ok;
    });
}

int zr_read_property_int(const Object& group, std::string_view name, std::span<int> values)
{
    // The span size is the exact length required. An integer dataset of any stored width is
    // converted to native int by H5Dread.
    return read_property(group, name, H5T_INTEGER, H5T_NATIVE_INT, values.size(), values.data());
}

int zr_read_property_float(const Object& group, std::string_view name, std::span<float> values)
{
    // Float data of any stored precision is read as native float, and integer datasets are refused
    // with wrong_type_class.
    return read_property(group, name, H5T_FLOAT, H5T_NATIVE_FLOAT, values.size(), values.data());
}

} // namespace zarn
