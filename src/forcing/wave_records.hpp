#pragma once
// Reading the wave datasets of the grid file record by record, for the radiation-stress and the
// wave-parameter streams.
//
// A wave dataset is a scalar or vector dataset of the grid file with one value (or x, y pair) per
// grid cell and step, its "Times" in seconds. A stream keeps the grid file open for the run and
// holds two records in its slots: the two that bracket the clock (locate_in_series), read only when
// the clock moves on to another pair, never inside a cell loop.
#include <string>

#include "forcing/forcing_state.hpp"
#include "model/time_series.hpp"

namespace ktz {

struct Model;
class Reporter;

// Opens the grid file for the stream (GRID_FILE: wave datasets live in it).
void open_wave_stream(WaveStream& stream, const Model& m, const std::string& card);

// Opens the dataset at d.path in the stream's file and checks it: a dataset with at least one
// record, one value (`components` values) per grid cell in each. Stops the run naming the card,
// the file and the path otherwise.
void open_wave_dataset(const WaveStream& stream, WaveDataset& d, const Model& m, const std::string& card,
                       int components);

// The stream's times in hours from the dataset's "Times" (seconds); they must not go back.
void read_wave_times(WaveStream& stream, const WaveDataset& d, const Model& m);

// Record `record` (from 0) of the dataset into stream.buffer (grid order). Stops the run naming
// the card, the file, the path and the record when it cannot be read.
void read_wave_record(WaveStream& stream, const WaveDataset& d, std::size_t record, int components);

// The first record whose time lies within one time step of the clock, for the start-up message;
// -1 when there is none.
int starting_record(const WaveStream& stream, double t0, double dt_hours);

// Makes slot 0 hold record pos.k0 and slot 1 record pos.k1, reading only records the slots do not
// hold yet: when the clock has moved on by one record the second slot becomes the first.
// `load(slot, record)` reads a record into a slot, `swap_slots()` exchanges the two slots.
template <class Load, class Swap>
void hold_records(WaveStream& stream, const SeriesPosition& pos, Load&& load, Swap&& swap_slots)
{
    std::size_t(&held)[2] = stream.slot_record;
    if (held[0] == pos.k0 && held[1] == pos.k1) return;
    if (held[1] == pos.k0 && held[0] != pos.k0) {
        swap_slots();
        std::swap(held[0], held[1]);
    }
    if (held[0] != pos.k0) {
        load(0, pos.k0);
        held[0] = pos.k0;
    }
    if (held[1] != pos.k1) {
        load(1, pos.k1);
        held[1] = pos.k1;
    }
}

} // namespace ktz
