/*
 * Turns the command line and any options files into a CaseOptions. Every word becomes a Word that
 * carries its origin (file and line, or the command line) and the folder its relative file names
 * are taken from. read_words walks the words, looks each option up in a static table, takes as
 * many following words as the option names values, and hands them to the option's store function,
 * which checks and stores them and refuses bad text with the word's origin. --options is expanded
 * in place by reading that file into words and walking them recursively. parse_command_line
 * records what was given as shell text, and check_options afterwards refuses combinations of
 * options that no single store can see.
 */
#include "case_options.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "boundary/tidal_constituents.hpp"
#include "model/text_tools.hpp"
#include "text_input.hpp"

namespace ktz::mkcase {

namespace {

// A word of the command line or of an options file, with where it came from.
struct Word {
    // The word as split from the command line or from a line of an options file, without quoting.
    std::string text;
    // Where the word came from, so that each refusal names the file and line (or the command line)
    // of the word at fault.
    Origin origin;
    // Empty for command-line words, so their file names stay relative to the current folder; for
    // options-file words the file's folder, or "." when it has none.
    std::filesystem::path base; // the folder relative file names in it are taken from
};

// One option: its name, the names of its values, what it does (for --help), and how it stores
// its values.
struct Option {
    // The option as it must be typed; find_option matches it exactly.
    const char* name;
    // The names of the values, shown by --help and in the "needs ..." message; their count is how
    // many following words read_words takes (an empty list takes none).
    std::vector<const char*> values;
    const char* help;
    // Called with exactly as many words as `values` names, or one word for a short form; null only
    // for --options, which read_words expands itself and never stores.
    std::function<void(CaseOptions&, const std::vector<Word>&)> store;
    // When set and true of the first value, the option takes that one word only (a short form).
    bool (*one_word_form)(const Word&) = nullptr;
};

// Prefixes the option's name to the problem and stops through fail with the word's origin; the
// [[noreturn]] attribute relies on fail never returning, so callers may use the value after the
// check.
[[noreturn]] void refuse(const Word& w, const std::string& option, const std::string& problem)
{
    fail(w.origin, option + ": " + problem);
}

// parse_number yields nothing for text that is not a number, e.g. "1,5" or "ten", and the option
// is refused with that text quoted.
double number(const Word& w, const std::string& option)
{
    const std::optional<double> v = parse_number(w.text);
    if (!v) refuse(w, option, "needs a number, found " + in_quotes(w.text));
    return *v;
}

// The negated comparison refuses 0 as well as negatives, and also anything for which `v > 0.0` is
// false.
double positive(const Word& w, const std::string& option)
{
    const double v = number(w, option);
    if (!(v > 0.0)) refuse(w, option, "needs a number above 0, found " + in_quotes(w.text));
    return v;
}

// Accepts 0, so an option such as --ramp 0 or --manning 0 is taken as given.
double not_negative(const Word& w, const std::string& option)
{
    const double v = number(w, option);
    if (v < 0.0) refuse(w, option, "needs a number of 0 or more, found " + in_quotes(w.text));
    return v;
}

// The bounds are checked on the long long before the cast, so the int conversion only ever sees
// values in [least, most]; e.g. whole(w, "--threads", 1, 1024) with "0" or "2000" is refused, "4"
// gives 4.
int whole(const Word& w, const std::string& option, long long least, long long most)
{
    const std::optional<long long> v = parse_integer(w.text);
    if (!v || *v < least || *v > most)
        refuse(w, option, "needs a whole number from " + std::to_string(least) + " to " + std::to_string(most) +
                              ", found " + in_quotes(w.text));
    return static_cast<int>(*v);
}

// --start DATE TIME: YYYY-MM-DD within the years a two-digit start year names (1969 to 2068),
// and HH:MM or decimal hours from 0 to 24.
StartDate start_date(const Word& date, const Word& time)
{
    // The date's origin is kept for later messages about the start; the time word's origin is only
    // used to refuse it here.
    StartDate d;
    d.origin = date.origin;
    int consumed = 0;
    // %n stores how many characters the three fields used; comparing it with the length refuses
    // trailing text, and the length of 10 refuses short fields such as "2024-3-5", which %2d would
    // otherwise read.
    if (std::sscanf(date.text.c_str(), "%4d-%2d-%2d%n", &d.year, &d.month, &d.day, &consumed) != 3 ||
        consumed != static_cast<int>(date.text.size()) || date.text.size() != 10)
        refuse(date, "--start", "needs a date YYYY-MM-DD, found " + in_quotes(date.text));
    // The bounds are those the two-digit year of the model's start date can name, as the message
    // says.
    if (d.year < 1969 || d.year > 2068)
        refuse(date, "--start", "needs a year from 1969 to 2068 (the model's start date holds two digits), found " +
                                    in_quotes(date.text));
    // Every fourth year suffices in 1969 to 2068: the only century year inside the range, 2000, is
    // itself a leap year.
    const bool leap = d.year % 4 == 0;
    const int month_days[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // With the month checked first, month_days is never indexed outside 0..11; e.g. 2023-02-29 is
    // refused, 2024-02-29 accepted.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > month_days[d.month - 1])
        refuse(date, "--start", "needs a calendar date YYYY-MM-DD, found " + in_quotes(date.text));
    int hours = 0;
    int minutes = 0;
    // The HH:MM form needs the whole word consumed: "6:30" and "06:30" pass, while "6.5" stops
    // scanf after one field and falls through to decimal hours.
    if (std::sscanf(time.text.c_str(), "%2d:%2d%n", &hours, &minutes, &consumed) == 2 &&
        consumed == static_cast<int>(time.text.size())) {
        if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
            refuse(time, "--start", "needs a time HH:MM from 00:00 to 23:59, found " + in_quotes(time.text));
        // Minutes become a fraction of an hour: 06:30 gives 6 + 30/60 = 6.5.
        d.hour = hours + minutes / 60.0;
    } else {
        const std::optional<double> h = parse_number(time.text);
        // Decimal hours run from 0 up to but not including 24, so "24" is refused while "23.99" is
        // accepted.
        if (!h || *h < 0.0 || *h >= 24.0)
            refuse(time, "--start", "needs a time HH:MM or hours from 0 to 24, found " + in_quotes(time.text));
        d.hour = *h;
    }
    return d;
}

// parse_side only knows the four lowercase names; anything else, e.g. "North" or "n", is refused.
Side side(const Word& w, const std::string& option)
{
    Side s{};
    if (!parse_side(w.text, s)) refuse(w, option, "needs a side north, east, south or west, found " + in_quotes(w.text));
    return s;
}

// A word as a shell takes it back: in single quotes when it holds anything but plain characters.
std::string shell_word(const std::string& text)
{
    const bool plain = !text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                               "0123456789-_./:,+=@%") == std::string::npos;
    if (plain) return text;
    std::string quoted = "'";
    for (const char ch : text) {
        if (ch == '\'')
            quoted += "'\\''";
        else
            quoted += ch;
    }
    return quoted + "'";
}

// Absolute names and command-line names are only normalized; relative names from an options file
// are joined to that file's folder first, so base "examples/tidal-inlet" with "../bay.asc" gives
// "examples/bay.asc".
std::string file_name(const Word& w)
{
    const std::filesystem::path p(w.text);
    if (p.is_absolute() || w.base.empty()) return p.lexically_normal().string();
    return (w.base / p).lexically_normal().string();
}

// The sediment settings the option `w` sets a value of; the first such option is where they were
// given.
CaseOptions::Sediment& sediment_of(CaseOptions& o, const Word& w)
{
    if (!o.sediment.option_given) {
        o.sediment.option_given = true;
        o.sediment.first_option = w.origin;
    }
    return o.sediment;
}

// Only the exact words "on" and "off" are accepted; "ON" or "yes" are refused.
bool on_off(const Word& w, const std::string& option)
{
    if (w.text != "on" && w.text != "off") refuse(w, option, "needs on or off, found " + in_quotes(w.text));
    return w.text == "on";
}

// The shape the option `w` sets a value of; the first such option is where the shape was given.
ShapeSpec& shape_of(CaseOptions& o, const Word& w)
{
    if (!o.shape) {
        o.shape = ShapeSpec{};
        o.shape_origin = w.origin;
    }
    return *o.shape;
}

// Built once on first use as a function-local static; the order of its entries is the order of
// --help, and each entry's value names decide how many words read_words takes after the option.
const std::vector<Option>& option_table()
{
    static const std::vector<Option> table = {
        // --- Bathymetry -------------------------------------------------------------------------
        {"--raster", {"FILE"},
         "Bathymetry from an ESRI ASCII grid (.asc): ncols, nrows, xllcorner, yllcorner, cellsize,\n"
         "NODATA_value, then nrows lines of ncols values, the northernmost row first. The grid of\n"
         "the case has the raster's cells; its origin is the raster's lower-left corner.\n"
         "Example: --raster bay.asc",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // The name is resolved against the options file's folder when it came from one, and
             // the origin is kept for later messages about the raster.
             o.raster = file_name(v[0]);
             o.raster_origin = v[0].origin;
         }},
        {"--values", {"depths|elevations"},
         "How the raster's values read: depths positive downward (the default), or bed elevations\n"
         "positive upward (depth = -elevation). Example: --values elevations",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // Only the two words are accepted; any other value is refused rather than read as
             // depths.
             if (v[0].text != "depths" && v[0].text != "elevations")
                 refuse(v[0], "--values", "needs depths or elevations, found " + in_quotes(v[0].text));
             o.reading.elevations = v[0].text == "elevations";
         }},
        {"--min-depth", {"D"},
         "Raster cells whose depth is below D metres (positive downward) become land, as NODATA\n"
         "cells do. The default -3 keeps ground up to 3 m above the datum as cells that the water\n"
         "may flood and drain. Example: --min-depth 0.5",
         [](CaseOptions& o, const std::vector<Word>& v) { o.reading.min_depth = number(v[0], "--min-depth"); }},
        {"--shape", {"basin|channel|inlet"},
         "A built-in bathymetry instead of a raster. basin: a rectangular basin of one depth,\n"
         "closed on every side (default 40 x 30 cells of 100 m, 10 m deep). channel: a straight\n"
         "channel from west to east over the whole grid, its bed going down towards the east by\n"
         "--slope (default 200 x 5 cells of 50 m, 5 m deep at the west end). inlet: a sea in the\n"
         "south deepening offshore to --depth, a barrier across the grid with one opening, a back\n"
         "bay behind it shoaling to tidal flats along its north shore, and an island in the bay in\n"
         "front of the opening (default 100 x 60 cells of 50 m, 10 m offshore). Example: --shape inlet",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // shape_kind returns false for a word that names no shape, leaving kind unused.
             ShapeKind kind{};
             if (!shape_kind(v[0].text, kind))
                 refuse(v[0], "--shape", "needs basin, channel or inlet, found " + in_quotes(v[0].text));
             shape_of(o, v[0]).kind = kind;
         }},
        {"--cells", {"NI", "NJ"},
         "Columns (west to east) and rows (south to north) of a shape's grid. Example: --cells 80 40",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // Both counts are stored under the origin of the first value; each must lie in
             // 1..100000, so e.g. "--cells 80 0" is refused on the second value.
             shape_of(o, v[0]).ni = whole(v[0], "--cells", 1, 100000);
             shape_of(o, v[0]).nj = whole(v[1], "--cells", 1, 100000);
         }},
        {"--cell-size", {"DX"},
         "Width of a shape's square cells (m). Example: --cell-size 25",
         [](CaseOptions& o, const std::vector<Word>& v) { shape_of(o, v[0]).cell_size = positive(v[0], "--cell-size"); }},
        {"--depth", {"H"},
         "Depth of a shape (m): the basin's depth, the channel's depth at its west end, the\n"
         "inlet's offshore depth. Example: --depth 6",
         [](CaseOptions& o, const std::vector<Word>& v) { shape_of(o, v[0]).depth = positive(v[0], "--depth"); }},
        {"--slope", {"S"},
         "Bed slope of the channel (m of depth per m towards the east; default 0). Example: --slope 0.0005",
         [](CaseOptions& o, const std::vector<Word>& v) { shape_of(o, v[0]).slope = number(v[0], "--slope"); }},

        // --- Boundaries -------------------------------------------------------------------------
        {"--tide", {"SIDE", "NAME", "AMPLITUDE", "PHASE"},
         "A tidal constituent on the water cells along a side of the grid: AMPLITUDE in m, PHASE in\n"
         "degrees. NAME is one of M2, S2, N2, K2, K1, O1, M4, M6 with PHASE at the start of the\n"
         "run; with --tide-phases greenwich, PHASE is the Greenwich phase lag as tidal atlases\n"
         "publish it and NAME any constituent the model knows (listed at the end; any case).\n"
         "Repeat it for more constituents, all on the same side. Example: --tide south M2 0.5 0",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // All constituents share one side: a second --tide naming another side is refused,
             // naming the first side again is accepted.
             const Side s = side(v[0], "--tide");
             if (o.tide_side && *o.tide_side != s)
                 refuse(v[0], "--tide", std::string("the tide is on the ") + side_name(*o.tide_side) +
                                            " side already; all constituents go on one side");
             // find_tidal_constituent returns null for an unknown name; the table's own name is
             // stored, so different spellings that find the same entry collide in the duplicate
             // check below.
             const TidalConstituent* known = find_tidal_constituent(v[1].text);
             if (!known)
                 refuse(v[1], "--tide", "needs a constituent (" + tidal_constituent_names() + "), found " +
                                            in_quotes(v[1].text));
             for (const Constituent& c : o.constituents)
                 if (c.name == known->name) refuse(v[1], "--tide", "the constituent " + c.name + " is given twice");
             o.tide_side = s;
             o.tide_origin = v[0].origin;
             // Elements of a braced list are evaluated left to right, so the amplitude is checked
             // (0 or more) before the phase, which may be any number.
             o.constituents.push_back(
                 {known->name, not_negative(v[2], "--tide"), number(v[3], "--tide"), v[1].origin});
         }},
        {"--tide-phases", {"start|greenwich"},
         "How the phases of --tide read: at the start of the run (start, the default), or as\n"
         "Greenwich phase lags (greenwich), the harmonic constants of tidal atlases and tide-gauge\n"
         "analyses. With greenwich the model adds each constituent's equilibrium argument for the\n"
         "start and its nodal factor and angle; give the start with --start. Example:\n"
         "--tide-phases greenwich",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // The origin is stored even for "start", so check_options can point at this option
             // when it conflicts.
             if (v[0].text != "start" && v[0].text != "greenwich")
                 refuse(v[0], "--tide-phases", "needs start or greenwich, found " + in_quotes(v[0].text));
             o.greenwich = v[0].text == "greenwich";
             o.greenwich_origin = v[0].origin;
         }},
        {"--start", {"DATE", "TIME"},
         "Date and time of the start of the run, YYYY-MM-DD (1969 to 2068) and HH:MM or hours\n"
         "(6.5), on the clock of --time-zone; or in one word, YYYY-MM-DDTHH or YYYY-MM-DDTHH:MM.\n"
         "Example: --start 2024-03-15 06:30, --start 2024-03-15T06",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // Two values arrive unless the short form was taken, in which case read_words passes
             // the single word.
             if (v.size() == 2) {
                 o.start = start_date(v[0], v[1]);
                 return;
             }
             // The one-word form: the date, a "T", the time.
             const std::size_t t = v[0].text.find('T');
             Word date = v[0];
             Word time = v[0];
             date.text = v[0].text.substr(0, t);
             time.text = v[0].text.substr(t + 1);
             // An hour alone gets minutes appended: "2024-03-15T06" gives the date "2024-03-15"
             // and the time "06:00", which start_date reads as 6.
             if (time.text.size() == 2) time.text += ":00";
             o.start = start_date(date, time);
         },
         [](const Word& w) { return w.text.find('T') != std::string::npos; }},
        {"--time-zone", {"HOURS"},
         "With --tide-phases greenwich: hours by which the clock of --start is ahead of UTC\n"
         "(default 0, UTC; -5 for UTC-5). Example: --time-zone -5",
         [](CaseOptions& o, const std::vector<Word>& v) {
             const double hours = number(v[0], "--time-zone");
             // Written as a negated range so that any value for which the comparison fails is
             // refused too, not only those outside -12..14.
             if (!(hours >= -12.0 && hours <= 14.0))
                 refuse(v[0], "--time-zone", "needs hours from UTC between -12 and 14, found " + in_quotes(v[0].text));
             o.time_zone = hours;
             // Its origin lets check_options refuse --time-zone without Greenwich phases; the mere
             // presence of the option counts, so even --time-zone 0 is refused there.
             o.time_zone_origin = v[0].origin;
         }},
        {"--nodal-update", {"start|daily"},
         "With --tide-phases greenwich: nodal factors and angles for the start of the run (start,\n"
         "the default) or for each day of the run (daily, for runs of months). Example:\n"
         "--nodal-update daily",
         [](CaseOptions& o, const std::vector<Word>& v) {
             if (v[0].text != "start" && v[0].text != "daily")
                 refuse(v[0], "--nodal-update", "needs start or daily, found " + in_quotes(v[0].text));
             // The origin is kept so that check_options can refuse --nodal-update without
             // Greenwich phases at this word.
             o.nodal_daily = v[0].text == "daily";
             o.nodal_origin = v[0].origin;
         }},
        {"--level", {"SIDE", "FILE"},
         "A water-level boundary on the water cells along a side: FILE holds lines of time (hours\n"
         "from the start of the run) and level (m above the datum). Example: --level west levels.txt",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // Levels are appended in the order given; the file is only named here and read when
             // the case is planned.
             o.levels.push_back({side(v[0], "--level"), file_name(v[1]), v[0].origin});
         }},
        {"--discharge", {"SIDE", "FILE"},
         "A discharge boundary on the water cells along a side: FILE holds lines of time (hours)\n"
         "and discharge (m3/s) into the model through the whole side, shared equally by its\n"
         "cells; a negative discharge leaves the model. The model takes a discharge in through\n"
         "the faces on which most of the side's cells meet land or the grid's edge, so a channel\n"
         "one cell wide can bring one in only through the north edge; ktz-mkcase refuses the\n"
         "others. Example: --discharge north river.txt",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // Discharges keep their order like levels; the side is checked now, the file later.
             o.discharges.push_back({side(v[0], "--discharge"), file_name(v[1]), v[0].origin});
         }},

        // --- Salinity and rain -------------------------------------------------------------------
        {"--salinity", {"S"},
         "Carry salinity: S is the initial salinity of every cell (ppt). The salt water is denser\n"
         "and pushes on the flow. Salinity is written to the solution file with the water level\n"
         "and, at the observation points, to salinity_conc.txt. Example: --salinity 30",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // Setting a value at all switches salinity on; 0 is a valid initial salinity.
             o.salinity = not_negative(v[0], "--salinity");
             o.salinity_origin = v[0].origin;
         }},
        {"--boundary-salinity", {"SIDE", "S|FILE"},
         "The salinity of the water the boundary on SIDE brings in: a number (ppt), or a file of\n"
         "lines of time (hours) and salinity (ppt). A boundary without it brings water of the\n"
         "initial salinity. Needs --salinity. Example: --boundary-salinity north 0",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // Each use appends an entry; nothing here refuses two entries for the same side.
             BoundarySalinity b;
             b.side = side(v[0], "--boundary-salinity");
             b.origin = v[0].origin;
             // A word that reads as a number is a constant salinity and must not be negative; any
             // other word is taken as a series file, resolved like other file names.
             if (const std::optional<double> value = parse_number(v[1].text)) {
                 if (*value < 0.0)
                     refuse(v[1], "--boundary-salinity", "needs a salinity of 0 or more, found " + in_quotes(v[1].text));
                 b.value = *value;
             } else {
                 b.file = file_name(v[1]);
             }
             o.boundary_salinity.push_back(b);
         }},
        {"--salinity-interval", {"SECONDS"},
         "Time between two salinity updates, with the flows averaged over it (s; default: every\n"
         "time step). Keep it short enough that no cell loses more water in it than it holds.\n"
         "Example: --salinity-interval 60",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // 0 is accepted here, as not_negative allows it.
             o.salinity_interval = not_negative(v[0], "--salinity-interval");
         }},
        {"--rain", {"FILE"},
         "Rain and evaporation over the whole model: FILE holds one line per hour of the run, from\n"
         "the first, with the rain and the evaporation of that hour in millimetres. Wet cells get\n"
         "the rain less the evaporation at the end of each hour, dry cells the --runoff share of\n"
         "the rain; salinity is diluted accordingly. Example: --rain storm.txt",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // Only the file name and origin are stored; its hourly records are read when the case
             // is planned.
             o.rain = file_name(v[0]);
             o.rain_origin = v[0].origin;
         }},
        {"--runoff", {"F"},
         "Share of the rain that reaches the water of a dry cell (0 to 1, default 0). Example: --runoff 0.3",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // not_negative refuses negatives first; the second check keeps the share at or below
             // 1, so 1 itself is accepted.
             o.runoff = not_negative(v[0], "--runoff");
             if (o.runoff > 1.0) refuse(v[0], "--runoff", "needs a share from 0 to 1, found " + in_quotes(v[0].text));
         }},
        // --- Wind and pressure -----------------------------------------------------------------
        {"--wind", {"FILE"},
         "One wind over the whole grid, from FILE: lines of time (hours), speed (m/s at 10 m) and\n"
         "the direction the wind comes from (degrees clockwise from north). The model holds the\n"
         "first line's wind before its time and the last line's after it, and ramps it in with\n"
         "the boundaries. Written to NAME_wind.h5. Example: --wind gale.txt",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // check_options refuses this together with --oceanweather, since only one wind source
             // is allowed.
             o.wind = file_name(v[0]);
             o.wind_origin = v[0].origin;
         }},
        {"--oceanweather", {"WIND_FILE", "NODE_FILE"},
         "Wind fields in the Oceanweather format (snapshots of eastward and northward wind, m/s at\n"
         "10 m, on a node grid), and the node file giving x and y of each node in the case's\n"
         "coordinates (row by row from the first snapshot's south-west node). Time 0 of the run\n"
         "is the first snapshot. Copied to NAME.win and NAME.xy. Example: --oceanweather storm.win storm.xy",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // Both files are named by one origin, that of the wind file word.
             o.oceanweather_wind = file_name(v[0]);
             o.oceanweather_nodes = file_name(v[1]);
             o.oceanweather_origin = v[0].origin;
         }},
        {"--pressure", {"FILE"},
         "Atmospheric pressure fields in the Oceanweather format (mbar) on the node grid of\n"
         "--oceanweather; the sea answers a low with a rise (1 cm per mbar). Time 0 of the run is its\n"
         "first snapshot. Copied to NAME.pre. Example: --pressure storm.pre",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // check_options later needs --oceanweather as well, since the pressure fields lie on
             // its nodes.
             o.pressure = file_name(v[0]);
             o.pressure_origin = v[0].origin;
         }},

        // --- Physics, time, output --------------------------------------------------------------
        {"--manning", {"N"},
         "Manning's roughness coefficient of every cell (default 0.025). Example: --manning 0.03",
         [](CaseOptions& o, const std::vector<Word>& v) { o.manning = not_negative(v[0], "--manning"); }},
        {"--latitude", {"DEG"},
         "Latitude of the case for the Coriolis force (degrees, default 0). Example: --latitude 52.5",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // fabs lets any value from -90 to 90 through, both poles included.
             o.latitude = number(v[0], "--latitude");
             if (std::fabs(o.latitude) > 90.0)
                 refuse(v[0], "--latitude", "needs a latitude from -90 to 90, found " + in_quotes(v[0].text));
         }},
        {"--drying-depth", {"D"},
         "Total depth (m) below which a cell counts as dry (default 0.05). Example: --drying-depth 0.02",
         [](CaseOptions& o, const std::vector<Word>& v) { o.drying_depth = positive(v[0], "--drying-depth"); }},
        {"--timestep", {"DT"},
         "Time step (s). Default: a Courant number of 0.5 on the deepest water cell,\n"
         "dt = 0.5 dx / sqrt(g h_max), rounded down to two significant digits, then down to a step\n"
         "that divides the output intervals and the run into whole steps (2.3 s for half-hourly\n"
         "outputs becomes 2.25 s), so that every output falls on a time step. A time step whose\n"
         "Courant number dt sqrt(g h_max) / dx is above 1 is warned of (the explicit scheme goes\n"
         "unstable), one above 2 refused unless --force. Example: --timestep 2",
         [](CaseOptions& o, const std::vector<Word>& v) { o.timestep = positive(v[0], "--timestep"); }},
        {"--duration", {"HOURS"},
         "Length of the run (hours, default 12). Example: --duration 24.84",
         [](CaseOptions& o, const std::vector<Word>& v) { o.duration = positive(v[0], "--duration"); }},
        {"--ramp", {"HOURS"},
         "Time over which the boundaries rise from rest to their full values (hours, default 1).\n"
         "Example: --ramp 2",
         [](CaseOptions& o, const std::vector<Word>& v) { o.ramp = not_negative(v[0], "--ramp"); }},
        {"--output-every", {"HOURS"},
         "Interval of the water-level and velocity fields written to the solution file, from the\n"
         "start to the end of the run (hours, default 0.5). Example: --output-every 0.25",
         [](CaseOptions& o, const std::vector<Word>& v) { o.output_every = positive(v[0], "--output-every"); }},
        {"--observe", {"X", "Y"},
         "An observation point (m, in the raster's coordinates; for a shape from the grid's\n"
         "south-west corner): the level and velocity of its cell are written to obs_eta.txt,\n"
         "obs_u.txt and obs_v.txt. Repeat it for more points. Example: --observe 2500 1200",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // Both coordinates may be any numbers here; whether the point falls on a water cell
             // is left to the planning step.
             o.observe.push_back({number(v[0], "--observe"), number(v[1], "--observe"), v[0].origin});
         }},
        {"--observe-every", {"SECONDS"},
         "Interval of the observation time series (s, default 600). Example: --observe-every 300",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // Whole seconds only, from 1 up to 100000000; "600.5" is refused as not whole.
             o.observe_every = whole(v[0], "--observe-every", 1, 100000000);
         }},
        {"--crs", {"EPSG:N"},
         "The coordinate reference system of the raster's coordinates, a projection in metres\n"
         "(default: the raster's .prj file, when it has one). It goes into the run folder as\n"
         "NAME.prj, from which ktz-export and ktz-plot place the maps. Example: --crs EPSG:32631",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // Only the AUTHORITY:CODE shape is checked: "EPSG:32631" passes, while ":32631",
             // "EPSG:" and "32631" are refused; the code itself is stored as typed.
             const std::string& code = v[0].text;
             const std::size_t colon = code.find(':');
             if (colon == std::string::npos || colon == 0 || colon + 1 == code.size())
                 refuse(v[0], "--crs", "needs an authority and a code such as EPSG:32631, found " + in_quotes(code));
             o.crs = code;
             o.crs_origin = v[0].origin;
         }},
        {"--threads", {"N"},
         "Threads of the model's parallel loops (default: the model's own, 1). Example: --threads 2",
         [](CaseOptions& o, const std::vector<Word>& v) { o.threads = whole(v[0], "--threads", 1, 1024); }},

        // --- Sediment transport -----------------------------------------------------------------
        {"--sediment", {"watanabe"},
         "Sediment transport and a moving bed, with Watanabe's total-load formula: a rate\n"
         "A (tau - tau_cr) U / (rho g) along the current, from the bed shear stress tau of the\n"
         "current (and of waves, where there are any). Adds the transport rate and the bed depth\n"
         "to the solution file at its output times, and obs_qsx.txt, obs_qsy.txt at the\n"
         "observation points. Example: --sediment watanabe",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // Only the one formulation is accepted; this is also what sets `on`, which
             // check_options requires whenever another sediment option was given.
             if (v[0].text != "watanabe")
                 refuse(v[0], "--sediment", "needs watanabe (the formulation available), found " +
                                                in_quotes(v[0].text));
             sediment_of(o, v[0]).on = true;
         }},
        {"--grain-size", {"MM"},
         "Median grain size of the bed (mm, default 0.2). Example: --grain-size 0.3",
         [](CaseOptions& o, const std::vector<Word>& v) {
             sediment_of(o, v[0]).grain_size = positive(v[0], "--grain-size");
         }},
        {"--transport-coefficient", {"A"},
         "Watanabe's rate coefficient A (default 0.5). Example: --transport-coefficient 1",
         [](CaseOptions& o, const std::vector<Word>& v) {
             sediment_of(o, v[0]).coefficient = positive(v[0], "--transport-coefficient");
         }},
        {"--threshold", {"grain|none"},
         "The critical bed shear stress: grain (the default) takes the Shields parameter of\n"
         "Soulsby and Whitehouse for the grain size; none lets every current move the bed.\n"
         "Example: --threshold none",
         [](CaseOptions& o, const std::vector<Word>& v) {
             if (v[0].text != "grain" && v[0].text != "none")
                 refuse(v[0], "--threshold", "needs grain or none, found " + in_quotes(v[0].text));
             // grain stores true, none stores false.
             sediment_of(o, v[0]).threshold = v[0].text == "grain";
         }},
        {"--morph-accel", {"M"},
         "Morphology acceleration: the bed moves M times as fast as the transport makes it, so that\n"
         "a run of one tide shows the change of M tides (at least 1, default 1). Example: --morph-accel 20",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // The negated comparison refuses anything below 1 and anything for which the
             // comparison fails.
             const double m = number(v[0], "--morph-accel");
             if (!(m >= 1.0)) refuse(v[0], "--morph-accel", "needs a number of 1 or more, found " + in_quotes(v[0].text));
             sediment_of(o, v[0]).morph_accel = m;
         }},
        {"--transport-every", {"SECONDS"},
         "Interval of the transport calculation (s, default every time step); the model rounds it\n"
         "down to whole time steps. Example: --transport-every 60",
         [](CaseOptions& o, const std::vector<Word>& v) {
             sediment_of(o, v[0]).transport_every = positive(v[0], "--transport-every");
         }},
        {"--morphology-every", {"SECONDS"},
         "Interval at which the bed change moves the bed (s, default every transport calculation);\n"
         "the model rounds it down to whole transport intervals. Example: --morphology-every 600",
         [](CaseOptions& o, const std::vector<Word>& v) {
             sediment_of(o, v[0]).morphology_every = positive(v[0], "--morphology-every");
         }},
        {"--morph-start", {"HOURS"},
         "Time from which the bed moves (hours, default the end of the ramp). Example: --morph-start 0",
         [](CaseOptions& o, const std::vector<Word>& v) {
             sediment_of(o, v[0]).morph_start = not_negative(v[0], "--morph-start");
         }},
        {"--porosity", {"N"},
         "Porosity of the bed (default 0.4). Example: --porosity 0.35",
         [](CaseOptions& o, const std::vector<Word>& v) {
             const double n = number(v[0], "--porosity");
             // The upper bound is open: 1 itself is refused, as a bed of porosity 1 would hold no
             // sediment.
             if (!(n >= 0.0 && n < 1.0))
                 refuse(v[0], "--porosity", "needs a number from 0 to below 1, found " + in_quotes(v[0].text));
             sediment_of(o, v[0]).porosity = n;
         }},
        {"--slope-coefficient", {"C"},
         "Bed-slope effect: the transport grows by 1 + C s down a bed slope s and shrinks up one\n"
         "(default 0). Example: --slope-coefficient 2",
         [](CaseOptions& o, const std::vector<Word>& v) {
             sediment_of(o, v[0]).slope_coefficient = not_negative(v[0], "--slope-coefficient");
         }},
        {"--avalanching", {"on|off"},
         "Slopes steeper than the angle of repose shed sediment downhill (default on).\n"
         "Example: --avalanching off",
         [](CaseOptions& o, const std::vector<Word>& v) {
             sediment_of(o, v[0]).avalanching = on_off(v[0], "--avalanching");
         }},
        {"--repose-angle", {"DEG"},
         "Angle of repose of the bed (degrees, default 30). Example: --repose-angle 32",
         [](CaseOptions& o, const std::vector<Word>& v) {
             const double a = number(v[0], "--repose-angle");
             // Both ends are open: 0 and 90 degrees are refused.
             if (!(a > 0.0 && a < 90.0))
                 refuse(v[0], "--repose-angle", "needs an angle above 0 and below 90, found " + in_quotes(v[0].text));
             sediment_of(o, v[0]).repose_angle = a;
         }},

        // --- The run folder ---------------------------------------------------------------------
        {"--name", {"NAME"},
         "Base of the file names: NAME_grid.h5, NAME_bc.h5 and the solution NAME_sol.h5\n"
         "(letters, digits, '-' and '_'; default case). Example: --name inlet",
         [](CaseOptions& o, const std::vector<Word>& v) {
             // Each character is checked first; an empty name skips the loop and is refused by the
             // length check after it.
             for (const char ch : v[0].text) {
                 const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                                 ch == '-' || ch == '_';
                 if (!ok) refuse(v[0], "--name", "takes letters, digits, '-' and '_' only, found " + in_quotes(v[0].text));
             }
             if (v[0].text.empty() || v[0].text.size() > 40)
                 refuse(v[0], "--name", "needs 1 to 40 characters, found " + in_quotes(v[0].text));
             o.name = v[0].text;
         }},
        {"--force", {},
         "Replace the run folder when it exists (it is replaced only once the new one is complete),\n"
         "and accept a --timestep whose Courant number is above 2. Example:\n"
         "ktz-mkcase --force --options case.opts runs/inlet",
         [](CaseOptions& o, const std::vector<Word>&) { o.force = true; }},
        {"--options", {"FILE"},
         "Read options from FILE: the same options, any number per line, '#' starts a comment.\n"
         "File names in it are taken from FILE's folder. Options after it override its values.\n"
         "Example: --options examples/tidal-inlet/case.opts",
         nullptr}, // expanded by the reader itself
        {"--help", {}, "Show this text (also -h). Example: ktz-mkcase --help", [](CaseOptions& o, const std::vector<Word>&) { o.help = true; }},
        {"--version", {}, "Show the version (also -V). Example: ktz-mkcase --version",
         [](CaseOptions&, const std::vector<Word>&) {}}, // answered before the options are read
    };
    // The reference stays valid for the life of the program, so find_option can hand out pointers
    // into it.
    return table;
}

// A linear, exact match on the full name; short forms such as -h are not entries here, so they
// come back as null.
const Option* find_option(const std::string& name)
{
    for (const Option& o : option_table())
        if (name == o.name) return &o;
    return nullptr;
}

// The words of an options file, each with its file and line.
std::vector<Word> words_of_file(const Word& named, int depth)
{
    // The command line is depth 0 and each nested file one more, so a file that names itself is
    // stopped when its ninth nesting would be read.
    if (depth > 8) refuse(named, "--options", "options files name each other too deeply (a loop?)");
    // The file's name is resolved like any file name, against the folder of the file that named
    // it.
    const std::string path = file_name(named);
    std::ifstream in(path);
    if (!in) refuse(named, "--options", "the options file " + in_quotes(path) + " cannot be opened");
    std::vector<Word> words;
    std::string line;
    // A bare name such as "case.opts" has an empty parent path, replaced by "." below so that the
    // words of that file still count as coming from a file.
    const std::filesystem::path base = std::filesystem::path(path).parent_path();
    // n counts lines from 1, giving each word the line it stands on for messages.
    for (int n = 1; std::getline(in, line); ++n) {
        // '#' ends the line wherever it stands, inside a word too; there is no quoting, and words
        // are split on whitespace only.
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream items(line);
        for (std::string item; items >> item;)
            words.push_back({item, Origin{path, n}, base.empty() ? std::filesystem::path(".") : base});
    }
    return words;
}

// The index advances past each option's values, so every value word is consumed by its option and
// never read as an option itself.
void read_words(const std::vector<Word>& words, CaseOptions& o, bool command_line, int depth)
{
    for (std::size_t k = 0; k < words.size(); ++k) {
        const Word& w = words[k];
        // A word that begins with "-" is an option (negative numbers are taken as values above).
        if (w.text.empty() || w.text[0] != '-') {
            if (!command_line)
                fail(w.origin, "expected an option (--name), found " + in_quotes(w.text) +
                                   "; the run folder is named on the command line");
            if (!o.folder.empty())
                fail(w.origin, "one run folder only: found " + in_quotes(o.folder) + " and " + in_quotes(w.text));
            o.folder = w.text;
            continue;
        }
        const Option* option = find_option(w.text);
        if (!option) {
            const std::string problem = "unknown option " + in_quotes(w.text) + " (see --help)";
            // An unknown option on the command line throws UsageError (the help text gives it exit
            // status 2); in a file it is a plain input failure naming the file and line.
            if (command_line) throw UsageError(where(w.origin) + problem);
            fail(w.origin, problem);
        }
        std::vector<Word> values;
        // The short form is used only when the word after the option exists and the option's
        // predicate accepts it; otherwise the full count of values is taken.
        const bool one_word = option->one_word_form && k + 1 < words.size() && option->one_word_form(words[k + 1]);
        for (std::size_t v = 0; v < (one_word ? 1 : option->values.size()); ++v) {
            // A missing value or one starting with "--" is refused, so an option name is never
            // taken as a value, while a single-dash word such as "-5" is.
            if (k + 1 + v >= words.size() || words[k + 1 + v].text.rfind("--", 0) == 0) {
                std::string wanted;
                for (const char* name : option->values) wanted += std::string(" ") + name;
                // The message lists every value the option needs and quotes the word found in
                // place of the missing one, or says "nothing" at the end of the words.
                refuse(w, w.text, "needs" + wanted + ", found " +
                                      (k + 1 + v < words.size() ? in_quotes(words[k + 1 + v].text) : "nothing"));
            }
            values.push_back(words[k + 1 + v]);
        }
        // Skips the consumed values; the loop's own ++k then moves to the next option.
        k += values.size();
        // The file is recorded as a heading line in `given`, then its words are read at one more
        // depth, so its options apply at that point and later ones override them.
        if (std::string(option->name) == "--options") {
            o.given.push_back("options file " + file_name(values[0]) + ":");
            read_words(words_of_file(values[0], depth + 1), o, false, depth + 1);
        } else {
            option->store(o, values);
            // Only options from files are listed one by one: the command line was recorded whole
            // by parse_command_line. Nested files indent their lines one space more per level:
            // depth 1 gives two spaces, depth 2 three.
            if (!command_line) {
                std::string line = std::string(depth > 1 ? depth - 1 : 0, ' ') + "  " + w.text;
                for (const Word& value : values) {
                    line += ' ';
                    line += shell_word(value.text);
                }
                o.given.push_back(line);
            }
        }
    }
}

} // namespace

// The empty string is reached only for a value outside the four enumerators.
const char* side_name(Side side)
{
    switch (side) {
    case Side::north: return "north";
    case Side::east: return "east";
    case Side::south: return "south";
    case Side::west: return "west";
    }
    return "";
}

// Matches against side_name's lowercase words; `side` is left untouched when the word names no
// side.
bool parse_side(const std::string& word, Side& side)
{
    for (const Side s : {Side::north, Side::east, Side::south, Side::west}) {
        if (word == side_name(s)) {
            side = s;
            return true;
        }
    }
    return false;
}

CaseOptions parse_command_line(const std::vector<std::string>& args)
{
    std::vector<Word> words;
    for (const std::string& a : args)
        words.push_back({a, Origin{"the command line", 0}, {}});
    CaseOptions o;
    // The whole command line is the first entry of `given`, each argument quoted as a shell would
    // need it.
    std::string line = "ktz-mkcase";
    for (const std::string& a : args) {
        line += ' ';
        line += shell_word(a);
    }
    o.given.push_back(line);
    read_words(words, o, true, 0);
    return o;
}

// Stops at the first rule broken, in the order written; it checks combinations that depend on
// options given in any order, so it needs the options already read.
void check_options(const CaseOptions& o)
{
    const Origin command_line{"the command line", 0};
    // The run folder is the one word that is not an option; without it nothing can be written.
    if (o.folder.empty()) fail(command_line, "name the run folder to write (see --help)");
    if (o.raster.empty() && !o.shape) fail(command_line, "give a bathymetry: --raster FILE or --shape NAME");
    if (!o.raster.empty() && o.shape)
        fail(o.shape_origin, "--shape and its options cannot go with --raster " + in_quotes(o.raster));
    if (o.sediment.option_given && !o.sediment.on)
        fail(o.sediment.first_option, "the sediment options need --sediment watanabe");
    // morph_start is set only by --morph-start; a start equal to the duration is refused as well,
    // since the bed would never move.
    if (o.sediment.morph_start && *o.sediment.morph_start >= o.duration)
        fail(command_line, "--morph-start " + plain_number(*o.sediment.morph_start) +
                               " h is not before the end of the run at " + plain_number(o.duration) +
                               " h (--duration): the bed would never move");
    // Without Greenwich phases only the names in kConstituentNames are accepted; with them any
    // name the tidal table found when --tide was read.
    for (const Constituent& c : o.constituents) {
        const bool in_table = std::find(std::begin(kConstituentNames), std::end(kConstituentNames), c.name) !=
                              std::end(kConstituentNames);
        if (!in_table && !o.greenwich)
            fail(c.origin, "--tide: " + c.name + " is not one of the eight constituents whose phases count from the "
                           "start of the run (M2, S2, N2, K2, K1, O1, M4, M6); give Greenwich phase lags with "
                           "--tide-phases greenwich and the start with --start");
    }
    if (o.greenwich && o.constituents.empty())
        fail(o.greenwich_origin, "--tide-phases greenwich: there is no tide to apply it to (add --tide)");
    if (o.greenwich && !o.start)
        fail(o.greenwich_origin, "--tide-phases greenwich needs the date and time of the start: --start YYYY-MM-DD HH:MM");
    // Only whether --time-zone was given counts, not its value.
    if (o.time_zone && !o.greenwich)
        fail(o.time_zone_origin, "--time-zone only places the start against Greenwich phases: add --tide-phases greenwich");
    if (o.nodal_daily && !o.greenwich)
        fail(o.nodal_origin, "--nodal-update only applies to Greenwich phases: add --tide-phases greenwich");
    if (!o.boundary_salinity.empty() && !o.salinity)
        fail(o.boundary_salinity.front().origin,
             "--boundary-salinity needs --salinity, the initial salinity that switches salinity on");
    if (!o.wind.empty() && !o.oceanweather_wind.empty())
        fail(o.wind_origin, "--wind and --oceanweather cannot go together: the wind comes from one of them");
    if (!o.pressure.empty() && o.oceanweather_wind.empty())
        fail(o.pressure_origin, "--pressure needs --oceanweather: the pressure fields lie on its node grid");
    // An output interval equal to the run is accepted; only a longer one is refused.
    if (o.output_every > o.duration)
        fail(command_line, "--output-every " + plain_number(o.output_every) + " h is longer than the run of " + plain_number(o.duration) + " h (--duration)");
}

// Writes the usage, each option of the table with its value names and its help lines indented,
// then the constituent names and the general rules.
std::string help_text()
{
    std::ostringstream out;
    out << "ktz-mkcase: writes a complete KTZ-Flow run folder (grid file, boundary file and the\n"
           "control file ktz2d.ktcards) from a bathymetry raster or a built-in shape.\n\n"
           "Usage: ktz-mkcase [options] RUN_FOLDER\n\n"
           "Examples:\n"
           "  ktz-mkcase --shape inlet --tide south M2 0.5 0 --duration 12.42 runs/inlet\n"
           "  ktz-mkcase --raster bay.asc --values elevations --tide south M2 0.8 0 \\\n"
           "             --discharge north river.txt --observe 1500 2200 runs/bay\n"
           "  ktz-mkcase --options examples/tidal-inlet/case.opts runs/inlet\n\n"
           "Then run the model in the folder:  cd runs/inlet && ktzflow ktz2d.ktcards < /dev/null\n\n"
           "Options:\n";
    for (const Option& o : option_table()) {
        out << "  " << o.name;
        for (const char* v : o.values) out << ' ' << v;
        out << '\n';
        std::istringstream lines(o.help);
        for (std::string line; std::getline(lines, line);) out << "      " << line << '\n';
    }
    out << "\nTidal constituents with --tide-phases greenwich:\n ";
    // column counts the characters of the current line, starting at 1 for the leading space; each
    // name adds its length plus its space, and a name that would pass column 78 starts a new line.
    std::size_t column = 1;
    for (const TidalConstituent& c : tidal_constituent_table()) {
        // The names are C strings, so their length comes from char_traits; e.g. "M2" takes 3
        // columns with its space.
        const std::size_t width = std::char_traits<char>::length(c.name) + 1;
        if (column + width > 78) {
            out << "\n ";
            column = 1;
        }
        out << ' ' << c.name;
        column += width;
    }
    out << '\n';
    out << "\nBoundaries lie on the water cells of the grid's outermost row or column on their side\n"
           "(north is the last row, south the first). A cell already taken by a boundary given\n"
           "before (the tide first, then the levels, then the discharges) is left out of a later\n"
           "one. A boundary series must cover the run: from 0 h or earlier to --duration or later.\n\n"
           "Wind and pressure: --wind gives one wind for the whole grid, --oceanweather fields that\n"
           "vary over it (with --pressure on the same nodes). The Oceanweather files are read with the\n"
           "model's own reader, so a file the model would refuse is refused here.\n\n"
           "The run folder is written complete or not at all: it is built in a temporary folder\n"
           "beside it and renamed at the end. Bad input stops with a message naming the file, the\n"
           "line and the text at fault, and exit status 1; an unknown option on the command line\n"
           "stops with exit status 2.\n";
    return out.str();
}

} // namespace ktz::mkcase
