// The entry points of one instruction-set level of the cell loops. This file is compiled once per
// level, together with the cell-loop files, with KTZ_CELL_LOOP_TAG naming the level; each entry
// lives in a namespace of its own (ktz::cell_loop_entries_v4, ...) through which the dispatcher
// reaches that level's copy. The build then gives every other function of the level's library a
// private name, so that no copy compiled for a wide level can stand in for the baseline's.
#include "hydro/cell_loops.hpp"
#include "forcing/forcing.hpp"
#include "hydro/hydro.hpp"
#include "output/outputs.hpp"
#include "salinity/salinity.hpp"
#include "scalar/scalar_transport.hpp"
#include "sediment/cohesive.hpp"
#include "sediment/sediment.hpp"

#define KTZ_CELL_LOOP_NAMESPACE2(tag) cell_loop_entries_##tag
#define KTZ_CELL_LOOP_NAMESPACE(tag) KTZ_CELL_LOOP_NAMESPACE2(tag)
#define KTZ_CELL_LOOP_ENTRY(ret, name, params, args)                                                 \
    ret name params { return ktz::name args; }

namespace ktz::KTZ_CELL_LOOP_NAMESPACE(KTZ_CELL_LOOP_TAG) {
KTZ_CELL_LOOP_ROUTINES(KTZ_CELL_LOOP_ENTRY)
} // namespace ktz::KTZ_CELL_LOOP_NAMESPACE(KTZ_CELL_LOOP_TAG)
