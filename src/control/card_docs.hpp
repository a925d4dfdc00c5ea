#pragma once
// What each card means, for the card reference docs/cards.md: the value it takes, its meaning and
// units, its default and the part of the program that uses it. The rows sit beside the card
// tables; a test checks that every card of every table has a row and that every row names a card
// of a table, so the reference cannot lag behind the cards the program reads.
#include <string>
#include <vector>

#include "control/card_table.hpp"

namespace ktz {

struct CardDoc {
    const char* names;         // the card, or the names that set the same value ("A, B")
    const char* values;        // what follows the name on the line
    const char* meaning;       // what it sets, with its units
    const char* default_value; // the value without the card ("-" for none)
    const char* used_by;       // the part of the program that uses it
};

struct CardSection {
    const char* title;
    std::vector<CardDoc> cards;
};

// The rows, by subject, in the order of the reference.
const std::vector<CardSection>& card_sections();

// The names of a row ("A, B" gives A and B).
std::vector<std::string> card_names(const CardDoc& doc);

// The card files and their tables, in the order of the reference.
struct CardFileTable {
    const char* file; // "the control file", ...
    CardTable table;
};
std::vector<CardFileTable> card_file_tables();

} // namespace ktz
