// Cards of the observation cells and time series, of the global solution output and of the
// simulation statistics, and the cards the explicit scheme does not offer.
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "control/card_table.hpp"
#include "control/read_time_list.hpp"
#include "model/text_tools.hpp"

namespace ktz {
namespace {

// Cards of other schemes: each only reports that the explicit scheme lacks it.
constexpr const char* kNotAvailable[] = {
    "WAVE_MASS_FLUX",
    "ROLLER_MASS_FLUX",
    "BED_SLOPE_FRICTION_FACTOR",
    "WAVE_CURRENT_MEAN_STRESS",
    "WAVE_BOTTOM_FRICTION_COEFFICIENT",
    "TURBULENCE_MODEL",
    "WIND_OUT_TIMES_LIST",
    "MATRIX_SOLVER",
    "GRID_MODIFICATION_NUMBER",
    "HIDING_EXPOSURE_FORMULATION",
    "ADAPTATION_METHOD_TOTAL",
    "BED_LAYERS_MAX_NUMBER",
    "BED_LAYERS_MIN_THICKNESS",
    "BED_LAYERS_MAX_THICKNESS",
    "MIXING_LAYER_FORMULATION",
    "MIXING_LAYER_THICKNESS_CONSTANT",
};

// The cell identifiers of an observation block, one per line up to the end card.
void read_cell_block(CardLine& card, std::vector<int>& cells, std::string_view end_card, std::size_t width)
{
    // Lines are read up to the end card, and lines with no items are passed over. Every other line
    // must start with a cell identifier, which is appended, so repeated blocks add to the same
    // list.
    while (card.next_line()) {
        if (is_block_end(card.text(), end_card, width)) return;
        if (card.at_end()) continue;
        cells.push_back(card.need_integer("cell identifier"));
    }
    // Reached only when the lines run out inside the block.
    card.fail("the file ends before " + std::string(end_card));
}

// A time-series output name: the part of the first text after its last "\".
void read_series_name(CardLine& card, std::string& name)
{
    // A card without a text item leaves the name unchanged.
    const auto text = card.next_text();
    if (!text) return;
    const auto backslash = text->find_last_of('\\');
    // Only backslashes split the text: "C:\runs\bay_eta.dat" gives "bay_eta.dat", while
    // "runs/bay_eta.dat" is kept whole.
    name = backslash == std::string::npos ? *text : text->substr(backslash + 1);
}

// An output interval with a units word ("hrs", "min", otherwise seconds), in whole seconds.
std::optional<int> read_interval_seconds(CardLine& card)
{
    const auto value = card.next_real();
    if (!value) return std::nullopt;
    // A missing units word counts as seconds. Only trailing spaces are trimmed and the match is
    // case-sensitive, so "HRS" also counts as seconds.
    const std::string units = trim_right(card.next_text().value_or(""));
    // Fractions are cut toward zero: 1.5 hrs gives 5400, 0.75 min gives 45 and 2.9 gives 2.
    const double seconds = std::trunc(units == "hrs"   ? *value * 3600.0
                                      : units == "min" ? *value * 60.0
                                                       : *value);
    // The range is checked before the cast, because converting an out-of-range double to int is
    // undefined behaviour.
    if (seconds < INT_MIN || seconds > INT_MAX)
        card.fail("the interval " + plain_number(*value) + " is out of range");
    return static_cast<int>(seconds);
}

void read_global_dataset(CardLine& card, CardContext& x, OutputDatasetCard& dataset)
{
    // Starting from the dataset's current file and path keeps the earlier value of any item the
    // card lacks.
    std::string file = dataset.file;
    std::string path = dataset.path;
    card.read(file);
    card.read(path);
    set_dataset(dataset, file, path);
    // Every global dataset card also sets solution_file to its file, so the last such card read
    // names the solution file.
    x.s.solution_file = file;
}

// The solution file of the default naming: in the grid file's folder, the grid file's name up to
// and including its last "_", followed by "sol.h5" ("/runs/bay_grid.h5" gives "/runs/bay_sol.h5");
// "sol.h5" when the name has no "_". Only the name is searched: a "_" in a folder name
// ("/data/my_runs/grid.h5") must not put the solution outside the run's folder.
std::string default_solution_file(const Settings& s)
{
    const std::string folder = fileparts(s.grid_file).directory;
    const std::string name = s.grid_file.substr(folder.size());
    // The last "_" of the name decides the prefix: "bay_grid_v2.h5" gives "bay_grid_sol.h5".
    const auto underscore = name.find_last_of('_');
    return folder + (underscore == std::string::npos ? std::string() : name.substr(0, underscore + 1)) +
           "sol.h5";
}

void set_default_dataset(Settings& s, OutputDatasetCard& dataset, std::string_view leaf)
{
    // A blank or all-space label gives "Solution"; otherwise the trimmed label is used.
    const std::string label = trim(s.simulation_label).empty() ? "Solution" : trim(s.simulation_label);
    // Each call also moves solution_file to the default name, overriding any file set by an
    // earlier output card.
    s.solution_file = default_solution_file(s);
    set_dataset(dataset, s.solution_file, "Datasets/" + label + "/" + std::string(leaf));
}

void read_statistics(CardLine& card, Settings& s)
{
    card.read(s.statistics_start);
    card.read(s.statistics_end);
    card.read(s.statistics_interval);
    const double threshold = static_cast<double>(0.001f);
    // Statistics are on unless the interval is below 0.001 as rounded to float, or the end equals
    // that value exactly. For example, an interval of 0.0005 turns them off, while an interval of
    // 1 with an end of 24 turns them on.
    s.global_statistics = !(s.statistics_interval < threshold || s.statistics_end == threshold);
}

void read_explicit_time_series(CardLine& card, TimeList& list)
{
    // The count comes first and is then followed by that many times.
    const int n = card.list_integer("the number of times");
    // The count is checked before the vector is sized, so a negative or oversized count never
    // allocates; a count of 0 gives an empty list.
    if (n < 0 || n > kMaxOutputTimes)
        card.fail("the number of times " + std::to_string(n) + " is not between 0 and " +
                  std::to_string(kMaxOutputTimes));
    std::vector<double> times(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        times[static_cast<std::size_t>(k)] = card.list_real("time " + std::to_string(k + 1));
    // Only the times are replaced; the list's other members are left untouched.
    list.times = std::move(times);
}

} // namespace

// Registers the observation, output, statistics and unavailable-scheme cards in the table.
void add_output_cards(CardTable& t)
{
    // --- Observation cells and time series ---
    t["FLOW_OBS_CELLS_BEGIN"] = [](CardLine& c, CardContext& x) {
        read_cell_block(c, x.s.flow_obs_cells, "FLOW_OBS_CELLS_END", 30);
    };
    t["ELEV_OBS_CELLS_BEGIN"] = [](CardLine& c, CardContext& x) {
        read_cell_block(c, x.s.elev_obs_cells, "ELEV_OBS_CELLS_END", 18);
    };
    t["Q_TRANS_OBS_CELLS_BEGIN"] = [](CardLine& c, CardContext& x) {
        read_cell_block(c, x.s.q_trans_obs_cells, "Q_TRANS_OBS_CELLS_END", 30);
    };
    t["SAVE_POINT"] = [](CardLine& c, CardContext& x) {
        say_not_available(x.rep, "SAVE_POINT");
        say(x.rep, "  Converting to Observation cells");
        // A save point is kept as its label and cell, with its remaining words joined by single
        // spaces: "P1 120 HYD SED" stores the switches "HYD SED".
        SavePointCard point;
        point.label = c.need_text("label");
        point.cell = c.need_integer("cell identifier");
        while (const auto word = c.next_text())
            point.switches += (point.switches.empty() ? "" : " ") + *word;
        x.s.save_points.push_back(point);
    };
    // The card is accepted and its items are ignored.
    t["SAVE_POINT_LABEL"] = [](CardLine&, CardContext&) {};
    t["TIME_SERIES_INCREMENT"] = [](CardLine& c, CardContext& x) { c.read(x.s.time_series_increment); };
    t["FLOW_RATE_INCREMENT"] = [](CardLine& c, CardContext& x) {
        // The flow-rate increment also sets the transport increment. A later
        // Q_TRANS_RATE_INCREMENT card therefore overrides it, while an earlier one is overwritten.
        if (c.read(x.s.flow_rate_increment)) x.s.q_trans_rate_increment = x.s.flow_rate_increment;
    };
    t["Q_TRANS_RATE_INCREMENT"] = [](CardLine& c, CardContext& x) { c.read(x.s.q_trans_rate_increment); };
    t["U_TIME_SERIES_OUTPUT"] = [](CardLine& c, CardContext& x) {
        read_series_name(c, x.s.u_time_series_output);
    };
    t["V_TIME_SERIES_OUTPUT"] = [](CardLine& c, CardContext& x) {
        read_series_name(c, x.s.v_time_series_output);
    };
    t["ETA_TIME_SERIES_OUTPUT"] = [](CardLine& c, CardContext& x) {
        read_series_name(c, x.s.eta_time_series_output);
    };
    t["X_FLOW_RATE_OUTPUT"] = [](CardLine& c, CardContext& x) {
        read_series_name(c, x.s.x_flow_rate_output);
    };
    t["Y_FLOW_RATE_OUTPUT"] = [](CardLine& c, CardContext& x) {
        read_series_name(c, x.s.y_flow_rate_output);
    };
    t["QX_TRANS_RATE_OUTPUT"] = [](CardLine& c, CardContext& x) {
        read_series_name(c, x.s.qx_trans_rate_output);
    };
    t["QY_TRANS_RATE_OUTPUT"] = [](CardLine& c, CardContext& x) {
        read_series_name(c, x.s.qy_trans_rate_output);
    };
    t["HYDRO_OUTPUT_INTERVAL"] = [](CardLine& c, CardContext& x) {
        if (const auto seconds = read_interval_seconds(c)) {
            // One hydrodynamic interval sets both the time-series and the flow-rate increments.
            x.s.time_series_increment = *seconds;
            x.s.flow_rate_increment = *seconds;
        }
    };
    t["SEDIMENT_OUTPUT_INTERVAL"] = [](CardLine& c, CardContext& x) {
        if (const auto seconds = read_interval_seconds(c)) x.s.q_trans_rate_increment = *seconds;
    };
    // These two cards are accepted and their items are ignored.
    t["SALINITY_OUTPUT_INTERVAL"] = [](CardLine&, CardContext&) {};
    t["WAVE_OUTPUT_INTERVAL"] = [](CardLine&, CardContext&) {};

    // --- Global solution output ---
    t["GLOBAL_OUTPUT_TYPE"] = [](CardLine& c, CardContext& x) {
        // Only the first 100 characters are kept.
        if (c.read(x.s.global_output_type)) x.s.global_output_type = x.s.global_output_type.substr(0, 100);
    };
    t["GLOBAL_VELOCITY_OUTPUT"] = [](CardLine& c, CardContext& x) {
        read_global_dataset(c, x, x.s.global_velocity_output);
    };
    t["GLOBAL_WATER_LEVEL_OUTPUT"] = [](CardLine& c, CardContext& x) {
        read_global_dataset(c, x, x.s.global_water_level_output);
    };
    t["GLOBAL_MORPHOLOGY_OUTPUT"] = [](CardLine& c, CardContext& x) {
        read_global_dataset(c, x, x.s.global_morphology_output);
    };
    t["GLOBAL_TRANS_RATE_OUTPUT"] = [](CardLine& c, CardContext& x) {
        read_global_dataset(c, x, x.s.global_trans_rate_output);
    };
    t["GLBL_EDDY_VISCOSITY_OUTPUT"] = [](CardLine& c, CardContext& x) {
        read_global_dataset(c, x, x.s.glbl_eddy_viscosity_output);
    };
    t["TIME_SERIES_1"] = [](CardLine& c, CardContext& x) {
        // TIME_SERIES_n and TIME_LIST_n below both write to slot n-1 of the output time lists.
        read_explicit_time_series(c, x.s.output_time_lists[0]);
    };
    t["TIME_SERIES_2"] = [](CardLine& c, CardContext& x) {
        read_explicit_time_series(c, x.s.output_time_lists[1]);
    };
    t["TIME_SERIES_3"] = [](CardLine& c, CardContext& x) {
        read_explicit_time_series(c, x.s.output_time_lists[2]);
    };
    t["TIME_SERIES_4"] = [](CardLine& c, CardContext& x) {
        read_explicit_time_series(c, x.s.output_time_lists[3]);
    };
    t["TIME_LIST_1"] = [](CardLine& c, CardContext& x) { read_time_list(c, x.s.output_time_lists[0]); };
    t["TIME_LIST_2"] = [](CardLine& c, CardContext& x) { read_time_list(c, x.s.output_time_lists[1]); };
    t["TIME_LIST_3"] = [](CardLine& c, CardContext& x) { read_time_list(c, x.s.output_time_lists[2]); };
    t["TIME_LIST_4"] = [](CardLine& c, CardContext& x) { read_time_list(c, x.s.output_time_lists[3]); };
    t["WSE_OUT_TIMES_LIST"] = [](CardLine& c, CardContext& x) {
        read_list_number(c, x.s.wse_out_times_list);
    };
    t["VEL_OUT_TIMES_LIST"] = [](CardLine& c, CardContext& x) {
        read_list_number(c, x.s.vel_out_times_list);
    };
    t["MORPH_OUT_TIMES_LIST"] = [](CardLine& c, CardContext& x) {
        read_list_number(c, x.s.morph_out_times_list);
    };
    t["TRANS_OUT_TIMES_LIST"] = [](CardLine& c, CardContext& x) {
        read_list_number(c, x.s.trans_out_times_list);
    };
    t["VISC_OUT_TIMES_LIST"] = [](CardLine& c, CardContext& x) {
        read_list_number(c, x.s.visc_out_times_list);
    };
    // Both of these names share the handler of VISC_OUT_TIMES_LIST.
    t["EDDY_OUT_TIMES_LIST"] = t["VISC_OUT_TIMES_LIST"];
    t["EDDY_VISCOSITY_OUT_TIMES_LIST"] = t["VISC_OUT_TIMES_LIST"];
    t["WAVE_OUT_TIMES_LIST"] = [](CardLine& c, CardContext& x) {
        read_list_number(c, x.s.wave_out_times_list);
    };
    t["WAVES_OUT_TIMES_LIST"] = t["WAVE_OUT_TIMES_LIST"];
    t["OUTPUT_WETDRY_INFO"] = [](CardLine&, CardContext& x) { x.s.output_wetdry_info = true; };
    t["VECTOR_OUTPUT_AT_CENTERS"] = [](CardLine&, CardContext& x) { x.s.vector_output_at_centers = true; };
    // The maximum envelopes and their file, beside the solution file so that readers of the
    // solution find it as it always was; "NONE" keeps them off.
    t["MAXIMUM_ENVELOPES_OUTPUT"] = [](CardLine& c, CardContext& x) {
        const std::string file = c.need_text("file");
        // A file of "none" in any case stores an empty name, which keeps the envelopes off.
        x.s.maximum_envelopes_output = is_none(file) ? std::string() : file;
    };
    t["WRITE_SCATTER_SOLUTION"] = [](CardLine& c, CardContext& x) {
        c.read(x.s.scatter_file);
        std::string name;
        // The dataset path is built from the trimmed name, so "bay " gives
        // "2DScatterModule/bay/Datasets". Without a name item the path stays as it was, and
        // scatter output is still switched on.
        if (c.read(name)) x.s.scatter_path = "2DScatterModule/" + trim(name) + "/Datasets";
        x.s.write_scatter_solution = true;
    };

    // Output cards of other schemes: reported, then mapped onto the default solution datasets.
    t["VEL_MAG_OUTPUT"] = [](CardLine&, CardContext& x) {
        say_not_available(x.rep, "VEL_MAG_OUTPUT");
        // Each mapped dataset takes the default solution file and a path under the simulation
        // label.
        set_default_dataset(x.s, x.s.global_water_level_output, "elev");
        set_default_dataset(x.s, x.s.global_velocity_output, "vel");
        set_default_dataset(x.s, x.s.vel_mag_output, "vel_mag");
    };
    t["MORPH_OUTPUT"] = [](CardLine&, CardContext& x) {
        say_not_available(x.rep, "MORPH_OUTPUT");
        set_default_dataset(x.s, x.s.global_morphology_output, "morph");
        set_default_dataset(x.s, x.s.global_trans_rate_output, "trans");
    };
    t["CONC_OUTPUT"] = [](CardLine&, CardContext& x) {
        say_not_available(x.rep, "CONC_OUTPUT");
        set_default_dataset(x.s, x.s.glbl_concentration_output, "conc");
    };
    t["CAPAC_OUTPUT"] = [](CardLine&, CardContext& x) {
        say_not_available(x.rep, "CAPAC_OUTPUT");
        set_default_dataset(x.s, x.s.glbl_conc_capac_output, "capac");
    };
    t["FRAC_SUSP_OUTPUT"] = [](CardLine&, CardContext& x) {
        say_not_available(x.rep, "FRAC_SUSP_OUTPUT");
        // Only the solution file is moved to the default name; no dataset is set.
        x.s.solution_file = default_solution_file(x.s);
    };

    // --- Statistics ---
    t["GLOBAL_STATISTICS"] = [](CardLine& c, CardContext& x) { read_statistics(c, x.s); };
    t["FLOW_STATISTICS"] = [](CardLine& c, CardContext& x) {
        // The message uses the card's own name, so each alias below reports itself before its
        // values are read as GLOBAL_STATISTICS.
        say(x.rep, c.name() + " only GLOBAL_STATISTICS for explicit");
        say(x.rep, "  Activating GLOBAL_STATISTICS with given values");
        read_statistics(c, x.s);
    };
    t["SEDIMENT_STATISTICS"] = t["FLOW_STATISTICS"];
    t["SALINITY_STATISTICS"] = t["FLOW_STATISTICS"];

    // --- Cards the explicit scheme does not offer ---
    for (const char* card : kNotAvailable) {
        // One shared handler serves the whole list, and it reports each card under the name it was
        // read with.
        t[card] = [](CardLine& c, CardContext& x) { say_not_available(x.rep, c.name()); };
    }
    t["BED_LAYER_BEGIN"] = [](CardLine& c, CardContext& x) {
        say_not_available(x.rep, "BED_LAYER_BEGIN");
        say(x.rep, "  SKIPPING \"BED_LAYER\" SECTION");
        while (c.next_line())
            if (!c.at_end() && c.items().items[0].text == "BED_LAYER_END") return;
        // Reached only when the lines run out before BED_LAYER_END.
        c.fail("the file ends before BED_LAYER_END");
    };
}

} // namespace ktz
