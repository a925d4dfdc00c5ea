// The cell blocks of the cell loops: they cover every computational cell once, in order, and a
// block read through fixed offsets names exactly the neighbours the table names, so that the fast
// and the table path of a loop compute the same cells from the same neighbours.
#include <gtest/gtest.h>

#include "hydro/cell_blocks.hpp"
#include "support/make_basin.hpp"

namespace ktz {
namespace {

// Every neighbour a kernel may ask for, through both accessors.
void expect_same_neighbours(const Cells& c, const CellBlock& block)
{
    const OffsetNeighbours offsets{block.north, block.south};
    const TableNeighbours table(c);
    for (int i = block.first; i <= block.last; ++i) {
        EXPECT_EQ(offsets.n(i), table.n(i)) << "cell " << i;
        EXPECT_EQ(offsets.e(i), table.e(i)) << "cell " << i;
        EXPECT_EQ(offsets.s(i), table.s(i)) << "cell " << i;
        EXPECT_EQ(offsets.w(i), table.w(i)) << "cell " << i;
        EXPECT_EQ(offsets.w(offsets.s(i)), table.w(table.s(i))) << "cell " << i;
        EXPECT_EQ(offsets.e(offsets.s(i)), table.e(table.s(i))) << "cell " << i;
        EXPECT_EQ(offsets.n(offsets.w(i)), table.n(table.w(i))) << "cell " << i;
        EXPECT_TRUE(table.has_sw(i)) << "cell " << i;
        EXPECT_EQ(offsets.sw_or_self(i), table.sw_or_self(i)) << "cell " << i;
    }
}

TEST(CellBlocks, CoverEveryCellOnceAndAgreeWithTheNeighbourTable)
{
    const struct {
        const char* name;
        test::BasinSpec desc;
    } basins[] = {
        {"open rectangle",
         [] {
             test::BasinSpec s;
             s.nx = 40;
             s.ny = 12;
             return s;
         }()},
        {"island, notches and a ragged coast",
         [] {
             test::BasinSpec s;
             s.nx = 23;
             s.ny = 17;
             s.land = [](int ix, int iy) {
                 return (ix >= 9 && ix <= 12 && iy >= 6 && iy <= 9) || (iy == 17 && ix <= 6) ||
                        (ix == 1 && iy <= 4) || (ix == 23 && iy % 3 == 0) || (iy == 1 && ix % 5 == 2);
             };
             return s;
         }()},
    };
    for (const auto& basin : basins) {
        SCOPED_TRACE(basin.name);
        const Model m = test::make_basin(basin.desc);
        const Cells& c = m.cells;
        for (int max_length : {512, 7}) {
            const std::vector<CellBlock> blocks = build_cell_blocks(c, max_length);
            int next = 1, regular = 0;
            for (const CellBlock& block : blocks) {
                EXPECT_EQ(block.first, next);
                EXPECT_GE(block.last, block.first);
                EXPECT_LE(block.last - block.first + 1, max_length);
                next = block.last + 1;
                if (block.north != 0) {
                    regular += block.last - block.first + 1;
                    expect_same_neighbours(c, block);
                }
            }
            EXPECT_EQ(next, c.ncells + 1);
            // At least the interior is read through offsets (a row beside a row of ghosts numbered
            // in step can be regular too).
            if (basin.desc.nx == 40)
                EXPECT_GE(regular, 38 * 10);
            else
                EXPECT_GT(regular, c.ncells / 2);
        }
        EXPECT_EQ(m.hydro.blocks.size(), build_cell_blocks(c).size()) << "built with the corner lists";
    }
}

} // namespace
} // namespace ktz
