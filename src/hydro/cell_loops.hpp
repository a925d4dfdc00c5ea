#pragma once
// The cell loops of the hydrodynamic step, the scalar transports, the sediment transport, the wave
// forcing and the envelopes are the program's hot code. A program built for many machines (the default build) holds them several
// times, compiled for successive x86-64 instruction-set levels (the baseline, x86-64-v3 with AVX2,
// x86-64-v4 with AVX-512), and runs the widest level the machine supports, chosen once at start-up.
// Every level computes the same bits: nothing is contracted into fused multiply-adds and no sum is
// reordered, so a wider level only handles more cells per instruction. A build for one level (KTZ_SIMD other than "dispatch") holds
// that level alone.
#include <string>
#include <vector>

namespace ktz {

struct Model;

// The routines built once per level, X(return type, name, (parameters), (arguments)): every
// function of the cell-loop files (the list in CMakeLists.txt) that the rest of the program calls.
// The program calls them by their usual names and reaches the chosen level's copy.
#define KTZ_CELL_LOOP_ROUTINES(X)                                                                     \
    /* hydrodynamic step */                                                                           \
    X(void, update_uv_from_qxqy, (Model & m), (m))                                                    \
    X(void, update_fric_and_diff, (Model & m), (m))                                                   \
    X(void, update_eddy_viscosity, (Model & m), (m))                                                  \
    X(void, updatemomentum, (Model & m), (m))                                                         \
    X(void, update_wetdry, (Model & m), (m))                                                          \
    X(void, update_wse, (Model & m), (m))                                                             \
    X(void, update_variables, (Model & m), (m))                                                       \
    /* scalar transport and salinity */                                                               \
    X(void, initialize_scalar_record, (ScalarRecord & r, const Model& m, float initial, FaceDiffusivity rule),   \
      (r, m, initial, rule))                                                                          \
    X(void, accumulate_face_flows, (ScalarRecord & r, const Model& m), (r, m))                        \
    X(void, advect_and_diffuse, (ScalarRecord & r, Model& m, double interval), (r, m, interval)) \
    X(void, reset_volumes, (ScalarRecord & r, const Model& m), (r, m))                                \
    X(void, restore_concentration, (ScalarRecord & r, std::span<const float> values, const Model& m), \
      (r, values, m))                                                                                 \
    X(std::vector<int>, inflow_cells, (const DischargeString& string, const Cells& c), (string, c))  \
    X(void, dilute_by_rain, (ScalarRecord & r, const Model& m, float wet_depth, float dry_depth),      \
      (r, m, wet_depth, dry_depth))                                                                   \
    X(CarriedScalars, carried_scalars, (Model & m), (m))                                              \
    X(void, update_salinity, (Model & m), (m))                                                        \
    X(void, update_salt_conc, (Model & m, double interval), (m, interval))                            \
    /* sediment transport and bed change */                                                           \
    X(void, update_q_forsedtrans, (Model & m), (m))                                                   \
    X(void, st_wet_dry_check, (Model & m), (m))                                                       \
    X(void, st_watanabe, (Model & m), (m))                                                            \
    X(void, st_lundrona, (Model & m), (m))                                                            \
    X(const float*, lund_rona_wave_heights, (Model & m), (m))                                         \
    X(LundRonaResult, lund_rona_at_cell, (const Model& m, int i, const float* wave_height), (m, i, wave_height)) \
    X(void, st_adeq, (Model & m), (m))                                                                \
    X(void, st_hardbottom_ad, (Model & m), (m))                                                       \
    X(void, update_adss_conc, (Model & m), (m))                                                       \
    X(void, add_suspended_exchange, (Model & m), (m))                                                 \
    X(void, reset_suspended_volumes, (Model & m), (m))                                                \
    X(void, initialize_advection_diffusion, (Model & m), (m))                                         \
    X(void, noneqfast, (Model & m, Reporter & rep), (m, rep))                                         \
    X(void, st_cohesive, (Model & m), (m))                                                            \
    X(void, update_cohes_conc, (Model & m, double interval), (m, interval))                           \
    X(void, cohesive_bed_change, (Model & m, double interval), (m, interval))                         \
    X(void, st_bed_changes_4, (Model & m), (m))                                                       \
    X(void, st_avalanche, (Model & m), (m))                                                           \
    X(void, st_morphology, (Model & m), (m))                                                          \
    /* wave forcing on the cells, envelopes */                                                        \
    X(void, initialize_rad_stress, (Model & m, Reporter & rep), (m, rep))                             \
    X(void, update_rad_str, (Model & m, Reporter & rep), (m, rep))                                    \
    X(void, initialize_wave_parameters, (Model & m, Reporter & rep), (m, rep))                        \
    X(void, update_waves, (Model & m), (m))                                                           \
    X(void, initialize_envelopes, (Model & m), (m))                                                   \
    X(void, update_envelopes, (Model & m), (m))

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
