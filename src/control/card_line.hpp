#pragma once
// The free form of the card files. A line holds a card name and its values: items separated by
// blanks, tabs or commas; a text in single or double quotes when it holds blanks, commas or a
// slash (a doubled quote inside stands for one); a slash ends the line's items early; two commas
// in a row give a null item, which leaves its setting unchanged. A list card (time series, cell
// lists) goes on reading from the following lines when its line runs out.
//
// Every value is read through CardLine, which stops the run with a message naming the card, the
// file, the line and the text found when a value is not of its type.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/text_tools.hpp"

namespace ktz {

// A card file read whole, so that a list card can read on from the next lines.
struct CardFile {
    std::string path;               // as named, for messages
    std::vector<std::string> lines; // without line ends (the carriage return of DOS files removed)
};

// Reads the text file at `path`. A file that cannot be read stops the run with a message
// naming `role` (the card or purpose that named the file), the file and the reason.
CardFile read_card_file(const std::string& path, std::string_view role);

// True when `path` names an existing file (not a directory).
bool file_exists(const std::string& path);

struct CardItem {
    std::string text;
    bool quoted = false;
    bool null = false; // nothing between two commas
};

struct CardItems {
    std::vector<CardItem> items;
    bool slash = false;             // a slash ended the items
    bool slash_inside_word = false; // ... and it stood inside an unquoted word ("a/b") that is not
                                    // part of a remark after "!"
};

// The items of one line of values.
CardItems split_card_items(std::string_view line);

// Numbers as the card files write them: parse_real (model/text_tools.hpp), and whole numbers.
std::optional<long long> parse_integer(std::string_view text);

// True for a line that holds no card: empty, beginning with a blank or tab, or whose first item
// begins with "!".
bool is_comment_line(std::string_view line);

class CardLine {
  public:
    // The card whose name is the first item of line `index` (from 0) of `file`.
    CardLine(const CardFile& file, std::size_t index);

    const std::string& name() const { return name_; }
    int line_number() const { return static_cast<int>(index_) + 1; } // of the line being read
    std::size_t line_index() const { return index_; }                // reading goes on after it
    const CardItems& items() const { return items_; }
    const std::string& text() const; // the whole line being read

    // The next value of the card's line. A missing value (end of the line, a slash, a null item)
    // gives nothing and leaves the setting unchanged; a value of the wrong type stops the run.
    std::optional<std::string> next_text();
    std::optional<double> next_real();
    std::optional<float> next_single();
    std::optional<int> next_integer();
    bool at_end() const;

    // Shorthands that assign the value when there is one; they return whether it was there.
    bool read(double& value);
    bool read(float& value);
    bool read(int& value);
    bool read(std::string& value);

    // An on/off word: the first three characters of the next item, padded with blanks
    // ("ON " for ON); three blanks when the card has no value.
    std::string switch_word();

    // List values: when the line has no more items the list goes on with the next line. The end
    // of the file or a slash before the list is complete stops the run; `what` names the value.
    double list_real(std::string_view what);
    int list_integer(std::string_view what);
    // True when the list has a value left: on this line, or (no slash ending it) first on the next
    // line as a number.
    bool list_has_more() const;
    // The next item of this line without taking it.
    std::optional<std::string> peek_text() const;

    // Block cards (a BEGIN card, lines of values, an END card): moves to the next line of the file
    // and takes all of its items as values. False at the end of the file.
    bool next_line();

    // A value the current line must hold: a missing one stops the run naming `what`.
    double need_real(std::string_view what);
    int need_integer(std::string_view what);
    std::string need_text(std::string_view what);

    // Stops the run with `problem`, naming the card, the line and the file.
    [[noreturn]] void fail(std::string_view problem) const;

  private:
    const CardItem* next_item();
    const CardItem* next_list_item(std::string_view what);
    double to_real(const CardItem& item);
    int to_integer(const CardItem& item);

    const CardFile& file_;
    std::size_t index_;
    CardItems items_;
    std::size_t next_ = 0;
    std::string name_;
};

} // namespace ktz
