// The Zarn inputs of a run, fuzzed by structure: a valid grid file and a valid boundary file are
// written once by the project's own writers; each input is a list of edits made to copies of them
// through the HDF5 API (attributes and datasets deleted, rewritten with another type, rank or size,
// or single values set to NaN, infinities, huge numbers, zero, negative numbers or ids outside the
// grid), so that the fuzzing exercises the model's checks rather than the HDF5 library's own file
// parser. The edited files are then read as the start-up reads them: grid count and grain sizes,
// grid input and cell mapping, hydrodynamic set-up, and every kind of boundary cell string. Each
// input ends in a model or in the run's FatalError.
//
// An edit takes four bytes: the file (low bit) and the kind of edit, the object it applies to (an
// index into the file's attributes and datasets, in the order the HDF5 library visits them), and
// two bytes of arguments. A first byte before the edits switches salinity on (its low bit).
#include <hdf5.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "boundary/boundaries.hpp"
#include "boundary/boundary_file_writer.hpp"
#include "fuzz_files.hpp"
#include "grid/grid.hpp"
#include "grid/write_grid_zarn.hpp"
#include "hydro/hydro.hpp"
#include "model/fatal_error.hpp"
#include "model/reporter.hpp"
#include "support/grid_file.hpp"
#include "support/make_basin.hpp"

namespace {

using namespace ktz;

constexpr int kNi = 5;
constexpr int kNj = 4;

int grid_id(int i, int j) { return (j - 1) * kNi + i; }

struct Seeds {
    std::string grid_seed, bc_seed; // the valid files
    std::string grid_file, bc_file; // the copies each input edits
    Settings settings;
};

// The valid files and the settings that name the copies.
Seeds write_seeds()
{
    Seeds seeds;
    const std::string dir = fuzz::scratch_dir() + "/";
    // The cold start deletes the outputs of an earlier run in the working folder: the scratch
    // folder is that folder.
    std::filesystem::current_path(dir);
    seeds.grid_seed = dir + "seed-grid.h5";
    seeds.bc_seed = dir + "seed-bc.h5";
    seeds.grid_file = dir + "grid.h5";
    seeds.bc_file = dir + "bc.h5";

    test::BasinSpec basin;
    basin.nx = kNi;
    basin.ny = kNj;
    basin.latitude = 30.0;
    GridSpec desc = grid_spec_from(test::make_grid(basin));
    desc.d50.assign(desc.cell_types.size(), 2.0e-4f);
    desc.guid = "00000000-0000-4000-8000-000000000000";
    Settings s = test::write_grid_file(seeds.grid_seed, desc);
    s.grid_file = seeds.grid_file;
    if (!s.params_file.empty()) s.params_file = seeds.grid_file;
    if (!s.latitude_file.empty()) s.latitude_file = seeds.grid_file;
    s.duration_run = 1.0;
    s.control_dir = dir;

    const std::vector<double> times = {0.0, 0.5, 0.5, 2.0};
    const SalinityData salinity{{0.0, 2.0}, {30.0, 31.0}};
    write_water_level_string(seeds.bc_seed, "Strings/West", {grid_id(1, 2), grid_id(1, 3)}, times,
                             {0.0, 0.1, 0.2, 0.1}, salinity);
    write_discharge_string(seeds.bc_seed, "Strings/East", {grid_id(kNi, 2), grid_id(kNi, 3)}, times,
                           {0.0, 5.0, 6.0, 4.0}, salinity);
    write_multi_water_level_string(seeds.bc_seed, "Strings/North", {grid_id(2, kNj), grid_id(3, kNj)}, times,
                                   {{0.0, 0.1, 0.1, 0.0}, {0.0, 0.2, 0.2, 0.0}});
    CellVelocities v{{0.0, 0.1, 0.1, 0.0}, {0.0, 0.0, 0.0, 0.0}, {0.0, -0.1, -0.1, 0.0}, {0.0, 0.0, 0.0, 0.0}};
    write_velocity_string(seeds.bc_seed, "Strings/South", {grid_id(2, 1), grid_id(3, 1)}, times, {v, v});
    s.hdriver_cellstrings.push_back({seeds.bc_file, "Strings/West"});
    s.qdriver_cellstrings.push_back({seeds.bc_file, "Strings/East"});
    s.multi_hdriver_cellstrings.push_back({seeds.bc_file, "Strings/North"});
    s.multi_vdriver_cellstrings.push_back({seeds.bc_file, "Strings/South"});
    seeds.settings = s;
    return seeds;
}

// An attribute (object path and attribute name) or a dataset (attribute name empty) of a file.
struct Target {
    std::string object;
    std::string attribute;
};

herr_t add_attribute(hid_t, const char* name, const H5A_info_t*, void* data)
{
    auto* found = static_cast<std::pair<std::string, std::vector<Target>*>*>(data);
    found->second->push_back({found->first, name});
    return 0;
}

herr_t add_object(hid_t root, const char* name, const H5O_info_t* info, void* data)
{
    auto* targets = static_cast<std::vector<Target>*>(data);
    if (info->type == H5O_TYPE_DATASET) targets->push_back({name, ""});
    std::pair<std::string, std::vector<Target>*> found{name, targets};
    hid_t object = H5Oopen(root, name, H5P_DEFAULT);
    if (object >= 0) {
        hsize_t index = 0;
        H5Aiterate2(object, H5_INDEX_NAME, H5_ITER_NATIVE, &index, add_attribute, &found);
        H5Oclose(object);
    }
    return 0;
}

std::vector<Target> targets_of(hid_t file)
{
    std::vector<Target> targets;
    H5Ovisit2(file, H5_INDEX_NAME, H5_ITER_NATIVE, add_object, &targets, H5O_INFO_BASIC);
    return targets;
}

// The special values an edit writes.
double special_value(std::uint8_t k)
{
    static const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    0.0,
                                    -1.0,
                                    1.0e30,
                                    -1.0e30,
                                    3.0e38,
                                    2147483647.0,
                                    -2147483648.0,
                                    static_cast<double>(kNi * kNj + 1),
                                    static_cast<double>(kNi * kNj),
                                    1.0e-30,
                                    0.5,
                                    100.0,
                                    -999.0};
    return values[k % (sizeof values / sizeof values[0])];
}

// The element type of a rewritten attribute or dataset.
hid_t type_of(std::uint8_t k)
{
    switch (k % 5) {
    case 0: return H5T_NATIVE_FLOAT;
    case 1: return H5T_NATIVE_DOUBLE;
    case 2: return H5T_NATIVE_INT;
    case 3: return H5T_NATIVE_LLONG;
    default: return H5T_NATIVE_UCHAR;
    }
}

// A value written in `type`, from a double.
void write_value(hid_t type, double value, std::vector<unsigned char>& out, std::size_t at)
{
    auto put = [&](auto v) { std::copy_n(reinterpret_cast<const unsigned char*>(&v), sizeof v, &out[at * sizeof v]); };
    const auto whole = [&](double lo, double hi) { return std::isfinite(value) ? std::clamp(value, lo, hi) : 0.0; };
    if (H5Tequal(type, H5T_NATIVE_FLOAT) > 0)
        put(static_cast<float>(std::isfinite(value) ? std::clamp(value, -3.0e38, 3.0e38) : value));
    else if (H5Tequal(type, H5T_NATIVE_DOUBLE) > 0)
        put(value);
    else if (H5Tequal(type, H5T_NATIVE_INT) > 0)
        put(static_cast<int>(whole(-2147483648.0, 2147483647.0)));
    else if (H5Tequal(type, H5T_NATIVE_LLONG) > 0)
        put(static_cast<long long>(whole(-9.0e18, 9.0e18)));
    else
        put(static_cast<unsigned char>(whole(0.0, 255.0)));
}

// Rewrites the target with a new type and shape: rank 0, 1 or 2, each extent from 0 to 7 (a
// dataset of rank 0 has one value), every value `fill` except the first, `first`.
void rewrite(hid_t file, const Target& t, hid_t type, int rank, hsize_t n0, hsize_t n1, double first, double fill)
{
    const hsize_t dims[2] = {n0, n1};
    const hid_t space = rank == 0 ? H5Screate(H5S_SCALAR) : H5Screate_simple(rank, dims, nullptr);
    const std::size_t count = rank == 0 ? 1 : rank == 1 ? n0 : n0 * n1;
    std::vector<unsigned char> bytes(std::max<std::size_t>(count, 1) * H5Tget_size(type));
    for (std::size_t k = 0; k < count; ++k)
        write_value(type, k == 0 ? first : fill, bytes, k);
    if (t.attribute.empty()) {
        H5Ldelete(file, t.object.c_str(), H5P_DEFAULT);
        const hid_t d = H5Dcreate2(file, t.object.c_str(), type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
        if (d >= 0) {
            if (count > 0) H5Dwrite(d, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, bytes.data());
            H5Dclose(d);
        }
    } else {
        const hid_t object = H5Oopen(file, t.object.c_str(), H5P_DEFAULT);
        if (object >= 0) {
            H5Adelete(object, t.attribute.c_str());
            const hid_t a = H5Acreate2(object, t.attribute.c_str(), type, space, H5P_DEFAULT, H5P_DEFAULT);
            if (a >= 0) {
                if (count > 0) H5Awrite(a, type, bytes.data());
                H5Aclose(a);
            }
            H5Oclose(object);
        }
    }
    H5Sclose(space);
}

// Sets element `index` (modulo the element count) of a numeric target to `value`, in its own type.
void set_element(hid_t file, const Target& t, std::size_t index, double value)
{
    const bool is_dataset = t.attribute.empty();
    const hid_t object = is_dataset ? H5Dopen2(file, t.object.c_str(), H5P_DEFAULT)
                                    : H5Aopen_by_name(file, t.object.c_str(), t.attribute.c_str(), H5P_DEFAULT,
                                                      H5P_DEFAULT);
    if (object < 0) return;
    const hid_t space = is_dataset ? H5Dget_space(object) : H5Aget_space(object);
    const hid_t stored = is_dataset ? H5Dget_type(object) : H5Aget_type(object);
    const hssize_t count = H5Sget_simple_extent_npoints(space);
    const H5T_class_t type_class = H5Tget_class(stored);
    if (count > 0 && count < 100000 && (type_class == H5T_FLOAT || type_class == H5T_INTEGER)) {
        const hid_t type = type_class == H5T_FLOAT ? H5T_NATIVE_DOUBLE : H5T_NATIVE_LLONG;
        std::vector<unsigned char> bytes(static_cast<std::size_t>(count) * 8);
        const herr_t read = is_dataset ? H5Dread(object, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, bytes.data())
                                       : H5Aread(object, type, bytes.data());
        if (read >= 0) {
            write_value(type, value, bytes, index % static_cast<std::size_t>(count));
            if (is_dataset)
                H5Dwrite(object, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, bytes.data());
            else
                H5Awrite(object, type, bytes.data());
        }
    }
    H5Tclose(stored);
    H5Sclose(space);
    if (is_dataset)
        H5Dclose(object);
    else
        H5Aclose(object);
}

// Rewrites a target as a text of `length` characters.
void rewrite_as_text(hid_t file, const Target& t, std::size_t length)
{
    const std::string text(length, 'x');
    const hid_t type = H5Tcopy(H5T_C_S1);
    H5Tset_size(type, std::max<std::size_t>(length, 1));
    const hid_t space = H5Screate(H5S_SCALAR);
    if (t.attribute.empty()) {
        H5Ldelete(file, t.object.c_str(), H5P_DEFAULT);
        const hid_t d = H5Dcreate2(file, t.object.c_str(), type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
        if (d >= 0) {
            H5Dwrite(d, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, (text + std::string(1, '\0')).c_str());
            H5Dclose(d);
        }
    } else {
        const hid_t object = H5Oopen(file, t.object.c_str(), H5P_DEFAULT);
        if (object >= 0) {
            H5Adelete(object, t.attribute.c_str());
            const hid_t a = H5Acreate2(object, t.attribute.c_str(), type, space, H5P_DEFAULT, H5P_DEFAULT);
            if (a >= 0) {
                H5Awrite(a, type, (text + std::string(1, '\0')).c_str());
                H5Aclose(a);
            }
            H5Oclose(object);
        }
    }
    H5Sclose(space);
    H5Tclose(type);
}

void apply_edit(hid_t file, const std::vector<Target>& targets, const std::uint8_t* e)
{
    if (targets.empty()) return;
    const Target& t = targets[e[1] % targets.size()];
    const int kind = (e[0] >> 1) % 6;
    switch (kind) {
    case 0: // deleted
        if (t.attribute.empty())
            H5Ldelete(file, t.object.c_str(), H5P_DEFAULT);
        else
            H5Adelete_by_name(file, t.object.c_str(), t.attribute.c_str(), H5P_DEFAULT);
        break;
    case 1: // another type and shape
        rewrite(file, t, type_of(e[2]), (e[2] >> 3) % 3, e[3] % 8, (e[3] >> 3) % 8, special_value(e[3]),
                special_value(e[2] >> 4));
        break;
    case 2: // a text instead of numbers
        rewrite_as_text(file, t, e[2] % 40);
        break;
    default: // one value changed
        set_element(file, t, e[2], special_value(e[3]));
        break;
    }
}

// Applies the edits of `data` that name `which` (0: the grid file, 1: the boundary file).
void edit_file(const std::string& path, int which, const std::uint8_t* data, std::size_t size)
{
    const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    if (file < 0) return;
    std::vector<Target> targets = targets_of(file);
    for (std::size_t k = 0; k + 4 <= size; k += 4) {
        if ((data[k] & 1) != which) continue;
        apply_edit(file, targets, data + k);
        targets = targets_of(file); // an edit may have removed or added a target
    }
    H5Fclose(file);
}

} // namespace

// The target works in its scratch folder (see write_seeds), so the corpus folders and artifact
// prefix given on the command line are made absolute before the fuzzer reads them: relative to
// the folder it was started in, not to the scratch folder.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    namespace fs = std::filesystem;
    const auto absolute = [](const std::string& path) {
        std::string full = fs::absolute(path).string();
        if (!path.empty() && path.back() == '/' && full.back() != '/') full += '/';
        return full;
    };
    for (int k = 0; k < *argc; ++k) {
        std::string arg = (*argv)[k];
        if (k > 0 && !arg.empty() && arg[0] != '-') {
            arg = absolute(arg);
        } else {
            for (const std::string flag : {"-artifact_prefix=", "-exact_artifact_path=", "-dict="})
                if (arg.rfind(flag, 0) == 0 && arg.size() > flag.size() && arg[flag.size()] != '/')
                    arg = flag + absolute(arg.substr(flag.size()));
        }
        args.push_back(arg);
    }
    for (std::string& a : args)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    *argv = pointers.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Seeds seeds = [] {
        H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
        return write_seeds();
    }();
    if (size == 0) return 0;
    if (size > 4 * 64 + 1) return 0; // at most 64 edits: a longer input teaches nothing more

    namespace fs = std::filesystem;
    fs::copy_file(seeds.grid_seed, seeds.grid_file, fs::copy_options::overwrite_existing);
    fs::copy_file(seeds.bc_seed, seeds.bc_file, fs::copy_options::overwrite_existing);
    edit_file(seeds.grid_file, 0, data + 1, size - 1);
    edit_file(seeds.bc_file, 1, data + 1, size - 1);

    try {
        Model m;
        m.settings = seeds.settings;
        m.settings.calc_salinity = (data[0] & 1) != 0;
        m.settings.salinity_ic = 30.0f;
        m.clock.run_end_time = m.settings.duration_run;
        Reporter rep = Reporter::capturing();
        count_grid_cells_and_d50(m, rep);
        read_grid_zarn(m, rep);
        initialize_hydro(m);
        initialize_bc(m, rep);
        initialize_extrapolations_cwr(m);
    } catch (const FatalError&) {
    }
    return 0;
}
