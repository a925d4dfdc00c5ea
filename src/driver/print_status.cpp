/*
 * Composes the set-up summary shown before the run. status_lines calls one appender per section in
 * a fixed order, and each pushes its lines onto a shared vector. Several sections append nothing
 * when their process or option is off. Two-column lines are aligned by at_column_40. The values
 * come from the settings and, for run length, hot starts and harmonic constants, also from the
 * model's clock and outputs. print_status writes the finished list to the console and then the
 * same list to the diagnostic file.
 */
#include "driver/print_status.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "boundary/boundaries.hpp"
#include "boundary/tidal_constituents.hpp"
#include "driver/time_loop.hpp"
#include "model/text_tools.hpp"
#include "output/outputs.hpp"

namespace ktz {
namespace {

using Lines = std::vector<std::string>;

// The second half of a two-column line starts at character 40. A first half that already reaches
// past that column keeps all its text and is followed by one blank instead.
std::string at_column_40(std::string_view left, std::string_view right)
{
    // Example: a 20-character left half is padded with 19 blanks, so the right half starts at
    // character 40. A 45-character left half gets one blank, and the right half then starts at
    // character 47.
    std::string line = left.size() <= 39 ? pad_right(left, 39) : std::string(left) + " ";
    line += right;
    return line;
}

std::string switch_word(bool on)
{
    // ON carries a trailing blank so both words are three characters wide and the columns after
    // them stay aligned.
    return on ? "ON " : "OFF";
}

// A number right-aligned in 8 characters with 3 decimals; a wider number keeps all its digits.
std::string width8_3(double x)
{
    // The buffer is far wider than anything %8.3f can print for a double, so a large number is not
    // cut; 1.5 prints as "   1.500".
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%8.3f", x);
    return buffer;
}

void add_parallelization(const Settings& s, Lines& out)
{
    // The SETUP INFORMATION heading opens the whole report, so this section must stay first in
    // status_lines.
    out.insert(out.end(),
               {"", " *********************", " * SETUP INFORMATION *", " *********************", ""});
    out.push_back(" PARALLELIZATION");
    out.push_back("  Maximum Number of Threads  " + std::to_string(s.openmp_max_threads));
    out.push_back("  Number of Threads used     " + std::to_string(s.openmp_threads));
    out.push_back("");
}

void add_hydrodynamics(const Model& m, Lines& out)
{
    const Settings& s = m.settings;
    out.push_back(" HYDRODYNAMICS");
    out.push_back(at_column_40("  Wall Friction   - " + switch_word(s.use_wall_friction_terms),
                               "Mixing                 - " + switch_word(s.use_mixing_terms)));
    out.push_back(at_column_40("  Advection       - " + switch_word(s.use_advection_terms),
                               "Advection Extrap Coeff -    " + fixed(s.bound_advection_extrap_coeffic, 3)));
    out.push_back(at_column_40("  Drying depth    - " + fixed(s.drying_depth, 3) + " m ",
                               "WSEL Smoothing Iter    -    " + std::to_string(s.wsel_smoothing_iterations)));

    // A run longer than a day is told in days and whole hours.
    const double run_end = m.clock.run_end_time;
    const std::string ramp = fixed(s.duration_ramp, 3) + " hrs";
    if (run_end <= 24.0) {
        out.push_back(at_column_40("  Run Duration    - " + fixed(run_end, 3) + " hrs",
                                   "Ramp Duration          -   " + ramp));
    } else {
        // Example: a run_end_time of 50.5 hours gives trunc(50.5/24) = 2 days and trunc(50.5) % 24
        // = 2 hours, so the half hour is not shown.
        const long long days = static_cast<long long>(std::trunc(run_end / 24.0));
        const long long hours = static_cast<long long>(std::trunc(run_end)) % 24;
        out.push_back(at_column_40("  Run Duration    - " + std::to_string(days) + " days, " +
                                       std::to_string(hours) + " hrs",
                                   "Ramp Duration   - " + ramp));
    }

    // Any startup file other than the exact word NONE is reported as a hot start from the elapsed
    // time the settings hold.
    if (s.initial_startup_file == "NONE") {
        out.push_back("  Run type        - COLDSTART");
    } else {
        out.push_back(at_column_40("  Run type        - HOTSTART",
                                   "Starting time          - " + fixed(s.elapsed_time, 3) + " hrs"));
    }
    out.push_back("  Eddy Visc. Multiplier  - " + fixed(s.eddy_visc_factor, 2));
    out.push_back(at_column_40("  Solution scheme - EXPLICIT",
                               "Timestep               -  " + fixed(s.hydro_timestep, 3) + " secs"));
    out.push_back("");
}

// --- Sediment transport -------------------------------------------------------------------------

// Constant and variable grain size are reported as their marks stand: either, both or neither.
void add_grain_size_lines(const Settings& s, Lines& out)
{
    const std::string slope = "Slope Coefficient   -   " + fixed(s.slope_coefficient, 2);
    // The two marks are tested separately, so a run with both gets two lines, each followed by the
    // slope coefficient. The constant grain size is printed multiplied by 1000 under mm.
    if (s.grain_size_set) {
        out.push_back(at_column_40(
            "  Using CONSTANT D50    - " + fixed(s.sediment_grain_size * 1000.0, 3) + " mm ", slope));
    }
    if (s.variable_grain_size) out.push_back(at_column_40("  Using VARIABLE D50", slope));
}

void add_density_line(const Settings& s, Lines& out)
{
    out.push_back(at_column_40("  Sediment Density      - " + fixed(s.sediment_density, 2),
                               "Water Density       - " + fixed(s.water_density, 2)));
}

// The lines every formulation but Watanabe shares after its heading.
void add_shared_sediment_lines(const Settings& s, Lines& out)
{
    add_grain_size_lines(s, out);
    add_density_line(s, out);
    out.push_back(at_column_40("  Scaling Factor: Bedload - " + fixed(s.bed_load_scale_factor, 2),
                               "Suspended Load      -   " + fixed(s.susp_load_scale_factor, 2)));
    out.push_back("  Morphology Accel. Factor - " + fixed(s.morph_accel_factor, 2));
    // Only a ripple setting of exactly 0 or 1 produces this line; any other value drops both the
    // water temperature and the ripple switch from the report.
    if (s.ripple_calculations == 1 || s.ripple_calculations == 0) {
        out.push_back(at_column_40("  Water temperature       - " + fixed(s.water_temperature, 2),
                                   "Ripple Calculations - " + switch_word(s.ripple_calculations == 1)));
    }
}

// The heading of the advection-diffusion and non-equilibrium schemes names the concentration
// profile or the capacity formula; an unknown choice gets no heading.
void add_formulation_heading(const Settings& s, Lines& out)
{
    // Example: a concentration_profile of 2 picks the VAN RIJN heading, while 0 or 4 add no line.
    if (s.sed_trans_formulation == FORMULATION_AD) {
        constexpr const char* profiles[] = {"  A-D formulation with EXPONENTIAL ",
                                            "  A-D formulation with VAN RIJN",
                                            "  A-D formulation with LUND-RONA"};
        if (s.concentration_profile >= 1 && s.concentration_profile <= 3)
            out.push_back(profiles[s.concentration_profile - 1]);
    } else if (s.sed_trans_formulation == FORMULATION_NET) {
        // The capacity names carry no indent because they go in the right column beside the
        // non-equilibrium heading.
        constexpr const char* capacities[] = {"Lund-RONA capacity formulation",
                                              "Watanabe capacity formulation",
                                              "Van Rijn capacity formulation"};
        if (s.net_transport_capacity >= 1 && s.net_transport_capacity <= 3)
            out.push_back(at_column_40("  Non-equilibrium Sediment Transport",
                                       capacities[s.net_transport_capacity - 1]));
    } else if (s.sed_trans_formulation == FORMULATION_LUND_RONA) {
        out.push_back("  LUND-RONA formulation");
    } else if (s.sed_trans_formulation == FORMULATION_COHES) {
        out.push_back("  Cohesive Sediment Transport");
    }
}

// The porosity line undoes the stored factor: a factor of 1.6667 prints as 1 - 1/1.6667 = 0.40.
void add_formulation_block(const Settings& s, Lines& out)
{
    const int formulation = s.sed_trans_formulation;
    // The range test depends on the order of the FORMULATION_ constants. A formulation outside
    // WATANABE to COHES adds nothing, not even the porosity line.
    if (formulation < FORMULATION_WATANABE || formulation > FORMULATION_COHES) return;
    // Watanabe prints its own theta and A0 line in place of the scaling, temperature and ripple
    // lines the other formulations share.
    if (formulation == FORMULATION_WATANABE) {
        out.push_back("  WATANABE formulation");
        add_grain_size_lines(s, out);
        add_density_line(s, out);
        out.push_back(at_column_40("  Theta Critical          - " + fixed(s.theta_critical, 2),
                                   "A0 parameter          - " + fixed(s.a_coefficient_watanabe, 2)));
        out.push_back("  Morphology Accel. Factor - " + fixed(s.morph_accel_factor, 2));
    } else {
        add_formulation_heading(s, out);
        add_shared_sediment_lines(s, out);
    }
    // The porosity is held as the bed-volume factor 1/(1 - n).
    out.push_back("  Porosity                - " + fixed(1.0 - 1.0 / s.sediment_porosity, 2));
}

void add_sediment(const Settings& s, Lines& out)
{
    // The whole section, heading and timing lines included, is skipped when sediment transport is
    // off.
    if (!s.calc_sediment_transport) return;
    out.push_back(" SEDIMENT TRANSPORT");
    add_formulation_block(s, out);
    out.push_back("    Morphology Starting Time:" + width8_3(s.morph_start_time) + " hrs");

    // Morphology intervals of a quarter of an hour and more are told in hours.
    const double morph = s.morph_update_interval;
    const std::string transport = "  Timestep: Sed Transport - " + fixed(s.sed_tran_calc_interval, 3) + " s";
    // Example: 600 s prints as 600.00 s, while 1800 s is past the 900 s threshold and prints as
    // 0.50 hr.
    if (morph < 900.0) {
        out.push_back(at_column_40(transport, "Morphology Update   - " + fixed(morph, 2) + " s"));
    } else {
        out.push_back(at_column_40(transport, "Morphology Update   -   " + fixed(morph / 3600.0, 2) + " hr"));
    }
    out.push_back("");
}

void add_salinity(const Settings& s, Lines& out)
{
    // The section appears only when calc_salinity is on, which reading a salinity card file also
    // sets.
    if (!s.calc_salinity) return;
    out.push_back(" SALINITY TRANSPORT");
    out.push_back("  Initial Concentration  - " + fixed(s.salinity_ic, 2) + " ppt");
    out.push_back("  Salinity Calc Timestep - " + fixed(s.salinity_calc_interval, 2) + " seconds");
    out.push_back("");
}

// --- Forcing, advanced directives, observation cells --------------------------------------------

// A tide from harmonic constants: when it starts in universal time, and per constituent the
// constants as given with the speed, nodal factor and angle and equilibrium argument the model
// adds to them.
void add_harmonic_constants(const Model& m, Lines& out)
{
    const Settings& s = m.settings;
    // Nothing is printed unless there is a tidal boundary with at least one constituent and the
    // constituents are given as harmonic constants.
    if (!s.tidal_boundary || s.tidal_constituents.empty() || !s.tidal_harmonic_constants) return;
    // The same epoch, taken from the output reference Julian day, dates the header line and is
    // passed to harmonic_constituents, whose rows fill the table.
    const double epoch = tidal_epoch(s, m.outputs.reftime.julian_day);
    const std::vector<HarmonicConstituent> constituents = harmonic_constituents(s, epoch);
    out.push_back("  Harmonic constants with Greenwich phase lags, from " + julian_day_text(epoch) + " UTC");
    out.push_back(s.tidal_nodal_update == "DAILY"
                      ? "  Nodal factors f and angles u follow each day of the run (shown: the first)"
                      : "  Nodal factors f and angles u for the start of the run");
    out.push_back("  Name   Amplitude m  Phase G deg  Speed deg/h       f    u deg   V0 deg");
    for (const HarmonicConstituent& c : constituents) {
        char line[160];
        // The name is left-aligned in six characters and each number takes a fixed width under its
        // heading; snprintf keeps the row within the buffer.
        std::snprintf(line, sizeof line, "  %-6s %11.4f %12.2f %12.7f %7.4f %8.2f %8.2f", c.constituent->name,
                      c.amplitude, c.greenwich_phase, c.speed, c.f, c.u, c.v0);
        out.push_back(line);
    }
}

void add_forcing(const Model& m, Lines& out)
{
    const Settings& s = m.settings;
    out.push_back(" FORCING INFORMATION");
    // A count of zero adds no line, so only the kinds of boundary the run has are listed.
    const auto count_line = [&out](std::size_t count, const char* what) {
        if (count > 0) out.push_back("  " + std::to_string(count) + what);
    };
    count_line(s.hdriver_cellstrings.size(), " Water level - spatially CONSTANT boundary condition(s)");
    count_line(s.qdriver_cellstrings.size(), " Normal flow boundary condition(s)");
    count_line(s.multi_hdriver_cellstrings.size(), " Water level - spatially VARIABLE boundary condition(s)");
    count_line(s.multi_vdriver_cellstrings.size(),
               " Water level and velocity - spatially VARIABLE boundary condition(s)");
    if (s.tidal_boundary) out.push_back("  Tidal constituent boundary condition defined");
    add_harmonic_constants(m, out);
    // These options count as absent only when the file setting is exactly the word NONE.
    if (s.wave_file != "NONE") out.push_back("  Wave height, period, direction and dissipation will be used");
    if (s.stress_file != "NONE") out.push_back("  Radiation stress forcing will be used");
    if (s.wind_curve_file != "NONE") out.push_back("  Wind stress forcing will be used");
    if (s.wind_field) out.push_back("  Spatial wind stress forcing (Oceanweather fields) will be used");
    if (s.pressure_field) out.push_back("  Atmospheric pressure forcing (Oceanweather fields) will be used");
    out.push_back("");
}

// A drag coefficient that is not a number counts as a non-default one.
bool non_default_wind_drag(const Settings& s)
{
    return !(s.wind_drag_coefficient == 0.4f);
}

void add_advanced_directives(const Settings& s, Lines& out)
{
    // This test repeats every condition tested below, so the heading appears only when at least
    // one line follows it. A new directive must be added in both places.
    const bool holds = s.ktz_developer || !s.use_avalanching || !s.use_wave_bulk_files || s.output_waveinfo ||
                       s.use_fric_amut_files || s.write_previous_format || s.write_ram_output ||
                       non_default_wind_drag(s);
    if (!holds) return;
    out.push_back(" ADVANCED DIRECTIVES");
    if (s.ktz_developer) out.push_back("  KTZ Developer, access to restricted features is allowed");
    if (!s.use_avalanching) out.push_back("  Avalanching routines will NOT be entered");
    if (!s.use_wave_bulk_files) out.push_back("  Bulk wave information files will NOT be used");
    if (s.output_waveinfo) out.push_back("  Wave information will be output to global solution files");
    if (s.use_fric_amut_files) out.push_back("  Additional output for Friction and Diffusion");
    if (s.write_previous_format) out.push_back("  Will write basic old format to file named \"GRID.DAT\"");
    if (s.write_ram_output) out.push_back("  Output for RAM to files \"VELOCITY.DAT\" and \"DEPTH.DAT\"");
    if (non_default_wind_drag(s))
        out.push_back("  Using non-default for Wind Drag, Coefficient = " +
                      fixed(s.wind_drag_coefficient, 2));
    out.push_back("");
}

// --- Automatic hot starts -----------------------------------------------------------------------

// The interval, how many the file keeps, where an interval that is not a whole number of steps
// falls, and the size the file will have at the end of the run.
void add_automatic_hot_starts(const Model& m, Lines& out)
{
    const Settings& s = m.settings;
    // The test is a negated comparison so that zero, a negative interval and NaN all skip the
    // section.
    if (!(s.auto_hot_start_interval > 0.0)) return;
    out.push_back(" AUTOMATIC HOT STARTS");
    // A keep count of zero or less is shown as ALL.
    out.push_back(
        at_column_40("  Interval        - " + fixed(s.auto_hot_start_interval, 3) + " hrs",
                     "Steps kept             - " +
                         (s.auto_hot_start_keep > 0 ? std::to_string(s.auto_hot_start_keep) : "ALL")));

    const double dt = s.hydro_timestep;
    const double period = 3600.0 * s.auto_hot_start_interval;
    // Example: an interval of 0.5 h is 1800 s. A 2 s step gives exactly 900 steps and no note. A
    // 0.7 s step gives about 2571.43 steps and the nearest-step note. An interval of 0.0001 h
    // (0.36 s) with a 2 s step gives the every-step note.
    const double steps = period / dt;
    // The whole-number test allows a relative error of 1e-9 of the step count, so rounding in the
    // division does not raise the note.
    if (steps < 1.0) {
        out.push_back("  " + plain_number(period) + " s is less than a time step of " + plain_number(dt) +
                      " s: one is written at every step");
    } else if (std::fabs(steps - std::round(steps)) > 1.0e-9 * steps) {
        out.push_back("  " + plain_number(period) + " s is not a whole number of " + plain_number(dt) +
                      " s time steps: each is written at the step nearest its time");
    }

    // The step count computed from the run's end, the clock's time and the time step feeds the
    // size estimate.
    const int nsteps = compute_nsteps(m.clock.run_end_time, m.clock.timehrs, dt);
    const HotstartFileSize size = expected_auto_hotstart_size(m, nsteps);
    std::string kept = std::to_string(size.kept_steps) + (size.kept_steps == 1 ? " step" : " steps");
    if (size.saved_steps > 0) {
        // Example: 10 kept steps of which 6 are new leave 4 from earlier runs. When new steps
        // reach the kept count, earlier is 0 and no note is added. Earlier runs are mentioned only
        // when saved_steps is positive.
        const int earlier = size.kept_steps - std::min(size.kept_steps, size.new_steps);
        if (earlier > 0) kept += " (" + std::to_string(earlier) + " from earlier runs)";
    }
    out.push_back("  Expected size of AUTO_HOTSTART.H5 at the end - " + byte_size(size.bytes()) + ", " +
                  kept + " of " + byte_size(size.bytes_per_step));
    out.push_back("");
}

void add_additional_information(const Model& m, Lines& out)
{
    const Settings& s = m.settings;
    out.push_back(" ADDITIONAL INFORMATION");
    const std::size_t flow = s.flow_obs_cells.size();
    const std::size_t elev = s.elev_obs_cells.size();
    const std::size_t trans = s.q_trans_obs_cells.size();
    // The heading appears when any of the three lists has cells; the transport line also needs
    // sediment transport on.
    if (flow > 0 || elev > 0 || trans > 0) {
        out.push_back("  Observation Cell output in ASCII format");
        if (flow > 0) out.push_back("  - X/Y flow rate cells        - " + std::to_string(flow));
        if (elev > 0) out.push_back("  - U/V/ETA time series cells  - " + std::to_string(elev));
        if (trans > 0 && s.calc_sediment_transport)
            out.push_back("  - Qx/Qy transport rate cells - " + std::to_string(trans));
    }
    // The cell count closes the report on every run.
    out.push_back("  There are " + std::to_string(m.cells.ncells) + " Computational cells");
}

} // namespace

// The sections are appended in this order, which is the order they appear on the console and in
// the diagnostic file.
std::vector<std::string> status_lines(const Model& m)
{
    const Settings& s = m.settings;
    Lines out;
    add_parallelization(s, out);
    add_hydrodynamics(m, out);
    add_sediment(s, out);
    add_salinity(s, out);
    add_forcing(m, out);
    add_advanced_directives(s, out);
    add_automatic_hot_starts(m, out);
    add_additional_information(m, out);
    return out;
}

// Every line goes to the console before any goes to the diagnostic file, as with the banner.
void print_status(const Model& m, Reporter& rep)
{
    const std::vector<std::string> lines = status_lines(m);
    for (const std::string& line : lines)
        rep.console(line);
    for (const std::string& line : lines)
        rep.diag(line);
}

} // namespace ktz
