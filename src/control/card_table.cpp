/*
 * Builds the control file's card table from the subject tables, then walks a card file line by
 * line and hands each card name to its action; the other functions are small helpers that the
 * actions share. read_cards passes over comment lines and reports unknown names with a suggestion.
 * After each card it resumes from the last line that card used, because list and block cards may
 * read on. The helpers write console lines, normalise NONE and DEFAULT values, take file names
 * from the control folder, and set the thread count and the NET scheme.
 */
#include "control/card_table.hpp"

#include <omp.h>

#include <algorithm>

#include "model/text_tools.hpp"

namespace ktz {

namespace {

// The line under an unrecognised card that names the card probably meant: a card of the table in
// other letter case or a few typing slips away.
void suggest_card(Reporter& rep, const std::string& name, const CardTable& table)
{
    // closest_name compares against plain names, so the table's keys are copied out first.
    std::vector<std::string> names;
    names.reserve(table.size());
    for (const auto& [card, action] : table)
        names.push_back(card);
    const std::optional<std::string> meant = closest_name(name, names);
    if (!meant) return;
    // Marks a suggestion that differs only in letter case, such as "grid_file" for GRID_FILE.
    const bool case_only = upcase(*meant) == upcase(name);
    say(rep, "  did you mean " + *meant + "?" + (case_only ? " (card names are written in capitals)" : ""));
}

} // namespace

CardTable control_file_cards()
{
    CardTable table;
    add_run_cards(table);
    add_hydro_cards(table);
    add_output_cards(table);
    add_sediment_cards(table);
    add_forcing_cards(table);
    add_structure_cards(table);
    return table;
}

void read_cards(const CardFile& file, std::size_t first, const CardTable& table, CardContext& x,
                std::string_view unknown_prefix)
{
    for (std::size_t i = first; i < file.lines.size(); ++i) {
        if (is_comment_line(file.lines[i])) continue;
        CardLine card(file, i);
        const auto action = table.find(card.name());
        // An unknown name does not stop the run: it sets the flag and reading goes on with the
        // next line.
        if (action == table.end()) {
            say(x.rep, std::string(unknown_prefix) + trim(card.name()));
            suggest_card(x.rep, trim(card.name()), table);
            x.unrecognized_card = true;
            continue;
        }
        if (card.items().slash_inside_word) {
            // A slash ends a line's values, so an unquoted path loses everything from its first "/".
            say(x.rep, "WARNING: card " + card.name() + ", line " + std::to_string(card.line_number()) +
                           " of " + file.path + ": an unquoted \"/\" ends the values; write paths in quotes");
        }
        // A check (ktzflow --check) keeps a card's error and goes on with the next card.
        x.rep.attempt([&] { action->second(card, x); });
        // An action may move the card past the lines it read (a list or a block). Taking its index
        // here makes the loop's ++i resume after those lines and not read them again as cards.
        i = card.line_index();
    }
}

void say(Reporter& rep, std::string_view text)
{
    std::string line(1, ' ');
    line += text;
    rep.console(line);
}

void say_not_available(Reporter& rep, std::string_view card)
{
    say(rep, pad_right(card, 40) + " card is not available for explicit");
}

std::string keyword_value(std::string_view text, std::size_t width)
{
    // substr from 0 never throws; a width past the end takes the whole text, so "ON" with width 3
    // gives "ON".
    return trim_right(text.substr(0, width));
}

bool is_none(std::string_view text)
{
    return keyword(text) == "NONE";
}

std::string normalized_none(const std::string& text)
{
    return is_none(text) ? std::string("NONE") : text;
}

std::string startup_file_setting(const std::string& name)
{
    const std::string word = keyword(name);
    return word == "DEFAULT" || word == "NONE" ? std::string("NONE") : name;
}

std::string in_control_dir(const Settings& s, const std::string& name)
{
    // Names are joined by plain concatenation with no separator added: control_dir "case/" and
    // "bc.h5" give "case/bc.h5".
    if (names_nothing(name) || is_absolute_path(name)) return name;
    return s.control_dir + name;
}

std::string dataset_name(std::string_view path)
{
    // "Datasets/Simulation/concentration" gives "concentration"; a path without "/" is returned
    // whole.
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void set_dataset(OutputDatasetCard& card, const std::string& file, const std::string& path)
{
    card.file = file;
    card.path = path;
    card.name = dataset_name(path);
}

void read_list_number(CardLine& card, int& list)
{
    const auto n = card.next_integer();
    if (!n) return;
    if (*n < 0 || *n > 4)
        card.fail("the time list " + std::to_string(*n) + " is not one of the lists 1 to 4 (0 for none)");
    list = *n;
}

void set_thread_count(Settings& s, int n)
{
    s.openmp_threads = n;
    // Only a positive count queries the runtime. For example, 16 threads with a runtime maximum of
    // 8 gives 8, while 0 or -1 is stored as written.
    if (n >= 1) {
        s.openmp_max_threads = omp_get_max_threads();
        s.openmp_threads = std::min(n, s.openmp_max_threads);
    }
}

void choose_net_scheme(Settings& s, double horizontal_viscosity, bool sediment_on)
{
    s.sed_trans_formulation = FORMULATION_NET;
    if (sediment_on) s.calc_sediment_transport = true;
    s.eddy_viscosity_constant = 1.0e-6;
    s.eddy_viscosity_bottom = 0.2;
    s.eddy_viscosity_horizontal = horizontal_viscosity;
    s.horizontal_viscosity = true;
    // Keeps the output's file and replaces only its dataset path and name.
    set_dataset(s.glbl_concentration_output, s.glbl_concentration_output.file,
                "Datasets/Simulation/concentration");
    set_dataset(s.glbl_conc_capac_output, s.glbl_conc_capac_output.file, "Datasets/Simulation/conc_capacity");
    s.net_flag = true;
}

bool is_block_end(std::string_view line, std::string_view keyword, std::size_t width)
{
    const auto first = line.find_first_not_of(" \t");
    // A line of blanks alone is never an end card.
    if (first == std::string_view::npos) return false;
    // With keyword "END" and width 8, "  END" pads to "END     " and matches. "END  x" becomes
    // "END  x  " and does not match.
    const std::string columns = pad_right(line.substr(first, width), width);
    return columns == pad_right(keyword.substr(0, width), width);
}

} // namespace ktz
