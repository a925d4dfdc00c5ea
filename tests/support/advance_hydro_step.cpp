/*
 * Runs one time-loop step, then adds it to istep; the overload without a reporter discards the
 * output lines.
 */
#include "support/advance_hydro_step.hpp"

#include "driver/time_loop.hpp"

namespace ktz::test {

void advance_hydro_step(Model& m, Reporter& rep)
{
    advance_one_step(m, rep);
    m.clock.istep += 1;
}

void advance_hydro_step(Model& m)
{
    Reporter rep = Reporter::capturing();
    advance_hydro_step(m, rep);
}

} // namespace ktz::test
