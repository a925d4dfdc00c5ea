#pragma once
// A run folder for the program as a process: the grid file of a small basin ("grid.h5"), the
// control files a test writes beside it, and ktzflow run there.
#include <filesystem>
#include <string>
#include <vector>

#include "support/make_basin.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace ktz::test {

class RunFolder {
public:
    // Writes the grid of `basin` (as make_basin builds it, average latitude) as "grid.h5".
    explicit RunFolder(const BasinSpec& basin);

    const std::filesystem::path& path() const { return dir_.path(); }
    std::string file(const std::string& name) const { return dir_.file(name); }
    std::string text_of(const std::string& name) const { return read_text(dir_.path() / name); }

    // Writes the control file `name`: the version line, the cards naming the grid, then `cards`.
    void write_control(const std::string& name, const std::string& cards) const;
    // Runs ktzflow on the control file `name` in this folder.
    ProcessResult run(const std::string& name) const { return run_ktzflow(dir_.path(), name); }

    // Grid id of column ix, row iy (from 1), and the ids of column ix from row iy0 to iy1.
    int grid_id(int ix, int iy) const { return (iy - 1) * basin_.nx + ix; }
    std::vector<int> column_ids(int ix, int iy0, int iy1) const;

private:
    TempDir dir_;
    BasinSpec basin_;
    std::string grid_cards_;
};

// True when the text holds a line that reports a fault ("WARNING", "ERROR" or "NaN").
bool reports_a_fault(const std::string& text);

} // namespace ktz::test
