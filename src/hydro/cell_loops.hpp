#pragma once
// The cell loops of the hydrodynamic step are the program's hot code. A program built for many
// machines (the default build) holds them several times, compiled for successive x86-64
// instruction-set levels (the baseline, x86-64-v3 with AVX2, x86-64-v4 with AVX-512), and runs the
// widest level the machine supports, chosen once at start-up. Every level computes the same bits:
// nothing is contracted into fused multiply-adds and no sum is reordered, so a wider level only
// handles more cells per instruction. A build for one level (KTZ_SIMD other than "dispatch") holds
// that level alone.
#include <string>
#include <vector>

namespace ktz {

struct Model;

// The routines built once per level, each `void name(Model&)`; the rest of the program calls them
// by their usual names (hydro.hpp) and reaches the chosen level's copy.
#define KTZ_CELL_LOOP_ROUTINES(X)                                                                     \
    X(update_uv_from_qxqy)                                                                            \
    X(update_fric_and_diff)                                                                           \
    X(updatemomentum)                                                                                 \
    X(update_wetdry)                                                                                  \
    X(update_wse)                                                                                     \
    X(update_variables)

// The level the cell loops run at ("x86-64", "x86-64-v3", "x86-64-v4"; "generic" on other
// processors). Unless chosen before, the first call chooses: the level named by the environment
// variable KTZ_CELL_LOOPS when this machine runs it, else the widest level it runs.
std::string cell_loop_level();

// The levels built into the program that this machine runs, narrowest first.
std::vector<std::string> runnable_cell_loop_levels();

// Runs the cell loops at `level` from now on; false (and nothing changed) when the program does
// not hold that level or this machine cannot run it. For tests and benchmarks comparing levels.
bool use_cell_loop_level(const std::string& level);

// "cell loops: x86-64-v4 (chosen at start-up; this machine runs x86-64, x86-64-v3, x86-64-v4)",
// the line of --version.
std::string cell_loop_summary();

} // namespace ktz
