#pragma once
// Whether the forcing series cover the run: each holds its first value before its first time and
// its last after its last, so a series that starts late or ends early drives the run with a
// constant there, which is seldom what was meant.
namespace ktz {

struct Model;
class Reporter;

// A WARNING at set-up for every forcing series that starts after the start of the run or ends
// before its end: the wind curve, the wave datasets, the inflow concentrations of a cohesive run,
// and (in a check, which reads these files to their end) the Oceanweather wind and pressure.
// The boundary series are checked by the boundary set-up, the rainfall by its own warning.
void warn_uncovered_forcing(Model& m, Reporter& rep);

} // namespace ktz
