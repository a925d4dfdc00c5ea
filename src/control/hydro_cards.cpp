// Cards of the hydrodynamics and of the boundary conditions.
#include <string>
#include <vector>

#include "control/card_table.hpp"
#include "control/zarn_card_readers.hpp"
#include "model/fatal_error.hpp"
#include "model/text_tools.hpp"

namespace ktz {
namespace {

// An on/off card that only "OFF" changes.
void switch_off_on_off(CardLine& card, bool& setting)
{
    // Any other word, including ON, leaves the setting as it was, so these cards can only turn a
    // term off.
    if (card.switch_word() == "OFF") setting = false;
}

void append_cellstring(CardLine& card, std::vector<CellStringCard>& strings)
{
    // Each card appends one more string and never replaces an earlier one, so repeated cards
    // accumulate.
    CellStringCard string;
    card.read(string.file);
    card.read(string.path);
    strings.push_back(std::move(string));
}

// The offset series of MODIFY_BC_VARIABLE: each line of the file holds a time (hours) and a
// level offset (m).
void read_modify_bc_series(const std::string& path, Settings& s)
{
    const CardFile file = read_card_file(path, "MODIFY_BC_VARIABLE");
    // Both series are cleared first, so the file replaces any series set by an earlier
    // MODIFY_BC_CONSTANT or MODIFY_BC_VARIABLE card.
    s.modify_bc_times.clear();
    s.modify_bc_values.clear();
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const CardItems line = split_card_items(file.lines[i]);
        // Lines with no items are passed over.
        if (line.items.empty()) continue;
        // A line with fewer than two items, or whose first two items are not numbers, stops the
        // run with its 1-based line number. Items after the second are ignored.
        const auto time = line.items.size() >= 2 ? parse_real(line.items[0].text) : std::nullopt;
        const auto value = line.items.size() >= 2 ? parse_real(line.items[1].text) : std::nullopt;
        if (!time || !value) {
            throw FatalError(kSeeDiag, " ERROR: MODIFY_BC_VARIABLE file \"" + path + "\", line " +
                                           std::to_string(i + 1) + ": \"" + file.lines[i] +
                                           "\" is not a time and a value");
        }
        s.modify_bc_times.push_back(*time);
        s.modify_bc_values.push_back(*value);
    }
    // The offset is switched on even when the file held no value lines, which leaves both series
    // empty.
    s.modify_bc = true;
}

} // namespace

// Registers the hydrodynamic and boundary-condition cards in the table.
void add_hydro_cards(CardTable& t)
{
    // --- Hydrodynamics ---
    t["DRYING_DEPTH"] = [](CardLine& c, CardContext& x) { c.read(x.s.drying_depth); };
    t["USE_ADVECTION_TERMS"] = [](CardLine& c, CardContext& x) {
        switch_off_on_off(c, x.s.use_advection_terms);
    };
    t["USE_MIXING_TERMS"] = [](CardLine& c, CardContext& x) { switch_off_on_off(c, x.s.use_mixing_terms); };
    t["USE_WALL_FRICTION_TERMS"] = [](CardLine& c, CardContext& x) {
        switch_off_on_off(c, x.s.use_wall_friction_terms);
    };
    t["BOUND_ADVECTION_EXTRAP_COEFFIC"] = [](CardLine& c, CardContext& x) {
        c.read(x.s.bound_advection_extrap_coeffic);
    };
    t["WSEL_SMOOTHING_ITERATIONS"] = [](CardLine& c, CardContext& x) {
        c.read(x.s.wsel_smoothing_iterations);
    };
    t["EDDY_VISC_FACTOR"] = [](CardLine& c, CardContext& x) { c.read(x.s.eddy_visc_factor); };
    t["EDDY_VISCOSITY_CONSTANT"] = [](CardLine& c, CardContext& x) { c.read(x.s.eddy_viscosity_constant); };
    t["EDDY_VISCOSITY_BOTTOM"] = [](CardLine& c, CardContext& x) { c.read(x.s.eddy_viscosity_bottom); };
    t["EDDY_VISCOSITY_HORIZONTAL"] = [](CardLine& c, CardContext& x) {
        // A value of zero or below is stored but does not turn horizontal viscosity off once an
        // earlier card has turned it on.
        if (c.read(x.s.eddy_viscosity_horizontal) && x.s.eddy_viscosity_horizontal > 0.0)
            x.s.horizontal_viscosity = true;
    };
    // The short name shares the long name's handler.
    t["EDDY_VISCOSITY_HORIZ"] = t["EDDY_VISCOSITY_HORIZONTAL"];
    t["EDDY_VISCOSITY_WAVE"] = [](CardLine& c, CardContext& x) { c.read(x.s.eddy_viscosity_wave); };
    t["EDDY_VISCOSITY_BREAKING"] = [](CardLine& c, CardContext& x) { c.read(x.s.eddy_viscosity_breaking); };

    // --- Boundary conditions ---
    t["TIDAL_CELLSTRING"] = [](CardLine& c, CardContext& x) {
        c.next_text(); // the file item: the string is looked up in PARAMS_FILE
        c.read(x.s.tidal_cellstring);
        x.s.tidal_boundary = true;
        // The string's cells are looked up as soon as the card is met, using the settings read up
        // to this point.
        read_tidal_cellstring_cells(x.s);
    };
    t["TIDAL_INPUT_FILE"] = [](CardLine& c, CardContext& x) { c.read(x.s.tidal_input_file); };
    // The k-th line of the block fills constituent slot k; a later block replaces an earlier one
    // (two identical blocks must not double the tide).
    // A later block replaces an earlier one. How many lines it may hold depends on
    // TIDAL_HARMONIC_CONSTANTS, which may stand anywhere in the file: the end of the file checks it.
    t["TIDAL_CONSTITUENTS_BEGIN"] = [](CardLine& c, CardContext& x) {
        // Clearing first is what makes a later block replace an earlier one instead of adding to
        // it.
        x.s.tidal_constituents.clear();
        while (c.next_line()) {
            if (is_block_end(c.text(), "TIDAL_CONSTITUENTS_END", 30)) return;
            // Lines with no items inside the block are passed over.
            if (c.at_end()) continue;
            TidalConstituentCard constituent;
            // The line number is kept with each constituent.
            constituent.line = c.line_number();
            constituent.name = c.need_text("constituent name");
            constituent.amplitude = c.need_real("amplitude");
            constituent.phase = c.need_real("phase");
            x.s.tidal_constituents.push_back(constituent);
        }
        // Reached only when the lines run out inside the block.
        c.fail("the file ends before TIDAL_CONSTITUENTS_END");
    };
    t["TIDAL_HARMONIC_CONSTANTS"] = [](CardLine& c, CardContext& x) {
        const std::string word = c.switch_word();
        // Words other than the two recognised ones leave the setting unchanged.
        if (word == "ON ") x.s.tidal_harmonic_constants = true;
        if (word == "OFF") x.s.tidal_harmonic_constants = false;
    };
    t["TIDAL_TIME_ZONE"] = [](CardLine& c, CardContext& x) {
        const auto hours = c.next_real();
        // A card without a number leaves the time zone as it was. For example, -5 is stored for
        // UTC-5, while 14.5 stops the run.
        if (!hours) return;
        // Civil time zones run from 12 hours behind UTC to 14 ahead.
        if (!(*hours >= -12.0 && *hours <= 14.0))
            c.fail("the time zone must be hours from UTC between -12 and 14 (-5 for UTC-5), found " +
                   plain_number(*hours));
        x.s.tidal_time_zone = *hours;
    };
    t["TIDAL_NODAL_UPDATE"] = [](CardLine& c, CardContext& x) {
        const auto word = c.next_text();
        if (!word) return;
        // Case and surrounding spaces do not matter, and the upcased keyword is what gets stored:
        // " daily" stores DAILY. The error message quotes the word as it was written.
        const std::string keyword = upcase(trim(*word));
        if (keyword != "START" && keyword != "DAILY")
            c.fail("the value must be START (nodal factors for the start of the run) or DAILY (for "
                   "each day of the run), found \"" + *word + "\"");
        x.s.tidal_nodal_update = keyword;
    };
    t["HDRIVER_CELLSTRING"] = [](CardLine& c, CardContext& x) {
        // Each driver card appends one string to its own list.
        append_cellstring(c, x.s.hdriver_cellstrings);
    };
    t["QDRIVER_CELLSTRING"] = [](CardLine& c, CardContext& x) {
        append_cellstring(c, x.s.qdriver_cellstrings);
    };
    t["MULTI_HDRIVER_CELLSTRING"] = [](CardLine& c, CardContext& x) {
        append_cellstring(c, x.s.multi_hdriver_cellstrings);
    };
    t["MULTI_VDRIVER_CELLSTRING"] = [](CardLine& c, CardContext& x) {
        append_cellstring(c, x.s.multi_vdriver_cellstrings);
    };
    t["MODIFY_BC_CONSTANT"] = [](CardLine& c, CardContext& x) {
        const auto offset = c.next_single();
        if (!offset) return;
        // A constant offset becomes a two-point series that holds the same value from hour 0 to
        // hour 1.0e8. For example, 0.3 gives times {0, 1e8} and values {0.3, 0.3}, replacing any
        // earlier series.
        x.s.modify_bc_times = {0.0, 1.0e8};
        x.s.modify_bc_values = {*offset, *offset};
        x.s.modify_bc = true;
    };
    t["MODIFY_BC_VARIABLE"] = [](CardLine& c, CardContext& x) {
        // The raw item is kept in the setting; the path resolved against the control folder is
        // used only to read the file.
        if (!c.read(x.s.modify_bc_variable)) return;
        const std::string path = in_control_dir(x.s, x.s.modify_bc_variable);
        if (file_exists(path)) {
            read_modify_bc_series(path, x.s);
            return;
        }
        // The card lapses, but the boundaries then run without the offset the user asked for.
        x.rep.both(" WARNING: MODIFY_BC_VARIABLE, line " + std::to_string(c.line_number()) + ": the file \"" +
                   path + "\" does not exist; the boundary levels are not offset");
    };
    t["SYNOPTIC_PRES_INPUT_FILE"] = [](CardLine& c, CardContext& x) {
        c.read(x.s.synoptic_input_file);
        // Both synoptic cards share one file setting. Whichever is read last decides the kind: 1
        // for pressure, 2 for water surface.
        x.s.synoptic_kind = 1;
    };
    t["SYNOPTIC_WSE_INPUT_FILE"] = [](CardLine& c, CardContext& x) {
        c.read(x.s.synoptic_input_file);
        x.s.synoptic_kind = 2;
    };
}

} // namespace ktz
