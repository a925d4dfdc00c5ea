#include "control/control_file.hpp"

#include "model/fatal_error.hpp"
#include "model/text_tools.hpp"

namespace ktz {
namespace {

// Control files of version 3.5 and later are written as cards.
constexpr double kFirstCardVersion = 3.5;

// The input files that the cards name and that are opened after the control file is read (and
// may also be set by the advanced-options and salinity card files), taken from the control file's
// folder. The files that a card reads at once (GRID_FILE, PARAMS_FILE, MODIFY_BC_VARIABLE,
// RF_FILENAME, WIND_INPUT_CURVE) and COHES_FLOW_BC_INPUT, which the cohesive card file read later
// may set again, are resolved by their card; output files stay in the working folder.
void resolve_input_file_names(Settings& s)
{
    for (auto* strings : {&s.hdriver_cellstrings, &s.qdriver_cellstrings, &s.multi_hdriver_cellstrings,
                          &s.multi_vdriver_cellstrings})
        for (CellStringCard& string : *strings)
            if (!trim(string.file).empty()) string.file = in_control_dir(s, string.file);
    for (std::string* name :
         {&s.initial_startup_file, &s.tidal_input_file, &s.oceanweather_wind_file, &s.oceanweather_xy_file,
          &s.pressure_file, &s.salt_flow_bc_input, &s.salt_wse_bc_input, &s.synoptic_input_file})
        *name = in_control_dir(s, *name);
    for (FilePathCard* card : {&s.wind_spatial, &s.salinity_ic_spatial, &s.vegetation_stem_density})
        card->file = in_control_dir(s, card->file);
    s.wind_spatial.path = in_control_dir(s, s.wind_spatial.path); // WIND_SPATIAL names two files
}

// The steps after the last line of the control file, in their order.
void finish_control_file(CardContext& x)
{
    Settings& s = x.s;

    // Without TIDAL_HARMONIC_CONSTANTS ON the constituent block fills the slots of the fixed table,
    // one line each; with it the lines are read by name, as many as given.
    // A check (ktzflow --check) keeps each of these stops and goes on with the steps after it.
    x.rep.attempt([&] {
        if (!s.tidal_harmonic_constants && s.tidal_constituents.size() > kTidalConstituentSlots) {
            const TidalConstituentCard& extra = s.tidal_constituents[kTidalConstituentSlots];
            throw FatalError(kSeeDiag,
                             " ERROR: card TIDAL_CONSTITUENTS_BEGIN, line " + std::to_string(extra.line) +
                                 " of " + s.control_file + ": the block holds more than " +
                                 std::to_string(kTidalConstituentSlots) +
                                 " constituent lines; one line per slot M2, S2, N2, K2, K1, O1, M4, M6 "
                                 "(TIDAL_HARMONIC_CONSTANTS ON reads the lines by name, any number)");
        }
    });

    for (const SavePointCard& point : s.save_points)
        s.elev_obs_cells.push_back(point.cell);

    const std::string advanced = advanced_options_file_name(s.control_file);
    if (file_exists(advanced)) x.rep.attempt([&] { read_advanced(advanced, x); });

    // A salinity card file beside the control file switches salinity on, unless a card did already.
    if (!s.calc_salinity) {
        const std::string salinity_file = in_control_dir(s, "salinity_transport.ktcards");
        if (file_exists(salinity_file)) {
            x.rep.attempt([&] { read_salinity_card_file(salinity_file, x); });
            x.rep.diag(" found and read in salinity input file");
        }
    }

    if (s.calc_sediment_transport) {
        if (report_missing_sediment_cards(s, x.rep)) x.error_flag = true;
        x.rep.attempt([&] {
            if (x.error_flag) {
                throw FatalError(
                    "ERROR: See KTZ_DIAG.TXT",
                    " ERROR READING IN CONTROL FILE\n CORRECT ALL \"ERROR:\" STATEMENTS BEFORE RESTARTING");
            }
        });
    }

    resolve_input_file_names(s);

    const std::string type = s.global_output_type.substr(0, 4);
    s.output_type = type == "BINA" ? 2 : type == "BOTH" ? 3 : 1;

    s.qx_trans_rate_output = s.calc_sediment_transport ? "Qx_TRANS.q4o" : "NONE";
    s.qy_trans_rate_output = s.calc_sediment_transport ? "Qy_TRANS.q4o" : "NONE";

    for (std::string* name : {&s.wind_curve_file, &s.wave_file, &s.stress_file, &s.hot_start_output_file,
                              &s.grid_file, &s.initial_startup_file, &s.tidal_input_file})
        *name = normalized_none(*name);

    const auto default_file = [&s](std::vector<CellStringCard>& strings, const char* name) {
        if (!strings.empty() && trim(strings[0].file).empty()) strings[0].file = in_control_dir(s, name);
    };
    default_file(s.hdriver_cellstrings, "HDRIVER.DAT");
    default_file(s.qdriver_cellstrings, "QDRIVER.DAT");
    default_file(s.multi_hdriver_cellstrings, "MHDRIVER.DAT");
}

} // namespace

std::optional<double> control_file_version(const CardFile& file)
{
    if (file.lines.empty()) return 0.0;
    const CardItems first = split_card_items(file.lines[0]);
    if (first.items.size() < 2 || first.items[0].null || first.items[1].quoted) return std::nullopt;
    return parse_real(first.items[1].text);
}

std::string advanced_options_file_name(const std::string& control_file)
{
    const std::size_t keep = control_file.size() > 8 ? control_file.size() - 8 : control_file.size();
    return control_file.substr(0, keep) + "-NEW.KTCARDS";
}

void read_control_file(Settings& s, Reporter& rep)
{
    const CardFile file = read_card_file(s.control_file, "control file");
    CardContext x{s, rep};

    const std::optional<double> version = control_file_version(file);
    if (!version) {
        const std::string warning = " WARNING: the first line of " + s.control_file +
                                    " is not a version line (a word and a number): no card is read and "
                                    "every setting keeps its default";
        rep.both(warning);
    } else if (*version >= kFirstCardVersion) {
        read_cards(file, 1, control_file_cards(), x, " WARNING: UNRECOGNIZED CARD: ");
    } else {
        read_positional_layout(file, x);
    }
    finish_control_file(x);
}

} // namespace ktz
