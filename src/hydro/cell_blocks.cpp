/*
 * Builds the blocks that for_each_cell shares among threads: cells first..last are walked in
 * order, and each cell joins the block before it when both have the same north and south offsets
 * and that block is still shorter than max_length; otherwise it starts a new block.
 */
#include "hydro/cell_blocks.hpp"

namespace ktz {

namespace {

// The north and south offsets of cell i when it is regular; {0, 0} otherwise.
CellBlock offsets_of(const Cells& c, int i)
{
    // For a regular cell these give the fixed offsets, e.g. cell 205 with north 305 and south 105
    // has dn = ds = 100.
    const int n = c.ncn(i), s = c.ncs(i), e = c.nce(i), w = c.ncw(i);
    const int dn = n - i, ds = i - s;
    // Also checks the neighbours of neighbours a kernel may ask for (w(s), e(s), n(w)) at the same
    // offsets, and s - 1 >= 1 so that the south-west cell is a real cell.
    const bool regular = dn != 0 && ds != 0 && n >= 1 && s >= 1 && e == i + 1 && w == i - 1 && s - 1 >= 1 &&
                         c.ncw(s) == s - 1 && c.nce(s) == s + 1 && w >= 1 && c.ncn(w) == w + dn;
    return regular ? CellBlock{i, i, dn, ds} : CellBlock{i, i, 0, 0};
}

} // namespace

std::vector<CellBlock> build_cell_blocks(const Cells& c, int max_length, bool use_offsets, int first, int last)
{
    std::vector<CellBlock> blocks;
    if (last == 0) last = c.ncells;
    for (int i = first; i <= last; ++i) {
        const CellBlock cell = use_offsets ? offsets_of(c, i) : CellBlock{i, i, 0, 0};
        if (!blocks.empty()) {
            CellBlock& last = blocks.back();
            // Cells that read the table all carry offsets {0, 0}, so runs of them merge as well.
            // The length is taken before adding the cell, so with max_length 512 a block stops at
            // 512 cells.
            if (last.north == cell.north && last.south == cell.south &&
                last.last - last.first + 1 < max_length) {
                last.last = i;
                continue;
            }
        }
        blocks.push_back(cell);
    }
    return blocks;
}

} // namespace ktz
