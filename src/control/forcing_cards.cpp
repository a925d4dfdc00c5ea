// Cards of salinity, waves, wind and atmospheric pressure, rainfall, vegetation and the
// auxiliary outputs.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "control/card_table.hpp"
#include "control/zarn_card_readers.hpp"
#include "model/fatal_error.hpp"
#include "model/text_tools.hpp"

namespace ktz {
namespace {

// Fills a file-and-path setting from the card's first two items, the file first and the path
// inside it second.
void read_file_and_path(CardLine& card, FilePathCard& setting)
{
    card.read(setting.file);
    card.read(setting.path);
}

// A wave dataset of the grid file: a path "none" (any case) means no wave file.
bool read_wave_dataset(CardLine& card, Settings& s, std::string& path)
{
    card.next_text(); // the file item: the datasets are read from the grid file
    // A card without a path item returns false before wave_file is touched, so the earlier wave
    // setting stays as it was.
    if (!card.read(path)) return false;
    // Every wave dataset card rewrites the shared wave_file, so whichever of them is read last
    // decides whether the datasets come from the grid file or from "NONE".
    s.wave_file = is_none(path) ? "NONE" : s.grid_file;
    // The result tells the caller whether a dataset was named. Of the four callers, only the
    // height card uses it, to turn waves on.
    return !is_none(path);
}

// The rainfall series is opened when its card is met, so a missing file stops the run before
// anything is computed. The rainfall process opens it again for reading at start-up.
void check_rainfall_file(const CardLine& card, const std::string& path)
{
    // errno is cleared so that a value left by an earlier call is not reported as the cause. If
    // the open fails without setting errno, a generic reason is given instead.
    errno = 0;
    std::ifstream in(path);
    if (!in) {
        card.fail("cannot open the rainfall file " + full_path(path) +
                  ": " + (errno != 0 ? std::strerror(errno) : "it cannot be opened"));
    }
}

} // namespace

// Registers one handler per card name. Each handler reads its items from the CardLine and writes
// them into the Settings held by the context.
void add_forcing_cards(CardTable& t)
{
    // --- Salinity ---
    t["CALC_SALINITY"] = [](CardLine& c, CardContext& x) { x.s.calc_salinity = c.switch_word() != "OFF"; };
    // Any word other than OFF turns the density coupling on.
    t["SALINITY_DENSITY"] = [](CardLine& c, CardContext& x) {
        x.s.salinity_density = c.switch_word() != "OFF";
    };
    t["SALINITY_IC"] = [](CardLine& c, CardContext& x) { c.read(x.s.salinity_ic); };
    t["SALINITY_IC_SPATIAL"] = [](CardLine& c, CardContext& x) {
        read_file_and_path(c, x.s.salinity_ic_spatial);
        // The file is resolved against the control file's folder, while the path inside it is kept
        // as read.
        x.s.salinity_ic_spatial.file = in_control_dir(x.s, x.s.salinity_ic_spatial.file);
        // The spatial initial condition is marked on whether or not the card's two items could be
        // read.
        x.s.salinity_ic_spatial_on = true;
    };
    t["SALINITY_CALC_INTERVAL"] = [](CardLine& c, CardContext& x) { c.read(x.s.salinity_calc_interval); };
    t["GLBL_SALT_CONC_OUTPUT"] = [](CardLine& c, CardContext& x) {
        // Without a path item the output dataset is left as it was. The new path is paired with
        // the dataset's current file.
        if (const auto path = c.next_text())
            set_dataset(x.s.glbl_salt_conc_output, x.s.glbl_salt_conc_output.file, *path);
    };
    t["SAL_OUT_TIMES_LIST"] = [](CardLine& c, CardContext& x) {
        read_list_number(c, x.s.sal_out_times_list);
    };

    // --- Waves ---
    t["WAVE_HEIGHT_DATASET"] = [](CardLine& c, CardContext& x) {
        // Only the height dataset switches waves on. The period, direction and dissipation cards
        // set their paths but never change waves_on, and none of the four turns it off.
        if (read_wave_dataset(c, x.s, x.s.wave_height_dataset)) x.s.waves_on = true;
    };
    t["WAVE_PERIOD_DATASET"] = [](CardLine& c, CardContext& x) {
        read_wave_dataset(c, x.s, x.s.wave_period_dataset);
    };
    t["WAVE_DIRECTION_DATASET"] = [](CardLine& c, CardContext& x) {
        read_wave_dataset(c, x.s, x.s.wave_direction_dataset);
    };
    t["WAVE_DISS_DATASET"] = [](CardLine& c, CardContext& x) {
        read_wave_dataset(c, x.s, x.s.wave_diss_dataset);
    };
    t["WAVE_RSTRESS_DATASET"] = [](CardLine& c, CardContext& x) {
        // The file item is passed over as for the other wave datasets. A missing dataset item
        // leaves the radiation-stress switch and stress_file untouched.
        c.next_text();
        if (!c.read(x.s.wave_rstress_dataset)) return;
        x.s.rad_stress_on = !is_none(x.s.wave_rstress_dataset);
        // stress_file points at the grid file when a dataset is named, and is "NONE" when the
        // dataset is "none".
        x.s.stress_file = x.s.rad_stress_on ? x.s.grid_file : "NONE";
    };
    t["WAVE_BOTTOM_FRICTION_COEF"] = [](CardLine& c, CardContext& x) {
        c.read(x.s.wave_bottom_friction_coef);
    };
    t["USE_WAVE_BULK_FILES"] = [](CardLine& c, CardContext& x) {
        // Only OFF changes the setting, so this card can turn the bulk files off but never back
        // on.
        if (c.switch_word() == "OFF") x.s.use_wave_bulk_files = false;
    };
    // The card is accepted and its items are ignored.
    t["USE_WAVE_STRESSES"] = [](CardLine&, CardContext&) {};
    t["OUTPUT_WAVEINFO"] = [](CardLine& c, CardContext& x) {
        // Only YES turns the wave information output on; no word turns it off.
        if (c.switch_word() == "YES") x.s.output_waveinfo = true;
    };

    // --- Wind and atmospheric pressure ---
    t["ANEMOMETER_HEIGHT"] = [](CardLine& c, CardContext& x) { c.read(x.s.anemometer_height); };
    t["WIND_DRAG_COEFFICIENT"] = [](CardLine& c, CardContext& x) { c.read(x.s.wind_drag_coefficient); };
    t["WIND_INPUT_CURVE"] = [](CardLine& c, CardContext& x) {
        c.read(x.s.wind_curve_file);
        c.read(x.s.wind_curve_path);
        x.s.wind_curve_file = in_control_dir(x.s, normalized_none(x.s.wind_curve_file));
        // The curve's times are read only when the resolved file is not "NONE".
        if (x.s.wind_curve_file != "NONE") read_wind_input_curve_times(x.s);
    };
    // The spatial wind's two files come from WIND_SPATIAL or from the two OCEANWEATHER cards,
    // the last card read for each file standing.
    t["WIND_SPATIAL"] = [](CardLine& c, CardContext& x) {
        read_file_and_path(c, x.s.wind_spatial);
        // WIND_SPATIAL fills both wind files at once, its second item becoming the XY file, and
        // records itself as the source card of each.
        x.s.oceanweather_wind_file = x.s.wind_spatial.file;
        x.s.oceanweather_xy_file = x.s.wind_spatial.path;
        x.s.oceanweather_wind_card = x.s.oceanweather_xy_card = "WIND_SPATIAL";
        x.s.wind_field = true;
    };
    t["OCEANWEATHER_WIND_FILE"] = [](CardLine& c, CardContext& x) {
        // Replaces only the wind file. The XY file keeps whatever WIND_SPATIAL or
        // OCEANWEATHER_XY_FILE last set.
        c.read(x.s.oceanweather_wind_file);
        x.s.oceanweather_wind_card = "OCEANWEATHER_WIND_FILE";
        x.s.wind_field = true;
    };
    t["OCEANWEATHER_XY_FILE"] = [](CardLine& c, CardContext& x) {
        c.read(x.s.oceanweather_xy_file);
        x.s.oceanweather_xy_card = "OCEANWEATHER_XY_FILE";
        x.s.wind_field = true;
    };
    t["PRESSURE"] = [](CardLine& c, CardContext& x) {
        // PRESSURE and OCEANWEATHER_PRES_FILE share one file setting. The last of them read wins,
        // and pressure_card names which one it was.
        c.read(x.s.pressure_file);
        x.s.pressure_card = "PRESSURE";
        x.s.pressure_field = true;
    };
    t["OCEANWEATHER_PRES_FILE"] = [](CardLine& c, CardContext& x) {
        c.read(x.s.pressure_file);
        x.s.pressure_card = "OCEANWEATHER_PRES_FILE";
        x.s.pressure_field = true;
    };
    t["AMBIENT_ATM_PRESSURE"] = [](CardLine& c, CardContext& x) { c.read(x.s.ambient_atm_pressure); };

    // --- Rainfall ---
    t["RF_FILENAME"] = [](CardLine& c, CardContext& x) {
        // Without a file item, rainfall stays as it was.
        if (!c.read(x.s.rf_filename)) return;
        x.s.rf_filename = in_control_dir(x.s, x.s.rf_filename);
        // The resolved path, not the raw item, is checked, stored and reported.
        check_rainfall_file(c, x.s.rf_filename);
        x.s.rainfall_on = true;
        say(x.rep, "rainfall enabled using file = " + x.s.rf_filename);
        say(x.rep, "thus rainfall set to T");
    };
    t["RF_FRAC_RO"] = [](CardLine& c, CardContext& x) {
        // A value that cannot be read, or one of 1.0 or less, passes without error; only a value
        // above 1.0 stops the run.
        if (!c.read(x.s.rf_frac_ro) || x.s.rf_frac_ro <= 1.0f) return;
        throw FatalError(kSeeDiag,
                         " RF_FRAC_RO 0 <= and <= 1.0 (found " + plain_number(x.s.rf_frac_ro) + ")");
    };

    // --- Vegetation ---
    t["INCLUDE_VEGETATION"] = [](CardLine& c, CardContext& x) {
        const std::string word = c.switch_word();
        // Words other than the two recognised ones leave the vegetation setting unchanged.
        if (word == "ON ") x.s.include_vegetation = true;
        if (word == "OFF") x.s.include_vegetation = false;
    };
    t["VEGETATION_STEM_DENSITY"] = [](CardLine& c, CardContext& x) {
        read_file_and_path(c, x.s.vegetation_stem_density);
    };
    t["VEGETATION_DIAMETER"] = [](CardLine& c, CardContext& x) { c.read(x.s.vegetation_diameter); };
    t["VEGETATION_HEIGHT"] = [](CardLine& c, CardContext& x) { c.read(x.s.vegetation_height); };

    // --- Auxiliary outputs ---
    t["WRITE_PREVIOUS_FORMAT"] = [](CardLine&, CardContext& x) { x.s.write_previous_format = true; };
    t["WRITE_RAM_OUTPUT"] = [](CardLine&, CardContext& x) {
        // RAM output also forces the previous format and sets output mode 2.
        x.s.write_ram_output = true;
        x.s.write_previous_format = true;
        x.s.output_mode = 2;
    };
}

} // namespace ktz
