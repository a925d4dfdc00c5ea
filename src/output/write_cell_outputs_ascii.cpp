// The observation-cell time series: when the clock reaches a group's next output time, each file of
// the group gets one line with the clock (the step's own, not the nominal time) and the value at
// every observation cell, all on one line however many cells there are. Called right after the
// global solution output, so it records the state the previous step left. After a hot start the
// lines an earlier run wrote from the restart time on are replaced by this run's.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "parallel/parallel.hpp"

namespace ktz {

std::string exponent_field(float value)
{
    // Eight significant digits as 0.dddddddd, the exponent one above that of d.ddddddd.
    char text[32];
    if (std::isnan(value)) {
        std::snprintf(text, sizeof text, "%16s", "NaN");
    } else if (std::isinf(value)) {
        std::snprintf(text, sizeof text, "%16s", value > 0 ? "Infinity" : "-Infinity");
    } else {
        const char* sign = std::signbit(value) ? "-" : "";
        const double magnitude = std::fabs(static_cast<double>(value));
        if (magnitude == 0.0) {
            std::snprintf(text, sizeof text, "%16s", (std::string(sign) + "0.00000000E+00").c_str());
        } else {
            char scientific[32];
            std::snprintf(scientific, sizeof scientific, "%.7E", magnitude); // d.dddddddE+xx
            const int exponent = std::atoi(scientific + 10) + 1;
            char mantissa[16];
            std::snprintf(mantissa, sizeof mantissa, "0.%c%.7s", scientific[0], scientific + 2);
            char field[32];
            std::snprintf(field, sizeof field, "%s%sE%c%02d", sign, mantissa, exponent < 0 ? '-' : '+',
                          std::abs(exponent));
            std::snprintf(text, sizeof text, "%16s", field);
        }
    }
    return text;
}

namespace {

// The clock as a line prints it (four decimals), read back.
double printed_time(double clock)
{
    char field[32];
    std::snprintf(field, sizeof field, "%10.4f", clock);
    return std::strtod(field, nullptr);
}

// The file an earlier run left loses its lines dated at or after `clock` and everything after
// them; its header and earlier lines stay. A last line without its line end (a run killed while
// writing it) goes too. The stream is reopened for appending.
void cut_back(ObservationFile& file, double clock)
{
    file.stream.close();
    const double from = printed_time(clock);
    std::uintmax_t keep = 0;
    {
        std::ifstream in(file.name, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            if (in.eof()) break; // no line end: an unfinished line
            char* end = nullptr;
            const double time = std::strtod(line.c_str(), &end);
            if (end != line.c_str() && time >= from) break;
            keep += line.size() + 1;
        }
    }
    std::error_code error;
    std::filesystem::resize_file(file.name, keep, error);
    file.stream.open(file.name, std::ios::out | std::ios::app);
    if (error || !file.stream) {
        throw FatalError(kSeeDiag, " ERROR: CANNOT CUT BACK OBSERVATION FILE " + file.name +
                                       " TO THE TIME THE RUN CONTINUES FROM" +
                                       (error ? ": " + error.message() : std::string()));
    }
}

void write_line(const Model& m, const ObservationGroup& group, ObservationFile& file, double clock)
{
    char time_field[32];
    std::snprintf(time_field, sizeof time_field, " %10.4f", clock);
    std::string line = time_field;
    line.reserve(line.size() + 17 * group.cells.size() + 1);
    for (int i : group.cells) {
        line += ' ';
        line += exponent_field(file.value(m, i));
    }
    line += '\n';
    file.stream << line;
    file.stream.flush();
    if (!file.stream) throw FatalError(kSeeDiag, " ERROR: CANNOT WRITE OBSERVATION FILE " + file.name);
}

} // namespace

void write_cell_outputs_ascii(Model& m)
{
    const double clock = m.clock.timehrs;
    Outputs& o = m.outputs;
    // The first step of a continued run: the earlier run's lines from now on are stale (it may
    // have gone on from an earlier hot start, or past this one) and this run writes them anew.
    for (ObservationGroup* group : {&o.flow_obs, &o.elev_obs, &o.cohesive_obs, &o.salinity_obs}) {
        for (ObservationFile& file : group->files) {
            if (file.cut_back) cut_back(file, clock);
            file.cut_back = false;
        }
    }
    // On several processes only rank 0 holds the files, once it holds the fields of all of them.
    bool gathered = false;
    for (ObservationGroup* group : {&o.flow_obs, &o.elev_obs, &o.cohesive_obs, &o.salinity_obs}) {
        if (!group->on() || clock < group->next_time) continue;
        if (!gathered) gather_outputs_to_root(m);
        gathered = true;
        group->next_time = static_cast<float>(double(group->next_time) + group->increment / 3600.0);
        if (!writes_files(m)) continue;
        for (ObservationFile& file : group->files)
            write_line(m, *group, file, clock);
    }
}

} // namespace ktz
