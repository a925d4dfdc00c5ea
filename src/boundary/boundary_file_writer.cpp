/*
 * Writes boundary cell-string groups into Zarn files. Each public writer builds one
 * StringGroupWriter, which opens or creates the file and creates the string's group, then writes
 * "Cells", any "Times" and the series in order, into the group or its named subgroups. Any
 * negative library status throws a FatalError through fail, so a call stops at the first property
 * that cannot be written.
 */
#include "boundary/boundary_file_writer.hpp"

#include <filesystem>

#include "model/fatal_error.hpp"
#include "zarn/zarn.hpp"

namespace ktz {

namespace {

// One string's group, open for writing.
class StringGroupWriter {
public:
    // An existing file is opened for writing and a missing one is created. The error_code overload
    // keeps exists from throwing, so a path whose existence cannot be checked counts as missing
    // and a create is tried.
    StringGroupWriter(const std::string& file, const std::string& path) : file_name_(file), path_(path)
    {
        std::error_code ignored;
        const int status = std::filesystem::exists(file, ignored) ? zarn::zr_open_file(file, false, file_)
                                                                  : zarn::zr_create_file(file, false, file_);
        if (status < 0) fail("the file cannot be opened or created as a Zarn file");
        if (zarn::zr_create_generic_group(file_, path, group_) < 0) fail("the group cannot be created");
    }

    zarn::Group subgroup(const std::string& name)
    {
        zarn::Group sub;
        if (zarn::zr_create_generic_group(group_, name, sub) < 0)
            fail("the subgroup \"" + name + "\" cannot be created");
        return sub;
    }

    void ints(const std::string& name, const std::vector<int>& values)
    {
        if (zarn::zr_write_property_int(group_, name, values, -1) < 0) fail_property(name);
    }

    void floats(const zarn::Object& where, const std::string& name, const std::vector<double>& values)
    {
        // The doubles are narrowed to float here, the precision in which the boundary reader reads
        // every series.
        const std::vector<float> single(values.begin(), values.end());
        if (zarn::zr_write_property_float(where, name, single, -1) < 0) fail_property(name);
    }
    void floats(const std::string& name, const std::vector<double>& values) { floats(group_, name, values); }

    void salinity(const SalinityData& data)
    {
        // An empty `times` writes neither property, so the reader falls back to its constant
        // salinity; the reader requires exactly as many "Salinity" values as "Sal_Times", so
        // callers pass equal lengths.
        if (data.times.empty()) return;
        floats("Sal_Times", data.times);
        floats("Salinity", data.values);
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        // For example: ERROR: boundary file "bc.zr", group "Strings/S1": the subgroup "WSE" cannot
        // be created.
        throw FatalError(kSeeDiag,
                         " ERROR: boundary file \"" + file_name_ + "\", group \"" + path_ + "\": " + what);
    }
    [[noreturn]] void fail_property(const std::string& name) const
    {
        fail("the property \"" + name + "\" cannot be written (is it there already?)");
    }

    std::string file_name_;
    std::string path_;
    zarn::File file_;
    zarn::Group group_;
};

// A string with one series for all its cells: "Cells", "Times" and the series `name`.
void write_one_series_string(const std::string& file, const std::string& path, const std::vector<int>& cells,
                             const std::vector<double>& times, const std::string& name,
                             const std::vector<double>& values, const SalinityData& salinity)
{
    StringGroupWriter group(file, path);
    group.ints("Cells", cells);
    group.floats("Times", times);
    group.floats(name, values);
    group.salinity(salinity);
}

} // namespace

void write_water_level_string(const std::string& file, const std::string& path, const std::vector<int>& cells,
                              const std::vector<double>& times, const std::vector<double>& levels,
                              const SalinityData& salinity)
{
    write_one_series_string(file, path, cells, times, "WaterLevel", levels, salinity);
}

void write_tidal_string(const std::string& file, const std::string& path, const std::vector<int>& cells,
                        const SalinityData& salinity)
{
    // A tidal string stores only its cells and optional salinity, with no "Times".
    StringGroupWriter group(file, path);
    group.ints("Cells", cells);
    group.salinity(salinity);
}

void write_multi_water_level_string(const std::string& file, const std::string& path,
                                    const std::vector<int>& cells, const std::vector<double>& times,
                                    const std::vector<std::vector<double>>& levels,
                                    const SalinityData& salinity)
{
    StringGroupWriter group(file, path);
    group.ints("Cells", cells);
    group.floats("Times", times);
    const zarn::Group wse = group.subgroup("WSE");
    // Only as many series as the shorter of `cells` and `levels` are written: with 3 cells and 2
    // series, only the first two cells get one. The name carries the grid id, so cell 17 gets
    // "WaterLevel_17".
    for (std::size_t p = 0; p < cells.size() && p < levels.size(); ++p)
        group.floats(wse, "WaterLevel_" + std::to_string(cells[p]), levels[p]);
    group.salinity(salinity);
}

void write_discharge_string(const std::string& file, const std::string& path, const std::vector<int>& cells,
                            const std::vector<double>& times, const std::vector<double>& flow,
                            const SalinityData& salinity)
{
    write_one_series_string(file, path, cells, times, "Flow", flow, salinity);
}

void write_velocity_string(const std::string& file, const std::string& path, const std::vector<int>& cells,
                           const std::vector<double>& times, const std::vector<CellVelocities>& velocities)
{
    StringGroupWriter group(file, path);
    group.ints("Cells", cells);
    group.floats("Times", times);
    // The "WSE" subgroup is created and left empty; its handle is not kept because nothing is
    // written into it.
    group.subgroup("WSE");
    const zarn::Group top = group.subgroup("Top");
    const zarn::Group right = group.subgroup("Right");
    const zarn::Group bottom = group.subgroup("Bottom");
    const zarn::Group left = group.subgroup("Left");
    // Each cell writes four properties of the same name, one in each side subgroup. The loop is
    // bounded, like the multi-level writer, by the shorter of `cells` and `velocities`.
    for (std::size_t p = 0; p < cells.size() && p < velocities.size(); ++p) {
        const std::string name = "Velocity_" + std::to_string(cells[p]);
        group.floats(top, name, velocities[p].top);
        group.floats(right, name, velocities[p].right);
        group.floats(bottom, name, velocities[p].bottom);
        group.floats(left, name, velocities[p].left);
    }
}

} // namespace ktz
