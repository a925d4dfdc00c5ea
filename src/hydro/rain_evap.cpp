// Rainfall and evaporation over the whole model, one record per model hour from the RF_FILENAME
// file: each record holds the rain R and the evaporation E of its hour (metres of water), read in
// free form (numbers separated by blanks, commas or line ends). At the end of each hour of model
// time the new level of every computational cell rises by R - E where the cell is wet, and by the
// runoff share RF_FRAC_RO x R where it is dry (a dry cell does not evaporate); the scalars the
// water carries are diluted by the water added and concentrated by the water taken, as their mass
// stays in the cell.
//
// The rainfall clock counts the seconds since the end of the hour of the last record and keeps
// its remainder: a record is applied in the first step that starts less than half a step before
// the end of its hour (or after it), and then 3600 s are taken off. So with a step that divides an
// hour a record lands exactly at the end of every hour, a step of two hours applies two records,
// no rain is lost or delayed by the rounding of the steps, and none comes before its hour ends.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "hydro/hydro.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "scalar/scalar_transport.hpp"

namespace ktz {

namespace {

[[noreturn]] void stop_on_rainfall(const std::string& file, const std::string& problem)
{
    throw FatalError(kSeeDiag, " ERROR: RF_FILENAME " + file + ": " + problem);
}

std::string hours_text(std::size_t n)
{
    return std::to_string(n) + (n == 1 ? " hour" : " hours");
}

// Every record of the file: pairs of numbers in free form.
std::vector<RainRecord> read_rain_records(const std::string& file)
{
    std::ifstream in(file);
    if (!in) stop_on_rainfall(file, "the rainfall file cannot be opened");
    std::vector<float> values;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        for (char& ch : line)
            if (ch == ',' || ch == '\t' || ch == '\r') ch = ' ';
        std::istringstream items(line);
        for (std::string item; items >> item;) {
            const std::optional<double> value = parse_real(item);
            if (!value) {
                const std::size_t record = values.size() / 2 + 1;
                stop_on_rainfall(file, "line " + std::to_string(n) + ": \"" + item +
                                           "\" is not a number (the " +
                                           (values.size() % 2 == 0 ? "rainfall" : "evaporation") +
                                           " depth of record " + std::to_string(record) + ")");
            }
            values.push_back(static_cast<float>(*value));
        }
    }
    if (values.size() % 2 != 0)
        stop_on_rainfall(file, "the file ends inside record " + std::to_string(values.size() / 2 + 1) +
                                   ", after its rainfall depth: each record holds a rainfall and an "
                                   "evaporation depth");
    std::vector<RainRecord> records;
    for (std::size_t k = 0; k + 1 < values.size(); k += 2)
        records.push_back({values[k], values[k + 1]});
    return records;
}

// One record over the model: the levels of the computational cells (ghost cells take their donor's
// level when the step closes) and the scalars the water carries.
void apply_rain_record(Model& m)
{
    Rainfall& rf = m.rainfall;
    if (rf.next >= rf.records.size()) {
        stop_on_rainfall(rf.file, "the rainfall file ends after record " + std::to_string(rf.records.size()) +
                                      " (" + hours_text(rf.records.size()) + "); record " +
                                      std::to_string(rf.next + 1) + " is needed for the hour that ends at " +
                                      plain_number(static_cast<double>(rf.next + 1)) + " h of model time");
    }
    const RainRecord record = rf.records[rf.next++];
    const float wet_depth = record.rain - record.evaporation;
    const float dry_depth = m.settings.rf_frac_ro * record.rain;

    const Cells& c = m.cells;
    Hydro& h = m.hydro;
    // Race-free: iteration i touches only cell i.
    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= c.ncells; ++i) {
        h.etan(i) += h.wet(i) != 0 ? wet_depth : dry_depth;
        h.totdepth(i) = h.etan(i) + c.depth(i);
    }
    for (ScalarRecord* scalar : carried_scalars(m))
        dilute_by_rain(*scalar, m, wet_depth, dry_depth);

    // The water the record put in (for the volume balance of the run log), over the cells whose
    // level continuity computes; a rubble mound's stones take their share of the rise.
    double added = 0.0;
    for (int i = 1; i <= c.ncells; ++i)
        if (c.active(i, CONTINUITY)) added += (h.wet(i) != 0 ? wet_depth : dry_depth) * c.dx(i) * c.dy(i);
    for (const RubbleMoundCell& mound : m.structures.rm_cells) {
        const int i = mound.cell;
        if (c.active(i, CONTINUITY))
            added -= (1.0 - mound.porosity) * (h.wet(i) != 0 ? wet_depth : dry_depth) * c.dx(i) * c.dy(i);
    }
    rf.volume_added += added;
}

} // namespace

void initialize_rain_evap(Model& m)
{
    if (!m.settings.rainfall_on) return;
    Rainfall& rf = m.rainfall;
    rf.file = m.settings.rf_filename;
    rf.records = read_rain_records(rf.file);
    rf.volume_added = 0.0;

    // A run that starts later than time 0 (a continuation, a steered run) goes on with the records
    // the run before it had not yet applied: the records of hour k went in at a step that started
    // before this run's start S (the last one at S - dt) when 3600 k - dt / 2 < S - dt.
    const double start = m.clock.timesecs;
    const double half_step = 0.5 * m.settings.hydro_timestep;
    std::size_t applied = 0;
    while (3600.0 * static_cast<double>(applied + 1) < start - half_step)
        ++applied;
    rf.next = applied;
    m.clock.rain_clock = start - 3600.0 * static_cast<double>(applied);
}

void warn_short_rainfall(const Model& m, int nsteps, Reporter& rep)
{
    const Rainfall& rf = m.rainfall;
    if (!m.settings.rainfall_on || nsteps < 1) return;
    // The record of hour k goes in at the first step that starts less than half a step before k
    // hours; the last step starts at the clock plus nsteps - 1 steps.
    const double dt = m.settings.hydro_timestep;
    const double last_start = m.clock.timesecs + (nsteps - 1) * dt;
    std::size_t needed = 0;
    while (3600.0 * static_cast<double>(needed + 1) - 0.5 * dt < last_start)
        ++needed;
    if (needed <= rf.records.size()) return;
    rep.both(" WARNING: RF_FILENAME " + rf.file + ": the file holds " + hours_text(rf.records.size()) +
             " of records and the run needs " + hours_text(needed) + "; it stops at " +
             plain_number(static_cast<double>(rf.records.size() + 1)) + " h of model time when they run out");
}

void rain_evap(Model& m)
{
    const double half_step = 0.5 * m.settings.hydro_timestep;
    while (m.clock.rain_clock > 3600.0 - half_step) {
        apply_rain_record(m);
        m.clock.rain_clock -= 3600.0;
    }
}

} // namespace ktz
