/*
 * Writes forcing inputs to disk: a wind curve and wave datasets into Zarn files, and Oceanweather
 * wind or pressure files and node-coordinate files as text. The two Zarn writers share
 * open_or_create, which opens a file that exists and creates one that does not. Every Zarn call
 * counts as failed when it returns a negative status. Every failure, Zarn or stream, goes through
 * fail, which throws a FatalError naming the file and what went wrong.
 */
#include "forcing/forcing_file_writer.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "model/fatal_error.hpp"
#include "zarn/zarn.hpp"

namespace ktz {

namespace {

[[noreturn]] void fail(const std::string& file, const std::string& what)
{
    // The message follows the same " ERROR: ..." form with kSeeDiag that the time loop's fatal
    // errors use.
    throw FatalError(kSeeDiag, " ERROR: forcing file \"" + file + "\": " + what);
}

zarn::File open_or_create(const std::string& file)
{
    zarn::File f;
    // An error from the existence check reads as "does not exist", so such a file is then created
    // rather than opened.
    std::error_code ignored;
    const int status = std::filesystem::exists(file, ignored) ? zarn::zr_open_file(file, false, f)
                                                              : zarn::zr_create_file(file, false, f);
    if (status < 0) fail(file, "the file cannot be opened or created as a Zarn file");
    return f;
}

} // namespace

void write_wind_curve(const std::string& file, const std::string& path, const std::vector<double>& times,
                      const std::vector<double>& speeds, const std::vector<double>& directions)
{
    zarn::File f = open_or_create(file);
    zarn::Group group;
    if (zarn::zr_create_generic_group(f, path, group) < 0)
        fail(file, "the group \"" + path + "\" cannot be created");
    // The three properties are written in this order, so a failure leaves the earlier ones already
    // in the group.
    const std::pair<const char*, const std::vector<double>*> properties[] = {
        {"Times", &times}, {"Magnitude", &speeds}, {"Direction", &directions}};
    for (const auto& [name, values] : properties) {
        // Each property is narrowed from double to single precision before writing.
        const std::vector<float> single(values->begin(), values->end());
        if (zarn::zr_write_property_float(group, name, single, -1) < 0)
            fail(file, "the property \"" + std::string(name) + "\" of \"" + path + "\" cannot be written");
    }
}

void write_oceanweather_file(const std::string& path, int ilat, int ilong, double dx, double dy, double swlat,
                             double swlon, const std::vector<OceanweatherSnapshot>& snapshots)
{
    std::ofstream out(path);
    if (!out) fail(path, "the file cannot be written");
    // The header carries the date of the first and of the last snapshot as given, or 0 for both
    // when there are none.
    out << "Oceanweather WIN/PRE Format                            "
        << (snapshots.empty() ? 0 : snapshots.front().date) << "     "
        << (snapshots.empty() ? 0 : snapshots.back().date) << "\n";
    char line[128];
    for (const OceanweatherSnapshot& s : snapshots) {
        std::snprintf(line, sizeof line,
                      "iLat=%4diLong=%4dDX=%6.4fDY=%6.4fSWLat=%8.4fSWLon=%8.4fDT=%010lld%02d", ilat, ilong,
                      dx, dy, swlat, swlon, s.date, s.minutes);
        out << line << "\n";
        for (const std::vector<double>& field : s.fields) {
            for (std::size_t n = 0; n < field.size(); ++n) {
                std::snprintf(line, sizeof line, "%10.4f", field[n]);
                out << line;
                // A line ends after each eighth value and after a field's last value, so each
                // field starts a new line: 20 values give lines of 8, 8 and 4.
                if (n % 8 == 7 || n + 1 == field.size()) out << "\n";
            }
        }
    }
    // Write errors only show in the stream state, so it is checked again once everything is
    // written.
    if (!out) fail(path, "the file cannot be written");
}

void write_node_coordinates(const std::string& path, const std::vector<double>& x,
                            const std::vector<double>& y)
{
    std::ofstream out(path);
    if (!out) fail(path, "the file cannot be written");
    char line[96];
    // Only as many nodes as the shorter of x and y are written.
    for (std::size_t n = 0; n < x.size() && n < y.size(); ++n) {
        std::snprintf(line, sizeof line, "%.6f %.6f\n", x[n], y[n]);
        out << line;
    }
    if (!out) fail(path, "the file cannot be written");
}

void write_wave_dataset(const std::string& file, const std::string& path, int components,
                        const std::vector<double>& times_seconds,
                        const std::vector<std::vector<float>>& records)
{
    zarn::File f = open_or_create(file);
    zarn::Group dataset;
    // A components value of 2 makes a vector dataset; any other value makes a scalar one.
    const int status = components == 2
                           ? zarn::zr_create_vector_dataset(f, path, "none", "Seconds", -1, dataset)
                           : zarn::zr_create_scalar_dataset(f, path, "none", "Seconds", -1, dataset);
    if (status < 0) fail(file, "the dataset \"" + path + "\" cannot be created");
    // Records beyond the shorter of the two lists are not written; the message numbers records
    // from 1.
    for (std::size_t k = 0; k < times_seconds.size() && k < records.size(); ++k) {
        const int written = components == 2
                                ? zarn::zr_write_vector_timestep(dataset, times_seconds[k], 2, records[k])
                                : zarn::zr_write_scalar_timestep(dataset, times_seconds[k], records[k]);
        if (written < 0)
            fail(file, "record " + std::to_string(k + 1) + " of \"" + path + "\" cannot be written");
    }
}

} // namespace ktz
