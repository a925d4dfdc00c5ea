/*
 * Opens the wave datasets in the grid file, checks them, and reads their times and records through
 * one shared stream. open_wave_stream must run first: it opens the file that every dataset's group
 * is opened from, and it empties the stream's buffer, times, interval and slot records. Each
 * open_wave_dataset call then checks one dataset's record count and per-record size against the
 * grid. read_wave_times fills the stream's times in hours from one dataset. read_wave_record reads
 * a record into the shared buffer, which the caller must have sized first.
 */
#include "forcing/wave_records.hpp"

#include <cmath>
#include <span>

#include "grid/zarn_input.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/text_tools.hpp"

namespace ktz {

namespace {

// Never returns: every failure names the card, the dataset path and the grid file.
[[noreturn]] void fail(const std::string& card, const Model& m, const std::string& path,
                       const std::string& what)
{
    throw FatalError(kSeeDiag, " ERROR: " + card + " dataset " + quoted(path) + " in the grid file " +
                                   quoted(m.settings.grid_file) + ": " + what);
}

} // namespace

void open_wave_stream(WaveStream& stream, const Model& m, const std::string& card)
{
    const std::string& name = m.settings.grid_file;
    if (const int status = zarn::zr_open_file(name, /*read_only=*/true, stream.file); status < 0) {
        throw FatalError(kSeeDiag, " ERROR: " + card + ": the grid file " + quoted(name) +
                                       ", which holds the wave datasets, cannot be opened: " +
                                       zarn_failure_reason(status));
    }
    stream.buffer.clear();
    stream.times.clear();
    stream.interval = 0;
    // Both slots get the largest size_t, which no record index reaches.
    stream.slot_record[0] = stream.slot_record[1] = static_cast<std::size_t>(-1);
}

void open_wave_dataset(const WaveStream& stream, WaveDataset& d, const Model& m, const std::string& card,
                       int components)
{
    d.card = card;
    if (zarn::zr_open_group(stream.file, openable(d.path), d.group) < 0)
        fail(card, m, d.path, "there is no such dataset");
    if (const int status = zarn::zr_get_dataset_num_times(d.group, d.count); status < 0)
        fail(card, m, d.path, "it is not a dataset with time steps (" + zarn_failure_reason(status) + ")");
    // Rejecting empty datasets means the record indices 0 to count-1 used later all exist.
    if (d.count < 1) fail(card, m, d.path, "it holds no record");
    int values = 0;
    if (const int status = zarn::zr_get_dataset_numvals(d.group, values); status < 0)
        fail(card, m, d.path, zarn_failure_reason(status));
    // Values are stored per grid cell, so a record must hold exactly one value for each grid cell.
    if (values != m.cells.ncells_grid) {
        fail(card, m, d.path,
             "it holds " + std::to_string(values) + (components == 2 ? " vectors" : " values") +
                 " per record; the grid has " + std::to_string(m.cells.ncells_grid) + " cells");
    }
}

void read_wave_times(WaveStream& stream, const WaveDataset& d, const Model& m)
{
    std::vector<double> seconds(static_cast<std::size_t>(d.count));
    if (const int status = zarn::zr_get_dataset_times(d.group, seconds); status < 0)
        fail(d.card, m, d.path, "its \"Times\" cannot be read (" + zarn_failure_reason(status) + ")");
    stream.times.resize(seconds.size());
    for (std::size_t k = 0; k < seconds.size(); ++k) {
        if (!std::isfinite(seconds[k]))
            fail(d.card, m, d.path, "time " + std::to_string(k + 1) + " is not a number");
        // Only a decrease fails; two equal times in a row are accepted.
        if (k > 0 && seconds[k] < seconds[k - 1]) {
            fail(d.card, m, d.path,
                 "its times go back from " + plain_number(seconds[k - 1]) + " s to " +
                     plain_number(seconds[k]) + " s at record " + std::to_string(k + 1));
        }
        // Times are stored in hours; for example, 5400 s becomes 1.5 h.
        stream.times[k] = seconds[k] / 3600.0;
    }
}

void read_wave_record(WaveStream& stream, const WaveDataset& d, std::size_t record, int components)
{
    // The read fills exactly as many values as the buffer holds.
    const std::size_t n = stream.buffer.size();
    const std::span<float> values(stream.buffer.data(), n);
    // Records are zero-based here and steps are one-based in the file: record 0 is read as step 1.
    const int step = static_cast<int>(record) + 1;
    const int status = components == 2 ? zarn::zr_read_vector_values_timestep(d.group, step, 2, values)
                                       : zarn::zr_read_scalar_values_timestep(d.group, step, values);
    if (status < 0) {
        throw FatalError(kSeeDiag, " ERROR: " + d.card + " dataset " + quoted(d.path) + ": record " +
                                       std::to_string(step) + " of " + std::to_string(d.count) +
                                       " cannot be read: " + zarn_failure_reason(status));
    }
}

// Returns the first record whose time lies within dt_hours of t0, ends included, or -1 if none
// does. For example, with t0 = 2 h and dt = 0.25 h, a record at 1.75 h matches.
int starting_record(const WaveStream& stream, double t0, double dt_hours)
{
    for (std::size_t j = 0; j < stream.times.size(); ++j)
        if (t0 - dt_hours <= stream.times[j] && stream.times[j] <= t0 + dt_hours) return static_cast<int>(j);
    return -1;
}

} // namespace ktz
