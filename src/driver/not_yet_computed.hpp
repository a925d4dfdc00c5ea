#pragma once
// Processes whose cards the control file reader takes but which this version does not compute
// yet. A run whose cards ask for one is told so at set-up, so that it never ends in success
// believing it computed what it did not.
#include <span>

#include "model/reporter.hpp"
#include "model/settings.hpp"

namespace ktz {

struct NotYetComputed {
    const char* card;                 // the card (or cards) that ask for the process
    const char* process;              // what this version does not compute
    bool (*asked)(const Settings& s); // the cards of this run ask for it
};

// The one list of them. A process that joins the time step takes its entry out of it (and out of
// the README's list of what is read but not yet computed).
std::span<const NotYetComputed> not_yet_computed();

// " WARNING: <card>: <process> is not part of this version; the card has no effect on it", on
// the console and in the diagnostic file, for every entry the run's cards ask for.
void warn_not_yet_computed(const Settings& s, Reporter& rep);

} // namespace ktz
