// A tide from published harmonic constants (TIDAL_HARMONIC_CONSTANTS ON): each line of the
// constituent block names its constituent and gives an amplitude and a Greenwich phase lag, as
// tidal atlases and tide-gauge analyses publish them. The model adds what the user would
// otherwise work out by hand for the start date: the equilibrium argument V0 and the nodal factor
// f and angle u of each constituent (tidal_constituents.hpp).
#include <cmath>
#include <string>

#include "boundary/boundaries.hpp"
#include "boundary/tidal_constituents.hpp"
#include "model/fatal_error.hpp"
#include "model/settings.hpp"
#include "model/text_tools.hpp"

namespace ktz {

namespace {

// Where a line of the block stands, for messages.
std::string block_line(const Settings& s, const TidalConstituentCard& card, std::size_t index)
{
    if (card.line > 0)
        return "TIDAL_CONSTITUENTS_BEGIN, line " + std::to_string(card.line) + " of \"" + s.control_file +
               "\"";
    return "TIDAL_CONSTITUENTS_BEGIN, constituent line " + std::to_string(index + 1);
}

// A start date names a day of the year; the default 00000 (or 0) names none.
bool has_start_date(const Settings& s)
{
    const std::string date = trim(s.starting_jdate);
    return date.size() == 5 && date.substr(2) != "000";
}

} // namespace

double tidal_epoch(const Settings& s, double reftime_julian_day)
{
    // The reference time holds the whole hour; the tide starts at the hour as given.
    const double hour = s.starting_jdate_hour;
    const double fraction = hour - std::trunc(hour);
    return reftime_julian_day + (fraction - s.tidal_time_zone) / 24.0;
}

std::vector<HarmonicConstituent> harmonic_constituents(const Settings& s, double epoch)
{
    if (!has_start_date(s)) {
        throw FatalError(kSeeDiag, " ERROR: TIDAL_HARMONIC_CONSTANTS ON needs the start date of the run: "
                                   "give STARTING_JDATE (two-digit year and day of the year, 24075 for "
                                   "15 March 2024) and STARTING_JDATE_HOUR");
    }
    std::vector<HarmonicConstituent> out;
    const AstronomicalArguments at_start = astronomical_arguments(epoch);
    for (std::size_t k = 0; k < s.tidal_constituents.size(); ++k) {
        const TidalConstituentCard& card = s.tidal_constituents[k];
        const TidalConstituent* constituent = find_tidal_constituent(card.name);
        if (constituent == nullptr) {
            throw FatalError(kSeeDiag,
                             " ERROR: " + block_line(s, card, k) + ": the constituent \"" + card.name +
                                 "\" is not known. With TIDAL_HARMONIC_CONSTANTS ON the names are (in "
                                 "any case) " +
                                 tidal_constituent_names());
        }
        for (std::size_t j = 0; j < out.size(); ++j) {
            if (out[j].constituent == constituent) {
                const TidalConstituentCard& first = s.tidal_constituents[j];
                throw FatalError(
                    kSeeDiag, " ERROR: " + block_line(s, card, k) + ": the constituent " + constituent->name +
                                  " is given a second time (first as \"" + first.name + "\" on " +
                                  (first.line > 0 ? "line " + std::to_string(first.line)
                                                  : "constituent line " + std::to_string(j + 1)) +
                                  ")");
            }
        }
        HarmonicConstituent h;
        h.constituent = constituent;
        h.line = card.line;
        h.amplitude = card.amplitude;
        h.greenwich_phase = card.phase;
        h.speed = constituent_speed(*constituent);
        h.v0 = equilibrium_argument(*constituent, at_start);
        out.push_back(h);
    }
    set_nodal_corrections(out, epoch);
    return out;
}

void set_nodal_corrections(std::vector<HarmonicConstituent>& constituents, double julian_day)
{
    const AstronomicalArguments a = astronomical_arguments(julian_day);
    for (HarmonicConstituent& h : constituents) {
        const NodalCorrection c = nodal_correction(*h.constituent, a);
        h.f = c.f;
        h.u = c.u;
    }
}

void follow_nodal_day(TidalString& tidal, double t)
{
    const long long day = static_cast<long long>(std::floor(t / 24.0));
    if (day == tidal.nodal_day) return;
    set_nodal_corrections(tidal.constituents, tidal.epoch + static_cast<double>(day));
    tidal.nodal_day = day;
}

} // namespace ktz
