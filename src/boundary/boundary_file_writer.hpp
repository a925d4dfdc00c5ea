#pragma once
// Writers of boundary cell-string groups in Zarn files, laid out as the boundary set-up reads
// them: for case builders, tools and tests. Each call opens the file (creating it when it does not
// exist), creates the string's group at `path` (with any folders on the way) and writes its
// properties. Cell ids are grid cell ids; times are hours of model time. A file or group that
// cannot be written, or a property that is there already, throws a FatalError naming the file,
// group and property.
#include <string>
#include <vector>

namespace ktz {

// The optional boundary salinity of a water-level or discharge string ("Sal_Times", "Salinity");
// nothing is written when `times` is empty.
struct SalinityData {
    std::vector<double> times; // hours
    std::vector<double> values;
};

// HDRIVER_CELLSTRING: "Cells", "Times", "WaterLevel" (m).
void write_water_level_string(const std::string& file, const std::string& path, const std::vector<int>& cells,
                              const std::vector<double>& times, const std::vector<double>& levels,
                              const SalinityData& salinity = {});

// TIDAL_CELLSTRING (in the PARAMS_FILE): "Cells".
void write_tidal_string(const std::string& file, const std::string& path, const std::vector<int>& cells,
                        const SalinityData& salinity = {});

// MULTI_HDRIVER_CELLSTRING: "Cells", "Times", and in subgroup "WSE" one series per cell,
// "WaterLevel_<id>"; levels[p] is the series of cell p.
void write_multi_water_level_string(const std::string& file, const std::string& path,
                                    const std::vector<int>& cells, const std::vector<double>& times,
                                    const std::vector<std::vector<double>>& levels,
                                    const SalinityData& salinity = {});

// QDRIVER_CELLSTRING: "Cells", "Times", "Flow" (m3/s through each face of the string).
void write_discharge_string(const std::string& file, const std::string& path, const std::vector<int>& cells,
                            const std::vector<double>& times, const std::vector<double>& flow,
                            const SalinityData& salinity = {});

// The velocity series of one cell of a face-velocity string, one per side (m/s).
struct CellVelocities {
    std::vector<double> top, right, bottom, left;
};

// MULTI_VDRIVER_CELLSTRING: "Cells", "Times", and subgroups "Top", "Right", "Bottom", "Left" with
// one series per cell, "Velocity_<id>"; and an empty subgroup "WSE".
void write_velocity_string(const std::string& file, const std::string& path, const std::vector<int>& cells,
                           const std::vector<double>& times, const std::vector<CellVelocities>& velocities);

} // namespace ktz
