#pragma once
// A basin with boundary strings: the model of make_basin, a temporary run folder that is also the
// working folder while the case lives (so whatever the boundary set-up deletes or creates stays in
// it), and a capturing reporter. Tests write the strings' files with the boundary file writer
// (src/boundary/boundary_file_writer.hpp), name them on the settings' cards and call initialize().
#include <filesystem>
#include <string>
#include <vector>

#include "boundary/boundaries.hpp"
#include "hydro/hydro.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "support/make_basin.hpp"
#include "support/temp_dir.hpp"
#include "support/working_folder.hpp"

namespace ktz::test {

// A flat basin of nx x ny cells of 100 m, 5 m deep.
inline BasinSpec basin(int nx, int ny)
{
    BasinSpec desc;
    desc.nx = nx;
    desc.ny = ny;
    return desc;
}

class BoundaryCase {
public:
    // A basin of `desc` whose run lasts `duration_run` hours.
    explicit BoundaryCase(const BasinSpec& desc, double duration_run = 1.0)
        : working_folder(dir.path()), m(make_basin(desc)), rep(Reporter::capturing())
    {
        m.settings.duration_run = duration_run;
        m.clock.run_end_time = duration_run;
        m.settings.control_dir = dir.path().string() + "/";
    }

    // The boundary set-up and the extrapolation lists, as the driver's initialisers run them.
    void initialize()
    {
        initialize_bc(m, rep);
        initialize_extrapolations_cwr(m);
    }

    // The path of file `name` in the run folder.
    std::string file(const std::string& name) const { return dir.file(name); }

    // Grid id of column ix, row iy (from 1), and the computational cell there.
    int grid_id(int ix, int iy) const { return (iy - 1) * m.cells.ni + ix; }
    int cell(int ix, int iy) const { return m.cells.grid_to_cell[static_cast<std::size_t>(grid_id(ix, iy))]; }
    // Grid ids of column ix from row iy0 to iy1, or of row iy from column ix0 to ix1, in that order.
    std::vector<int> column_ids(int ix, int iy0, int iy1) const
    {
        std::vector<int> ids;
        for (int iy = iy0; iy0 <= iy1 ? iy <= iy1 : iy >= iy1; iy += iy0 <= iy1 ? 1 : -1)
            ids.push_back(grid_id(ix, iy));
        return ids;
    }
    std::vector<int> row_ids(int iy, int ix0, int ix1) const
    {
        std::vector<int> ids;
        for (int ix = ix0; ix0 <= ix1 ? ix <= ix1 : ix >= ix1; ix += ix0 <= ix1 ? 1 : -1)
            ids.push_back(grid_id(ix, iy));
        return ids;
    }

    TempDir dir;                  // the run folder
    WorkingFolder working_folder; // ... made the working folder while the case lives
    Model m;
    Reporter rep;
};

} // namespace ktz::test
