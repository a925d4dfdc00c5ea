// The along-boundary wave set-up. Along every water-level string a one-dimensional channel is
// integrated after continuity: pair j joins cell j (a) and cell j + 1 (b), its flow q positive from
// b towards a, driven by the level difference and, on single-level and tidal strings, the wave
// force along the string, with semi-implicit quadratic friction. The flow moves a set-up from
// cell to cell,
//   s(j) += q dt W / (dx dy)_a,   s(j+1) -= q dt W / (dx dy)_b,
// which the next step's update_wse_bc adds to the imposed levels when wave radiation stresses are
// on. So a boundary with waves breaking along it carries the set-up the waves build, which a fixed
// level alone would suppress. On multiple-level strings the flow only evens the set-up out.
// One thread, strings in order single, tidal, multiple; pairs in string order.
#include <algorithm>
#include <cstdio>

#include "boundary/boundary_kernels.hpp"
#include "model/model.hpp"
#include "parallel/parallel.hpp"

namespace ktz {

namespace {

// The pair geometry of a record: spacing, width, sign, force cell and component of each pair of
// neighbouring cells; a pair of cells that are not neighbours stays closed (component 0).
WaveSetupRecord make_record(const Cells& c, const char* kind, int number, const std::vector<int>& cells,
                            bool multiple_levels)
{
    char label[16];
    std::snprintf(label, sizeof label, "%sWABC_%03d", kind, number);
    WaveSetupRecord r;
    r.label = label;
    r.multiple_levels = multiple_levels;
    r.cells = cells;
    const std::size_t n = cells.size();
    r.q.assign(n, 0.0f);
    r.setup.assign(n, 0.0f);
    r.spacing.assign(n, 0.0f);
    r.width.assign(n, 0.0f);
    r.sign.assign(n, 0);
    r.force_cell.assign(n, 0);
    r.component.assign(n, 0);
    r.last_q.assign(n, 0.0f);
    for (std::size_t j = 0; j + 1 < n; ++j) {
        const int a = cells[j];
        const int b = cells[j + 1];
        const bool along_y = b == c.ncs(a) || b == c.ncn(a);
        const bool along_x = b == c.ncw(a) || b == c.nce(a);
        if (!along_y && !along_x) continue;
        r.spacing[j] = static_cast<float>(along_y ? (c.dy(a) + c.dy(b)) / 2.0 : (c.dx(a) + c.dx(b)) / 2.0);
        r.width[j] = static_cast<float>(along_y ? c.dx(a) : c.dy(a));
        const bool b_before_a = b == c.ncs(a) || b == c.ncw(a); // b south or west of a
        r.sign[j] = b_before_a ? 1 : -1;
        r.force_cell[j] = b_before_a ? a : b;
        r.component[j] = along_y ? 2 : 1;
    }
    return r;
}

void update_record(Model& m, WaveSetupRecord& r)
{
    const Cells& c = m.cells;
    const Hydro& h = m.hydro;
    const double dt = m.settings.hydro_timestep;
    const double dry = m.settings.drying_depth;
    for (std::size_t j = 0; j + 1 < r.cells.size(); ++j) {
        if (r.component[j] == 0) continue; // not neighbours: closed
        const int a = r.cells[j];
        const int b = r.cells[j + 1];
        const double ha = c.depth(a) + h.eta(a);
        const double hb = c.depth(b) + h.eta(b);
        double qn = 0.0;
        if (r.multiple_levels) {
            qn = along_flow_multiple(ha, hb, r.setup[j], r.setup[j + 1], r.spacing[j], r.q[j], dt);
        } else {
            const int f = r.force_cell[j];
            const double force = r.sign[j] * static_cast<double>(r.component[j] == 2 ? m.forcing.wavefy(f)
                                                                                     : m.forcing.wavefx(f));
            qn = along_flow_single(ha, hb, c.depth(a), c.depth(b), r.spacing[j], force, r.q[j], dt);
        }
        qn = limit_dry_pair(qn, ha, hb, dry);
        r.q[j] = static_cast<float>(qn);
        r.last_q[j] = r.q[j];
        r.setup[j] = static_cast<float>(r.setup[j] + qn * dt * r.width[j] / (c.dx(a) * c.dy(a)));
        r.setup[j + 1] = static_cast<float>(r.setup[j + 1] - qn * dt * r.width[j] / (c.dx(b) * c.dy(b)));
    }
}

} // namespace

void initialize_wabc(Model& m, bool add_to_levels)
{
    Boundaries& bc = m.bc;
    bc.wabc.clear();
    int number = 0;
    for (const CellString& string : bc.hdriver)
        bc.wabc.push_back(make_record(m.cells, "S", ++number, string.cells, false));
    if (bc.tidal.enabled) bc.wabc.push_back(make_record(m.cells, "T", 1, bc.tidal.cells, false));
    number = 0;
    for (const CellString& string : bc.multi_hdriver)
        bc.wabc.push_back(make_record(m.cells, "M", ++number, string.cells, true));
    std::vector<int> cells;
    for (const WaveSetupRecord& r : bc.wabc)
        cells.insert(cells.end(), r.cells.begin(), r.cells.end());
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    bc.wabc_cells = SharedCells{};
    bc.wabc_cells.cells = std::move(cells);
    bc.wabc_on = true;
    bc.add_wave_setup = add_to_levels;
}

void update_wabc(Model& m)
{
    if (!m.bc.wabc_on) return;
    // A string may cross the bands of a run on several processes: every process integrates every
    // string alike, from the levels, depths and wave forces of its cells as the processes that
    // compute them hold them, and so keeps the same records.
    share_cell_values(m, m.bc.wabc_cells, {"eta", "depth", "wavefx", "wavefy"});
    for (WaveSetupRecord& record : m.bc.wabc)
        update_record(m, record);
}

} // namespace ktz
