// The halo exchange and the gather for the files: the registered fields are packed cell by cell
// into one message per neighbour (fields in the order they registered, cells in list order) and
// unpacked into the same cells on the other side.
#include <algorithm>
#include <cstring>
#include <string>

#include "model/fatal_error.hpp"
#include "parallel/message_passing.hpp"
#include "parallel/parallel.hpp"

namespace ktz {

namespace {

// A field exchanged at point p: of any group, or of `group` when one is named.
bool at_point(const HaloField& f, HaloPoint p, const std::string& group)
{
    // Tests bit p of the field's `points` mask, which register_cell_field sets with 1u << p; an
    // empty `group` matches a field of any group. For example, a field registered at points 0 and
    // 2 has points = 5, so p = 2 gives (5 >> 2) & 1 = 1.
    return (f.points >> static_cast<int>(p) & 1u) != 0 && (group.empty() || f.group == group);
}

// The bytes one cell adds to a message at p, so a neighbour message is always its list size times
// this. Two fields of 8 and 4 bytes give 12, and three listed cells give 36 bytes.
std::size_t bytes_per_cell(const Decomposition& d, HaloPoint p, const std::string& group)
{
    std::size_t bytes = 0;
    for (const HaloField& f : d.fields)
        if (at_point(f, p, group)) bytes += f.value_size;
    return bytes;
}

// Writes field by field, in registration order, the values of every listed cell in list order. For
// the fields above that is 3 × 8 bytes of the first, then 3 × 4 of the second. `buffer` must
// already hold cells.size() × bytes_per_cell bytes.
void pack(Model& m, HaloPoint p, const std::string& group, const std::vector<int>& cells,
          std::vector<std::byte>& buffer)
{
    std::byte* out = buffer.data();
    for (const HaloField& f : m.parallel.fields) {
        if (!at_point(f, p, group)) continue;
        const std::span<std::byte> values = f.values(m);
        for (int k : cells) {
            std::memcpy(out, values.data() + static_cast<std::size_t>(k) * f.value_size, f.value_size);
            out += f.value_size;
        }
    }
}

// Reads in exactly the order pack wrote. Both ranks must therefore have registered the same fields
// at p in the same order, and this rank's receive list must name, cell for cell, the cells the
// neighbour's send list packed.
void unpack(Model& m, HaloPoint p, const std::string& group, const std::vector<int>& cells,
            const std::vector<std::byte>& buffer)
{
    const std::byte* in = buffer.data();
    for (const HaloField& f : m.parallel.fields) {
        if (!at_point(f, p, group)) continue;
        const std::span<std::byte> values = f.values(m);
        for (int k : cells) {
            std::memcpy(values.data() + static_cast<std::size_t>(k) * f.value_size, in, f.value_size);
            in += f.value_size;
        }
    }
}

// Only grows, so a buffer keeps its largest size across exchanges; callers pass spans of the exact
// length, so stale bytes past it are never sent.
void size_buffer(std::vector<std::byte>& buffer, std::size_t bytes)
{
    if (buffer.size() < bytes) buffer.resize(bytes);
}

// The values of field f at cells first..last and at `ghosts`, one after the other.
std::byte* pack_part(const HaloField& f, std::span<const std::byte> values, int first, int last,
                     const std::vector<int>& ghosts, std::byte* out)
{
    // A band's cells are numbered consecutively, so they go in one copy; the ghosts are scattered
    // and go one by one. A band with last = first - 1 copies nothing here.
    const std::size_t n = static_cast<std::size_t>(last - first + 1) * f.value_size;
    std::memcpy(out, values.data() + static_cast<std::size_t>(first) * f.value_size, n);
    out += n;
    for (int k : ghosts) {
        std::memcpy(out, values.data() + static_cast<std::size_t>(k) * f.value_size, f.value_size);
        out += f.value_size;
    }
    return out;
}

// Mirrors pack_part and returns the position after the bytes it consumed.
const std::byte* unpack_part(const HaloField& f, std::span<std::byte> values, int first, int last,
                             const std::vector<int>& ghosts, const std::byte* in)
{
    const std::size_t n = static_cast<std::size_t>(last - first + 1) * f.value_size;
    std::memcpy(values.data() + static_cast<std::size_t>(first) * f.value_size, in, n);
    in += n;
    for (int k : ghosts) {
        std::memcpy(values.data() + static_cast<std::size_t>(k) * f.value_size, in, f.value_size);
        in += f.value_size;
    }
    return in;
}

} // namespace

void exchange_halo_fields(Model& m, HaloPoint p, const std::string& group)
{
    Decomposition& d = m.parallel;
    const std::size_t cell_bytes = bytes_per_cell(d, p, group);
    // No field travels at this point (or in this group), so no message is posted. The same fields
    // are registered on every rank, so all ranks return here together and no neighbour waits.
    if (cell_bytes == 0) return;
    size_buffer(d.to_below, d.send_below.size() * cell_bytes);
    size_buffer(d.from_below, d.recv_below.size() * cell_bytes);
    size_buffer(d.to_above, d.send_above.size() * cell_bytes);
    size_buffer(d.from_above, d.recv_above.size() * cell_bytes);
    // Rank 0 and the last rank have empty lists toward the missing side, because decompose_grid
    // leaves them cleared, so nothing is packed there.
    pack(m, p, group, d.send_below, d.to_below);
    pack(m, p, group, d.send_above, d.to_above);
    const auto bytes = [&](std::vector<std::byte>& b, const std::vector<int>& cells) {
        return std::span<std::byte>(b.data(), cells.size() * cell_bytes);
    };
    // -1 tells the message layer there is no neighbour on that side.
    mp::exchange_with_neighbours(d.rank > 0 ? d.rank - 1 : -1, bytes(d.to_below, d.send_below),
                                 bytes(d.from_below, d.recv_below), d.rank < d.nranks - 1 ? d.rank + 1 : -1,
                                 bytes(d.to_above, d.send_above), bytes(d.from_above, d.recv_above));
    // Unpacking waits until the exchange has returned, when every receive has completed.
    unpack(m, p, group, d.recv_below, d.from_below);
    unpack(m, p, group, d.recv_above, d.from_above);
}

int owner_of(const Model& m, int k)
{
    const Decomposition& d = m.parallel;
    if (d.parts.empty()) return 0;
    const int cell = k > m.cells.ncells ? m.cells.donor_of(k) : k;
    // upper_bound finds the first band starting after the cell, and the band before it holds the
    // cell. This needs first_cell ascending, as partition_rows gives. With bands starting at cells
    // 1, 101 and 201, cell 150 stops at index 2, which gives rank 1. A ghost cell is looked up by
    // its donor first.
    const auto after = std::upper_bound(d.parts.begin(), d.parts.end(), cell,
                                        [](int i, const RankPart& p) { return i < p.first_cell; });
    return static_cast<int>(after - d.parts.begin()) - 1;
}

namespace {

// Which rank computes each cell, which fields go, and how many bytes come from each rank.
void plan_shared_cells(Model& m, SharedCells& shared, std::initializer_list<const char*> names)
{
    const Decomposition& d = m.parallel;
    shared.fields.clear();
    shared.cell_bytes = 0;
    for (const char* name : names) {
        const auto f = std::find_if(d.fields.begin(), d.fields.end(),
                                    [&](const HaloField& x) { return x.name == name; });
        // A name no field was registered under stops the run.
        if (f == d.fields.end())
            throw FatalError(kSeeDiag, std::string(" ERROR: no field ") + name + " is registered to share");
        // Indices into d.fields are kept; a field registered again replaces its entry in place, so
        // its index stays valid.
        shared.fields.push_back(static_cast<std::size_t>(f - d.fields.begin()));
        shared.cell_bytes += f->value_size;
    }
    const auto nranks = static_cast<std::size_t>(d.nranks);
    shared.owners.resize(shared.cells.size());
    shared.counts.assign(nranks, 0);
    shared.displs.assign(nranks, 0);
    shared.read.assign(nranks, 0);
    // Counts are in bytes: each cell adds cell_bytes to its owner's count. With owners 0, 1, 1, 0,
    // 2 and 8 bytes per cell, counts are 16, 16 and 8, and the prefix sums below give displs 0, 16
    // and 32.
    for (std::size_t j = 0; j < shared.cells.size(); ++j) {
        shared.owners[j] = owner_of(m, shared.cells[j]);
        shared.counts[static_cast<std::size_t>(shared.owners[j])] += static_cast<int>(shared.cell_bytes);
    }
    for (std::size_t r = 1; r < nranks; ++r)
        shared.displs[r] = shared.displs[r - 1] + shared.counts[r - 1];
    // Later calls skip the plan, so the `names` they pass are not read again.
    shared.planned = true;
}

} // namespace

// Every rank packs the values of the cells it computes, cell by cell in list order (the fields of
// a cell one after the other); all ranks receive every rank's part and unpack each cell from the
// part of its owner.
void share_cell_values(Model& m, SharedCells& shared, std::initializer_list<const char*> names)
{
    Decomposition& d = m.parallel;
    if (d.nranks <= 1 || d.parts.empty() || shared.cells.empty()) return;
    if (!shared.planned) plan_shared_cells(m, shared, names);
    // This rank's byte count from the plan, which is exactly what the packing loop below writes.
    const auto mine = static_cast<std::size_t>(shared.counts[static_cast<std::size_t>(d.rank)]);
    const std::size_t total = shared.cells.size() * shared.cell_bytes;
    size_buffer(d.gather_send, mine);
    size_buffer(d.gather_recv, total);
    std::byte* out = d.gather_send.data();
    // Packs cell by cell, with a cell's fields together, over the owned cells in list order. This
    // is the order each owner's part is read back in below.
    for (std::size_t j = 0; j < shared.cells.size(); ++j) {
        if (shared.owners[j] != d.rank) continue;
        for (const std::size_t f : shared.fields) {
            const HaloField& field = d.fields[f];
            std::memcpy(out, field.values(m).data() + static_cast<std::size_t>(shared.cells[j]) * field.value_size,
                        field.value_size);
            out += field.value_size;
        }
    }
    // Every rank receives every part at its owner's displacement, so the receive buffer holds
    // cells.size() × cell_bytes bytes.
    mp::gather_to_all(std::span<const std::byte>(d.gather_send.data(), mine),
                      std::span<std::byte>(d.gather_recv.data(), total), shared.counts, shared.displs);
    // One read cursor per rank, starting at that rank's part.
    for (std::size_t r = 0; r < shared.read.size(); ++r)
        shared.read[r] = static_cast<std::size_t>(shared.displs[r]);
    // Walking the list in the same order every owner packed it advances each owner's cursor in
    // step. A rank's own cells are rewritten with the values it sent.
    for (std::size_t j = 0; j < shared.cells.size(); ++j) {
        std::size_t& from = shared.read[static_cast<std::size_t>(shared.owners[j])];
        for (const std::size_t f : shared.fields) {
            const HaloField& field = d.fields[f];
            std::memcpy(field.values(m).data() + static_cast<std::size_t>(shared.cells[j]) * field.value_size,
                        d.gather_recv.data() + from, field.value_size);
            from += field.value_size;
        }
    }
}

// One field at a time, so that rank 0 holds one field's values of the other ranks at a time.
void gather_fields_to_root(Model& m)
{
    Decomposition& d = m.parallel;
    std::vector<int> counts(static_cast<std::size_t>(d.nranks)), displs(static_cast<std::size_t>(d.nranks));
    for (const HaloField& f : d.fields) {
        if (!f.gathered) continue;
        const std::span<std::byte> values = f.values(m);
        // An array not allocated on this run is skipped.
        if (values.empty()) continue;
        long long total = 0;
        for (int r = 0; r < d.nranks; ++r) {
            const RankPart& p = d.parts[static_cast<std::size_t>(r)];
            // A rank's part is its band's cells followed by its ghost cells, e.g. 1000 cells and
            // 20 ghosts of an 8-byte field give 8160 bytes.
            const long long bytes =
                static_cast<long long>(p.cells() + static_cast<int>(d.ghosts_of[static_cast<std::size_t>(r)].size())) *
                static_cast<long long>(f.value_size);
            displs[static_cast<std::size_t>(r)] = static_cast<int>(total);
            counts[static_cast<std::size_t>(r)] = static_cast<int>(bytes);
            total += bytes;
        }
        // MPI counts and displacements are int. An 8-byte field therefore stops the run beyond
        // 268,435,455 cells and ghosts in all.
        if (total > 2147483647LL) {
            throw FatalError(kSeeDiag, " ERROR: THE FIELD " + f.name +
                                           " IS TOO LARGE TO GATHER FOR THE OUTPUT FILES (more than 2 GB)");
        }
        const RankPart& own = d.parts[static_cast<std::size_t>(d.rank)];
        const std::vector<int>& own_ghosts = d.ghosts_of[static_cast<std::size_t>(d.rank)];
        size_buffer(d.gather_send, static_cast<std::size_t>(counts[static_cast<std::size_t>(d.rank)]));
        pack_part(f, values, own.first_cell, own.last_cell, own_ghosts, d.gather_send.data());
        // Only rank 0 reads the receive buffer; the others pass an empty span.
        if (d.root()) size_buffer(d.gather_recv, static_cast<std::size_t>(total));
        mp::gather_to_root(
            std::span<const std::byte>(d.gather_send.data(), static_cast<std::size_t>(counts[static_cast<std::size_t>(d.rank)])),
            std::span<std::byte>(d.gather_recv.data(), d.root() ? static_cast<std::size_t>(total) : 0), counts,
            displs);
        if (!d.root()) continue;
        // Starts at rank 1, because rank 0's own values already sit in its arrays. The other parts
        // land at the same cell indices there.
        for (int r = 1; r < d.nranks; ++r) {
            const RankPart& p = d.parts[static_cast<std::size_t>(r)];
            unpack_part(f, values, p.first_cell, p.last_cell, d.ghosts_of[static_cast<std::size_t>(r)],
                        d.gather_recv.data() + displs[static_cast<std::size_t>(r)]);
        }
    }
}

} // namespace ktz
