// The entry points of one instruction-set level of the cell loops. This file is compiled once per
// level, together with the cell-loop routines, with KTZ_CELL_LOOP_TAG naming the level; each entry
// has a C name of its own (ktz_cell_loop_updatemomentum_v4, ...) through which the dispatcher
// reaches that level's copy. The build then gives every other function of the level's library a
// private name, so that no copy compiled for a wide level can stand in for the baseline's.
#include "hydro/cell_loops.hpp"
#include "hydro/hydro.hpp"

#define KTZ_CELL_LOOP_ENTRY_NAME2(name, tag) ktz_cell_loop_##name##_##tag
#define KTZ_CELL_LOOP_ENTRY_NAME(name, tag) KTZ_CELL_LOOP_ENTRY_NAME2(name, tag)
#define KTZ_CELL_LOOP_ENTRY(name)                                                                    \
    extern "C" void KTZ_CELL_LOOP_ENTRY_NAME(name, KTZ_CELL_LOOP_TAG)(ktz::Model & m) { ktz::name(m); }

KTZ_CELL_LOOP_ROUTINES(KTZ_CELL_LOOP_ENTRY)
