/*
 * Small text helpers shared by the readers: the message form of InputError, and the splitting and
 * number parsing of input lines. Each number parser returns nullopt rather than throwing on a bad
 * word.
 */
#include "text_input.hpp"

#include <charconv>
#include <cmath>

#include "input_error.hpp"

namespace ktz::mkcase {

std::string where(const Origin& origin)
{
    if (origin.line > 0) return origin.file + ", line " + std::to_string(origin.line) + ": ";
    return origin.file + ": ";
}

void fail(const Origin& origin, const std::string& problem)
{
    throw InputError(where(origin) + problem);
}

std::string in_quotes(const std::string& text)
{
    return "\"" + text + "\"";
}

std::vector<std::string> split_values(std::string_view line)
{
    // A trailing carriage return from Windows line ends is dropped so it does not join the last
    // word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string> words;
    std::string word;
    for (const char ch : line) {
        // Runs of separators make no empty words: "4.1,, 4.3" gives two.
        if (ch == ' ' || ch == '\t' || ch == ',') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += ch;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

bool is_blank_or_comment(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(" \t\r");
    return first == std::string_view::npos || line[first] == '#' || line[first] == '!';
}

std::optional<double> parse_number(std::string_view word)
{
    // from_chars takes no leading plus, so one is removed here. The whole word must be read and
    // finite, so "1.5m", "inf" and out-of-range values all give nullopt.
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<long long> parse_integer(std::string_view word)
{
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

} // namespace ktz::mkcase
