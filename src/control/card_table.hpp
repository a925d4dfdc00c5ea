#pragma once
// The card tables: each card name of a card file maps to the action that reads its values into
// the settings. The control file's table is the union of the tables of the run, grid,
// hydrodynamics, boundary, output, transport, forcing and structure cards; the advanced-options,
// salinity and cohesive card files have tables of their own.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "control/card_line.hpp"
#include "model/reporter.hpp"
#include "model/settings.hpp"

namespace ktz {

// What a card's action may change besides its settings.
struct CardContext {
    Settings& s;
    Reporter& rep;
    bool error_flag = false;        // an invalid keyword or a missing card: error summary at the end
    bool unrecognized_card = false; // a card name matched no card of the table
    int size_class_blocks = 0;      // SEDIMENT_SIZE_CLASS_BEGIN blocks read
    bool advanced_notice = false;   // "ADVANCED OPTIONS FILE WILL BE USED" has been written
};

using CardAction = void (*)(CardLine& card, CardContext& x);
using CardTable = std::map<std::string, CardAction, std::less<>>;

// The tables of the control file, by subject.
void add_run_cards(CardTable& table);       // run and time, initial state, grid
void add_hydro_cards(CardTable& table);     // hydrodynamics and boundary conditions
void add_output_cards(CardTable& table);    // observation cells, solution output, statistics
void add_sediment_cards(CardTable& table);  // sediment transport and cohesive sediment
void add_forcing_cards(CardTable& table);   // salinity, waves, wind, rainfall, vegetation
void add_structure_cards(CardTable& table); // rubble mounds and culverts

// Every card of the control file.
CardTable control_file_cards();

// The tables of the companion card files: the advanced-options file, the salinity card file and
// the cohesive card file.
CardTable advanced_file_cards();
CardTable salinity_file_cards();
CardTable cohesive_file_cards();

// Reads the cards of `file` from line `first` (from 0) to its end: comment lines are passed
// over, a name that is in no table writes `unknown_prefix` and the name and is passed over.
void read_cards(const CardFile& file, std::size_t first, const CardTable& table, CardContext& x,
                std::string_view unknown_prefix);

// --- Helpers of the card actions ---------------------------------------------------------------

// A console line written as a list: one leading blank, then the text.
void say(Reporter& rep, std::string_view text);

// The line of a card the explicit scheme lacks: the name padded to 40 characters, then
// " card is not available for explicit".
void say_not_available(Reporter& rep, std::string_view card);

// A keyword value as the cards compare it: its first `width` characters, blanks at the end
// removed, so that a quoted "WATANABE " is WATANABE. Case and leading blanks count.
std::string keyword_value(std::string_view text, std::size_t width);

// True when `text`, trimmed and upper-cased, is "NONE".
bool is_none(std::string_view text);

// "NONE" when `text` is none in any case and spacing, otherwise `text` unchanged.
std::string normalized_none(const std::string& text);

// The INITIAL_STARTUP_FILE value: "DEFAULT" or "NONE" in any case mean a cold start, kept as "NONE".
std::string startup_file_setting(const std::string& name);

// An input file's name as the run opens it: a relative name ("bc.h5", "inputs/bc.h5",
// "../shared/bc.h5") is taken from the control file's folder, so a case runs from any working
// folder; an absolute name, and a name that names nothing ("NONE"), stay as they are.
std::string in_control_dir(const Settings& s, const std::string& name);

// The text after the last "/" of a dataset path.
std::string dataset_name(std::string_view path);

// Sets a dataset card from a file and a path (the name is the path's last part).
void set_dataset(OutputDatasetCard& card, const std::string& file, const std::string& path);

// Which output time list (1 to 4) a solution output uses, 0 for none; another number stops the run.
void read_list_number(CardLine& card, int& list);

// The thread count of OPENMP_THREADS / NUM_THREADS: a count of 1 or more is capped at the
// runtime's largest team, which becomes the maximum; a count below 1 is kept as written.
void set_thread_count(Settings& s, int n);

// The non-equilibrium scheme (NET) and its companions: sediment transport on when
// `sediment_on`, eddy viscosities for the scheme, the concentration and capacity outputs.
void choose_net_scheme(Settings& s, double horizontal_viscosity, bool sediment_on);

// The end card of a block: true when the first `width` characters of `line` (leading blanks
// removed) are `keyword` followed by blanks.
bool is_block_end(std::string_view line, std::string_view keyword, std::size_t width);

} // namespace ktz
