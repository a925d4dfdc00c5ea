#pragma once
// The small readers the case builder's text inputs share: a line cut into its values, and a number
// read strictly (the whole word must be a finite number).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ktz::mkcase {

// The words of a line separated by blanks, tabs or commas; a carriage return at the end (a file
// written on Windows) is dropped.
std::vector<std::string> split_values(std::string_view line);

// True for a line that holds nothing to read: empty, blank, or a comment starting with "#" or "!".
bool is_blank_or_comment(std::string_view line);

// The number the whole of `word` spells, or nothing: "1.5", "-2e3" and "+4" are numbers; "1.5m",
// "", "nan" and "inf" are not.
std::optional<double> parse_number(std::string_view word);

// The whole number `word` spells, or nothing.
std::optional<long long> parse_integer(std::string_view word);

} // namespace ktz::mkcase
