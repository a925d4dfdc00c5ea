#pragma once
// The boundary routines in the order a run calls them; their tables are in boundary_state.hpp.

#include <vector>

#include "boundary/boundary_state.hpp"

namespace ktz {

struct Model;
struct Settings;
class Reporter;

// --- Set-up, once, in the initialiser order of the driver -----------------------------------------
// Reads every cell string and its series, switches off the equations the water-level strings
// replace, builds the velocity face lists, chooses the side of discharge strings, prepares the
// boundary salinity and offset series and fills m.hydro.boundary_faces (water-level cells,
// imposed discharge faces). At a cold start it first deletes the output files of an earlier run.
// Bad input stops the run (FatalError) naming the card, file, group and value.
void initialize_bc(Model& m, Reporter& rep);
// Its first step at a cold start: deletes the solution, hot-start, automatic hot-start and
// steering files of an earlier run, as far as that is safe (see its file); warns otherwise.
void delete_earlier_outputs(const Settings& s, Reporter& rep);
// The run-end check of every boundary series against `run_end` (hours); initialize_bc makes it with
// the run end known then. A hot start that moves the end of the run later (a continuation run)
// calls it again once the initial state is read. Stops with the "Insufficient amount of Boundary
// Condition information" message. With a reporter that collects problems (ktzflow --check) every
// series that ends too early is reported.
void check_bc_run_end(const Model& m, double run_end, Reporter* rep = nullptr);
// A WARNING for every boundary series whose first time lies after the start of the run (its first
// value holds until then), once the clock of the initial state is known.
void warn_late_bc_series(const Model& m, Reporter& rep);
// The along-boundary set-up records, one per water-level string. The stress set-up calls it when
// wave radiation stresses or wind forcing are on; `add_to_levels` (radiation stresses on) makes
// update_wse_bc add the set-up to the imposed levels.
void initialize_wabc(Model& m, bool add_to_levels);

// --- A tide from harmonic constants (TIDAL_HARMONIC_CONSTANTS ON) ---------------------------------
// Model time zero as a Julian day in universal time: STARTING_JDATE at STARTING_JDATE_HOUR (its
// fraction included) on a clock TIDAL_TIME_ZONE hours ahead of UTC. `reftime_julian_day` is the
// run's reference time, which holds the whole hour.
double tidal_epoch(const Settings& s, double reftime_julian_day);
// The constituents of the block, in block order, with their speeds, V0 at `epoch` and f and u
// for `epoch`. An unknown name, a constituent given twice or a run without a start date stops
// the run naming the line.
std::vector<HarmonicConstituent> harmonic_constituents(const Settings& s, double epoch);
// f and u of every constituent for the moment `julian_day`.
void set_nodal_corrections(std::vector<HarmonicConstituent>& constituents, double julian_day);
// With TIDAL_NODAL_UPDATE DAILY: f and u for the start of the day of the run that holds model
// time t (hours), recomputed when the day changes.
void follow_nodal_day(TidalString& tidal, double t);

// --- Per step, in step order ----------------------------------------------------------------------
void update_wse_bc(Model& m);      // imposed levels of water-level and tidal strings (first)
void update_q_bc(Model& m);        // imposed discharges, right after the levels
void update_velocity_bc(Model& m); // face velocities and flows: end of update_q_and_u_extrapolations
void update_wabc(Model& m);        // along-boundary flow and set-up, after continuity

} // namespace ktz
