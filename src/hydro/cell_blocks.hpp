#pragma once
// The cell loops of the time step run over blocks of consecutive cells. In a block of the regular
// interior of the grid every neighbour sits at a fixed offset (east i + 1, west i - 1, north
// i + north, south i - south), so the loop reads no neighbour table and runs several cells per
// instruction; elsewhere (near land, ghosts, rows of other lengths) the block reads the neighbour
// table. A kernel is written once against a neighbour accessor and gives the same result through
// either accessor, because a cell is regular only where the two name the same cells.
//
// The neighbours a kernel may ask for: n, e, s, w of the cell, and w(s), e(s), n(w). A cell is
// regular when each of them is a cell (index 1 or more) at its fixed offset.
#include <vector>

#include "grid/cells.hpp"

namespace ktz {

struct CellBlock {
    int first = 1;
    int last = 0;
    int north = 0; // offset of the north neighbour; 0: not regular, read the table
    int south = 0; // offset of the south neighbour
};

// Neighbours at fixed offsets, inside a regular block.
struct OffsetNeighbours {
    int dn, ds;
    int n(int i) const { return i + dn; }
    int e(int i) const { return i + 1; }
    int s(int i) const { return i - ds; }
    int w(int i) const { return i - 1; }
    // The south-west neighbour w(s), or the cell itself when there is none (never in a regular block).
    bool has_sw(int) const { return true; }
    int sw_or_self(int i) const { return i - ds - 1; }
};

// Neighbours from the table.
struct TableNeighbours {
    const int* pn;
    const int* pe;
    const int* ps;
    const int* pw;
    explicit TableNeighbours(const Cells& c)
        : pn(c.ncn.data()), pe(c.nce.data()), ps(c.ncs.data()), pw(c.ncw.data())
    {
    }
    int n(int i) const { return pn[i]; }
    int e(int i) const { return pe[i]; }
    int s(int i) const { return ps[i]; }
    int w(int i) const { return pw[i]; }
    bool has_sw(int i) const { return pw[ps[i]] >= 1; }
    int sw_or_self(int i) const { return has_sw(i) ? pw[ps[i]] : i; }
};

// The blocks of cells first..last (last 0: ncells) in order, none longer than `max_length`, so that
// a static share of the blocks is a fair share of the cells whatever the grid. With `use_offsets`
// false every block reads the table (the reference the offset path must agree with). A process of
// a run on several processes builds the blocks of its own band of cells only.
std::vector<CellBlock> build_cell_blocks(const Cells& c, int max_length = 512, bool use_offsets = true,
                                         int first = 1, int last = 0);

// Runs kernel(i, neighbours) for every computational cell, the blocks shared among the threads of
// the enclosing parallel region (static schedule, implicit barrier at the end). Each iteration must
// write only entries of its own cell.
template <class Kernel>
inline void for_each_cell(const std::vector<CellBlock>& blocks, const Cells& c, Kernel&& kernel)
{
    const TableNeighbours table(c);
    const int nblocks = static_cast<int>(blocks.size());
    #pragma omp for schedule(static)
    for (int b = 0; b < nblocks; ++b) {
        const CellBlock block = blocks[static_cast<std::size_t>(b)];
        if (block.north != 0) {
            const OffsetNeighbours offsets{block.north, block.south};
            #pragma omp simd
            for (int i = block.first; i <= block.last; ++i)
                kernel(i, offsets);
        } else {
            for (int i = block.first; i <= block.last; ++i)
                kernel(i, table);
        }
    }
}

} // namespace ktz
