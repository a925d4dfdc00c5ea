#pragma once
// The routines of a run split over several processes (see parallel_state.hpp). On one process
// every routine here returns at once or does the whole-grid thing, so the serial program computes
// exactly as it always has.
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/model.hpp"
#include "parallel/message_passing.hpp"
#include "parallel/parallel_state.hpp"

namespace ktz {

// The bands of contiguous grid rows of `nranks` processes, balanced by water cells: rank r's band
// ends at the row where the count of water cells from the first row comes nearest to
// (r + 1) ncells / nranks. A band may hold no water cell (decompose_grid refuses that).
std::vector<RankPart> partition_rows(const Cells& c, int nranks);

// Splits the grid of `m` over the processes of the run (m.parallel.rank, nranks): every rank's
// band, its ghost cells and the halo lists. Stops the run when a process would hold no water cell.
// Called once the grid is read, before the solver arrays and the cell blocks are built.
void decompose_grid(Model& m);

// The computational cells this process computes: its band, or every cell of a model that was not
// decomposed (a model built in memory, or a run on one process).
std::pair<int, int> own_cells(const Model& m);

// Adds a per-cell field to the halo exchanges at `points` (none: only gathered for the files).
// `access` returns the field's CellArray from a Model. A field registered again under the same
// name replaces its earlier entry. `group` names the transport a field belongs to (see HaloField).
template <class Access>
void register_cell_field(Model& m, const std::string& name, Access access,
                         std::initializer_list<HaloPoint> points, bool gathered = true,
                         const std::string& group = {})
{
    using Array = std::remove_reference_t<decltype(access(std::declval<Model&>()))>;
    HaloField field;
    field.name = name;
    field.value_size = sizeof(typename Array::value_type);
    field.values = [access](Model& model) { return std::as_writable_bytes(std::span(access(model).raw())); };
    for (HaloPoint p : points)
        field.points |= 1u << static_cast<int>(p);
    field.gathered = gathered;
    field.group = group;
    for (HaloField& f : m.parallel.fields) {
        if (f.name == name) {
            f = std::move(field);
            return;
        }
    }
    m.parallel.fields.push_back(std::move(field));
}

// Copies the fields registered at `point` into the halos of the neighbouring ranks: every such
// field, or with `group` those of that group only.
void exchange_halo_fields(Model& m, HaloPoint point, const std::string& group);
inline void exchange_halos(Model& m, HaloPoint point, const std::string& group = {})
{
    if (m.parallel.nranks > 1) exchange_halo_fields(m, point, group);
}

// The rank that computes cell k (a ghost cell: the rank of its donor); 0 for a model that was not
// decomposed.
int owner_of(const Model& m, int k);

// The values of the registered fields `names` at `shared.cells` made the same on every rank, each
// cell's taken from the rank that computes it: for the processes that run along a whole boundary
// string on every rank alike (a string may cross any number of bands). The first call plans the
// messages; later calls must name the same fields.
void share_cell_values(Model& m, SharedCells& shared, std::initializer_list<const char*> names);

// Every gathered field of every rank into rank 0's arrays, for the files rank 0 writes.
void gather_fields_to_root(Model& m);
inline void gather_outputs_to_root(Model& m)
{
    if (m.parallel.nranks > 1) gather_fields_to_root(m);
}

// True on the process that writes the files of the run (and the diagnostic file).
inline bool writes_files(const Model& m) { return m.parallel.rank == 0; }

// A sum over the computational cells in cell order, add(sum, i) adding cell i's share: on several
// processes each adds its band's cells to the running sum of the band before it, so that the
// additions are those of one process in the same order, and every process gets the same number,
// the serial program's. Every process of the run must call it at the same point.
template <class Add> double sum_in_cell_order(const Model& m, Add add)
{
    const auto [first, last] = own_cells(m);
    const bool several = m.parallel.nranks > 1 && !m.parallel.parts.empty();
    double sum = several ? mp::receive_running_value(0.0) : 0.0;
    for (int i = first; i <= last; ++i)
        add(sum, i);
    if (!several) return sum;
    mp::pass_running_value(sum);
    return mp::value_of_last_rank(sum);
}

// The stop signal the processes agree on: the highest one any of them received (0: none), so that
// all of them stop after the same step.
int agreed_stop_signal(const Model& m, int signal);

// Stops a run on several processes that asks for a process computed on one process only so far.
void refuse_undecomposed_processes(const Model& m);

} // namespace ktz
