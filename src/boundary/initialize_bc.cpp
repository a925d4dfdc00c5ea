// The boundary set-up, once, after the setup summary and before the stress set-up and the
// extrapolation lists. Every cell string is read from its group, checked, converted from grid ids
// to computational cells; the water-level strings switch off the equations their forcing replaces:
// continuity of every string cell (its level is imposed), and the momentum of its faces towards
// the outside and towards its string neighbours. Faces towards other interior cells keep theirs.
#include <algorithm>
#include <cmath>
#include <string>

#include "boundary/boundary_group.hpp"
#include "boundary/initialize_bc_steps.hpp"
#include "grid/grid.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "parallel/parallel.hpp"

namespace ktz {

namespace {

// The cell at position p of a string of n cells: its neighbours in the string are the cells at
// max(p - 1, first) and min(p + 1, last).
void flag_level_string(Cells& c, const std::vector<int>& cells)
{
    const std::size_t n = cells.size();
    for (std::size_t p = 0; p < n; ++p) {
        const int cell = cells[p];
        const int previous = cells[p > 0 ? p - 1 : 0];
        const int next = cells[std::min(p + 1, n - 1)];
        auto& flags = c.active_flags(cell);
        flags[CONTINUITY] = 0;
        const int west = c.ncw(cell);
        const int south = c.ncs(cell);
        if (west > c.ncells || west == previous || west == next) flags[XMOMENTUM] = 0;
        if (south > c.ncells || south == previous || south == next) flags[YMOMENTUM] = 0;
    }
}

// A single or multiple level string's group: "Cells" and "Times".
CellString read_string_head(const BoundaryGroup& group, const Cells& c)
{
    CellString string;
    string.source = group.source();
    string.grid_ids = group.cells();
    string.cells = to_computational_cells(string.grid_ids, c, string.source);
    string.series.times = group.times();
    return string;
}

[[noreturn]] void fail_offset(const std::string& what)
{
    throw FatalError(kSeeDiag, " ERROR: MODIFY_BC_VARIABLE: the water-level offset series " + what);
}

// The water-level offset, from the MODIFY_BC_CONSTANT value (0 h, v), (1.0E8 h, v) or the lines
// of the MODIFY_BC_VARIABLE file.
void initialize_offset(Model& m)
{
    const Settings& s = m.settings;
    BoundarySeries& offset = m.bc.offset;
    offset = {};
    if (!s.modify_bc) return;
    if (s.modify_bc_times.size() != s.modify_bc_values.size())
        fail_offset("has times and values of unequal number");
    for (std::size_t k = 0; k < s.modify_bc_times.size(); ++k) {
        const float time = static_cast<float>(s.modify_bc_times[k]);
        const float value = static_cast<float>(s.modify_bc_values[k]);
        if (!std::isfinite(time) || !std::isfinite(value))
            fail_offset("line " + std::to_string(k + 1) + " holds a value that is not a number");
        offset.times.push_back(time);
        offset.values.push_back(value);
    }
    // The same rule as every boundary series: a repeated time is a step change.
    if (const std::string fault = times_fault(offset.times); !fault.empty()) fail_offset(fault);
    check_series_reach_run_end(offset, bc_run_end(m), {"MODIFY_BC_VARIABLE", "", ""}, "the offset series");
}

// The fixed constituent table has eight slots; harmonic constants name their constituents and
// may give more.
void check_constituent_block(const Settings& s)
{
    const std::size_t slots = TidalString{}.amplitude.size();
    if (!s.tidal_harmonic_constants && s.tidal_constituents.size() > slots) {
        throw FatalError(kSeeDiag, " ERROR: TIDAL_CONSTITUENTS_BEGIN: the block holds " +
                                       std::to_string(s.tidal_constituents.size()) +
                                       " constituent lines (line 9 names \"" +
                                       s.tidal_constituents[slots].name +
                                       "\"); at most 8 are read, for M2, S2, N2, K2, K1, O1, M4, M6");
    }
}

} // namespace

double bc_run_end(const Model& m)
{
    return std::max(m.settings.duration_run, m.clock.run_end_time);
}

void initialize_bc(Model& m, Reporter& rep)
{
    // A check (ktzflow --check) writes and deletes nothing, nor does any process but the first of
    // a run on several.
    if (is_cold_start(m.settings) && !m.settings.check_only && writes_files(m))
        delete_earlier_outputs(m.settings, rep);
    check_constituent_block(m.settings);
    const Settings& s = m.settings;
    if (!s.tidal_harmonic_constants && (s.tidal_time_zone != 0.0 || s.tidal_nodal_update != "START"))
        rep.both(" WARNING: TIDAL_TIME_ZONE and TIDAL_NODAL_UPDATE have no effect without "
                 "TIDAL_HARMONIC_CONSTANTS ON: the tide runs with phases from the start of the run");

    Boundaries& bc = m.bc;
    bc.hdriver.clear();
    bc.multi_hdriver.clear();
    bc.qdriver.clear();
    bc.multi_vdriver.clear();
    bc.salinity.clear();
    bc.tidal = {};

    // A check (ktzflow --check) goes on to the next kind of string after a problem in one.
    rep.attempt([&] { initialize_hdriver_strings(m); });
    rep.attempt([&] { initialize_tidal_string(m, rep); });
    rep.attempt([&] { initialize_multi_hdriver_strings(m); });
    rep.attempt([&] { initialize_velocity_strings(m); });
    rep.attempt([&] { initialize_discharge_strings(m, rep); });
    rep.attempt([&] { initialize_offset(m); });

    // The water-level cells, in string order, for the extrapolation lists.
    std::vector<int>& level_cells = m.hydro.boundary_faces.water_level_cells;
    level_cells.clear();
    for (const CellString& string : bc.hdriver)
        level_cells.insert(level_cells.end(), string.cells.begin(), string.cells.end());
    level_cells.insert(level_cells.end(), bc.tidal.cells.begin(), bc.tidal.cells.end());
    for (const CellString& string : bc.multi_hdriver)
        level_cells.insert(level_cells.end(), string.cells.begin(), string.cells.end());
}

void check_bc_run_end(const Model& m, double run_end, Reporter* rep)
{
    // A check (ktzflow --check) reports every series that ends too early.
    const auto check = [&](const BoundarySeries& series, const StringSource& source, std::string_view what) {
        if (rep)
            rep->attempt([&] { check_series_reach_run_end(series, run_end, source, what); });
        else
            check_series_reach_run_end(series, run_end, source, what);
    };
    const Boundaries& bc = m.bc;
    for (const auto* strings : {&bc.hdriver, &bc.multi_hdriver, &bc.multi_vdriver}) {
        for (const CellString& string : *strings)
            check(string.series, string.source, "the series");
    }
    for (const DischargeString& string : bc.qdriver)
        check(string.series, string.source, "the series");
    if (!bc.offset.times.empty()) check(bc.offset, {"MODIFY_BC_VARIABLE", "", ""}, "the offset series");
    for (const BoundarySeries& series : bc.salinity)
        check(series, {"The boundary salinity", "", ""}, "a series");
}

void warn_late_bc_series(const Model& m, Reporter& rep)
{
    const double start = m.clock.timehrs;
    const auto warn = [&](const BoundarySeries& series, const StringSource& source) {
        if (series.times.empty() || !(series.times.front() > static_cast<float>(start))) return;
        rep.both(" WARNING: " + describe(source) + ": the series starts at " +
                 plain_number(series.times.front()) + " h, after the start of the run at " +
                 plain_number(start) + " h; its first value holds until then");
    };
    const Boundaries& bc = m.bc;
    for (const auto* strings : {&bc.hdriver, &bc.multi_hdriver, &bc.multi_vdriver})
        for (const CellString& string : *strings)
            warn(string.series, string.source);
    for (const DischargeString& string : bc.qdriver)
        warn(string.series, string.source);
    if (!bc.offset.times.empty()) warn(bc.offset, {"MODIFY_BC_VARIABLE", "", ""});
}

void initialize_hdriver_strings(Model& m)
{
    const Settings& s = m.settings;
    const double run_end = bc_run_end(m);
    for (const CellStringCard& card : s.hdriver_cellstrings) {
        const BoundaryGroup group({"HDRIVER_CELLSTRING", card.file, card.path});
        CellString string = read_string_head(group, m.cells);
        string.series.values =
            group.floats(group.group(), "", "WaterLevel", string.series.times.size(), "Times");
        check_series_reach_run_end(string.series, run_end, string.source);
        if (s.calc_salinity) {
            m.bc.salinity.push_back(
                read_salinity_series(group, string.series.times.back(), s.salinity_ic, run_end));
        }
        flag_level_string(m.cells, string.cells);
        m.bc.hdriver.push_back(std::move(string));
    }
}

void initialize_tidal_string(Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    TidalString& tidal = m.bc.tidal;
    tidal.enabled = s.tidal_boundary && !s.tidal_constituents.empty();
    if (!tidal.enabled) return;
    const StringSource source{"TIDAL_CELLSTRING", s.params_file, s.tidal_cellstring};
    if (s.calc_salinity) {
        // The tidal string has no times of its own: its constant salinity holds for good, also
        // when a continuation moves the end of the run later than it is known here.
        const double run_end = bc_run_end(m);
        const BoundaryGroup group(source);
        m.bc.salinity.push_back(read_salinity_series(group, 1.0e8f, s.salinity_ic, run_end));
    }
    if (s.tidal_harmonic_constants) {
        tidal.harmonic_constants = true;
        tidal.epoch = tidal_epoch(s, m.outputs.reftime.julian_day);
        tidal.constituents = harmonic_constituents(s, tidal.epoch);
        tidal.nodal_daily = s.tidal_nodal_update == "DAILY";
        tidal.nodal_day = 0; // f and u are those of the start
    } else {
        for (std::size_t k = 0; k < s.tidal_constituents.size(); ++k) {
            tidal.amplitude[k] = s.tidal_constituents[k].amplitude;
            tidal.phase[k] = s.tidal_constituents[k].phase;
        }
    }
    tidal.grid_ids = s.tidal_cells;
    tidal.cells = to_computational_cells(tidal.grid_ids, m.cells, source);
    flag_level_string(m.cells, tidal.cells);
    rep.diag(" finished initializing tide time series wse bcs");
}

void initialize_multi_hdriver_strings(Model& m)
{
    const Settings& s = m.settings;
    const double run_end = bc_run_end(m);
    for (const CellStringCard& card : s.multi_hdriver_cellstrings) {
        const BoundaryGroup group({"MULTI_HDRIVER_CELLSTRING", card.file, card.path});
        CellString string = read_string_head(group, m.cells);
        const std::size_t n = string.cells.size();
        const std::size_t nt = string.series.times.size();
        string.series.nvalues = static_cast<int>(n);
        string.series.values.assign(nt * n, 0.0f);
        const zarn::Group wse = group.subgroup("WSE");
        for (std::size_t p = 0; p < n; ++p) {
            const std::string name = "WaterLevel_" + std::to_string(string.grid_ids[p]);
            const std::vector<float> levels = group.floats(wse, "WSE", name, nt, "Times");
            for (std::size_t k = 0; k < nt; ++k)
                string.series.values[k * n + p] = levels[k];
        }
        check_series_reach_run_end(string.series, run_end, string.source);
        if (s.calc_salinity) {
            m.bc.salinity.push_back(
                read_salinity_series(group, string.series.times.back(), s.salinity_ic, run_end));
        }
        flag_level_string(m.cells, string.cells);
        m.bc.multi_hdriver.push_back(std::move(string));
    }
}

} // namespace ktz
