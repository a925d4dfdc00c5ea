#pragma once
// The card reference docs/cards.md, made from the card tables and their rows (control/card_docs.hpp)
// by the program ktz-cards. The tests make it again and fail when the committed file differs, so
// the reference says what the program reads.
#include <string>
#include <vector>

namespace ktz {

// The whole text of docs/cards.md.
std::string card_reference_markdown();

// Cards of a table that no row describes ("SOME_CARD (the control file)"), and names in rows that
// no table holds.
std::vector<std::string> cards_without_rows();
std::vector<std::string> rows_without_cards();

} // namespace ktz
