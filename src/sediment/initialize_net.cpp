// The set-up of the non-equilibrium scheme, within the transport set-up: its records for every
// cell and ghost cell, the codes of the sides without a computational neighbour, the hard bottom
// of each cell, and the checks of its grain and coefficient.
//
// The records start from no load, each cell's own depth as the last call's depth, still water and
// the storage correction factor every call leaves behind (0.7), so that the first call after a
// cold start or a hot start stores the load as every later call does.
#include <algorithm>
#include <limits>

#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "sediment/net_capacity.hpp"
#include "sediment/sediment.hpp"

namespace ktz {

namespace {

constexpr double kNoHardBottom = 1.0e6;

// Side codes (x, y) of cell i; see NetRecords::face_bc_code.
std::array<std::uint8_t, 2> side_codes(const Cells& c, int i)
{
    const int ncells = c.ncells;
    const bool north = c.ncn(i) <= ncells;
    const bool south = c.ncs(i) <= ncells;
    const bool east = c.nce(i) <= ncells;
    const bool west = c.ncw(i) <= ncells;
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    if (c.active(i, CONTINUITY)) {
        x = !east ? 3 : !west ? 4 : 0;
        y = !north ? 3 : !south ? 4 : 0;
    } else if (north) {
        // An open boundary cell: the open side is the one without a neighbour.
        y = !south ? 2 : 0;
        x = !east ? 1 : !west ? 2 : 0;
    } else if (!east) {
        y = 1;
        x = 1;
    } else if (west) {
        y = 1;
    } else {
        y = south ? 1 : 2;
        x = 2;
    }
    return {x, y};
}

[[noreturn]] void stop_on_input(const std::string& diag_text)
{
    throw FatalError("ERROR: D50 IMPROPERLY SET, CHECK KTZ-DIAG.TXT", diag_text, /*diag_to_console=*/false);
}

} // namespace

void initialize_net(Model& m, Reporter&)
{
    const Settings& s = m.settings;
    const Cells& c = m.cells;
    NetRecords& r = m.transport.net;

    // The finest grain of the grid: the formulas of the capacities hold for sand.
    double finest = s.sediment_grain_size;
    if (s.variable_grain_size) {
        finest = std::numeric_limits<double>::max();
        for (int i = 1; i <= c.ncells; ++i)
            finest = std::min(finest, c.d50(i));
    }
    if (finest < 6.5e-5) stop_on_input(" D50 should not be < 0.065, cannot continue");
    if (s.net_transport_capacity == NET_CAPACITY_WATANABE && s.a_coefficient_watanabe < 0.0)
        stop_on_input(" Transport rate coefficient must be > 0\n cannot continue");

    const int n = c.ncells_all;
    for (CellArray<double>* a : {&r.Ctstar, &r.Ct, &r.Ctn, &r.qx, &r.qy, &r.bedchange_rate_sum, &r.Dn, &r.u, &r.v,
                                 &r.speed, &r.Kc, &r.Ast, &r.F, &r.G, &r.M, &r.N, &r.SBXP, &r.SBYP, &r.depth_copy})
        a->resize(n, 0.0);
    r.rs.resize(n, 1.0);
    r.Bst.resize(n, static_cast<double>(0.7f));
    r.D.resize(n, 0.0);
    for (int i = 1; i <= n; ++i)
        r.D(i) = c.depth(i);
    r.calls = 0;
    r.wetdry_code.resize(n, 1); // ghost cells stay dry for the load

    r.face_bc_code.resize(n, {0, 0});
    for (int i = 1; i <= c.ncells; ++i)
        r.face_bc_code(i) = side_codes(c, i);

    r.hb_depth_net.resize(n, kNoHardBottom);
    const Transport& t = m.transport;
    for (std::size_t k = 0; k < t.hardbottom_cells.size(); ++k)
        r.hb_depth_net(t.hardbottom_cells[k]) = t.hardbottom_depth[k];
}

void restore_net_load(Model& m, std::span<const float> values)
{
    const Cells& c = m.cells;
    const Hydro& h = m.hydro;
    NetRecords& r = m.transport.net;
    for (int i = 1; i <= c.ncells_all; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        r.Ctn(i) = k < values.size() ? static_cast<double>(values[k]) : 0.0;
        r.Ctstar(i) = 0.0;
        r.D(i) = h.eta(i) + c.depth(i);
        r.qx(i) = h.qx_old(i);
        r.qy(i) = h.qy_old(i);
        r.Bst(i) = static_cast<double>(0.7f);
    }
}

} // namespace ktz
