#pragma once
// Text, file-name, rounding and calendar helpers shared by the run control and the Parts that
// read files: case conversion, the split of a file name into directory, base name and extension,
// rounding to a number of decimals and the day number of a calendar date.
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// True for a file name that does not depend on the working folder: it begins with "/" or "\", or
// with a drive letter and ":" ("C:\runs\bay.h5").
bool is_absolute_path(std::string_view name);

// The absolute form of a file name as the program tries it (the working folder before a relative
// one), for messages about a file that cannot be opened.
std::string full_path(std::string_view name);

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

// The number of edits that turn `a` into `b`: a character inserted, deleted or replaced, or two
// neighbouring characters swapped, count one edit each (DURATON_RUN is one edit from DURATION_RUN,
// HYDRO_TIMSETEP one from HYDRO_TIMESTEP).
std::size_t edit_distance(std::string_view a, std::string_view b);

// The name among `names` that `word` was probably meant to be: the same name in other letter
// case, else the nearest one within an edit or two (one for names of up to five characters, up to
// three for long ones). Nothing when no name is that close; the first of equally near names.
std::optional<std::string> closest_name(std::string_view word, const std::vector<std::string>& names);

// Numbers as the card files and the free-form text inputs write them: an optional sign, digits
// with an optional decimal point, an optional exponent with E or D. Anything else (names, NaN,
// Inf, hexadecimal) is refused.
std::optional<double> parse_real(std::string_view text);
// A size in bytes for a reader, in decimal units with three significant digits: "512 B",
// "41.3 kB", "1.20 MB", "20.5 GB".
std::string byte_size(std::uintmax_t bytes);

} // namespace ktz
