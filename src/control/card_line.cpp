/*
 * Reads card files into lines and walks the cards on them. read_card_file loads every line of a
 * file, and split_card_items breaks one line into items: words, quoted text, null values between
 * commas, and a slash that ends the line's values. CardLine is a cursor over one card: item 0 is
 * the name, and each next_, need_ or list_ call takes the following item and converts it, stopping
 * the run through FatalError with the card, line and file on bad input. The list_ calls go on to
 * later lines, so a CardLine keeps a reference to its CardFile, which must outlive it.
 */
#include "control/card_line.hpp"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "model/fatal_error.hpp"
#include "model/text_tools.hpp"

namespace ktz {

// Card names are compared on their first 40 characters.
constexpr std::size_t kCardNameLength = 40;

// The error_code overloads do not throw, so a path that cannot be examined counts as absent. An
// empty path and a directory both give false.
bool file_exists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec);
}

CardFile read_card_file(const std::string& path, std::string_view role)
{
    // Every failure ends the run with one message. It names the role and the path as given, adds
    // the full form for a relative path, and then gives the reason.
    const auto stop = [&](const std::string& reason) {
        throw FatalError(kSeeDiag,
                         " ERROR: " + std::string(role) + ": cannot read file \"" + path + "\"" +
                             (is_absolute_path(path) ? std::string() : " (" + full_path(path) + ")") + ": " +
                             reason);
    };
    std::error_code ec;
    if (path.empty()) stop("no file name given");
    if (!std::filesystem::exists(path, ec)) stop("no such file");
    if (std::filesystem::is_directory(path, ec)) stop("it is a directory");

    // Cleared first, so that only an errno left by opening this stream is reported. The stream
    // need not set errno, hence the fallback text.
    errno = 0;
    std::ifstream in(path);
    if (!in) stop(errno != 0 ? std::strerror(errno) : "it cannot be opened");

    CardFile file{path, {}};
    std::string line;
    while (std::getline(in, line)) {
        // Drops the carriage return of CRLF line endings, so such a file reads the same as one
        // with LF endings.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        file.lines.push_back(std::move(line));
    }
    // getline also stops at the end of the file; only bad() marks a real read error.
    if (in.bad()) stop("read error");
    return file;
}

// Blanks and tabs separate items. A comma with no item since the last comma adds a null item:
// "CARD 1,,3" gives CARD, 1, null and 3, but the comma in "CARD ,5" adds none. Quoted text keeps
// its blanks, commas and slashes.
CardItems split_card_items(std::string_view line)
{
    CardItems out;
    bool item_since_comma = false;
    bool remark = false; // an item beginning with "!": what follows is a remark, not values
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == ',') {
            if (!item_since_comma) out.items.push_back({"", false, true});
            item_since_comma = false;
            ++i;
        } else if (c == '/') {
            // A slash outside quotes ends the values of the line, and nothing after it is read.
            // The slash flag also stops list reading from going on to the next line.
            out.slash = true;
            break;
        } else if (c == '\'' || c == '"') {
            CardItem item{"", true, false};
            ++i;
            while (i < n) {
                if (line[i] == c) {
                    // Inside quotes, a doubled quote gives one quote character: 'it''s' gives
                    // it's. A quote left open takes the rest of the line.
                    if (i + 1 < n && line[i + 1] == c) {
                        item.text.push_back(c);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item.text.push_back(line[i++]);
            }
            out.items.push_back(std::move(item));
            item_since_comma = true;
        } else {
            const std::size_t start = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != ',' && line[i] != '/')
                ++i;
            out.items.push_back({std::string(line.substr(start, i - start)), false, false});
            item_since_comma = true;
            // A word beginning with ! starts a remark. From then on, a slash that ends a word is
            // not flagged, although a bare slash still ends the line.
            if (line[start] == '!') remark = true;
            // A slash right after a word, as in 1.5/2, sets slash_inside_word. The word ends
            // before the slash, and the next pass stops at the slash.
            if (i < n && line[i] == '/' && !remark) out.slash_inside_word = true;
        }
    }
    return out;
}

std::optional<long long> parse_integer(std::string_view text)
{
    // from_chars takes a minus sign but not a plus sign: strip one plus, refuse "+-5".
    std::string_view digits = text;
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    // A bare "+" leaves nothing to read and is refused.
    if (digits.empty() || (digits[0] == '-' && text[0] == '+')) return std::nullopt;
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    long long value = 0;
    const auto result = std::from_chars(first, last, value);
    // from_chars reports a value that overflows long long as an error. Stopping before the end, as
    // in "12abc" or "1.5", is refused too.
    if (result.ec != std::errc() || result.ptr != last) return std::nullopt;
    return value;
}

bool is_comment_line(std::string_view line)
{
    // A line beginning with a blank or a tab is a comment whatever follows. So is a line with no
    // items (empty, or starting with a slash), one whose first item is null or empty (a leading
    // comma, or ''), and one whose first item starts with !.
    if (line.empty() || line[0] == ' ' || line[0] == '\t') return true;
    const CardItems items = split_card_items(line);
    return items.items.empty() || items.items[0].null || items.items[0].text.empty() ||
           items.items[0].text[0] == '!';
}

CardLine::CardLine(const CardFile& file, std::size_t index)
    : file_(file), index_(index), items_(split_card_items(file.lines.at(index)))
{
    if (!items_.items.empty()) {
        // Only the first 40 characters of the first item name the card, and values start at item
        // 1.
        name_ = items_.items[0].text.substr(0, kCardNameLength);
        next_ = 1;
    }
}

const std::string& CardLine::text() const
{
    return file_.lines[index_];
}

void CardLine::fail(std::string_view problem) const
{
    throw FatalError(kSeeDiag, " ERROR: card " + name_ + ", line " + std::to_string(line_number()) + " of " +
                                   file_.path + ": " + std::string(problem));
}

bool CardLine::at_end() const
{
    return next_ >= items_.items.size();
}

const CardItem* CardLine::next_item()
{
    if (at_end()) return nullptr;
    const CardItem& item = items_.items[next_++];
    // A null item is used up but reads as absent, so a value left empty between commas keeps the
    // caller's default.
    return item.null ? nullptr : &item;
}

double CardLine::to_real(const CardItem& item)
{
    // A quoted item is never a number, not even '5'.
    const auto value = item.quoted ? std::nullopt : parse_real(item.text);
    if (!value) fail("the value \"" + item.text + "\" cannot be read as a number");
    return *value;
}

int CardLine::to_integer(const CardItem& item)
{
    const auto value = item.quoted ? std::nullopt : parse_integer(item.text);
    // Parsed as long long, so that a value outside int, such as 3000000000, is refused instead of
    // being cut down.
    if (!value || *value < INT_MIN || *value > INT_MAX)
        fail("the value \"" + item.text + "\" cannot be read as a whole number");
    return static_cast<int>(*value);
}

std::optional<std::string> CardLine::next_text()
{
    const CardItem* item = next_item();
    if (!item) return std::nullopt;
    return item->text;
}

std::optional<double> CardLine::next_real()
{
    const CardItem* item = next_item();
    if (!item) return std::nullopt;
    return to_real(*item);
}

std::optional<float> CardLine::next_single()
{
    const auto value = next_real();
    if (!value) return std::nullopt;
    const float single = static_cast<float>(*value);
    // A value beyond the float range, such as 1e39, is finite as a double but not as a float, and
    // it is refused.
    if (!std::isfinite(single))
        fail("the value " + std::to_string(*value) + " is out of the single-precision range");
    return single;
}

std::optional<int> CardLine::next_integer()
{
    const CardItem* item = next_item();
    if (!item) return std::nullopt;
    return to_integer(*item);
}

// Each read overload leaves value untouched and returns false when the item is missing or null, so
// a default set beforehand stands.
bool CardLine::read(double& value)
{
    const auto v = next_real();
    if (v) value = *v;
    return v.has_value();
}

bool CardLine::read(float& value)
{
    const auto v = next_single();
    if (v) value = *v;
    return v.has_value();
}

bool CardLine::read(int& value)
{
    const auto v = next_integer();
    if (v) value = *v;
    return v.has_value();
}

bool CardLine::read(std::string& value)
{
    const auto v = next_text();
    if (v) value = *v;
    return v.has_value();
}

// Cut or padded with blanks to three characters: ON gives "ON ", OFFSHORE gives "OFF", and a
// missing word gives three blanks.
std::string CardLine::switch_word()
{
    std::string word = next_text().value_or("");
    word.resize(3, ' ');
    return word;
}

// Unlike next_item, this treats an empty value as an error. A line with no items left moves the
// cursor to the next line, where item 0 is read as a value, not a card name, and blank lines are
// passed over.
const CardItem* CardLine::next_list_item(std::string_view what)
{
    while (true) {
        if (!at_end()) {
            const CardItem& item = items_.items[next_++];
            if (item.null) fail("an empty value where the list needs " + std::string(what));
            return &item;
        }
        // A slash on the line read last forbids going on to the next line.
        if (items_.slash) fail("a slash ends the list before " + std::string(what));
        if (index_ + 1 >= file_.lines.size()) fail("the file ends before " + std::string(what));
        ++index_;
        items_ = split_card_items(file_.lines[index_]);
        next_ = 0;
    }
}

bool CardLine::next_line()
{
    // On the last line nothing changes and false is returned. Otherwise item 0 of the new line is
    // read as a value.
    if (index_ + 1 >= file_.lines.size()) return false;
    ++index_;
    items_ = split_card_items(file_.lines[index_]);
    next_ = 0;
    return true;
}

double CardLine::need_real(std::string_view what)
{
    const CardItem* item = next_item();
    if (!item) fail("the line has no " + std::string(what));
    return to_real(*item);
}

int CardLine::need_integer(std::string_view what)
{
    const CardItem* item = next_item();
    if (!item) fail("the line has no " + std::string(what));
    return to_integer(*item);
}

std::string CardLine::need_text(std::string_view what)
{
    const CardItem* item = next_item();
    if (!item) fail("the line has no " + std::string(what));
    return item->text;
}

// Looks ahead without moving the cursor. The list goes on while items remain on this line, or when
// the next line with items starts with an unquoted number, so a following card name ends the list.
bool CardLine::list_has_more() const
{
    if (!at_end()) return true;
    if (items_.slash) return false;
    for (std::size_t i = index_ + 1; i < file_.lines.size(); ++i) {
        const CardItems next = split_card_items(file_.lines[i]);
        if (next.items.empty()) continue; // blank lines are passed over as the list reads on
        return !next.items[0].quoted && parse_real(next.items[0].text).has_value();
    }
    return false;
}

std::optional<std::string> CardLine::peek_text() const
{
    // Reads the next item without using it up. A null item gives nullopt, as in next_item.
    if (at_end() || items_.items[next_].null) return std::nullopt;
    return items_.items[next_].text;
}

double CardLine::list_real(std::string_view what)
{
    // Both list readers convert through to_real and to_integer, so a bad number stops the run just
    // as it does on a single line.
    return to_real(*next_list_item(what));
}

int CardLine::list_integer(std::string_view what)
{
    return to_integer(*next_list_item(what));
}

} // namespace ktz
