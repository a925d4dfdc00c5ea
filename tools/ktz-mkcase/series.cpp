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
        if (!s.times.empty() && !(*time > s.times.back()))
            fail(at, "the time " + in_quotes(words[0]) + " does not come after the time of the line before");
        s.times.push_back(*time);
        s.values.push_back(*value);
        if (s.times.size() == 1) s.first_line = n;
        s.last_line = n;
    }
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

} // namespace ktz::mkcase
