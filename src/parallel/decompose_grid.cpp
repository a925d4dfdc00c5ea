// The split of the grid into bands of rows, one per process, and the lists each process exchanges
// with the bands beside its own.
#include <algorithm>
#include <cstddef>
#include <string>

#include "model/fatal_error.hpp"
#include "parallel/message_passing.hpp"
#include "parallel/parallel.hpp"

namespace ktz {

namespace {

// The row of cell k, a ghost cell standing in its donor's row.
int row_of(const Cells& c, int k) { return c.row(k > c.ncells ? c.donor_of(k) : k); }

// The computational cells of grid row j, then the ghost cells whose donors lie in it, ascending.
std::vector<int> row_with_ghosts(const Cells& c, int j)
{
    std::vector<int> cells;
    if (j < 1 || j > c.nj) return cells;
    for (int k = 1; k <= c.ncells_all; ++k)
        if (row_of(c, k) == j) cells.push_back(k);
    return cells;
}

} // namespace

std::vector<RankPart> partition_rows(const Cells& c, int nranks)
{
    // water[j]: water cells in rows 1..j.
    std::vector<long long> water(static_cast<std::size_t>(c.nj) + 1, 0);
    for (int i = 1; i <= c.ncells; ++i)
        ++water[static_cast<std::size_t>(c.row(i))];
    for (int j = 1; j <= c.nj; ++j)
        water[static_cast<std::size_t>(j)] += water[static_cast<std::size_t>(j - 1)];
    const auto upto = [&](int j) { return water[static_cast<std::size_t>(j)]; };

    std::vector<RankPart> parts(static_cast<std::size_t>(nranks));
    int last = 0; // last row given away so far
    for (int r = 0; r < nranks; ++r) {
        RankPart& p = parts[static_cast<std::size_t>(r)];
        p.first_row = last + 1;
        if (r == nranks - 1) {
            last = c.nj;
        } else {
            const long long target = static_cast<long long>(c.ncells) * (r + 1) / nranks;
            while (last < c.nj && upto(last + 1) <= target)
                ++last;
            if (last < c.nj && upto(last + 1) - target < target - upto(last)) ++last;
        }
        p.last_row = last;
        // The cells are numbered row by row: the band's cells follow those of the rows before it.
        p.first_cell = static_cast<int>(upto(p.first_row - 1)) + 1;
        p.last_cell = static_cast<int>(upto(std::max(p.last_row, p.first_row - 1)));
    }
    return parts;
}

void decompose_grid(Model& m)
{
    Decomposition& d = m.parallel;
    const Cells& c = m.cells;
    d.parts = partition_rows(c, d.nranks);
    for (int r = 0; r < d.nranks; ++r) {
        const RankPart& p = d.parts[static_cast<std::size_t>(r)];
        if (p.cells() < 1) {
            throw FatalError(kSeeDiag, " ERROR: THE GRID CANNOT BE SPLIT OVER " + std::to_string(d.nranks) +
                                           " PROCESSES: PROCESS " + std::to_string(r) +
                                           " WOULD HOLD NO WATER CELL (" + std::to_string(c.ncells) +
                                           " water cells in " + std::to_string(c.nj) +
                                           " rows); run on fewer processes");
        }
    }

    // Ghost cells belong to the rank of their donor.
    d.ghosts_of.assign(static_cast<std::size_t>(d.nranks), {});
    int r = 0;
    std::vector<int> rank_of_row(static_cast<std::size_t>(c.nj) + 1, 0);
    for (int j = 1; j <= c.nj; ++j) {
        while (j > d.parts[static_cast<std::size_t>(r)].last_row)
            ++r;
        rank_of_row[static_cast<std::size_t>(j)] = r;
    }
    for (int k = c.ncells + 1; k <= c.ncells_all; ++k)
        d.ghosts_of[static_cast<std::size_t>(rank_of_row[static_cast<std::size_t>(row_of(c, k))])].push_back(k);

    const RankPart& own = d.parts[static_cast<std::size_t>(d.rank)];
    d.send_below.clear();
    d.recv_below.clear();
    d.send_above.clear();
    d.recv_above.clear();
    if (d.rank > 0) {
        d.send_below = row_with_ghosts(c, own.first_row);
        d.recv_below = row_with_ghosts(c, own.first_row - 1);
    }
    if (d.rank < d.nranks - 1) {
        d.send_above = row_with_ghosts(c, own.last_row);
        d.recv_above = row_with_ghosts(c, own.last_row + 1);
    }
}

std::pair<int, int> own_cells(const Model& m)
{
    const Decomposition& d = m.parallel;
    if (d.parts.empty() || d.nranks == 1) return {1, m.cells.ncells};
    const RankPart& own = d.parts[static_cast<std::size_t>(d.rank)];
    return {own.first_cell, own.last_cell};
}

int agreed_stop_signal(const Model& m, int signal)
{
    return m.parallel.nranks > 1 ? mp::max_over_ranks(signal) : signal;
}

void refuse_undecomposed_processes(const Model& m)
{
    if (m.parallel.nranks <= 1) return;
    const Settings& s = m.settings;
    const std::pair<bool, const char*> processes[] = {
        // Its bed-moving avalanching sweeps the whole grid cell after cell in order.
        {s.calc_sediment_transport && s.sed_trans_formulation == FORMULATION_NET,
         "the non-equilibrium sediment transport (SED_TRANS_FORMULATION NET)"},
        {s.structures_on, "structures (STRUCT_RM, STRUCT_CUL)"},
        {s.rainfall_on, "rainfall and evaporation (RF_FILENAME)"},
        {s.global_statistics, "global statistics (GLOBAL_STATISTICS)"},
        {s.steering, "steering (STEERING_FILE, STEERING_TIME)"},
        {!m.bc.multi_vdriver.empty(), "water-level/velocity boundaries"},
        {s.use_fric_amut_files || s.write_previous_format || s.write_ram_output,
         "the additional output files (USE_FRIC_AMUT_FILES, WRITE_PREVIOUS_FORMAT, WRITE_RAM_OUTPUT)"},
    };
    for (const auto& [on, process] : processes) {
        if (!on) continue;
        throw FatalError(kSeeDiag, std::string(" ERROR: ") + process + " cannot run on " +
                                       std::to_string(m.parallel.nranks) +
                                       " processes yet; run this case on one process (without mpirun)");
    }
}

} // namespace ktz
