/*
 * Small text, file-name, number and spelling helpers for reading and reporting card files. Several
 * build on one another: keyword trims blanks and tabs and then upper-cases, names_nothing tests
 * that keyword, and closest_name upper-cases the word before it checks case-only matches and edit
 * distances. edit_distance and closest_name share one distance routine that can stop early once
 * the distance is known to exceed a limit. parse_real accepts only plain decimal numbers with an E
 * or D exponent, and byte_size, plain_number and fixed format numbers for messages.
 */
#include "model/text_tools.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>

namespace ktz {

// Only ASCII A-Z are changed. The returned length ignores trailing spaces but not tabs: "Ab  "
// becomes "ab  " and returns 2, and an empty or all-space text returns 0.
int lowercase(std::string& text)
{
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    const auto last = text.find_last_not_of(' ');
    return last == std::string::npos ? 0 : static_cast<int>(last) + 1;
}

std::string upcase(std::string_view text)
{
    std::string result(text);
    const auto last = result.find_last_not_of(' ');
    // An empty or all-space text comes back unchanged, since there is nothing before the last
    // non-blank to convert.
    if (last == std::string::npos) return result;
    for (std::size_t k = 0; k <= last; ++k)
        if (result[k] >= 'a' && result[k] <= 'z') result[k] = static_cast<char>(result[k] - 'a' + 'A');
    return result;
}

std::string trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

std::string trim_right(std::string_view text)
{
    // Unlike trim, only spaces are stripped here, so a trailing tab stays.
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string{} : std::string(text.substr(0, end + 1));
}

std::string keyword(std::string_view text)
{
    return upcase(trim(text));
}

bool names_nothing(std::string_view value)
{
    const std::string word = keyword(value);
    return word.empty() || word == "NONE";
}

// Trailing spaces are dropped first. The dot is searched only in the base, so "run.v2/bay" has no
// extension, while "runs/bay.h5" gives "runs/", "bay" and "h5", and ".cfg" gives an empty base
// with extension "cfg".
FileParts fileparts(std::string_view name)
{
    FileParts parts;
    const auto end = name.find_last_not_of(' ');
    if (end == std::string_view::npos) return parts;
    name = name.substr(0, end + 1);

    // A trailing "/" is not treated this way: it becomes the directory with an empty base and
    // extension.
    if (name.back() == '\\') {
        parts.directory = std::string(name);
        return parts;
    }
    const auto separator = name.find_last_of("/\\");
    std::string_view base = name;
    if (separator != std::string_view::npos) {
        parts.directory = std::string(name.substr(0, separator + 1));
        base = name.substr(separator + 1);
    }
    const auto dot = base.find_last_of('.');
    if (dot != std::string_view::npos) {
        parts.extension = std::string(base.substr(dot + 1));
        base = base.substr(0, dot);
    }
    parts.base = std::string(base);
    return parts;
}

// Example with x = 12.34567 and n = 4: whole is 12, f is 3456.7, r is 3457.2, k is 3457, and the
// result is 12.3457. A negative fraction is pushed down by 0.5 before truncation, so it rounds
// away from zero too. Non-finite values are returned as given.
double rround8(double x, int n)
{
    if (!std::isfinite(x)) return x;
    const double p = std::pow(10.0, n);
    const double whole = std::trunc(x);
    const double f = (x - whole) * p;
    const double r = f >= 0.0 ? f + 0.5 : f - 0.5;
    // The fraction times 10^n stays far inside 64 bits for every n the program uses.
    const auto k = static_cast<std::int64_t>(std::trunc(r));
    return whole + static_cast<double>(k) / p;
}

int jd(int year, int month, int day)
{
    // Integer division truncates toward zero, so a is -1 for January and February and 0 otherwise.
    // Those two months are therefore counted as months 13 and 14 of the year before.
    const int a = (month - 14) / 12;
    return day - 32075 + 1461 * (year + 4800 + a) / 4 + 367 * (month - 2 - 12 * a) / 12 -
           3 * ((year + 4900 + a) / 100) / 4 - 2415019;
}

std::string plain_number(double x)
{
    char buffer[64];
    // The general format with precision 7 behaves like %.7g, so the float 0.4 widened to double
    // still prints as "0.4".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 7);
    return std::string(buffer, result.ptr);
}

std::string fixed(double x, int decimals)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
    return buffer;
}

std::string pad_right(std::string_view text, std::size_t width)
{
    std::string result(text);
    if (result.size() < width) result.append(width - result.size(), ' ');
    return result;
}

bool is_absolute_path(std::string_view name)
{
    if (name.empty()) return false;
    if (name[0] == '/' || name[0] == '\\') return true;
    const bool letter = (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z');
    // Any ASCII letter followed by ":" counts, whatever comes after it, so "C:" alone is absolute.
    return name.size() >= 2 && letter && name[1] == ':';
}

std::string full_path(std::string_view name)
{
    // If std::filesystem::absolute fails, the error is swallowed, the result is empty and the name
    // is returned as given. Otherwise "." and ".." parts are removed lexically.
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(name), ignored);
    return absolute.empty() ? std::string(name) : absolute.lexically_normal().string();
}

namespace {

// The edit distance of `a` and `b` when it is at most `limit`, otherwise some number above `limit`.
// A row of the table never holds less than the smaller minimum of the two rows before it, so once
// two rows in a row exceed the limit the distance does too and the rest of the table is skipped:
// a stray word far from every card costs a few rows per card, not the whole table.
std::size_t bounded_edit_distance(std::string_view a, std::string_view b, std::size_t limit)
{
    // Three rows of the distance table suffice: the swap looks two rows back.
    const std::size_t n = b.size();
    // before holds row i-2 for the swap test. The two swaps at the loop end rotate the three
    // buffers so that no row is copied.
    std::vector<std::size_t> before(n + 1), previous(n + 1), current(n + 1);
    for (std::size_t j = 0; j <= n; ++j)
        previous[j] = j;
    // Starting at 0 means the first row can never trigger the early stop alone, because two
    // consecutive rows must both exceed the limit.
    std::size_t previous_min = 0;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        std::size_t current_min = current[0];
        for (std::size_t j = 1; j <= n; ++j) {
            const std::size_t replace = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, replace});
            // Example "AB" against "BA": row 2, column 2 gets before[0] + 1 = 1, so the swap
            // counts as one edit instead of two.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                current[j] = std::min(current[j], before[j - 2] + 1);
            current_min = std::min(current_min, current[j]);
        }
        if (current_min > limit && previous_min > limit) return limit + 1;
        previous_min = current_min;
        std::swap(before, previous);
        std::swap(previous, current);
    }
    // An empty a never enters the loop and returns n, the length of b.
    return previous[n];
}

} // namespace

std::size_t edit_distance(std::string_view a, std::string_view b)
{
    // The distance can never exceed the longer length, so with that limit the early stop never
    // fires and the result is exact.
    return bounded_edit_distance(a, b, std::max(a.size(), b.size()));
}

std::optional<std::string> closest_name(std::string_view word, const std::vector<std::string>& names)
{
    const std::string upper = upcase(word);
    const auto same_but_case = [&](const std::string& name) {
        if (name.size() != upper.size()) return false;
        for (std::size_t k = 0; k < name.size(); ++k)
            if (std::toupper(static_cast<unsigned char>(name[k])) != static_cast<unsigned char>(upper[k])) return false;
        return true;
    };
    // A name identical to the word is never proposed. A case-only match returns at once, ahead of
    // any name that is merely near.
    for (const std::string& name : names)
        if (name != word && same_but_case(name)) return name;
    // A word of up to 5 characters allows 1 edit, 6 to 19 characters allow 1 or 2, and 20 or more
    // allow 3. For example, HYDRO_TIMSETEP has 14 characters and allows 2.
    const std::size_t allowed = word.size() <= 5 ? 1 : std::min<std::size_t>(3, 1 + word.size() / 10);
    // How often each character occurs in the word: an edit changes at most one count up and one
    // down, so a name whose counts differ by more than the allowed edits is not compared at all.
    std::array<int, 256> counts{};
    for (const char ch : upper)
        ++counts[static_cast<unsigned char>(ch)];
    std::optional<std::string> best;
    // Starting above allowed rejects any distance beyond the limit. The strict comparison keeps
    // the first of equally near names.
    std::size_t best_distance = allowed + 1;
    for (const std::string& name : names) {
        if (name == word) continue;
        // The distance is at least the difference of the lengths: a long stray word costs nothing.
        const std::size_t longer = std::max(name.size(), upper.size());
        if (longer - std::min(name.size(), upper.size()) > allowed) continue;
        std::array<int, 256> differ = counts;
        for (const char ch : name)
            --differ[static_cast<unsigned char>(ch)];
        std::size_t surplus = 0, missing = 0;
        // Each count is zeroed after it is added, so a repeated character is not summed twice.
        for (const char ch : upper) {
            int& d = differ[static_cast<unsigned char>(ch)];
            if (d > 0) surplus += static_cast<std::size_t>(d), d = 0;
        }
        for (const char ch : name) {
            int& d = differ[static_cast<unsigned char>(ch)];
            if (d < 0) missing += static_cast<std::size_t>(-d), d = 0;
        }
        if (std::max(surplus, missing) > allowed) continue;
        // The upper-cased word is compared with the name as written, so letter-case differences in
        // a name count as edits.
        const std::size_t d = bounded_edit_distance(upper, name, allowed);
        if (d < best_distance) {
            best = name;
            best_distance = d;
        }
    }
    return best;
}

std::optional<double> parse_real(std::string_view text)
{
    std::string s(text);
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t mantissa_start = i;
    std::size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++digits;
    }
    // At least one mantissa digit is required: "5." and ".5" pass, but "." and "-" are refused.
    if (digits == 0 || i == mantissa_start) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        // The copy's D exponent is rewritten to e so that from_chars reads values like "1.5D3".
        s[i] = 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++exponent_digits;
        if (exponent_digits == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;

    // from_chars rejects a leading "+", so it is skipped here, while a leading "-" is left for
    // from_chars to read.
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    double value = 0.0;
    const auto result = std::from_chars(first, s.data() + s.size(), value);
    // An out-of-range exponent such as "1e999" sets an error code and is refused.
    if (result.ec != std::errc() || result.ptr != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string byte_size(std::uintmax_t bytes)
{
    // The loop stops at the last entry, so the largest uintmax_t values print in EB.
    constexpr const char* units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 1000) return std::to_string(bytes) + " B";
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    // Three significant digits; a value that would round up to 1000 goes to the next unit.
    for (value /= 1000.0; value >= 999.5 && unit + 1 < std::size(units); ++unit)
        value /= 1000.0;
    char buffer[64];
    // These limits follow the rounding of %.*f: 9.996 would print "10.00" with two decimals, so it
    // gets one. Example: 999600 bytes gives 999.6, which moves on to 0.9996 MB and prints as "1.00
    // MB".
    const int decimals = value < 9.995 ? 2 : value < 99.95 ? 1 : 0;
    std::snprintf(buffer, sizeof buffer, "%.*f %s", decimals, value, units[unit]);
    return buffer;
}

} // namespace ktz
