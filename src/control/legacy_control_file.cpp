// Control files of versions below 3.5: one value per line in a fixed order. Reading stops
// quietly at the first line that cannot be read, keeping what was read before it.
#include <climits>
#include <optional>
#include <string>

#include "control/control_file.hpp"
#include "model/text_tools.hpp"

namespace ktz {
namespace {

// The value lines of the positional layout, read in order; once one cannot be read, every later
// read does nothing.
class PositionalValues {
  public:
    explicit PositionalValues(const CardFile& file) : file_(file) {}

    void real(double& value)
    {
        const auto item = next_item();
        const auto number = item ? parse_real(item->text) : std::nullopt;
        if (number)
            value = *number;
        else
            stopped_ = true;
    }
    void integer(int& value)
    {
        const auto item = next_item();
        const auto number = item ? parse_integer(item->text) : std::nullopt;
        if (number && *number >= INT_MIN && *number <= INT_MAX)
            value = static_cast<int>(*number);
        else
            stopped_ = true;
    }
    void text(std::string& value)
    {
        if (const auto item = next_item()) value = item->text;
    }
    void skip() { next_item(); }
    // A switch written as 1 (on) or 0 (off).
    void switch_value(bool& value)
    {
        int code = -1;
        integer(code);
        if (code == 1) value = true;
        if (code == 0) value = false;
    }
    bool stopped() const { return stopped_; }

  private:
    std::optional<CardItem> next_item()
    {
        if (stopped_ || next_ >= file_.lines.size()) {
            stopped_ = true;
            return std::nullopt;
        }
        const CardItems items = split_card_items(file_.lines[next_++]);
        if (items.items.empty() || items.items[0].null) {
            stopped_ = true;
            return std::nullopt;
        }
        return items.items[0];
    }

    const CardFile& file_;
    std::size_t next_ = 1; // the values start after the version line
    bool stopped_ = false;
};

// The companion of a positional control file, named like the grid file with "-NEW.Q4C": a few
// cards recognised by their first 20 characters, up to END_PARAMETERS.
void read_q4c_file(const std::string& path, CardContext& x)
{
    const CardFile file = read_card_file(path, "grid companion file");
    const auto is_card = [](const CardLine& card, std::string_view name) {
        return card.name().substr(0, 20) == name.substr(0, 20);
    };
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        if (is_comment_line(file.lines[i])) continue;
        CardLine card(file, i);
        if (is_card(card, "WSEL_SMOOTHING_ITERATIONS")) {
            card.read(x.s.wsel_smoothing_iterations);
        } else if (is_card(card, "BOUND_ADVECTION_EXTRAP_COEFFIC")) {
            card.read(x.s.bound_advection_extrap_coeffic);
            const double coefficient = x.s.bound_advection_extrap_coeffic;
            if (coefficient < 0.0 || coefficient > 1.0) say(x.rep, "IMPROPER VALUE FOR ADVCOEF");
        } else if (is_card(card, "SIMULATION_LABEL")) {
            if (card.read(x.s.simulation_label)) x.s.simulation_label = x.s.simulation_label.substr(0, 25);
        } else if (is_card(card, "END_PARAMETERS")) {
            return;
        }
    }
}

// "cntr_scheme.dat" of the older programs: its scheme number, count, wall-boundary switch and
// eddy-viscosity multiplier are reported; the explicit scheme is used whatever it says.
void read_cntr_scheme(const std::string& path, Reporter& rep)
{
    const CardFile file = read_card_file(path, "cntr_scheme.dat");
    PositionalValues values(file); // its first line is passed over like a version line
    int scheme = 0;
    values.integer(scheme);
    if (values.stopped()) return;
    say(rep, scheme != 0 ? "USING IMPLICIT SOLUTION SCHEME" : "USING EXPLICIT SOLUTION SCHEME");

    int count = 0;
    values.integer(count);
    if (values.stopped()) return;
    rep.diag(" cntr_scheme.dat count = " + std::to_string(count));

    int wall = 1;
    values.integer(wall);
    if (values.stopped()) return;
    if (wall == 0) say(rep, "-WALL BOUNDARY");

    double multiplier = 1.0;
    values.real(multiplier);
    if (values.stopped()) return;
    say(rep, "-EDDY VISCOSITY MULTIPLIER = " + plain_number(multiplier));
}

} // namespace

void read_positional_layout(const CardFile& file, CardContext& x)
{
    Settings& s = x.s;
    PositionalValues v(file);
    v.real(s.anemometer_height);
    v.text(s.global_output_type);
    v.real(s.grid_angle);
    v.skip();
    v.skip();
    v.real(s.hydro_timestep);
    v.real(s.auto_hot_start_interval);
    v.switch_value(s.use_advection_terms);
    v.switch_value(s.use_mixing_terms);
    v.switch_value(s.use_wall_friction_terms);
    v.real(s.drying_depth);
    v.switch_value(s.calc_sediment_transport);
    v.text(s.starting_jdate);
    v.real(s.starting_jdate_hour);
    v.real(s.duration_run);
    v.real(s.duration_ramp); // already in hours in this layout
    v.real(s.elapsed_time);
    if (!v.stopped() && s.elapsed_time > 0.0) s.elapsed_time_set = true;
    v.real(s.hot_start_time);
    v.text(s.grid_file);
    if (!v.stopped()) s.grid_file = in_control_dir(s, s.grid_file);
    v.text(s.initial_startup_file);
    s.initial_startup_file = startup_file_setting(s.initial_startup_file);
    v.text(s.tidal_input_file);
    v.text(s.wind_curve_file);
    v.integer(s.wave_stress_flag);
    v.text(s.wave_file);
    v.text(s.stress_file);
    v.text(s.hot_start_output_file);
    for (int k = 0; k < 4; ++k)
        v.skip();
    // The increments of this layout are in hundreds of seconds.
    for (int* seconds : {&s.time_series_increment, &s.flow_rate_increment}) {
        int hundreds = 0;
        v.integer(hundreds);
        if (!v.stopped() && hundreds >= INT_MIN / 100 && hundreds <= INT_MAX / 100) *seconds = hundreds * 100;
    }
    v.text(s.u_time_series_output);
    v.text(s.v_time_series_output);
    v.text(s.eta_time_series_output);
    v.text(s.x_flow_rate_output);
    v.text(s.y_flow_rate_output);
    for (OutputDatasetCard* output : {&s.global_water_level_output, &s.global_velocity_output}) {
        std::string file;
        v.text(file);
        if (v.stopped()) break;
        set_dataset(*output, file, output->path);
        s.solution_file = file;
    }

    if (s.grid_file.size() >= 4) {
        const std::string q4c = s.grid_file.substr(0, s.grid_file.size() - 4) + "-NEW.Q4C";
        if (file_exists(q4c)) read_q4c_file(q4c, x);
    }
    const std::string scheme = in_control_dir(s, "cntr_scheme.dat");
    if (file_exists(scheme)) read_cntr_scheme(scheme, x.rep);
}

} // namespace ktz
