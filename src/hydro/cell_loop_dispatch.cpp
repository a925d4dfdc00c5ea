// The choice of the cell loops' instruction-set level (cell_loops.hpp). In a build for several
// levels the routines of the list are defined here, each calling the chosen level's entry.
#include "hydro/cell_loops.hpp"

#include <atomic>
#include <cstdlib>

#include "forcing/forcing.hpp"
#include "hydro/hydro.hpp"
#include "output/outputs.hpp"
#include "salinity/salinity.hpp"
#include "scalar/scalar_transport.hpp"
#include "sediment/cohesive.hpp"
#include "sediment/sediment.hpp"

namespace ktz {

#if KTZ_CELL_LOOP_DISPATCH
// The entries of each level's library (cell_loop_entries.cpp).
#define KTZ_CELL_LOOP_DECLARE(ret, name, params, args) ret name params;
namespace cell_loop_entries_base {
KTZ_CELL_LOOP_ROUTINES(KTZ_CELL_LOOP_DECLARE)
}
namespace cell_loop_entries_v3 {
KTZ_CELL_LOOP_ROUTINES(KTZ_CELL_LOOP_DECLARE)
}
namespace cell_loop_entries_v4 {
KTZ_CELL_LOOP_ROUTINES(KTZ_CELL_LOOP_DECLARE)
}
#endif

namespace {

#if KTZ_CELL_LOOP_DISPATCH

struct CellLoops {
    const char* level;
    bool (*runs_here)();
#define KTZ_CELL_LOOP_MEMBER(ret, name, params, args) ret(*name) params;
    KTZ_CELL_LOOP_ROUTINES(KTZ_CELL_LOOP_MEMBER)
};

bool runs_baseline()
{
    return true;
}

// The features the compiler may use at each level. The operating system must also keep the wide
// registers on a task switch, which the processor-feature test checks.
bool runs_v3()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("avx") && __builtin_cpu_supports("popcnt");
}

bool runs_v4()
{
    __builtin_cpu_init();
    return runs_v3() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512cd");
}

#define KTZ_CELL_LOOP_BASE(ret, name, params, args) cell_loop_entries_base::name,
#define KTZ_CELL_LOOP_V3(ret, name, params, args) cell_loop_entries_v3::name,
#define KTZ_CELL_LOOP_V4(ret, name, params, args) cell_loop_entries_v4::name,
// Narrowest first.
const CellLoops levels[] = {
    {"x86-64", runs_baseline, KTZ_CELL_LOOP_ROUTINES(KTZ_CELL_LOOP_BASE)},
    {"x86-64-v3", runs_v3, KTZ_CELL_LOOP_ROUTINES(KTZ_CELL_LOOP_V3)},
    {"x86-64-v4", runs_v4, KTZ_CELL_LOOP_ROUTINES(KTZ_CELL_LOOP_V4)},
};

const CellLoops* find_runnable(const std::string& level)
{
    for (const CellLoops& l : levels)
        if (level == l.level && l.runs_here()) return &l;
    return nullptr;
}

// The one process-wide choice: set at start-up (or by a test), read by every call of a routine.
std::atomic<const CellLoops*>& chosen_level()
{
    static std::atomic<const CellLoops*> chosen{nullptr};
    return chosen;
}

const CellLoops& cell_loops()
{
    const CellLoops* chosen = chosen_level().load(std::memory_order_acquire);
    if (chosen != nullptr) return *chosen;
    const char* asked = std::getenv("KTZ_CELL_LOOPS");
    chosen = asked != nullptr ? find_runnable(asked) : nullptr;
    if (chosen == nullptr)
        for (const CellLoops& l : levels)
            if (l.runs_here()) chosen = &l;
    const CellLoops* expected = nullptr;
    chosen_level().compare_exchange_strong(expected, chosen, std::memory_order_acq_rel);
    return *chosen_level().load(std::memory_order_acquire);
}

#endif

} // namespace

#if KTZ_CELL_LOOP_DISPATCH

#define KTZ_CELL_LOOP_DISPATCHED(ret, name, params, args)                                            \
    ret name params { return cell_loops().name args; }
KTZ_CELL_LOOP_ROUTINES(KTZ_CELL_LOOP_DISPATCHED)

std::string cell_loop_level()
{
    return cell_loops().level;
}

std::vector<std::string> runnable_cell_loop_levels()
{
    std::vector<std::string> names;
    for (const CellLoops& l : levels)
        if (l.runs_here()) names.emplace_back(l.level);
    return names;
}

bool use_cell_loop_level(const std::string& level)
{
    const CellLoops* wanted = find_runnable(level);
    if (wanted == nullptr) return false;
    chosen_level().store(wanted, std::memory_order_release);
    return true;
}

std::string cell_loop_summary()
{
    std::string runnable;
    for (const std::string& l : runnable_cell_loop_levels())
        runnable += (runnable.empty() ? "" : ", ") + l;
    return "cell loops: " + cell_loop_level() + " (chosen at start-up; this machine runs " + runnable + ")";
}

#else

std::string cell_loop_level()
{
    return KTZ_CELL_LOOP_BUILT_LEVEL;
}

std::vector<std::string> runnable_cell_loop_levels()
{
    return {KTZ_CELL_LOOP_BUILT_LEVEL};
}

bool use_cell_loop_level(const std::string& level)
{
    return level == KTZ_CELL_LOOP_BUILT_LEVEL;
}

std::string cell_loop_summary()
{
    return std::string("cell loops: ") + KTZ_CELL_LOOP_BUILT_LEVEL + " (built for this level only)";
}

#endif

} // namespace ktz
