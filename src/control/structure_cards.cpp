// Cards of the rubble-mound structures and the culverts.
#include "control/structure_cards.hpp"

#include <string>
#include <vector>

#include "control/card_table.hpp"
#include "model/fatal_error.hpp"
#include "model/text_tools.hpp"

namespace ktz {
namespace {

// A count followed by that many groups of `per_entry` cell identifiers. A list shorter or longer
// than its count stops the run: a shifted list would put structures in the wrong cells.
std::vector<int> read_counted_cells(CardLine& card, int count, int per_entry, const std::string& entries)
{
    std::vector<int> cells;
    // The product is taken in long long so that a large count times per_entry cannot overflow int;
    // STRUCT_CUL with a count of 3 and two identifiers per entry wants 6.
    const long long wanted = static_cast<long long>(count) * per_entry;
    for (long long k = 0; k < wanted; ++k) {
        if (!card.list_has_more()) {
            card.fail("the count " + std::to_string(count) + " announces " + std::to_string(wanted) +
                      " cell identifiers (" + entries + "), but " + std::to_string(k) + " follow");
        }
        cells.push_back(card.list_integer("cell identifier " + std::to_string(k + 1)));
    }
    // After the announced identifiers, only a next token that reads as a number counts as an extra
    // identifier; a following word that is not a number is left alone.
    if (const auto extra = card.peek_text(); extra && parse_real(*extra)) {
        card.fail("the count " + std::to_string(count) + " announces " + std::to_string(wanted) +
                  " cell identifiers (" + entries + "), but more follow");
    }
    return cells;
}

int read_count(CardLine& card)
{
    const int count = card.need_integer("count");
    // A negative count is rejected here, because in read_counted_cells its negative product would
    // read no identifiers and pass without an error.
    if (count < 0) card.fail("the count " + std::to_string(count) + " is negative");
    return count;
}

// A value card of the rubble mounds: one value for every cell of the last STRUCT_RM list.
template <class T>
void fill_structure_values(CardLine& card, CardContext& x, std::vector<T>& values, std::size_t entries,
                           const char* list_card)
{
    T value{};
    // When the value cannot be read, the function returns and the existing values stay as they
    // were.
    if (!card.read(value)) return;
    if (entries == 0) {
        say(x.rep, "WARNING: " + card.name() + " on line " + std::to_string(card.line_number()) +
                       " comes before any " + list_card + " card: its value is not used");
    }
    // assign replaces the earlier contents, so the vector's length always equals the list's
    // current length: with three STRUCT_RM cells, STRUCT_RM_POR 0.4 gives {0.4, 0.4, 0.4}, and
    // with no list it gives an empty vector.
    values.assign(entries, value);
}

void check_cell(const Cells& cells, const char* card, int id)
{
    // why_not_a_water_cell gives an empty string for a usable cell and otherwise the reason, which
    // goes into the message.
    if (const std::string why = why_not_a_water_cell(cells, id); !why.empty())
        throw FatalError(kSeeDiag,
                         std::string(" ERROR: ") + card + ": cell " + std::to_string(id) + " " + why);
}

} // namespace

// This can only run once the grid is read, because the cards store identifiers without checking
// them.
void check_structure_cells(const Settings& s, const Cells& cells)
{
    for (const int id : s.struct_rm_cells)
        check_cell(cells, "STRUCT_RM", id);
    for (const auto& ends : s.struct_cul_cells) {
        check_cell(cells, "STRUCT_CUL", ends[0]);
        check_cell(cells, "STRUCT_CUL", ends[1]);
    }
}

void add_structure_cards(CardTable& t)
{
    // A new STRUCT_RM list clears the four value vectors, so any values filled in for an earlier
    // list are not kept with the wrong length; the value cards must come after the STRUCT_RM card
    // they belong to.
    t["STRUCT_RM"] = [](CardLine& c, CardContext& x) {
        const int count = read_count(c);
        x.s.struct_rm_cells = read_counted_cells(c, count, 1, "one per rubble-mound cell");
        x.s.struct_rm_por.clear();
        x.s.struct_rm_hc.clear();
        x.s.struct_rm_a.clear();
        x.s.struct_rm_b.clear();
        x.s.structures_on = true;
        x.s.rubble_mounds_on = true;
        say(x.rep, "Rubble Mound Structures (RM) Invoked");
        say(x.rep, "number of RM cells = " + std::to_string(count));
    };
    t["STRUCT_RM_POR"] = [](CardLine& c, CardContext& x) {
        fill_structure_values(c, x, x.s.struct_rm_por, x.s.struct_rm_cells.size(), "STRUCT_RM");
    };
    t["STRUCT_RM_HC"] = [](CardLine& c, CardContext& x) {
        fill_structure_values(c, x, x.s.struct_rm_hc, x.s.struct_rm_cells.size(), "STRUCT_RM");
    };
    t["STRUCT_RM_A"] = [](CardLine& c, CardContext& x) {
        fill_structure_values(c, x, x.s.struct_rm_a, x.s.struct_rm_cells.size(), "STRUCT_RM");
    };
    t["STRUCT_RM_B"] = [](CardLine& c, CardContext& x) {
        fill_structure_values(c, x, x.s.struct_rm_b, x.s.struct_rm_cells.size(), "STRUCT_RM");
    };
    // Unlike the other rubble-mound cards, the base is one value that is not tied to the cell
    // list.
    t["STRUCT_RM_BASE"] = [](CardLine& c, CardContext& x) { c.read(x.s.struct_rm_base); };

    t["STRUCT_CUL"] = [](CardLine& c, CardContext& x) {
        const int count = read_count(c);
        // The culvert flag sits between the count and the identifiers, so "STRUCT_CUL 2 1 10 20 30
        // 40" reads the count 2, the flag 1 and four identifiers.
        x.s.struct_cul_flag = c.need_integer("culvert flag");
        const std::vector<int> ends = read_counted_cells(c, count, 2, "two per culvert");
        x.s.struct_cul_cells.clear();
        // Consecutive identifiers are paired in order, so the example above gives the pairs {10,
        // 20} and {30, 40}.
        for (std::size_t k = 0; k + 1 < ends.size(); k += 2)
            x.s.struct_cul_cells.push_back({ends[k], ends[k + 1]});
        x.s.structures_on = true;
        x.s.culverts_on = true;
        say(x.rep, std::to_string(count) + " " + std::to_string(x.s.struct_cul_flag));
        for (const auto& pair : x.s.struct_cul_cells)
            say(x.rep, "cul pair = " + std::to_string(pair[0]) + " " + std::to_string(pair[1]));
    };
    t["STRUCT_CUL_INVERT"] = [](CardLine& c, CardContext& x) {
        // The culvert values are filled with one value for each culvert pair, not one for each
        // identifier.
        fill_structure_values(c, x, x.s.struct_cul_invert, x.s.struct_cul_cells.size(), "STRUCT_CUL");
    };
    t["STRUCT_CUL_DIA"] = [](CardLine& c, CardContext& x) {
        fill_structure_values(c, x, x.s.struct_cul_dia, x.s.struct_cul_cells.size(), "STRUCT_CUL");
    };
    t["STRUCT_CUL_FRIC"] = [](CardLine& c, CardContext& x) {
        fill_structure_values(c, x, x.s.struct_cul_fric, x.s.struct_cul_cells.size(), "STRUCT_CUL");
    };
    t["STRUCT_CUL_LEN"] = [](CardLine& c, CardContext& x) {
        fill_structure_values(c, x, x.s.struct_cul_len, x.s.struct_cul_cells.size(), "STRUCT_CUL");
    };
}

} // namespace ktz
