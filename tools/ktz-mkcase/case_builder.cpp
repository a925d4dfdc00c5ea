/*
 * Plans a model run from the parsed options and writes its run folder. plan_case reads the
 * bathymetry from a raster or a shape and gives each boundary the water cells of its side. It also
 * checks every series, observation point, wind file and projection against the grid and the run,
 * picks a time step, and puts all of it into a CasePlan. control_file_text, salinity_file_text and
 * describe only read that plan, so plan_case must run first. write_run_folder writes every file
 * into a hidden sibling folder and renames it over the target, so a build that stops part way
 * removes its half-written folder.
 */
#include "case_builder.hpp"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "boundary/boundary_file_writer.hpp"
#include "crs.hpp"
#include "boundary/boundary_kernels.hpp"
#include "forcing/forcing_file_writer.hpp"
#include "forcing/oceanweather.hpp"
#include "grid/write_grid_zarn.hpp"
#include "model/constants.hpp"
#include "model/fatal_error.hpp"
#include "model/text_tools.hpp"
#include "raster.hpp"
#include "shapes.hpp"
#include "text_input.hpp"

namespace ktz::mkcase {

namespace fs = std::filesystem;

namespace {

// Formats with %g to the given significant digits, so trailing zeros vanish: 0.5 prints as 0.5,
// and 1e6 prints as 1000000 at the default 10 digits.
std::string number(double x, int digits = 10)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, x);
    return text;
}

// Day of the year of a start date, every fourth year a leap year (as the model counts them; the
// only century year of its two-digit years, 2000, is one).
int day_of_year(const StartDate& d)
{
    // February has 29 days when the year divides by 4; for 3 March 2024 the loop adds 31 and 29,
    // giving day 63.
    const int month_days[12] = {31, d.year % 4 == 0 ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int day = d.day;
    for (int m = 1; m < d.month; ++m)
        day += month_days[m - 1];
    return day;
}

// "+1", "-5", "+5.5": a time zone's hours from UTC.
std::string signed_hours(double hours)
{
    std::string text = number(hours);
    // Zero counts as ahead of UTC and gets "+0"; a negative value keeps the minus that %g already
    // wrote.
    if (hours >= 0.0) text.insert(text.begin(), '+');
    return text;
}

const char* kind_name(BoundaryKind kind)
{
    switch (kind) {
    case BoundaryKind::tide: return "tide";
    case BoundaryKind::level: return "water level";
    case BoundaryKind::discharge: return "discharge";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

// "1 cell", "5 cells".
std::string count_of(std::size_t n, const char* thing)
{
    // Only exactly one takes the singular, so zero gives "0 cells".
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string capitalised(const char* word)
{
    std::string w = word;
    // Only an ASCII lowercase first letter changes, so "water level" becomes "Water level"; an
    // empty word stays empty.
    if (!w.empty() && w[0] >= 'a' && w[0] <= 'z') w[0] = static_cast<char>(w[0] - 'a' + 'A');
    return w;
}

// The side the model puts a discharge string on: the side on which most of its cells face land or
// the grid's edge (ties to the first of north, east, south, west). A string along the edge of a
// channel one cell wide faces land as much on its flanks as on the edge, and would get its flow on
// a flank: the builder refuses it rather than let the river enter sideways.
void check_discharge_side(const Bathymetry& b, const BoundaryString& s, const Origin& origin)
{
    // Tallies for north, east, south and west, in that order. Each cell adds 1 to every side where
    // it touches land or lies on the grid's edge; the edge test comes first, so is_water never
    // looks past the grid.
    int counts[4] = {};
    for (const int id : s.cells) {
        // Grid ids count from 1 row by row: with ni = 10, id 23 is column 3, row 3.
        const int i = (id - 1) % b.ni + 1;
        const int j = (id - 1) / b.ni + 1;
        counts[0] += j == b.nj || !b.is_water(i, j + 1);
        counts[1] += i == b.ni || !b.is_water(i + 1, j);
        counts[2] += j == 1 || !b.is_water(i, j - 1);
        counts[3] += i == 1 || !b.is_water(i - 1, j);
    }
    // The enumerator's value indexes sides, which follows the order of counts. Example: a west
    // string of one cell, in a channel one cell wide with land north and south, scores north 1,
    // east 0, south 1, west 1. The tie goes to north, so the check fails.
    const BoundarySide model = discharge_side(counts[0], counts[1], counts[2], counts[3]);
    const Side sides[4] = {Side::north, Side::east, Side::south, Side::west};
    const Side chosen = sides[static_cast<int>(model)];
    if (chosen != s.side) {
        fail(origin, std::string("--discharge ") + side_name(s.side) + ": its " + count_of(s.cells.size(), "cell") +
                         " face land or the grid's edge on the " + side_name(chosen) + " as often as on the " +
                         side_name(s.side) + ", and the model would let the discharge in through their " +
                         side_name(chosen) + " faces; make the channel at least two cells wide where it meets the " +
                         side_name(s.side) + " edge");
    }
}

// The series must give a value at every step of the run: the model stops when a series ends
// before the run does, and it would extrapolate one that starts after time 0.
void check_covers_run(const Series& s, const std::string& file, double duration)
{
    // Times are in hours: a series starting at 0.5 h fails here, and one ending exactly at the
    // duration passes.
    if (s.times.front() > 0.0)
        fail(Origin{file, s.first_line}, "the series starts at " + number(s.times.front()) +
                                             " h, after the start of the run at 0 h");
    if (s.times.back() < duration)
        fail(Origin{file, s.last_line}, "the series ends at " + number(s.times.back()) +
                                            " h, before the end of the run at " + number(duration) +
                                            " h (--duration)");
}

GridSpec grid_spec(const CaseOptions& o, const Bathymetry& b)
{
    GridSpec desc;
    // Coordinates are distances from the grid origin, not world coordinates: with 50 m cells,
    // coords_i is 50, 100, ..., 50·ni.
    for (int i = 1; i <= b.ni; ++i)
        desc.coords_i.push_back(static_cast<float>(i * b.cell_size));
    for (int j = 1; j <= b.nj; ++j)
        desc.coords_j.push_back(static_cast<float>(j * b.cell_size));
    const std::size_t n = b.depth.size();
    desc.cell_types.resize(n);
    desc.bathymetry.resize(n);
    // Types and depths copy the water mask and depth index for index, so the grid file keeps the
    // row-major order of Bathymetry::index; every cell gets the one Manning's n.
    for (std::size_t g = 0; g < n; ++g) {
        desc.cell_types[g] = b.water[g] ? 1 : 0;
        desc.bathymetry[g] = static_cast<float>(b.depth[g]);
    }
    desc.mannings_n.assign(n, static_cast<float>(o.manning));
    return desc;
}

// Removes a folder and everything in it when the build does not reach its end.
class TemporaryFolder {
public:
    // mkdtemp replaces the pattern's trailing XXXXXX in place and creates the folder, so the name
    // goes in as a writable buffer and the created path is read back from it.
    explicit TemporaryFolder(const fs::path& pattern)
    {
        std::string text = pattern.string();
        if (!mkdtemp(text.data())) throw InputError(pattern.parent_path().string() + ": cannot create a folder there");
        path_ = text;
    }
    ~TemporaryFolder()
    {
        // An empty path marks a released folder; removal errors are swallowed so that the
        // destructor never throws.
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove_all(path_, ignored);
        }
    }
    // Copies are deleted so that no two owners remove the same folder.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path& path() const { return path_; }
    // After release the destructor leaves the path alone; call it once the folder has moved to its
    // final name or must stay.
    void release() { path_.clear(); }

private:
    fs::path path_;
};

void write_boundaries(const CaseOptions& o, const CasePlan& plan, const fs::path& folder)
{
    // Every string goes into the one boundary file under its own group; a discharge string's total
    // flow is first split over its cells by face_discharges.
    const std::string file = (folder / boundary_file_name(o)).string();
    for (const BoundaryString& s : plan.strings) {
        switch (s.kind) {
        case BoundaryKind::tide: write_tidal_string(file, s.group, s.cells, s.salinity); break;
        case BoundaryKind::level:
            write_water_level_string(file, s.group, s.cells, s.series.times, s.series.values, s.salinity);
            break;
        case BoundaryKind::discharge:
            write_discharge_string(file, s.group, s.cells, s.series.times,
                                   face_discharges(s.series, s.side, s.cells.size()), s.salinity);
            break;
        }
    }
}

// Watanabe transport and the bed change, with the transport rate and the bed depth written to the
// solution file at its output times.
void sediment_cards(const CaseOptions& o, std::ostringstream& c)
{
    const CaseOptions::Sediment& sed = o.sediment;
    const std::string sol = std::string(1, '"').append(solution_file_name(o)).append(1, '"');
    // With the threshold on, the critical value is the fixed 0.05, and with it off it is 0; the
    // morphology acceleration goes out as the bed-load scale factor.
    c << "\n! Sediment transport (Watanabe) and the moving bed\n"
      << "CALC_SEDIMENT_TRANSPORT ON\n"
      << "SED_TRANS_FORMULATION WATANABE\n"
      << "A_COEFFICIENT_WATANABE " << number(sed.coefficient) << "\n"
      << "THETA_CRITICAL " << (sed.threshold ? "0.05   ! above 0: the Soulsby-Whitehouse value of the grain size"
                                             : "0   ! no threshold: every current moves the bed")
      << "\n"
      << "SEDIMENT_GRAIN_SIZE " << number(sed.grain_size) << "   ! mm\n"
      << "SEDIMENT_POROSITY " << number(sed.porosity) << "\n"
      << "BED_LOAD_SCALE_FACTOR " << number(sed.morph_accel) << "   ! morphology acceleration\n";
    // The interval cards are written only when given. Slope, avalanching and repose angle are
    // written only when they differ from 0, on and 30 degrees.
    if (sed.transport_every) c << "SED_TRAN_CALC_INTERVAL " << number(*sed.transport_every) << "   ! s\n";
    if (sed.morphology_every) c << "MORPH_UPDATE_INTERVAL " << number(*sed.morphology_every) << "   ! s\n";
    // A given morph_start sets the hour the bed starts to move; without it, the bed is held still
    // through the ramp instead.
    if (sed.morph_start)
        c << "MORPH_START_TIME " << number(*sed.morph_start) << " hours\n";
    else
        c << "CALC_MORPH_DURING_RAMP OFF   ! the bed moves from the end of the ramp\n";
    if (sed.slope_coefficient != 0.0) c << "SLOPE_COEFFICIENT " << number(sed.slope_coefficient) << "\n";
    if (!sed.avalanching) c << "USE_AVALANCHING OFF\n";
    if (sed.repose_angle != 30.0) c << "REPOSE_ANGLE " << number(sed.repose_angle) << "   ! degrees\n";
    // Transport and bed output use time list 1, the same times as the water level and velocity
    // output.
    c << "GLOBAL_TRANS_RATE_OUTPUT " << sol << " \"" << kTransportRateDataset << "\"   ! mm2/s\n"
      << "GLOBAL_MORPHOLOGY_OUTPUT " << sol << " \"" << kBedDepthDataset << "\"\n"
      << "TRANS_OUT_TIMES_LIST 1\n"
      << "MORPH_OUT_TIMES_LIST 1\n";
}

// The salinity of each --boundary-salinity onto the boundary string of its side.
void plan_boundary_salinity(const CaseOptions& o, CasePlan& p)
{
    std::set<Side> given;
    for (const BoundarySalinity& b : o.boundary_salinity) {
        const std::string option = std::string("--boundary-salinity ") + side_name(b.side) + ": ";
        // A side named twice fails on its second appearance.
        if (!given.insert(b.side).second) fail(b.origin, option + "the salinity of this side is given twice");
        BoundaryString* string = nullptr;
        // A second boundary on the same side finds no cells left in take and fails, so at most one
        // string matches here.
        for (BoundaryString& s : p.strings)
            if (s.side == b.side) string = &s;
        if (!string)
            fail(b.origin, option + "there is no boundary on the " + side_name(b.side) +
                               " side (--tide, --level or --discharge)");
        if (b.value) {
            // A constant becomes a two-point series from 0 h to the run's end: 35 ppt gives (0,
            // 35) and (duration, 35).
            string->salinity = {{0.0, o.duration}, {*b.value, *b.value}};
            continue;
        }
        const Series series = read_series(b.file);
        check_covers_run(series, b.file, o.duration);
        // A salinity file's series must cover the run and hold no negative value; its times and
        // values are then copied as read.
        for (std::size_t k = 0; k < series.values.size(); ++k)
            if (series.values[k] < 0.0)
                fail(Origin{b.file, 0}, "the salinity " + number(series.values[k]) + " at " +
                                            number(series.times[k]) + " h is below 0");
        string->salinity = {series.times, series.values};
    }
}

// The rain file in millimetres, as the model's records in metres; it must hold every hour the run
// applies.
void plan_rain(const CaseOptions& o, CasePlan& p)
{
    // Needs p.timestep, so plan_case calls it after choosing the step. Extra hours in the file are
    // kept, and millimetres divide by 1000, so 2.5 mm becomes 0.0025 m.
    const RainHours hours = read_rain(o.rain);
    const int needed = rain_hours_needed(o.duration, p.timestep);
    if (static_cast<int>(hours.rain.size()) < needed)
        fail(o.rain_origin, "--rain " + o.rain + ": the file holds " + count_of(hours.rain.size(), "hour") +
                                " of rain; the run of " + number(o.duration) + " h needs " +
                                count_of(static_cast<std::size_t>(needed), "hour") + ", one line for each");
    for (std::size_t k = 0; k < hours.rain.size(); ++k) {
        p.rain.push_back(hours.rain[k] / 1000.0);
        p.evaporation.push_back(hours.evaporation[k] / 1000.0);
    }
}

// Reads an Oceanweather file through the model's own reader, so that a file the model would refuse
// is refused here, with the model's words: its snapshot count, node grid and last time.
struct OceanweatherScan {
    int snapshots = 0;
    double last_hours = 0.0;
};
// Reads every snapshot to the file's end, so a fault anywhere in it shows now; last_hours keeps
// the time the last read returned, and grid is filled by the open for the caller's later use.
OceanweatherScan scan_oceanweather(const std::string& path, const char* card, NodeGrid& grid, int fields,
                                   const Origin& origin)
{
    try {
        OceanweatherFile f;
        open_oceanweather_file(f, path, card, grid);
        OceanweatherScan scan;
        while (f.next_ready)
            scan.last_hours = read_oceanweather_snapshot(f, grid, fields);
        scan.snapshots = f.snapshots;
        return scan;
    } catch (const FatalError& e) {
        // The model's message is trimmed and loses a leading "ERROR: " (7 characters) before fail
        // reports it at the option's origin.
        std::string why = trim(e.diag_text);
        if (why.rfind("ERROR: ", 0) == 0) why.erase(0, 7);
        fail(origin, why);
    }
}

AtmospherePlan plan_atmosphere(const CaseOptions& o)
{
    AtmospherePlan a;
    // The wind curve and the field files are planned separately. Pressure is read only together
    // with the wind fields, through the same grid object, after the node coordinates have been
    // read into it.
    if (!o.wind.empty()) {
        a.wind_curve = true;
        a.curve = read_wind_series(o.wind);
    }
    if (!o.oceanweather_wind.empty()) {
        a.oceanweather = true;
        NodeGrid grid;
        const OceanweatherScan wind =
            scan_oceanweather(o.oceanweather_wind, "--oceanweather wind", grid, 2, o.oceanweather_origin);
        a.snapshots = wind.snapshots;
        a.last_hours = wind.last_hours;
        a.ilat = grid.ilat;
        a.ilong = grid.ilong;
        try {
            read_node_coordinates(grid, o.oceanweather_nodes, "--oceanweather");
        } catch (const FatalError& e) {
            std::string why = trim(e.diag_text);
            if (why.rfind("ERROR: ", 0) == 0) why.erase(0, 7);
            fail(o.oceanweather_origin, why);
        }
        if (!o.pressure.empty()) {
            a.pressure = true;
            const OceanweatherScan p =
                scan_oceanweather(o.pressure, "--pressure", grid, 1, o.pressure_origin);
            a.pressure_snapshots = p.snapshots;
            a.pressure_last_hours = p.last_hours;
        }
    }
    return a;
}

void copy_into(const std::string& from, const fs::path& to)
{
    // Errors come back through ec, not as an exception, and become an InputError naming the
    // source; an existing target is overwritten.
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) throw InputError(from + ": cannot be copied into the run folder (" + ec.message() + ")");
}

void write_atmosphere(const CaseOptions& o, const CasePlan& plan, const fs::path& folder)
{
    const AtmospherePlan& a = plan.atmosphere;
    // The wind curve is written from the planned series. The field files are copied unchanged
    // under the case's names, so the names in the control file find them.
    if (a.wind_curve) {
        write_wind_curve((folder / wind_curve_file_name(o)).string(), kWindCurveGroup, a.curve.times,
                         a.curve.speeds, a.curve.directions);
    }
    if (a.oceanweather) {
        copy_into(o.oceanweather_wind, folder / oceanweather_wind_name(o));
        copy_into(o.oceanweather_nodes, folder / oceanweather_nodes_name(o));
    }
    if (a.pressure) copy_into(o.pressure, folder / oceanweather_pressure_name(o));
}

} // namespace

std::vector<int> side_cells(const Bathymetry& b, Side side)
{
    std::vector<int> ids;
    // A north or south side runs west to east along a row, and an east or west side runs south to
    // north along a column; only water cells' grid ids are kept. With ni = 4, nj = 3 and all
    // water, the north side gives 9, 10, 11, 12.
    const bool along_row = side == Side::south || side == Side::north;
    const int n = along_row ? b.ni : b.nj;
    for (int k = 1; k <= n; ++k) {
        const int i = along_row ? k : (side == Side::west ? 1 : b.ni);
        const int j = along_row ? (side == Side::south ? 1 : b.nj) : k;
        if (b.is_water(i, j)) ids.push_back(b.grid_id(i, j));
    }
    return ids;
}

double courant_timestep(const Bathymetry& b)
{
    // Depth is held at 0.1 m at least, so very shallow or above-datum water still gives a finite
    // step.
    const double h = std::max(b.max_water_depth(), 0.1);
    // Half the time a shallow-water wave, at speed sqrt(g h), takes to cross a cell.
    const double dt = 0.5 * b.cell_size / std::sqrt(gravity * h);
    // Two significant digits: k units of 10^e, with a division by the exact 10^-e below 1 so that
    // 7.1 s is the double nearest 7.1 (and the control file says what the plan holds).
    const int e = static_cast<int>(std::floor(std::log10(dt))) - 1;
    const double scale = std::pow(10.0, std::abs(e));
    const double k = std::floor(e < 0 ? dt * scale * (1.0 + 1e-12) : dt / scale * (1.0 + 1e-12));
    return e < 0 ? k / scale : k * scale;
}

// Looks for a step between half the Courant step and the Courant step that fits every interval a
// whole number of times and has at most three significant digits. It tries shortest / k for rising
// k, so the first hit is the longest such step; with none, it returns the Courant step unchanged.
double fitting_timestep(double courant_step, const std::vector<double>& intervals)
{
    if (intervals.empty()) return courant_step;
    const double shortest = *std::min_element(intervals.begin(), intervals.end());
    // whole allows a relative error of 1e-9, so quotients like 3600 / 3.0 count despite rounding.
    const auto whole = [](double x) { return std::fabs(x - std::round(x)) <= 1e-9 * std::max(1.0, std::fabs(x)); };
    // A step with three significant digits at most: k units of 10^(e - 2).
    // k units of 10^p, formed with the exact power of ten so that 2.25 is the double nearest 2.25.
    const auto units = [](double dt) { return static_cast<int>(std::floor(std::log10(dt))) - 2; };
    const auto in_units = [&](double dt) {
        const int p = units(dt);
        return p < 0 ? dt * std::pow(10.0, -p) : dt / std::pow(10.0, p);
    };
    const auto plain = [&](double dt) { return whole(in_units(dt)); };
    // Example with a 3.5 s Courant step and intervals 3600 and 600: k starts at ceil(600 / 3.5) =
    // 172. Every quotient up to k = 199 has too many digits, and k = 200 gives 3.0, which fits
    // both intervals. The loop gives up once the quotient falls below 1.75 s.
    for (long k = static_cast<long>(std::ceil(shortest / courant_step * (1.0 - 1e-12)));
         shortest / k >= 0.5 * courant_step; ++k) {
        const double dt = shortest / static_cast<double>(k);
        if (!plain(dt)) continue;
        // Every interval, not just the shortest, must be a whole number of steps.
        if (std::all_of(intervals.begin(), intervals.end(), [&](double t) { return whole(t / dt); })) {
            const int p = units(dt);
            const double k = std::round(in_units(dt));
            return p < 0 ? k / std::pow(10.0, -p) : k * std::pow(10.0, p);
        }
    }
    return courant_step;
}

double courant_number(const Bathymetry& b, double timestep)
{
    // Uses the same wave speed as courant_timestep: its 3.5 s step on 100 m cells 20 m deep gives
    // 3.5 × 14.007 / 100 ≈ 0.49.
    return timestep * std::sqrt(gravity * std::max(b.max_water_depth(), 0.1)) / b.cell_size;
}

std::vector<int> wet_at_start(const Bathymetry& b, const std::vector<int>& ids, double drying_depth)
{
    std::vector<int> wet;
    // Grid ids count from 1, hence id - 1; a cell exactly at the drying depth counts as dry.
    for (const int id : ids)
        if (b.depth[static_cast<std::size_t>(id - 1)] > drying_depth) wet.push_back(id);
    return wet;
}

std::vector<double> face_discharges(const Series& total, Side side, std::size_t ncells)
{
    // Each total splits evenly over the cells, positive on west and south sides and negative on
    // east and north: 10 m³/s over 4 east cells gives -2.5 per cell. plan_case refuses a discharge
    // with no wet cell, so ncells is not 0 there.
    const double sign = side == Side::west || side == Side::south ? 1.0 : -1.0;
    std::vector<double> faces;
    for (const double q : total.values)
        faces.push_back(sign * q / static_cast<double>(ncells));
    return faces;
}

// Every file name derives from the case name, so "bay" gives bay_grid.h5, bay_bc.h5 and
// bay_sol.h5. The writers, the control file and the summary all name files through these
// functions.
std::string grid_file_name(const CaseOptions& o) { return o.name + "_grid.h5"; }
std::string boundary_file_name(const CaseOptions& o) { return o.name + "_bc.h5"; }
std::string solution_file_name(const CaseOptions& o) { return o.name + "_sol.h5"; }
std::string wind_curve_file_name(const CaseOptions& o)
{
    return o.name + "_wind.h5";
}
std::string oceanweather_wind_name(const CaseOptions& o)
{
    return o.name + ".win";
}
std::string oceanweather_nodes_name(const CaseOptions& o)
{
    return o.name + ".xy";
}
std::string oceanweather_pressure_name(const CaseOptions& o)
{
    return o.name + ".pre";
}
std::string envelope_file_name(const CaseOptions& o) { return o.name + "_max.h5"; }
std::string prj_file_name(const CaseOptions& o) { return o.name + ".prj"; }

CasePlan plan_case(const CaseOptions& o)
{
    check_options(o);
    CasePlan p;
    // Without a raster, o.shape is dereferenced, so one of the two must be present by this point.
    if (!o.raster.empty())
        p.bathymetry = bathymetry_from_raster(read_raster(o.raster), o.reading, o.raster);
    else
        p.bathymetry = make_shape(with_defaults(*o.shape));
    const Bathymetry& b = p.bathymetry;

    // Each boundary takes the water cells of its side that no boundary before it took: a corner
    // cell belongs to one string only, or the two would fight over its level and flow.
    std::set<int> taken;
    auto take = [&](Side side, const Origin& origin, const std::string& option) {
        const std::vector<int> all = side_cells(b, side);
        std::vector<int> ids;
        for (const int id : all)
            if (!taken.count(id)) ids.push_back(id);
        if (ids.empty()) {
            fail(origin, option + " " + side_name(side) + ": the " + side_name(side) + " side of the grid has " +
                             (all.empty() ? "no water cells" : "no water cells left that another boundary did not take"));
        }
        taken.insert(ids.begin(), ids.end());
        return ids;
    };
    // Boundaries take cells in a fixed order: tide, then levels, then discharges. So a tide on the
    // west and a level on the north leave the north-west corner water cell to the tide.
    if (o.tide_side) {
        p.strings.push_back({BoundaryKind::tide, *o.tide_side, take(*o.tide_side, o.tide_origin, "--tide"), {},
                             "Boundaries/Tide", {}});
    }
    // Groups number each kind from 1 and end in the capitalised side name, so every string in the
    // boundary file gets its own group.
    int count = 0;
    for (const SeriesBoundary& level : o.levels) {
        BoundaryString s{BoundaryKind::level, level.side, take(level.side, level.origin, "--level"),
                         read_series(level.file), "", {}};
        check_covers_run(s.series, level.file, o.duration);
        s.group = "Boundaries/Level" + std::to_string(++count) + capitalised(side_name(level.side));
        p.strings.push_back(std::move(s));
    }
    count = 0;
    for (const SeriesBoundary& q : o.discharges) {
        // A river enters through the cells that hold water at the start: a bank that floods later
        // would take an equal share of the discharge from the first step, pouring it onto dry
        // ground beside the channel (a noisy gauge, a cross current along the bank).
        const std::vector<int> side = take(q.side, q.origin, "--discharge");
        // The discharge has claimed all water cells of its side from later boundaries, dry ones
        // too, but only the wet ones carry its flow.
        std::vector<int> wet = wet_at_start(b, side, o.drying_depth);
        if (wet.empty()) {
            fail(q.origin, std::string("--discharge ") + side_name(q.side) + ": none of the " +
                               count_of(side.size(), "water cell") + " on the " + side_name(q.side) +
                               " side is wet at the start (deeper than the drying depth " + number(o.drying_depth) +
                               " m); the river needs a channel there");
        }
        BoundaryString s{BoundaryKind::discharge, q.side, std::move(wet), read_series(q.file), "", {}};
        check_covers_run(s.series, q.file, o.duration);
        // The side check sees the wet cells only, the ones the flow enters through.
        check_discharge_side(b, s, q.origin);
        s.group = "Boundaries/Discharge" + std::to_string(++count) + capitalised(side_name(q.side));
        p.strings.push_back(std::move(s));
    }

    for (const CaseOptions::Point& point : o.observe) {
        // x and y are positions in cells from the grid's south-west corner, and truncation picks
        // the cell: with 50 m cells, a point 120 m east of the origin lies in column 3. A point
        // exactly on the east or north edge is outside, and the negated test also refuses NaN.
        const double x = (point.x - b.origin_x) / b.cell_size;
        const double y = (point.y - b.origin_y) / b.cell_size;
        const std::string at = "--observe " + number(point.x) + " " + number(point.y) + ": ";
        if (!(x >= 0.0 && x < b.ni && y >= 0.0 && y < b.nj)) {
            fail(point.origin, at + "the point lies outside the grid (x from " + number(b.origin_x) + " to " +
                                   number(b.origin_x + b.ni * b.cell_size) + ", y from " + number(b.origin_y) +
                                   " to " + number(b.origin_y + b.nj * b.cell_size) + ")");
        }
        const int i = static_cast<int>(x) + 1;
        const int j = static_cast<int>(y) + 1;
        if (!b.is_water(i, j))
            fail(point.origin, at + "the point lies on land (column " + std::to_string(i) + ", row " +
                                   std::to_string(j) + " from the south-west corner)");
        p.observe.push_back(b.grid_id(i, j));
    }

    p.atmosphere = plan_atmosphere(o);
    // The coordinate reference system: --crs, or the .prj file GIS programs keep beside a raster.
    // Either must be a projection in metres, as the raster's coordinates become the grid's.
    if (!o.crs.empty()) {
        try {
            p.prj = exporter::prj_text_of(o.crs);
        } catch (const std::runtime_error& e) {
            fail(o.crs_origin, e.what());
        }
        p.prj_source = "--crs " + o.crs;
    } else if (!o.raster.empty()) {
        // The raster's extension is swapped, so dem.asc looks for dem.prj.
        const fs::path prj = fs::path(o.raster).replace_extension(".prj");
        if (fs::exists(prj)) {
            std::ifstream in(prj);
            std::stringstream text;
            text << in.rdbuf();
            try {
                exporter::describe_crs(text.str(), prj.string());
            } catch (const std::runtime_error& e) {
                // The message loses its first path-length-plus-two characters, the leading file
                // name that the Origin already carries.
                fail(Origin{prj.string(), 1}, std::string(e.what()).substr(prj.string().size() + 2) +
                                                  "; give the raster in a projection, or --crs");
            }
            p.prj = text.str();
            p.prj_source = prj.string();
        }
    }

    // Records whether the step is chosen here rather than given.
    p.courant_timestep = !o.timestep;
    if (o.timestep) {
        p.timestep = *o.timestep;
    } else {
        // The outputs fall on time steps: every solution output, every observation, the end of the
        // run; failing that at least the outputs.
        std::vector<double> intervals = {o.output_every * 3600.0};
        if (!o.observe.empty()) intervals.push_back(o.observe_every);
        const double courant = courant_timestep(b);
        double dt = fitting_timestep(courant, [&] {
            std::vector<double> with_end = intervals;
            with_end.push_back(o.duration * 3600.0);
            return with_end;
        }());
        // fitting_timestep gives the Courant step back when nothing fits, so the search runs again
        // without the run's end; a fitted step that happens to equal the Courant step also takes
        // this second search.
        if (dt == courant) dt = fitting_timestep(courant, intervals);
        p.timestep = dt;
    }
    p.courant = courant_number(b, p.timestep);
    // A given step above Courant 1 only warns, and one above 2 fails unless --force is given. A
    // chosen step is at most the Courant step, whose number is about 0.5, and is not checked.
    if (o.timestep && p.courant > 1.0) {
        const std::string problem = "--timestep " + number(p.timestep) + ": the Courant number on the deepest water cell (" +
                                    number(b.max_water_depth(), 4) + " m) is " + number(p.courant, 3) +
                                    "; the explicit scheme goes unstable above 1 (--timestep " +
                                    number(courant_timestep(b)) + " gives 0.5)";
        if (p.courant > 2.0 && !o.force) fail(Origin{"the command line", 0}, problem + "; --force builds it all the same");
        p.warnings.push_back(problem);
    }
    // Salinity needs the strings planned above, and rain needs the time step.
    plan_boundary_salinity(o, p);
    if (!o.rain.empty()) plan_rain(o, p);
    return p;
}

int rain_hours_needed(double duration, double timestep)
{
    // The run's steps as the model counts them; the last one starts at (steps - 1) dt.
    const double steps = std::trunc(duration * 3600.0 / timestep + 1.0);
    const double last_start = (steps - 1.0) * timestep;
    int hours = 0;
    while (3600.0 * (hours + 1) - timestep / 2.0 < last_start)
        ++hours;
    return hours;
}

std::string control_file_text(const CaseOptions& o, const CasePlan& plan)
{
    const Bathymetry& b = plan.bathymetry;
    // Dataset paths come from a GridSpec built the same way as the one write_run_folder hands to
    // write_grid_zarn, so the names match the grid file.
    const GridPaths paths = grid_paths(grid_spec(o, b));
    const auto in_quotes_of = [](const std::string& name) { return std::string(1, '"').append(name).append(1, '"'); };
    const std::string grid = in_quotes_of(grid_file_name(o));
    const std::string bc = in_quotes_of(boundary_file_name(o));
    const std::string sol = in_quotes_of(solution_file_name(o));
    std::ostringstream c;
    c << "KTZ-FLOW 3.75\n"
      << "! Written by ktz-mkcase. Check it, then run it in this folder: ktzflow --check " << kControlFileName
      << " && ktzflow " << kControlFileName << "\n";
    // How the case was made, so that the run folder records it.
    for (const std::string& line : o.given)
        c << "! " << (&line == &o.given.front() ? "made with: " : "  ") << line << "\n";
    c << "! " << b.ni << " x " << b.nj << " cells of " << number(b.cell_size) << " m, " << b.count_water()
      << " of them water\n";
    // The ramp is given in hours and written in days, so 12 h becomes 0.5.
    c << "\n! Time\n"
      << "HYDRO_TIMESTEP " << number(plan.timestep) << "   ! Courant number " << number(plan.courant, 2)
      << " on the deepest water cell\n"
      << "DURATION_RUN " << number(o.duration) << "   ! hours\n"
      << "DURATION_RAMP " << number(o.ramp / 24.0) << "   ! days (" << number(o.ramp) << " h)\n";
    if (o.start) {
        const StartDate& d = *o.start;
        char date[64];
        // Two-digit year, then a three-digit day of the year: 15 March 2021 becomes 21074.
        std::snprintf(date, sizeof date, "%02d%03d", d.year % 100, day_of_year(d));
        char when[64];
        std::snprintf(when, sizeof when, "%04d-%02d-%02d", d.year, d.month, d.day);
        c << "STARTING_JDATE " << date << "   ! " << when << ": two-digit year, day of the year\n"
          << "STARTING_JDATE_HOUR " << number(d.hour) << "   ! hour of the day"
          << (o.time_zone ? std::string(", UTC") + signed_hours(*o.time_zone) : std::string()) << "\n";
    }
    // A zero or negative thread count leaves the card out.
    if (o.threads > 0) c << "OPENMP_THREADS " << o.threads << "\n";

    c << "\n! Grid\n"
      << "GRID_FILE " << grid << "\n"
      << "BATHYMETRY_DATASET " << grid << " \"" << paths.bathymetry_dataset << "\"\n"
      << "GRID_CELL_TYPES \"" << paths.grid_cell_types << "\"\n"
      << "MANNINGS_N_DATASET " << grid << " \"" << paths.mannings_n_dataset << "\"\n"
      << "GRID_ORIGIN_X " << number(b.origin_x, 15) << "\n"
      << "GRID_ORIGIN_Y " << number(b.origin_y, 15) << "\n"
      << "AVERAGE_LATITUDE " << number(o.latitude) << "\n"
      << "DRYING_DEPTH " << number(o.drying_depth) << "\n";

    if (!plan.strings.empty()) c << "\n! Boundaries\n";
    for (const BoundaryString& s : plan.strings) {
        c << "! " << capitalised(kind_name(s.kind)) << " on the " << side_name(s.side) << " side, "
          << count_of(s.cells.size(), "cell") << "\n";
        switch (s.kind) {
        case BoundaryKind::tide: {
            c << "PARAMS_FILE " << bc << "\n"
              << "TIDAL_CELLSTRING " << bc << " \"" << s.group << "\"\n";
            // With Greenwich phases, the constituents go out as given, in the user's order. The
            // break leaves the switch before the slot-by-slot writing below.
            if (o.greenwich) {
                // Harmonic constants as published: each line names its constituent, phases are
                // Greenwich phase lags; the model adds V0 for the start and the nodal corrections.
                c << "TIDAL_HARMONIC_CONSTANTS ON   ! names select the constituents, Greenwich phase lags\n";
                if (o.time_zone)
                    c << "TIDAL_TIME_ZONE " << number(*o.time_zone) << "   ! the start's clock, hours ahead of UTC\n";
                if (o.nodal_daily) c << "TIDAL_NODAL_UPDATE DAILY   ! nodal factors for each day of the run\n";
                c << "TIDAL_CONSTITUENTS_BEGIN\n";
                for (const Constituent& con : o.constituents)
                    c << con.name << " " << number(con.amplitude) << " " << number(con.phase) << "\n";
                c << "TIDAL_CONSTITUENTS_END\n";
                break;
            }
            c << "TIDAL_CONSTITUENTS_BEGIN\n";
            // The k-th line fills the k-th constituent slot whatever its name, so the lines follow
            // the slots and a slot before a given constituent gets a line of amplitude 0.
            int last = -1;
            for (int k = 0; k < 8; ++k)
                for (const Constituent& con : o.constituents)
                    if (con.name == kConstituentNames[k]) last = k;
            for (int k = 0; k <= last; ++k) {
                Constituent line{kConstituentNames[k], 0.0, 0.0};
                for (const Constituent& con : o.constituents)
                    if (con.name == kConstituentNames[k]) line = con;
                c << line.name << " " << number(line.amplitude) << " " << number(line.phase) << "\n";
            }
            c << "TIDAL_CONSTITUENTS_END\n";
            break;
        }
        case BoundaryKind::level: c << "HDRIVER_CELLSTRING " << bc << " \"" << s.group << "\"\n"; break;
        case BoundaryKind::discharge: c << "QDRIVER_CELLSTRING " << bc << " \"" << s.group << "\"\n"; break;
        }
    }

    if (o.salinity) {
        c << "\n! Salinity: the initial and boundary salinities are in " << kSalinityFileName << "\n";
        // The interval card goes out only when given.
        if (o.salinity_interval) c << "SALINITY_CALC_INTERVAL " << number(*o.salinity_interval) << "   ! seconds\n";
    }
    if (!o.rain.empty()) {
        // The values themselves go to kRainFileName, which write_run_folder fills from the plan's
        // rain and evaporation.
        c << "\n! Rain and evaporation of each hour (m), from " << fs::path(o.rain).filename().string() << "\n"
          << "RF_FILENAME \"" << kRainFileName << "\"\n"
          << "RF_FRAC_RO " << number(o.runoff) << "   ! share of the rain a dry cell gets\n";
    }

    const AtmospherePlan& a = plan.atmosphere;
    if (a.wind_curve) {
        c << "\n! Wind over the whole grid (" << count_of(a.curve.times.size(), "line") << " of " << o.wind
          << ")\n"
          << "WIND_INPUT_CURVE " << in_quotes_of(wind_curve_file_name(o)) << " \"" << kWindCurveGroup
          << "\"\n";
    }
    if (a.oceanweather) {
        // The node counts come from the wind file's scan in plan_atmosphere.
        c << "\n! Wind" << (a.pressure ? " and pressure" : "") << " fields (Oceanweather), " << a.ilat
          << " x " << a.ilong << " nodes; the wind stress" << (a.pressure ? " and the pressure go" : " goes")
          << " into the solution file\n"
          << "OCEANWEATHER_WIND_FILE " << in_quotes_of(oceanweather_wind_name(o)) << "\n"
          << "OCEANWEATHER_XY_FILE " << in_quotes_of(oceanweather_nodes_name(o)) << "\n";
        if (a.pressure) c << "OCEANWEATHER_PRES_FILE " << in_quotes_of(oceanweather_pressure_name(o)) << "\n";
    }

    c << "\n! Solution: water level and velocity" << (o.sediment.on ? ", transport rate and bed depth" : "")
      << " every " << number(o.output_every) << " hours\n"
      << "GLOBAL_WATER_LEVEL_OUTPUT " << sol << " \"" << kWaterLevelDataset << "\"\n"
      << "GLOBAL_VELOCITY_OUTPUT " << sol << " \"" << kVelocityDataset << "\"\n"
      << "TIME_LIST_1 1 0 " << number(o.duration) << " " << number(o.output_every) << "\n"
      << "WSE_OUT_TIMES_LIST 1\n"
      << "VEL_OUT_TIMES_LIST 1\n"
      << "\n! Highest level, depth and speed of every cell over every step, and when\n"
      << "MAXIMUM_ENVELOPES_OUTPUT \"" << envelope_file_name(o) << "\"\n";
    if (o.sediment.on) sediment_cards(o, c);
    if (!plan.observe.empty()) {
        c << "\n! Observation cells: obs_eta.txt, obs_u.txt, obs_v.txt"
          << (o.sediment.on ? ", obs_qsx.txt, obs_qsy.txt (transport rates, m2/s)" : "")
          << (o.salinity ? ", salinity_conc.txt" : "") << "\n"
          << "ELEV_OBS_CELLS_BEGIN\n";
        // Cells go out as grid ids counting from 1, one to a line.
        for (const int id : plan.observe) c << " " << id << "\n";
        c << "ELEV_OBS_CELLS_END\n"
          << "TIME_SERIES_INCREMENT " << o.observe_every << "\n"
          << "ETA_TIME_SERIES_OUTPUT \"obs.dat\"\n"
          << "U_TIME_SERIES_OUTPUT \"obs.dat\"\n"
          << "V_TIME_SERIES_OUTPUT \"obs.dat\"\n";
    }
    return c.str();
}

std::string salinity_file_text(const CaseOptions& o, const CasePlan& plan)
{
    std::string bc = boundary_file_name(o);
    bc.insert(bc.begin(), '"');
    bc.push_back('"');
    bool levels = false, discharges = false;
    for (const BoundaryString& s : plan.strings) {
        // levels counts tide strings too, everything but a discharge; each input card goes out
        // once, however many strings use it.
        levels = levels || s.kind != BoundaryKind::discharge;
        discharges = discharges || s.kind == BoundaryKind::discharge;
    }
    std::ostringstream c;
    c << "! Written by ktz-mkcase: salinity transport, read beside " << kControlFileName << "\n"
      << "SALINITY_IC " << number(o.salinity.value_or(0.0)) << "   ! ppt in every cell at the start\n";
    // The boundary salinities come from the strings' groups in the boundary file; a string without
    // one brings water of the initial salinity.
    if (levels) c << "SALT_WSE_BC_INPUT " << bc << "\n";
    if (discharges) c << "SALT_FLOW_BC_INPUT " << bc << "\n";
    c << "GLOBAL_SALT_CONC_OUTPUT \"" << kSalinityDataset << "\"\n";
    return c.str();
}

void write_run_folder(const CaseOptions& o, const CasePlan& plan)
{
    fs::path target = fs::absolute(fs::path(o.folder)).lexically_normal();
    // A trailing separator leaves an empty file name, so "runs/bay/" becomes "runs/bay".
    if (!target.has_filename()) target = target.parent_path();
    const std::string shown = o.folder;
    std::error_code ec;
    // Replacing the working folder or a folder above it would pull the ground from under the user.
    const fs::path here = fs::current_path(ec).lexically_normal();
    // end reaching target.end() means the target's components all begin the working folder, so the
    // target is that folder or one above it: working in /w/runs, the target /w is refused.
    const auto [end, rest] = std::mismatch(target.begin(), target.end(), here.begin(), here.end());
    if (end == target.end() || target == target.root_path())
        throw InputError(shown + ": the run folder cannot be the working folder or a folder above it");
    const bool exists = fs::exists(target, ec);
    if (exists && !fs::is_directory(target, ec))
        throw InputError(shown + ": there is a file of that name; the run folder cannot replace it");
    if (exists && !o.force) throw InputError(shown + ": the folder exists; give --force to replace it");
    const fs::path parent = target.parent_path();
    // The temporary and old folders sit beside the target in this parent, so every rename stays
    // within one folder.
    fs::create_directories(parent, ec);
    if (ec) throw InputError(parent.string() + ": the folder cannot be created (" + ec.message() + ")");

    const std::string base = target.filename().string();
    // mkdtemp fills the six X's, giving a hidden, unique name such as .bay.new- followed by six
    // characters.
    TemporaryFolder temp(parent / ("." + base + ".new-XXXXXX"));
    write_grid_zarn((temp.path() / grid_file_name(o)).string(), grid_spec(o, plan.bathymetry));
    if (!plan.strings.empty()) write_boundaries(o, plan, temp.path());
    write_atmosphere(o, plan, temp.path());
    if (!plan.prj.empty()) {
        std::ofstream out(temp.path() / prj_file_name(o));
        out << plan.prj;
        // plan.prj is not empty here, so back() is valid; the file ends in a newline either way.
        if (plan.prj.back() != '\n') out << '\n';
        out.close();
        if (!out) throw InputError((temp.path() / prj_file_name(o)).string() + ": cannot be written");
    }
    const auto write_text = [&](const char* name, const std::string& text) {
        std::ofstream out(temp.path() / name);
        out << text;
        // Closing before the check lets a failure at the final flush show in the stream state.
        out.close();
        if (!out) throw InputError((temp.path() / name).string() + ": cannot be written");
    };
    write_text(kControlFileName, control_file_text(o, plan));
    if (o.salinity) write_text(kSalinityFileName, salinity_file_text(o, plan));
    if (!o.rain.empty()) {
        std::string records;
        for (std::size_t k = 0; k < plan.rain.size(); ++k)
            records += number(plan.rain[k]) + " " + number(plan.evaporation[k]) + "\n";
        write_text(kRainFileName, records);
    }

    // mkdtemp made the folder for its owner only; a run folder gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    fs::permissions(temp.path(), static_cast<fs::perms>(0777 & ~mask), ec);

    if (exists) {
        // Move the old folder aside first, so that the new one takes its name in one rename; the
        // old one goes only when the new one is in place.
        TemporaryFolder old(parent / ("." + base + ".old-XXXXXX"));
        fs::remove(old.path());
        fs::rename(target, old.path(), ec);
        if (ec) throw InputError(shown + ": the old folder cannot be moved aside (" + ec.message() + ")");
        fs::rename(temp.path(), target, ec);
        // When the new folder cannot take the name, the old one goes back and old is released so
        // its destructor leaves it; temp's destructor still removes the new folder.
        if (ec) {
            std::error_code ignored;
            fs::rename(old.path(), target, ignored);
            old.release();
            throw InputError(shown + ": cannot be replaced (" + ec.message() + ")");
        }
        temp.release();
        return; // `old` removes the old folder
    }
    // Without an old folder, one rename puts the new one in place.
    fs::rename(temp.path(), target, ec);
    if (ec) throw InputError(shown + ": the new folder cannot be put in place (" + ec.message() + ")");
    temp.release();
}

std::string describe(const CaseOptions& o, const CasePlan& plan)
{
    const Bathymetry& b = plan.bathymetry;
    std::ostringstream d;
    d << "ktz-mkcase: wrote " << o.folder << "\n"
      << "  grid        " << b.ni << " x " << b.nj << " cells of " << number(b.cell_size) << " m, "
      << b.count_water() << " water cells, deepest " << number(b.max_water_depth(), 4) << " m\n"
      << "  time step   " << number(plan.timestep) << " s (Courant number " << number(plan.courant, 2)
      << " on the deepest water cell), run "
      << number(o.duration) << " h, ramp " << number(o.ramp) << " h, output every " << number(o.output_every)
      << " h\n";
    for (const BoundaryString& s : plan.strings)
        d << "  boundary    " << kind_name(s.kind) << " on the " << side_name(s.side) << " side, "
          << count_of(s.cells.size(), "cell") << "\n";
    if (o.sediment.on) {
        d << "  sediment    Watanabe, grain " << number(o.sediment.grain_size) << " mm, morphology x"
          << number(o.sediment.morph_accel) << ", the bed moving from "
          << (o.sediment.morph_start ? number(*o.sediment.morph_start) + " h" : std::string("the end of the ramp"))
          << "\n";
    }
    if (o.salinity) {
        d << "  salinity    " << number(*o.salinity) << " ppt at the start";
        for (const BoundaryString& s : plan.strings) {
            // Strings without a salinity are skipped. A constant shows one number and a series
            // shows its range, such as ", west 30 to 35 ppt".
            if (s.salinity.values.empty()) continue;
            const double low = *std::min_element(s.salinity.values.begin(), s.salinity.values.end());
            const double high = *std::max_element(s.salinity.values.begin(), s.salinity.values.end());
            d << ", " << side_name(s.side) << " " << number(low) << (high > low ? " to " + number(high) : "") << " ppt";
        }
        d << "\n";
    }
    if (!plan.rain.empty()) d << "  rain        " << count_of(plan.rain.size(), "hour") << " from " << o.rain << "\n";
    const AtmospherePlan& a = plan.atmosphere;
    if (a.wind_curve)
        d << "  wind        one wind over the grid, " << count_of(a.curve.times.size(), "line") << " from "
          << number(a.curve.times.front()) << " h to " << number(a.curve.times.back()) << " h\n";
    if (a.oceanweather)
        d << "  wind        Oceanweather fields, "
          << count_of(static_cast<std::size_t>(a.snapshots), "snapshot") << " over " << number(a.last_hours)
          << " h on " << a.ilat << " x " << a.ilong << " nodes\n";
    if (a.pressure)
        d << "  pressure    Oceanweather fields, "
          << count_of(static_cast<std::size_t>(a.pressure_snapshots), "snapshot") << " over "
          << number(a.pressure_last_hours) << " h\n";
    if (!plan.observe.empty()) d << "  observing   " << count_of(plan.observe.size(), "cell") << "\n";
    if (o.start) {
        char when[32];
        std::snprintf(when, sizeof when, "%04d-%02d-%02d", o.start->year, o.start->month, o.start->day);
        d << "  starts      " << when << ", hour " << number(o.start->hour)
          << (o.time_zone ? std::string(" UTC") + signed_hours(*o.time_zone) : std::string()) << "\n";
    }
    // The projection line names its source: the --crs text or the .prj path.
    d << "  projection  " << (plan.prj.empty() ? "none (no .prj beside the raster, no --crs)" : "from " + plan.prj_source)
      << "\n";
    d << "  files       " << kControlFileName << ", " << grid_file_name(o)
      << (plan.strings.empty() ? "" : ", " + boundary_file_name(o)) << (o.salinity ? std::string(", ") + kSalinityFileName : "")
      << (plan.rain.empty() ? "" : std::string(", ") + kRainFileName)
      << (plan.prj.empty() ? "" : ", " + prj_file_name(o));
    if (a.wind_curve) d << ", " << wind_curve_file_name(o);
    if (a.oceanweather) d << ", " << oceanweather_wind_name(o) << ", " << oceanweather_nodes_name(o);
    if (a.pressure) d << ", " << oceanweather_pressure_name(o);
    d << "\n";
    return d.str();
}

} // namespace ktz::mkcase
