#pragma once
// Boundary series as two-column text files: on each line a time in hours from the start of the
// run and a value (a water level in metres, or a discharge in m3/s), separated by blanks or a
// comma. Blank lines and lines starting with "#" or "!" are comments.
//   # time(h)  discharge(m3/s)
//   0     50
//   6    220
//   24    50
#include <iosfwd>
#include <string>
#include <vector>

namespace ktz::mkcase {

struct Series {
    std::vector<double> times;  // hours, increasing
    std::vector<double> values;
    int first_line = 0;         // the lines of the first and last records, for messages about them
    int last_line = 0;
};

// Reads a series from `in`; `name` is the file name the errors give. Throws InputError naming the
// file, the line and the text for a line without exactly two values, a value that is not a number,
// a time that does not increase, and for fewer than two records.
Series parse_series(std::istream& in, const std::string& name);

// The series in the file `path`; InputError when it cannot be opened.
Series read_series(const std::string& path);

// Rain and evaporation, one line per hour from the first hour of the run: the rain and the
// evaporation of that hour in millimetres, 0 or more (comments and blank lines as above).
//   # rain(mm)  evaporation(mm)
//   0    0.2
//   12.5 0
struct RainHours {
    std::vector<double> rain;        // mm in each hour
    std::vector<double> evaporation; // mm in each hour
};
RainHours parse_rain(std::istream& in, const std::string& name);
RainHours read_rain(const std::string& path);
// A wind over the whole grid: on each line a time in hours from the start of the run, the wind
// speed (m/s at 10 m) and the direction it comes from (degrees clockwise from north), separated by
// blanks or a comma. Times may repeat (a sudden change); the model holds the first line's wind
// before its time and the last line's after it.
//   # time(h)  speed(m/s)  from(deg)
//   0      5     180
//   6     25     225
struct WindSeries {
    std::vector<double> times, speeds, directions;
};

// Reads a wind series from `in`; InputError naming the file, the line and the text for a line
// without exactly three values, a value that is not a number, a time that goes back, a negative
// speed, and for a series without a line.
WindSeries parse_wind_series(std::istream& in, const std::string& name);
WindSeries read_wind_series(const std::string& path);

} // namespace ktz::mkcase
