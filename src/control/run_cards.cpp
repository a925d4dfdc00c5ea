// Cards of the run and its time, of the initial state and hot start, and of the grid.
#include <cctype>
#include <string>

#include "control/card_table.hpp"
#include "model/fatal_error.hpp"
#include "model/text_tools.hpp"

namespace ktz {
namespace {

// Cards read for compatibility with control files of other schemes; they change nothing here.
constexpr const char* kAcceptedWithoutEffect[] = {
    "STEERING_INTERVAL",     "KTZ-WAVE_SIM_FILE", "2D_MODE",
    "BOTTOM_FRICTION_INPUT", "WIND_INPUT_ASCII",  "SOLUTION_SCHEME",
};

// True only for exactly five decimal digits, so "12345" passes while "1234" and "12a45" fail. The
// cast to unsigned char keeps isdigit defined for bytes above 127.
bool is_five_digits(const std::string& text)
{
    if (text.size() != 5) return false;
    for (const char ch : text)
        if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
    return true;
}

// A grid-file path card: the file item is read and not used.
void read_path_of_file_and_path(CardLine& card, std::string& path)
{
    // Consumes the file item so that the path item after it is the one read into path.
    card.next_text();
    card.read(path);
}

} // namespace

// Each assignment replaces any handler already held under that name, so a card registered again
// later in the table takes the later reader.
void add_run_cards(CardTable& t)
{
    // --- Run and time ---
    t["SIMULATION_LABEL"] = [](CardLine& c, CardContext& x) {
        // A label longer than 25 characters is cut to its first 25; a shorter one is kept whole.
        if (c.read(x.s.simulation_label)) x.s.simulation_label = x.s.simulation_label.substr(0, 25);
    };
    t["HYDRO_TIMESTEP"] = [](CardLine& c, CardContext& x) { c.read(x.s.hydro_timestep); };
    t["STARTING_JDATE"] = [](CardLine& c, CardContext& x) {
        const auto date = c.next_text();
        // A card without a date leaves the setting unchanged.
        if (!date) return;
        // 0 is the default date written short: it means the same as 00000.
        if (!date->empty() && date->find_first_not_of('0') == std::string::npos) {
            x.s.starting_jdate = "00000";
            return;
        }
        if (!is_five_digits(*date))
            c.fail("the value \"" + *date +
                   "\" is not a date of five digits (two-digit year, then day of year)");
        // The date is kept as text, exactly as written.
        x.s.starting_jdate = *date;
    };
    t["STARTING_JDATE_HOUR"] = [](CardLine& c, CardContext& x) { c.read(x.s.starting_jdate_hour); };
    t["DURATION_RUN"] = [](CardLine& c, CardContext& x) { c.read(x.s.duration_run); };
    t["DURATION_RAMP"] = [](CardLine& c, CardContext& x) {
        // The card gives days and the setting holds hours, so 1.5 days becomes 36 hours.
        if (const auto days = c.next_real()) x.s.duration_ramp = *days * 24.0;
    };
    t["ELAPSED_TIME"] = [](CardLine& c, CardContext& x) {
        // Only a nonzero time marks the elapsed time as set; reading 0 stores it but leaves the
        // flag as it was.
        if (c.read(x.s.elapsed_time) && x.s.elapsed_time != 0.0) x.s.elapsed_time_set = true;
    };
    t["STEERING_TIME"] = [](CardLine& c, CardContext& x) {
        // Writes the same field as ELAPSED_TIME without setting elapsed_time_set. Steering is
        // switched on even when no number is read.
        c.read(x.s.elapsed_time);
        x.s.steering = true;
    };
    t["STEERING_FILE"] = [](CardLine&, CardContext& x) {
        x.s.steering = true;
        x.s.steering_file = "GXL_STEER.H5";
    };
    // Each of these names gets an empty reader, so the card is consumed quietly instead of being
    // reported as unknown.
    for (const char* card : kAcceptedWithoutEffect)
        t[card] = [](CardLine&, CardContext&) {};
    t["TELESCOPING"] = [](CardLine&, CardContext&) {
        // The card's mere presence throws and ends the reading.
        throw FatalError(kSeeDiag, " ERROR: Telescoping is presently not supported by explicit");
    };
    t["OPENMP_THREADS"] = [](CardLine& c, CardContext& x) {
        // A card without an integer leaves the thread count as it was.
        if (const auto n = c.next_integer()) set_thread_count(x.s, *n);
    };
    // NUM_THREADS uses the same reader as OPENMP_THREADS.
    t["NUM_THREADS"] = t["OPENMP_THREADS"];
    t["KTZ_DEVELOPER"] = [](CardLine&, CardContext& x) { x.s.ktz_developer = true; };
    // Reading goes on after END_PARAMETERS: cards written after it still count.
    t["END_PARAMETERS"] = [](CardLine&, CardContext& x) {
        // Only the switch's value at the moment this card is met counts, so USE_WAVE_BULK_FILES
        // must come before END_PARAMETERS to have this effect.
        if (!x.s.use_wave_bulk_files) x.s.wave_file = "NONE";
    };

    // --- Initial state and hot start ---
    t["INITIAL_STARTUP_FILE"] = [](CardLine& c, CardContext& x) {
        if (c.read(x.s.initial_startup_file))
            x.s.initial_startup_file = startup_file_setting(x.s.initial_startup_file);
    };
    t["HOT_START_OUTPUT_FILE"] = [](CardLine& c, CardContext& x) {
        c.read(x.s.hot_start_output_file);
        // Hot-start output is switched on even when no file name is read.
        x.s.hot_start_output = true;
    };
    t["HOT_START_TIME"] = [](CardLine& c, CardContext& x) { c.read(x.s.hot_start_time); };
    t["AUTO_HOT_START_INTERVAL"] = [](CardLine& c, CardContext& x) { c.read(x.s.auto_hot_start_interval); };
    // Bounds the automatic hot-start file, which otherwise keeps every state the run saved.
    t["AUTO_HOT_START_KEEP"] = [](CardLine& c, CardContext& x) {
        const auto keep = c.next_integer();
        if (!keep) return;
        // Zero or a negative count is refused; a missing count keeps the setting unchanged.
        if (*keep < 1)
            c.fail("the value " + std::to_string(*keep) +
                   " is not a number of hot starts to keep (1 or more; leave the card out to keep all)");
        x.s.auto_hot_start_keep = *keep;
    };

    // --- Grid ---
    t["GRID_FILE"] = [](CardLine& c, CardContext& x) {
        // Relative names are resolved through in_control_dir against the control file's location.
        if (c.read(x.s.grid_file)) x.s.grid_file = in_control_dir(x.s, x.s.grid_file);
    };
    t["PARAMS_FILE"] = [](CardLine& c, CardContext& x) {
        // TIDAL_CELLSTRING reads its cells from this file when its card is met, so PARAMS_FILE has
        // to come before that card.
        if (c.read(x.s.params_file)) x.s.params_file = in_control_dir(x.s, x.s.params_file);
    };
    t["BATHYMETRY_DATASET"] = [](CardLine& c, CardContext& x) {
        read_path_of_file_and_path(c, x.s.bathymetry_dataset);
    };
    t["GRID_CELL_TYPES"] = [](CardLine& c, CardContext& x) { c.read(x.s.grid_cell_types); };
    t["MANNINGS_N_DATASET"] = [](CardLine& c, CardContext& x) {
        read_path_of_file_and_path(c, x.s.mannings_n_dataset);
    };
    t["CELL_LATITUDES"] = [](CardLine& c, CardContext& x) {
        read_path_of_file_and_path(c, x.s.cell_latitudes);
        // The latitude file is the PARAMS_FILE value as it stands when this card is read. Setting
        // the average latitude to -1 and AVERAGE_LATITUDE's setting of cell latitudes to NONE undo
        // each other, so of the two cards the later one read decides.
        x.s.latitude_file = x.s.params_file;
        x.s.average_latitude = -1.0;
    };
    t["CELL_LONGITUDES"] = [](CardLine& c, CardContext& x) {
        read_path_of_file_and_path(c, x.s.cell_longitudes);
    };
    t["AVERAGE_LATITUDE"] = [](CardLine& c, CardContext& x) {
        if (c.read(x.s.average_latitude)) x.s.cell_latitudes = "NONE";
    };
    t["GRID_ANGLE"] = [](CardLine& c, CardContext& x) { c.read(x.s.grid_angle); };
    t["GRID_ORIGIN_X"] = [](CardLine& c, CardContext& x) { c.read(x.s.grid_origin_x); };
    t["GRID_ORIGIN_Y"] = [](CardLine& c, CardContext& x) { c.read(x.s.grid_origin_y); };
    t["NONCONFORMING_GRID"] = [](CardLine& c, CardContext& x) { c.read(x.s.nonconforming_grid); };
}

} // namespace ktz
