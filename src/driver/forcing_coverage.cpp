#include "driver/forcing_coverage.hpp"

#include <cstddef>
#include <string>

#include "boundary/boundary_group.hpp"
#include "forcing/oceanweather.hpp"
#include "grid/zarn_input.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"

namespace ktz {

namespace {

// The series named `what`, of `records` records from `first` to `last` hours, against the run
// from `start` to `end`. A series of one record is a constant and covers any run. Compared in
// single precision, the precision of most stored times, so that a series that ends exactly at the
// end of the run is taken as covering it.
void warn_if_uncovered(const std::string& what, std::size_t records, double first, double last, double start,
                       double end, Reporter& rep)
{
    if (records < 2) return;
    if (static_cast<float>(first) > static_cast<float>(start)) {
        rep.both(" WARNING: " + what + ": the series starts at " + plain_number(first) +
                 " h, after the start of the run at " + plain_number(start) +
                 " h; its first value holds until then");
    }
    if (static_cast<float>(last) < static_cast<float>(end)) {
        rep.both(" WARNING: " + what + ": the series ends at " + plain_number(last) +
                 " h, before the end of the run at " + plain_number(end) +
                 " h; its last value holds from then on");
    }
}

// The time of the last snapshot of an Oceanweather file whose first two are held: a check reads
// the rest of the file (every snapshot is checked on the way); a run reads it as the clock goes.
double last_snapshot_time(OceanweatherFile& file, const NodeGrid& nodes, int fields, double held)
{
    double last = held;
    while (file.next_ready)
        last = read_oceanweather_snapshot(file, nodes, fields);
    return last;
}

} // namespace

void warn_uncovered_forcing(Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    Forcing& f = m.forcing;
    const double start = m.clock.timehrs;
    const double end = m.clock.run_end_time;

    if (f.wind_curve.on) {
        warn_if_uncovered(describe({"WIND_INPUT_CURVE", s.wind_curve_file, s.wind_curve_path}),
                          f.wind_curve.times.size(), f.wind_curve.times.front(), f.wind_curve.times.back(),
                          start, end, rep);
    }
    const auto wave_dataset = [&](const WaveStream& stream, const WaveDataset& d) {
        if (!stream.on) return;
        warn_if_uncovered(d.card + " dataset " + quoted(d.path) + " in the grid file " + quoted(s.grid_file),
                          stream.times.size(), stream.times.front(), stream.times.back(), start, end, rep);
    };
    wave_dataset(f.rad_stress.stream, f.rad_stress.dataset);
    wave_dataset(f.waves.stream, f.waves.height);

    const CohesiveInflow& inflow = m.transport.cohesive.inflow;
    if (m.transport.cohesive.inflow_on) {
        warn_if_uncovered("COHES_FLOW_BC_INPUT " + inflow.file, inflow.times.size(), inflow.times.front(),
                          inflow.times.back(), start, end, rep);
    }

    // The snapshots' times count from the first one; only their end can fall short.
    if (!s.check_only) return;
    const auto snapshots = [&](OceanweatherFile& file, const SnapshotPair& held, int fields) {
        if (file.snapshots < 2) return; // one snapshot: a constant field
        const double last = last_snapshot_time(file, f.nodes, fields, held.t_b);
        if (static_cast<float>(last) < static_cast<float>(end)) {
            rep.both(" WARNING: " + file.card + " file \"" + file.name + "\": the snapshots end at " +
                     plain_number(last) + " h, before the end of the run at " + plain_number(end) +
                     " h; the last one holds from then on");
        }
    };
    if (f.wind.on) rep.attempt([&] { snapshots(f.wind.file, f.wind.fields, 2); });
    if (f.pressure.on) rep.attempt([&] { snapshots(f.pressure.file, f.pressure.fields, 1); });
}

} // namespace ktz
