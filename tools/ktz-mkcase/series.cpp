/*
 * Reads the three kinds of text series line by line, skipping blanks and comments and numbering
 * lines from 1 so each fault names its line. Each parser splits a line into words, checks their
 * count and values, and appends them to parallel vectors. The read functions only open the file
 * and pass it to the matching parser.
 */
#include "series.hpp"

#include <fstream>
#include <optional>

#include "input_error.hpp"
#include "text_input.hpp"

namespace ktz::mkcase {

Series parse_series(std::istream& in, const std::string& name)
{
    Series s;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (is_blank_or_comment(line)) continue;
        const Origin at{name, n};
        const std::vector<std::string> words = split_values(line);
        if (words.size() != 2)
            fail(at, "a series line holds a time (hours) and a value, found " + in_quotes(line));
        const std::optional<double> time = parse_number(words[0]);
        if (!time) fail(at, "the time " + in_quotes(words[0]) + " is not a number");
        const std::optional<double> value = parse_number(words[1]);
        if (!value) fail(at, "the value " + in_quotes(words[1]) + " is not a number");
        // Negated so an equal time fails too: times 0, 6, 6 stop at the third line. Wind series,
        // below, allow equal times.
        if (!s.times.empty() && !(*time > s.times.back()))
            fail(at, "the time " + in_quotes(words[0]) + " does not come after the time of the line before");
        s.times.push_back(*time);
        s.values.push_back(*value);
        if (s.times.size() == 1) s.first_line = n;
        s.last_line = n;
    }
    // Thrown without a line, as the fault lies in the file as a whole.
    if (s.times.size() < 2)
        throw InputError(name + ": a series needs at least two lines of time and value, found " +
                         std::to_string(s.times.size()));
    return s;
}

Series read_series(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw InputError(path + ": the series file cannot be opened");
    return parse_series(in, path);
}

RainHours parse_rain(std::istream& in, const std::string& name)
{
    RainHours r;
    std::string line;
    // No time column: a record's position among the records is its hour, and comment lines do not
    // count. An empty file gives empty lists without error.
    for (int n = 1; std::getline(in, line); ++n) {
        if (is_blank_or_comment(line)) continue;
        const Origin at{name, n};
        const std::vector<std::string> words = split_values(line);
        if (words.size() != 2)
            fail(at, "a rain line holds the rain and the evaporation of one hour (mm), found " + in_quotes(line));
        const char* what[2] = {"rain", "evaporation"};
        double values[2] = {0.0, 0.0};
        for (int k = 0; k < 2; ++k) {
            const std::optional<double> v = parse_number(words[static_cast<std::size_t>(k)]);
            // A negative depth is refused with the same message as a word that is not a number.
            if (!v || *v < 0.0)
                fail(at, std::string("the ") + what[k] + " " + in_quotes(words[static_cast<std::size_t>(k)]) +
                             " is not a depth of 0 mm or more");
            values[k] = *v;
        }
        r.rain.push_back(values[0]);
        r.evaporation.push_back(values[1]);
    }
    return r;
}

RainHours read_rain(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw InputError(path + ": the rain file cannot be opened");
    return parse_rain(in, path);
}

WindSeries parse_wind_series(std::istream& in, const std::string& name)
{
    WindSeries s;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (is_blank_or_comment(line)) continue;
        const Origin at{name, n};
        const std::vector<std::string> words = split_values(line);
        if (words.size() != 3) {
            fail(at, "a wind line holds a time (hours), a speed (m/s) and the direction the wind comes from "
                     "(degrees), found " +
                         in_quotes(line));
        }
        const char* names[3] = {"time", "speed", "direction"};
        double v[3];
        for (int k = 0; k < 3; ++k) {
            const std::optional<double> x = parse_number(words[static_cast<std::size_t>(k)]);
            if (!x)
                fail(at, std::string("the ") + names[k] + " " +
                             in_quotes(words[static_cast<std::size_t>(k)]) + " is not a number");
            v[k] = *x;
        }
        // Only going back fails, so equal times pass. The time is checked before the speed, so a
        // line that is wrong in both reports its time.
        if (!s.times.empty() && v[0] < s.times.back())
            fail(at, "the time " + in_quotes(words[0]) + " comes before the time of the line before");
        if (v[1] < 0.0) fail(at, "the speed " + in_quotes(words[1]) + " is below 0");
        s.times.push_back(v[0]);
        s.speeds.push_back(v[1]);
        // The direction is stored as written, with no check of its range.
        s.directions.push_back(v[2]);
    }
    // Unlike the two-value series, one line is enough here.
    if (s.times.empty())
        throw InputError(name + ": a wind series needs at least one line of time, speed and direction");
    return s;
}

WindSeries read_wind_series(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw InputError(path + ": the wind file cannot be opened");
    return parse_wind_series(in, path);
}

} // namespace ktz::mkcase
