#pragma once
// Text, file-name, rounding and calendar helpers shared by the run control and the Parts that
// read files: case conversion, the split of a file name into directory, base name and extension,
// rounding to a number of decimals and the day number of a calendar date.
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>

namespace ktz {

// Lower-cases `text` in place; returns its length without trailing blanks.
int lowercase(std::string& text);

// `text` with its letters a-z up to the last non-blank character turned into A-Z.
std::string upcase(std::string_view text);

// `text` without leading and trailing blanks (tabs count as blanks).
std::string trim(std::string_view text);

// `text` without trailing blanks, as card values are compared and written.
std::string trim_right(std::string_view text);

// `text` without leading and trailing blanks, in upper case: a keyword as the cards compare it.
std::string keyword(std::string_view text);

// True for a card value that names nothing: empty, or "NONE" in any case.
bool names_nothing(std::string_view value);

// Directory (up to and including the last "/" or "\"), base name and extension (after the last
// "." of the base name, without the dot) of a file name. A name ending in "\" is all directory.
struct FileParts {
    std::string directory;
    std::string base;
    std::string extension;
};
FileParts fileparts(std::string_view name);

// `x` rounded to `n` decimals, halves away from zero. The whole part is carried separately, so a
// large clock value keeps its integer part exactly.
double rround8(double x, int n);

// Day number of a calendar date (the Fliegel-Van Flandern Julian day less 2415019): day 0 is
// 30 December 1899, 1 January 1900 is day 2, 1 January 2000 is day 36526.
int jd(int year, int month, int day);

// A number for a message: at most 7 significant digits, no trailing zeros (0.4f shows as 0.4).
std::string plain_number(double x);

// A number with `decimals` decimals in the fewest characters ("%.3f").
std::string fixed(double x, int decimals);

// `text` padded with blanks to `width` characters (unchanged when already as long).
std::string pad_right(std::string_view text, std::size_t width);

// Numbers as the card files and the free-form text inputs write them: an optional sign, digits
// with an optional decimal point, an optional exponent with E or D. Anything else (names, NaN,
// Inf, hexadecimal) is refused.
std::optional<double> parse_real(std::string_view text);
// A size in bytes for a reader, in decimal units with three significant digits: "512 B",
// "41.3 kB", "1.20 MB", "20.5 GB".
std::string byte_size(std::uintmax_t bytes);

} // namespace ktz
