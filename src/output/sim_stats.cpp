// Simulation statistics: over the window start..end of GLOBAL_STATISTICS the flow (and the sediment
// transport, when it is computed) is sampled at every multiple of the interval, and at the end of
// the window the summary fields go into the solution file under "Datasets/<label>/Stats": the
// largest level and current, the residual (mean) current and the sediment transport sums.
//
// A sampling time, and the end of the window, is met at the step whose clock lies within half a
// step of it (T - dt/2 <= t < T + dt/2), the rule of the solution output: the clock adds up the
// time step and drifts from the exact multiples by rounding, so an exact test would miss samples at
// random, and could miss the end and write nothing at all. Each time falls in exactly one step.
//
// The largest level of a cell starts from its first sample (a cell that never rises to 0 shows its
// own largest level, not 0). The largest current in x and y keeps the signed centre velocity of the
// sample whose component was the largest in size. A cell without a sample has no value (-999).
//
// The sampling pass is one parallel loop over the cells, run only at sampling times; each
// iteration writes only its own cell's sums.
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "output/solution_datasets.hpp"

namespace ktz {

namespace {

constexpr double seconds_per_day = 86400.0;

// Where the sediment sums read the transport: the total transport rate of a cell (qsx, qsy) of the
// formulation the sediment driver computes in this run; none when no formulation computes one.
TransportRate total_transport_rate(const Model& m, int i)
{
    return {m.transport.qsx(i), m.transport.qsy(i)};
}

// The advection-diffusion transport carries part of its load in suspension: to the bed load of
// the cell the suspended transport of its last sweep, the mean of the fluxes (advective and
// diffusive) through its west and east (south and north) faces per unit width.
TransportRate bed_and_suspended_transport_rate(const Model& m, int i)
{
    const Cells& c = m.cells;
    const ScalarRecord& r = m.transport.suspended.record;
    return {m.transport.qsx(i) + 0.5 * (double(r.flux_x(i)) + r.flux_x(c.nce(i))) / c.dy(i),
            m.transport.qsy(i) + 0.5 * (double(r.flux_y(i)) + r.flux_y(c.ncn(i))) / c.dx(i)};
}

TransportRateOf sediment_rate_for_statistics(const Model& m)
{
    if (!m.settings.calc_sediment_transport || m.transport.formulation == nullptr) return nullptr;
    if (m.settings.sed_trans_formulation == FORMULATION_AD) return bed_and_suspended_transport_rate;
    return total_transport_rate;
}

// True when time t is met by the step whose clock is `clock`.
bool due(double clock, double t, double tol)
{
    return clock - tol <= t && t < clock + tol;
}

// Window bounds are user numbers and sampling times multiples of the interval: allow the rounding
// of that product (a thousandth of a second) when comparing them.
constexpr double window_slack = 1.0e-9 / 3.6; // hours

void size_sums(const Model& m, Statistics& st)
{
    const int n = m.cells.ncells_all;
    for (CellArray<double>* a : {&st.eta_max, &st.speed_max, &st.u_max, &st.v_max, &st.u_sum, &st.v_sum})
        a->resize(n, 0.0);
    if (!st.sediment_rate) return;
    for (CellArray<double>* a : {&st.qs_pos_x, &st.qs_pos_y, &st.qs_neg_x, &st.qs_neg_y, &st.qs_net_x,
                                 &st.qs_net_y, &st.qs_gross_x, &st.qs_gross_y})
        a->resize(n, 0.0);
}

// The clock of the run's last step, as the time loop will reach it.
double last_step_clock(const Model& m)
{
    const double dt = m.settings.hydro_timestep;
    const double steps = std::trunc((m.clock.run_end_time - m.clock.timehrs) * 3600.0 / dt + 1.0);
    return m.clock.timehrs + (steps - 1.0) * dt / 3600.0;
}

void sample(Model& m)
{
    Statistics& st = m.outputs.stats;
    const Cells& c = m.cells;
    const Hydro& h = m.hydro;
    const bool first = st.samples == 0;
    ++st.samples;
    const double dry = m.settings.drying_depth;

    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= c.ncells; ++i) {
        const float uc = (h.u(i) + h.u(c.nce(i))) / 2.0f;
        const float vc = (h.v(i) + h.v(c.ncn(i))) / 2.0f;
        st.eta_max(i) = first ? h.eta(i) : std::fmax(st.eta_max(i), h.eta(i));
        st.speed_max(i) = std::fmax(st.speed_max(i), std::sqrt(double(uc) * uc + double(vc) * vc));
        if (std::fabs(uc) > std::fabs(st.u_max(i))) st.u_max(i) = uc;
        if (std::fabs(vc) > std::fabs(st.v_max(i))) st.v_max(i) = vc;
        st.u_sum(i) += uc;
        st.v_sum(i) += vc;
        if (st.sediment_rate) {
            TransportRate q{};
            if (h.eta(i) + c.depth(i) > dry) {
                const TransportRate rate = st.sediment_rate(m, i);
                q = {seconds_per_day * rate.x, seconds_per_day * rate.y};
            }
            (q.x > 0.0 ? st.qs_pos_x : st.qs_neg_x)(i) += q.x;
            (q.y > 0.0 ? st.qs_pos_y : st.qs_neg_y)(i) += q.y;
            st.qs_net_x(i) += q.x;
            st.qs_net_y(i) += q.y;
            st.qs_gross_x(i) += std::fabs(q.x);
            st.qs_gross_y(i) += std::fabs(q.y);
        }
    }
}

// --- Output ------------------------------------------------------------------------------------------

// One statistics dataset: its name under "Stats" and its value at a computational cell.
struct StatsDataset {
    const char* name;
    DatasetKind kind;
    bool sediment; // written only with the sediment sums
    TransportRate (*value)(const Statistics&, int cell, double n, double rho_s);
};

double magnitude(double x, double y)
{
    return std::sqrt(x * x + y * y);
}

// In the order they are written.
const StatsDataset stats_datasets[] = {
    {"Current_Maximum", DatasetKind::vector, false,
     [](const Statistics& st, int i, double, double) {
         return TransportRate{st.u_max(i), st.v_max(i)};
     }},
    {"Current_Maximum_Mag", DatasetKind::scalar, false,
     [](const Statistics& st, int i, double, double) { return TransportRate{st.speed_max(i)}; }},
    {"Water_Level_Maximum", DatasetKind::scalar, false,
     [](const Statistics& st, int i, double, double) { return TransportRate{st.eta_max(i)}; }},
    {"Current_Residual", DatasetKind::vector, false,
     [](const Statistics& st, int i, double n, double) {
         return TransportRate{st.u_sum(i) / n, st.v_sum(i) / n};
     }},
    {"Current_Residual_Mag", DatasetKind::scalar, false,
     [](const Statistics& st, int i, double n, double) {
         return TransportRate{magnitude(st.u_sum(i) / n, st.v_sum(i) / n)};
     }},
    {"Sed_Transp-Avg", DatasetKind::vector, true,
     [](const Statistics& st, int i, double n, double rs) {
         return TransportRate{rs * st.qs_net_x(i) / n, rs * st.qs_net_y(i) / n};
     }},
    {"Sed_Transp_Avg-Mag", DatasetKind::scalar, true,
     [](const Statistics& st, int i, double n, double rs) {
         return TransportRate{magnitude(rs * st.qs_net_x(i) / n, rs * st.qs_net_y(i) / n)};
     }},
    {"Sed_Transp-Net", DatasetKind::vector, true,
     [](const Statistics& st, int i, double, double rs) {
         return TransportRate{rs * st.qs_net_x(i), rs * st.qs_net_y(i)};
     }},
    {"Sed_Transp_Mag-Net", DatasetKind::scalar, true,
     [](const Statistics& st, int i, double, double rs) {
         return TransportRate{magnitude(rs * st.qs_net_x(i), rs * st.qs_net_y(i))};
     }},
    {"Sed_Transp-Gross", DatasetKind::vector, true,
     [](const Statistics& st, int i, double, double rs) {
         return TransportRate{rs * st.qs_gross_x(i), rs * st.qs_gross_y(i)};
     }},
    {"Sed_Transp_Gross-Mag", DatasetKind::scalar, true,
     [](const Statistics& st, int i, double, double rs) {
         return TransportRate{magnitude(rs * st.qs_gross_x(i), rs * st.qs_gross_y(i))};
     }},
    {"Sed_Transp-Positive", DatasetKind::vector, true,
     [](const Statistics& st, int i, double, double rs) {
         return TransportRate{rs * st.qs_pos_x(i), rs * st.qs_pos_y(i)};
     }},
    {"Sed_Transp-Negative", DatasetKind::vector, true,
     [](const Statistics& st, int i, double, double rs) {
         return TransportRate{rs * st.qs_neg_x(i), rs * st.qs_neg_y(i)};
     }},
};

// A continued run that ends its window where an earlier run into the same file did replaces that
// earlier step (and any after it) rather than adding a second step at the same time.
void drop_steps_from(const zarn::Object& dataset, double t)
{
    int count = 0;
    if (zarn::zr_get_dataset_num_times(dataset, count) < 0 || count <= 0) return;
    std::vector<double> times(static_cast<std::size_t>(count));
    if (zarn::zr_get_dataset_times(dataset, times) < 0) return;
    for (std::size_t k = 0; k < times.size(); ++k) {
        if (times[k] >= t) {
            zarn::zr_set_dataset_num_times(dataset, static_cast<int>(k));
            return;
        }
    }
}

void write_stats(const Model& m, Reporter& rep, double t)
{
    const Statistics& st = m.outputs.stats;
    const Cells& c = m.cells;
    const std::string& file_name = m.settings.solution_file;
    const double n = st.samples;
    const double rho_s = m.settings.sediment_density;
    if (st.samples == 0) {
        rep.both(" WARNING: GLOBAL_STATISTICS took no sample between " +
                 plain_number(m.settings.statistics_start) + " and " +
                 plain_number(m.settings.statistics_end) + " hours (interval " +
                 plain_number(m.settings.statistics_interval) +
                 " hours): its datasets hold no values (-999)");
    }

    zarn::File file = open_create_output_file(file_name, m);
    std::vector<float> values;
    for (const StatsDataset& d : stats_datasets) {
        if (d.sediment && !st.sediment_rate) continue;
        const std::string path = statistics_path(m.settings, d.name);
        zarn::Group dataset = open_create_dataset(file, path, d.kind, "Hours", m);
        const std::size_t ncomponents = d.kind == DatasetKind::vector ? 2 : 1;
        values.assign(static_cast<std::size_t>(c.ncells_grid) * ncomponents, no_value);
        if (st.samples > 0) {
            for (int g = 1; g <= c.ncells_grid; ++g) {
                const int i = c.grid_to_cell[static_cast<std::size_t>(g)];
                if (i == 0) continue;
                const TransportRate v = d.value(st, i, n, rho_s);
                const std::size_t at = static_cast<std::size_t>(g - 1) * ncomponents;
                values[at] = static_cast<float>(v.x);
                if (ncomponents == 2) values[at + 1] = static_cast<float>(v.y);
            }
        }
        drop_steps_from(dataset, t);
        const int status = d.kind == DatasetKind::vector
                               ? zarn::zr_write_vector_timestep(dataset, t, 2, values)
                               : zarn::zr_write_scalar_timestep(dataset, t, values);
        if (status < 0)
            rep.both(" WARNING: COULD NOT WRITE THE STATISTICS DATASET " + path + " TO " + file_name);
    }
}

} // namespace

std::string statistics_path(const Settings& s, std::string_view name)
{
    std::string label = trim(s.simulation_label);
    if (label.empty()) label = "Solution";
    label = label.substr(0, label.find(' '));
    return "Datasets/" + label + "/Stats/" + std::string(name);
}

bool statistics_sample_due(double clock, double tol, double start, double end, double interval)
{
    const double t = std::nearbyint(clock / interval) * interval;
    return due(clock, t, tol) && t >= start - window_slack && t <= end + window_slack;
}

void init_sim_stats(Model& m, Reporter& rep)
{
    init_sim_stats(m, rep, sediment_rate_for_statistics(m));
}

void init_sim_stats(Model& m, Reporter& rep, TransportRateOf sediment_rate)
{
    const Settings& s = m.settings;
    Statistics& st = m.outputs.stats;
    st = Statistics{};
    if (!s.global_statistics) return;
    if (s.solution_file.empty()) {
        throw FatalError(kSeeDiag,
                         " ERROR: GLOBAL_STATISTICS WRITES INTO THE SOLUTION FILE, BUT NONE IS NAMED: "
                         "GIVE GLOBAL_WATER_LEVEL_OUTPUT (OR ANOTHER GLOBAL OUTPUT CARD) WITH A FILE");
    }
    // Written only at the end of the window: a folder that is not there must stop the run now.
    const std::filesystem::path folder = std::filesystem::path(s.solution_file).parent_path();
    std::error_code ignored;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ignored)) {
        throw FatalError(kSeeDiag, " ERROR: GLOBAL_STATISTICS: the folder of the solution file \"" +
                                       s.solution_file + "\" does not exist");
    }
    st.on = true;
    st.sediment_rate = sediment_rate;
    size_sums(m, st);

    const double tol = m.outputs.time_tolerance;
    const double first = m.clock.timehrs;
    const double last = last_step_clock(m);
    if (!(first - tol <= s.statistics_end && s.statistics_end < last + tol)) {
        rep.both(" WARNING: GLOBAL_STATISTICS ends at " + plain_number(s.statistics_end) +
                 " hours, outside the run's steps from " + plain_number(first) + " to " + plain_number(last) +
                 " hours: no statistics will be written");
    }
}

void sim_stats(Model& m, Reporter& rep)
{
    Statistics& st = m.outputs.stats;
    if (!st.on || st.written) return;
    const Settings& s = m.settings;
    const double clock = m.clock.timehrs;
    const double tol = m.outputs.time_tolerance;
    if (s.statistics_start > clock + tol || s.statistics_end < clock - tol) return;

    if (statistics_sample_due(clock, tol, s.statistics_start, s.statistics_end, s.statistics_interval))
        sample(m);
    if (due(clock, s.statistics_end, tol)) {
        // Stamped with the end of the window, as the solution output stamps its list times.
        write_stats(m, rep, s.statistics_end);
        st.written = true;
    }
}

} // namespace ktz
