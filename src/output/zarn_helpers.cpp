// Opening or creating the folders and dataset groups of the model's output files, and the run's
// reference time.
#include "output/zarn_helpers.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/text_tools.hpp"

namespace ktz {

namespace {

// Marks "no value" in every dataset the model writes; minima and maxima skip it.
constexpr float null_value = -999.0f;

// The stop of both helpers: the pause names the diagnostic file, which gets the message alone.
[[noreturn]] void stop_run(const std::string& message)
{
    throw FatalError(kSeeDiag, " " + message, /*diag_to_console=*/false);
}

} // namespace

zarn::File open_create_output_file(const std::string& name, const Model& m)
{
    zarn::File file;
    if (zarn::zr_open_file(name, /*read_only=*/false, file) >= 0) return file;
    if (zarn::zr_create_file(name, /*overwrite=*/false, file) >= 0) {
        zarn::Group folder;
        zarn::zr_create_multi_datasets_group(file, m.cells.datasets_folder, m.cells.datasets_guid, folder);
    }
    return file;
}

zarn::Group open_create_group(const zarn::Object& parent, std::string_view path)
{
    zarn::Group group;
    if (zarn::zr_open_group(parent, path, group) >= 0) return group;
    if (zarn::zr_create_generic_group(parent, path, group) >= 0) return group;
    stop_run("ERROR: CANNOT CREATE " + trim_right(path) + " DATASET");
}

// The attributes and the property written after creation are not checked: a dataset without
// them is still read correctly, and the run goes on.
zarn::Group open_create_dataset(const zarn::Object& parent, std::string_view name, DatasetKind kind,
                                std::string_view time_units, const Model& m)
{
    zarn::Group dataset;
    if (zarn::zr_open_group(parent, name, dataset) >= 0) return dataset;

    const int compression = 0;
    const int status =
        kind == DatasetKind::scalar
            ? zarn::zr_create_scalar_dataset(parent, name, "none", time_units, compression, dataset)
            : zarn::zr_create_vector_dataset(parent, name, "none", time_units, compression, dataset);
    if (status < 0 || !dataset.is_open()) stop_run("ERROR: COULD NOT CREATE DATASET - " + trim_right(name));

    zarn::zr_dataset_reftime(dataset, m.outputs.reftime.julian_day);
    {
        zarn::Group properties;
        zarn::zr_create_property_group(dataset, properties);
        const float null[1] = {null_value};
        zarn::zr_write_property_float(properties, "nullvalue", null, -1);
    }
    if (kind == DatasetKind::scalar) {
        zarn::zr_scalar_data_location(dataset, zarn::location_cell_centres);
    } else {
        zarn::zr_vectors_in_local_coords(dataset);
        if (m.settings.vector_output_at_centers)
            zarn::zr_vector_2d_data_locs(dataset, zarn::location_cell_centres, zarn::location_cell_centres);
        else
            zarn::zr_vector_2d_data_locs(dataset, zarn::location_i_faces, zarn::location_j_faces);
    }
    return dataset;
}

namespace {

// A two-digit year: 69-99 are the 1900s, 00-68 the 2000s, the usual reading of two-digit years
// (a run dated 2021 must not land in 1921).
int four_digit_year(int two_digit_year)
{
    return two_digit_year <= 68 ? 2000 + two_digit_year : 1900 + two_digit_year;
}

// Days at the end of each month. Every fourth year is a leap year: the only century year that a
// two-digit year can name (1969-2068) is 2000, which is one.
std::array<int, 12> cumulative_days(int year)
{
    std::array<int, 12> days{31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    if (year % 4 == 0)
        for (std::size_t m = 1; m < days.size(); ++m)
            ++days[m];
    return days;
}

[[noreturn]] void bad_start_date(const Settings& s, const char* why)
{
    throw FatalError(kSeeDiag, " ERROR: STARTING_JDATE " + s.starting_jdate + " " + why);
}

} // namespace

RefTime compute_reftime(const Settings& s)
{
    // Two-digit year in characters 1-2, day of the year in characters 3-5.
    const std::string date = trim_right(s.starting_jdate);
    if (date.size() != 5 || date.find_first_not_of("0123456789") != std::string::npos)
        bad_start_date(s, "IS NOT A TWO-DIGIT YEAR AND A THREE-DIGIT DAY OF THE YEAR (YYDDD)");
    const int year = four_digit_year(std::stoi(date.substr(0, 2)));
    int day = std::stoi(date.substr(2, 3));

    // Day 0 stays day 0 of January (the last day of the year before), as counting from the
    // start of the year gives it.
    int month = 1;
    if (day > 0) {
        const std::array<int, 12> ends = cumulative_days(year);
        int m = 0;
        while (m < 12 && ends[static_cast<std::size_t>(m)] < day)
            ++m;
        if (m == 12) bad_start_date(s, "HAS A DAY BEYOND THE END OF ITS YEAR");
        month = m + 1;
        if (m > 0) day -= ends[static_cast<std::size_t>(m - 1)];
    }

    if (!std::isfinite(s.starting_jdate_hour) || std::fabs(s.starting_jdate_hour) > 1.0e6)
        throw FatalError(kSeeDiag, " ERROR: STARTING_JDATE_HOUR IS NOT A VALID HOUR");
    const int hour = static_cast<int>(s.starting_jdate_hour);

    RefTime reftime;
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:00:00", month, day, year, hour);
    reftime.text = text;
    if (zarn::zr_calendar_to_julian(0, year, month, day, hour, 0, 0, reftime.julian_day) < 0)
        bad_start_date(s, "IS NOT A CALENDAR DATE");
    return reftime;
}

} // namespace ktz
