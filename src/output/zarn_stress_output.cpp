// OUTPUT_WAVEINFO: every wave radiation-stress record the run reads goes into the solution file as
// a time step of the vector dataset "rad_stress" beside the water level, so that the forcing a run
// was given can be shown with its results. A record already stored at that time (a continued run
// reading it again) is not written twice.
#include <vector>

#include "model/model.hpp"
#include "model/reporter.hpp"
#include "output/outputs.hpp"
#include "output/zarn_helpers.hpp"

namespace ktz {

std::string wave_stress_output_path(const Settings& s)
{
    const std::string& path = s.global_water_level_output.path;
    const std::size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string{} : path.substr(0, slash + 1)) + "rad_stress";
}

void zarn_stress_output(const Model& m, double t_hours, std::span<const float> values, Reporter& rep)
{
    const std::string& file_name = m.settings.solution_file;
    if (file_name.empty()) return; // the stress set-up has said so once
    zarn::File file = open_create_output_file(file_name, m);
    const std::string path = wave_stress_output_path(m.settings);
    zarn::Group dataset = open_create_dataset(file, path, DatasetKind::vector, "Hours", m);
    int count = 0;
    double last = -1.0;
    if (zarn::zr_get_dataset_num_times(dataset, count) >= 0 && count > 0) {
        std::vector<double> times(static_cast<std::size_t>(count));
        if (zarn::zr_get_dataset_times(dataset, times) >= 0) last = times.back();
    }
    if (!(last < t_hours)) return;
    if (zarn::zr_write_vector_timestep(dataset, t_hours, 2, values) < 0) {
        rep.both(" WARNING: COULD NOT WRITE TIME " + std::to_string(t_hours) + " HOURS OF DATASET " + path +
                 " TO " + file_name);
    }
}

} // namespace ktz
