#pragma once
// The control file and its companion card files.
#include <optional>
#include <string>

#include "control/card_table.hpp"
#include "model/reporter.hpp"
#include "model/settings.hpp"

namespace ktz {

// Reads the control file named by `s.control_file` into `s`: the version line, the cards (or the
// positional layout of versions below 3.5), then the end-of-file steps: save points, the
// advanced-options file, the salinity card file, the missing-card checks of a sediment run, the
// output type and the file-name defaults. Stops the run on the errors of the cards and checks.
void read_control_file(Settings& s, Reporter& rep);

// The version on the first line of a control file ("a word and a number"); nothing when that
// line cannot be read so; 0 for an empty file.
std::optional<double> control_file_version(const CardFile& file);

// The advanced-options file of a control file: its name without the last 8 characters (the
// extension ".ktcards"), followed by "-NEW.KTCARDS".
std::string advanced_options_file_name(const std::string& control_file);

// The advanced-options file at `path` (the caller has checked that it exists): its cards
// override the control file's; the ones that change what the run does announce themselves,
// after "ADVANCED OPTIONS FILE WILL BE USED" written once.
void read_advanced(const std::string& path, CardContext& x);

// Control files of versions below 3.5: one value per line in a fixed order, then the optional
// files named like the grid file with "-NEW.Q4C" and "cntr_scheme.dat".
void read_positional_layout(const CardFile& file, CardContext& x);

// The salinity card file (switches salinity on with an initial 32 ppt before it is read).
void read_salinity_card_file(const std::string& path, CardContext& x);

// The cohesive card file "cohesive_transport.ktcards" beside the control file, when it exists:
// its values, their checks and their conversion into the units the transport works in.
void read_cohesive_card_file(Settings& s, Reporter& rep);

// The cards a sediment run needs for its transport formulation: each one missing writes
// "ERROR: MISSING CARD - " and its name. True when any was missing.
bool report_missing_sediment_cards(const Settings& s, Reporter& rep);

} // namespace ktz
