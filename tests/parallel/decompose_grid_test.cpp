// The split of a grid into bands of rows for a run on several processes: every cell belongs to
// one band (whose process owner_of names), the bands are balanced by water cells, the halo lists
// hold every cell a band's cell loops read beyond it, and a process that would hold no water cell
// is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "model/fatal_error.hpp"
#include "parallel/parallel.hpp"
#include "support/make_basin.hpp"

namespace ktz {
namespace {

// An 11 x 13 bay with a coast that leaves rows of different lengths, an island of two cells, a
// lake cut off from the sea, and a row of land across the middle but for one gap.
test::BasinSpec coast()
{
    test::BasinSpec desc;
    desc.nx = 11;
    desc.ny = 13;
    desc.land = [](int ix, int iy) {
        const bool shore = ix > 11 - iy / 3;
        const bool island = iy == 4 && (ix == 5 || ix == 6);
        const bool lake_rim = (iy == 10 || iy == 12) && ix <= 3;
        const bool ridge = iy == 7 && ix != 2;
        return shore || island || lake_rim || ridge;
    };
    return desc;
}

Model split(const test::BasinSpec& desc, int nranks, int rank)
{
    Model m = test::make_basin(desc);
    m.parallel.nranks = nranks;
    m.parallel.rank = rank;
    decompose_grid(m);
    return m;
}

TEST(DecomposeGrid, EveryCellBelongsToOneBandAndTheBandsAreBalanced)
{
    for (int nranks = 1; nranks <= 5; ++nranks) {
        SCOPED_TRACE(nranks);
        const Model m = split(coast(), nranks, 0);
        const Cells& c = m.cells;
        const auto& parts = m.parallel.parts;
        ASSERT_EQ(parts.size(), static_cast<std::size_t>(nranks));
        EXPECT_EQ(parts.front().first_row, 1);
        EXPECT_EQ(parts.back().last_row, c.nj);
        EXPECT_EQ(parts.front().first_cell, 1);
        EXPECT_EQ(parts.back().last_cell, c.ncells);
        int widest_row = 0;
        for (int j = 1; j <= c.nj; ++j)
            widest_row = std::max(widest_row, static_cast<int>(std::count(c.row.raw().begin() + 1,
                                                                            c.row.raw().begin() + c.ncells + 1, j)));
        for (std::size_t r = 0; r < parts.size(); ++r) {
            const RankPart& p = parts[r];
            for (int i = p.first_cell; i <= p.last_cell; ++i) {
                EXPECT_GE(c.row(i), p.first_row);
                EXPECT_LE(c.row(i), p.last_row);
            }
            for (int i = p.first_cell; i <= p.last_cell; ++i)
                EXPECT_EQ(owner_of(m, i), static_cast<int>(r)) << "cell " << i;
            for (int k : m.parallel.ghosts_of[r])
                EXPECT_EQ(owner_of(m, k), static_cast<int>(r)) << "ghost " << k;
            if (r > 0) {
                EXPECT_EQ(p.first_row, parts[r - 1].last_row + 1);
                EXPECT_EQ(p.first_cell, parts[r - 1].last_cell + 1);
            }
            // A band is off the fair share by less than one row's water.
            EXPECT_LT(std::abs(p.cells() - c.ncells / nranks), widest_row) << "rank " << r;
        }
        std::multiset<int> ghosts;
        for (const std::vector<int>& own : m.parallel.ghosts_of)
            ghosts.insert(own.begin(), own.end());
        EXPECT_EQ(ghosts.size(), static_cast<std::size_t>(c.ncells_all - c.ncells));
        EXPECT_EQ(std::set<int>(ghosts.begin(), ghosts.end()).size(), ghosts.size()) << "a ghost in two bands";
    }
}

// The neighbours the cell loops read (n, e, s, w, w(s), e(s), n(w)) of every cell of a band and of
// its ghosts are its own or in the halo it receives; what it receives is what its neighbours send.
TEST(DecomposeGrid, TheHaloHoldsEveryNeighbourABandReads)
{
    const int nranks = 4;
    for (int rank = 0; rank < nranks; ++rank) {
        SCOPED_TRACE(rank);
        const Model m = split(coast(), nranks, rank);
        const Cells& c = m.cells;
        const Decomposition& d = m.parallel;
        const RankPart& own = d.parts[static_cast<std::size_t>(rank)];
        std::set<int> known(d.recv_below.begin(), d.recv_below.end());
        known.insert(d.recv_above.begin(), d.recv_above.end());
        known.insert(d.ghosts_of[static_cast<std::size_t>(rank)].begin(), d.ghosts_of[static_cast<std::size_t>(rank)].end());
        for (int i = own.first_cell; i <= own.last_cell; ++i)
            known.insert(i);
        const auto read = [&](int k) { return k == 0 || known.count(k) == 1; };
        for (int i = own.first_cell; i <= own.last_cell; ++i) {
            for (int k : {c.ncn(i), c.nce(i), c.ncs(i), c.ncw(i), c.ncw(c.ncs(i)), c.nce(c.ncs(i)), c.ncn(c.ncw(i))})
                EXPECT_TRUE(read(k)) << "cell " << i << " reads " << k;
        }
        if (rank > 0) {
            EXPECT_EQ(d.recv_below, split(coast(), nranks, rank - 1).parallel.send_above);
        }
        if (rank < nranks - 1) {
            EXPECT_EQ(d.recv_above, split(coast(), nranks, rank + 1).parallel.send_below);
        }
        const auto [first, last] = own_cells(m);
        EXPECT_EQ(first, own.first_cell);
        EXPECT_EQ(last, own.last_cell);
    }
}

TEST(DecomposeGrid, AProcessWithoutWaterIsRefused)
{
    test::BasinSpec desc;
    desc.nx = 4;
    desc.ny = 6;
    desc.land = [](int, int iy) { return iy > 2; }; // two rows of water
    try {
        split(desc, 3, 0);
        FAIL() << "three processes on two rows of water";
    } catch (const FatalError& e) {
        EXPECT_NE(e.diag_text.find("THE GRID CANNOT BE SPLIT OVER 3 PROCESSES: PROCESS"), std::string::npos)
            << e.diag_text;
        EXPECT_NE(e.diag_text.find("WOULD HOLD NO WATER CELL (8 water cells in 6 rows)"), std::string::npos)
            << e.diag_text;
    }
    EXPECT_NO_THROW(split(desc, 2, 1));
}

} // namespace
} // namespace ktz
