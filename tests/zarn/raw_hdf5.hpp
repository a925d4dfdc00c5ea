/*
 * Helpers that inspect HDF5 files through the C API alone, with no part of the library under test.
 * H5 owns one identifier and drops its reference on destruction, so every handle opened here or in
 * the tests is released at scope end. describe_type and describe_space fill a Layout from a
 * datatype and a dataspace; dataset_layout adds storage, chunk and filter details, and
 * attribute_layout covers attributes. The small readers return attribute values and whole
 * datasets, converting to the memory type they are given.
 */
#pragma once
// Looks at files through the raw HDF5 interface, independently of the library under test: what
// a reader built on plain HDF5 (the host application) sees.
#include <hdf5.h>

#include <string>
#include <vector>

namespace zarn::test {

// An identifier closed by H5Oclose/H5Aclose/... through H5Idec_ref when the test is done with it.
class H5 {
public:
    // The wrapper takes any id, including the negative value that HDF5 returns on failure; the
    // destructor ignores negative ids.
    explicit H5(hid_t id) : id_(id) {}
    ~H5()
    {
        // H5Idec_ref works on every kind of identifier, so one wrapper serves files, groups,
        // datasets, types, spaces and property lists; the object closes when its count reaches
        // zero.
        if (id_ >= 0) H5Idec_ref(id_);
    }
    // Copying is disabled so that each identifier is released exactly once.
    H5(const H5&) = delete;
    H5& operator=(const H5&) = delete;
    // The implicit conversion lets an H5 be passed straight into HDF5 calls that expect a hid_t.
    operator hid_t() const { return id_; }
    bool valid() const { return id_ >= 0; }

private:
    hid_t id_;
};

// What a dataset or attribute is made of.
struct Layout {
    // The defaults mark fields that were never filled: for a name that cannot be opened, callers
    // get a Layout with H5T_NO_CLASS, empty dims and H5D_LAYOUT_ERROR.
    H5T_class_t type_class = H5T_NO_CLASS;
    std::size_t type_size = 0; // bytes per element; strings: with the terminating null
    H5T_order_t order = H5T_ORDER_ERROR;
    H5T_str_t string_padding = H5T_STR_ERROR;
    bool variable_string = false;
    bool is_signed = false;
    std::vector<hsize_t> dims;
    std::vector<hsize_t> maxdims;
    H5D_layout_t storage = H5D_LAYOUT_ERROR; // datasets only
    std::vector<hsize_t> chunk;              // chunked datasets only
    std::vector<H5Z_filter_t> filters;
    std::vector<unsigned> filter_levels; // first client value of each filter (deflate level)
};

// Strings record their padding and whether they are variable-length; other classes record byte
// order. The sign is queried only for integers, so is_signed stays false for floats.
inline void describe_type(hid_t type, Layout& layout)
{
    layout.type_class = H5Tget_class(type);
    layout.type_size = H5Tget_size(type);
    if (layout.type_class == H5T_STRING) {
        layout.string_padding = H5Tget_strpad(type);
        layout.variable_string = H5Tis_variable_str(type) > 0;
    } else {
        layout.order = H5Tget_order(type);
        // H5T_SGN_2 is two's-complement signed; unsigned integers leave is_signed false.
        if (layout.type_class == H5T_INTEGER) layout.is_signed = H5Tget_sign(type) == H5T_SGN_2;
    }
}

inline void describe_space(hid_t space, Layout& layout)
{
    // A scalar dataspace has rank 0, so dims and maxdims come out empty.
    const int rank = H5Sget_simple_extent_ndims(space);
    layout.dims.assign(static_cast<std::size_t>(rank), 0);
    layout.maxdims.assign(static_cast<std::size_t>(rank), 0);
    // maxdims holds H5S_UNLIMITED for extendable dimensions; otherwise it equals dims.
    H5Sget_simple_extent_dims(space, layout.dims.data(), layout.maxdims.data());
}

inline Layout dataset_layout(hid_t parent, const std::string& name)
{
    Layout layout;
    H5 dataset(H5Dopen2(parent, name.c_str(), H5P_DEFAULT));
    // When the dataset is missing, the defaults are returned, so the comparisons in a test fail
    // rather than the helper querying an invalid id.
    if (!dataset.valid()) return layout;
    H5 type(H5Dget_type(dataset));
    H5 space(H5Dget_space(dataset));
    H5 creation(H5Dget_create_plist(dataset));
    describe_type(type, layout);
    describe_space(space, layout);
    layout.storage = H5Pget_layout(creation);
    // Chunk dims are read only for chunked storage, sized to the dataspace rank.
    if (layout.storage == H5D_CHUNKED) {
        layout.chunk.assign(layout.dims.size(), 0);
        H5Pget_chunk(creation, static_cast<int>(layout.chunk.size()), layout.chunk.data());
    }
    const int nfilters = H5Pget_nfilters(creation);
    for (int k = 0; k < nfilters; ++k) {
        unsigned flags = 0;
        // nvalues is in/out: it passes the capacity of values (4) and returns how many client
        // values the filter has. For deflate, values[0] is the level.
        std::size_t nvalues = 4;
        unsigned values[4] = {};
        char name_text[64];
        unsigned config = 0;
        layout.filters.push_back(H5Pget_filter2(creation, static_cast<unsigned>(k), &flags, &nvalues, values,
                                                sizeof name_text, name_text, &config));
        // filter_levels stays parallel to filters, with 0 for a filter that has no client values.
        layout.filter_levels.push_back(nvalues > 0 ? values[0] : 0);
    }
    return layout;
}

inline Layout attribute_layout(hid_t object, const std::string& name)
{
    Layout layout;
    H5 attribute(H5Aopen(object, name.c_str(), H5P_DEFAULT));
    if (!attribute.valid()) return layout;
    H5 type(H5Aget_type(attribute));
    H5 space(H5Aget_space(attribute));
    describe_type(type, layout);
    describe_space(space, layout);
    return layout;
}

inline std::string string_attribute(hid_t object, const std::string& name)
{
    H5 attribute(H5Aopen(object, name.c_str(), H5P_DEFAULT));
    H5 type(H5Aget_type(attribute));
    // The buffer is one byte longer than the type and zero-filled, so the text ends in a null even
    // when the stored string fills its whole size; the return stops at the first null.
    std::vector<char> text(H5Tget_size(type) + 1, '\0');
    H5Aread(attribute, type, text.data());
    return text.data();
}

inline int int_attribute(hid_t object, const std::string& name)
{
    H5 attribute(H5Aopen(object, name.c_str(), H5P_DEFAULT));
    // The value starts at -12345, so a read that writes nothing shows up as that number.
    int value = -12345;
    H5Aread(attribute, H5T_NATIVE_INT, &value);
    return value;
}

inline bool has_attribute(hid_t object, const std::string& name)
{
    // A negative (error) result from H5Aexists counts as absent.
    return H5Aexists(object, name.c_str()) > 0;
}

inline bool has_link(hid_t parent, const std::string& name)
{
    return H5Lexists(parent, name.c_str(), H5P_DEFAULT) > 0;
}

// Reads the whole dataset, converted to memory_type; the element count is the product of the dims,
// which is 1 for a scalar dataspace. T must match memory_type in size and layout.
template <class T>
std::vector<T> read_all(hid_t parent, const std::string& name, hid_t memory_type)
{
    H5 dataset(H5Dopen2(parent, name.c_str(), H5P_DEFAULT));
    H5 space(H5Dget_space(dataset));
    std::vector<T> values(static_cast<std::size_t>(H5Sget_simple_extent_npoints(space)));
    H5Dread(dataset, memory_type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
    return values;
}

inline std::vector<double> read_doubles(hid_t parent, const std::string& name)
{
    return read_all<double>(parent, name, H5T_NATIVE_DOUBLE);
}

inline std::vector<float> read_floats(hid_t parent, const std::string& name)
{
    return read_all<float>(parent, name, H5T_NATIVE_FLOAT);
}

} // namespace zarn::test
