#pragma once
// The cell loops at another instruction-set level for the life of the object, then back at the
// level chosen before: a test runs a case at the narrowest level the machine has and expects the
// bits of the widest.
#include <string>

#include "hydro/cell_loops.hpp"

namespace ktz::test {

class CellLoopLevel {
public:
    explicit CellLoopLevel(const std::string& level) : previous_(cell_loop_level()) { use_cell_loop_level(level); }
    ~CellLoopLevel() { use_cell_loop_level(previous_); }
    CellLoopLevel(const CellLoopLevel&) = delete;
    CellLoopLevel& operator=(const CellLoopLevel&) = delete;

private:
    std::string previous_;
};

// The narrowest level the program holds: the baseline x86-64 of a build for every machine.
inline std::string baseline_cell_loop_level()
{
    return runnable_cell_loop_levels().front();
}

} // namespace ktz::test
