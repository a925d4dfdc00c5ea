#pragma once
// The run settings: one value per control-file card, named after the card (lower case), so that
// `grep -i HYDRO_TIMESTEP` finds every use. Set to their defaults before the control file is read,
// overwritten by the cards in file order, fixed once the derived switches are computed.
#include <array>
#include <string>
#include <vector>

namespace ktz {

// An output time list: times in hours, ascending (see the output time lists of the solution file).
struct TimeList {
    std::vector<double> times;
};

// A boundary cell-string card: the Zarn file and the path of the string's group inside it.
struct CellStringCard {
    std::string file;
    std::string path;
};

// One line of the tidal constituent block: name, amplitude (m) and phase (degrees).
struct TidalConstituentCard {
    std::string name;
    double amplitude = 0.0;
    double phase = 0.0;
};

// A file + path card of the global solution output.
struct OutputDatasetCard {
    std::string file;
    std::string path;
    std::string name;   // the text after the path's last "/"
};

struct Settings {
    // --- Run and time --------------------------------------------------------------------------
    std::string control_file;            // path of the control file as chosen at start-up
    std::string control_dir;             // its directory part ("" or ending in a separator)
    std::string simulation_label;        // SIMULATION_LABEL (25 characters)
    double hydro_timestep = 0.0;         // HYDRO_TIMESTEP, seconds
    std::string starting_jdate = "00000"; // STARTING_JDATE: two-digit year + day of year
    double starting_jdate_hour = 0.0;    // STARTING_JDATE_HOUR
    double duration_run = 0.0;           // DURATION_RUN, hours
    double duration_ramp = 0.25;         // DURATION_RAMP, entered in days, held in hours
    double elapsed_time = 0.0;           // ELAPSED_TIME / STEERING_TIME, hours
    bool elapsed_time_set = false;       // an ELAPSED_TIME other than 0 was read
    bool steering = false;               // STEERING_FILE or STEERING_TIME read
    std::string steering_file = "GXL_STEER.H5";
    int openmp_threads = 1;              // OPENMP_THREADS / NUM_THREADS
    bool ktz_developer = false;          // KTZ_DEVELOPER

    // --- Initial state and hot start ----------------------------------------------------------
    std::string initial_startup_file = "NONE"; // INITIAL_STARTUP_FILE; "NONE" is a cold start
    std::string hot_start_output_file = "NONE"; // HOT_START_OUTPUT_FILE
    bool hot_start_output = false;       // a HOT_START_OUTPUT_FILE card was read
    double hot_start_time = 0.0;         // HOT_START_TIME, hours
    double auto_hot_start_interval = 0.0; // AUTO_HOT_START_INTERVAL, hours; 0 = none

    // --- Grid ---------------------------------------------------------------------------------
    std::string grid_file;               // GRID_FILE
    std::string params_file;             // PARAMS_FILE
    std::string bathymetry_dataset;      // BATHYMETRY_DATASET path
    std::string grid_cell_types;         // GRID_CELL_TYPES path
    std::string mannings_n_dataset;      // MANNINGS_N_DATASET path
    std::string cell_latitudes = "NONE"; // CELL_LATITUDES path
    std::string latitude_file;           // PARAMS_FILE as it stood when CELL_LATITUDES was read
    double average_latitude = 0.0;       // AVERAGE_LATITUDE, degrees
    double grid_angle = 0.0;             // GRID_ANGLE, degrees
    double grid_origin_x = 0.0;          // GRID_ORIGIN_X
    double grid_origin_y = 0.0;          // GRID_ORIGIN_Y

    // --- Hydrodynamics ------------------------------------------------------------------------
    double drying_depth = 0.05;          // DRYING_DEPTH, m
    bool use_advection_terms = true;     // USE_ADVECTION_TERMS
    bool use_mixing_terms = true;        // USE_MIXING_TERMS
    bool use_wall_friction_terms = true; // USE_WALL_FRICTION_TERMS
    double bound_advection_extrap_coeffic = 0.8; // BOUND_ADVECTION_EXTRAP_COEFFIC
    int wsel_smoothing_iterations = 0;   // WSEL_SMOOTHING_ITERATIONS (reported only)
    float eddy_visc_factor = 1.0f;       // EDDY_VISC_FACTOR
    double eddy_viscosity_constant = -1.0; // EDDY_VISCOSITY_CONSTANT, m2/s
    double eddy_viscosity_bottom = -1.0; // EDDY_VISCOSITY_BOTTOM
    double eddy_viscosity_horizontal = -1.0; // EDDY_VISCOSITY_HORIZ(ONTAL)
    bool horizontal_viscosity = false;   // EDDY_VISCOSITY_HORIZONTAL above 0 was read
    double eddy_viscosity_wave = 0.5;    // EDDY_VISCOSITY_WAVE
    double eddy_viscosity_breaking = 2.5; // EDDY_VISCOSITY_BREAKING
    float wave_bottom_friction_coef = 0.5f; // WAVE_BOTTOM_FRICTION_COEF, wave-current friction fw
    bool include_vegetation = false;     // INCLUDE_VEGETATION
    double vegetation_diameter = 0.0064; // VEGETATION_DIAMETER, stem diameter (m)
    double vegetation_height = 1.0;      // VEGETATION_HEIGHT, stem height (m)

    // --- Boundary conditions ------------------------------------------------------------------
    std::string tidal_cellstring;        // TIDAL_CELLSTRING path
    std::vector<int> tidal_cells;        // its "Cells" property, read at once
    bool tidal_boundary = false;
    std::string tidal_input_file = "NONE"; // TIDAL_INPUT_FILE
    std::vector<TidalConstituentCard> tidal_constituents; // TIDAL_CONSTITUENTS_BEGIN block
    std::vector<CellStringCard> hdriver_cellstrings;       // HDRIVER_CELLSTRING
    std::vector<CellStringCard> qdriver_cellstrings;       // QDRIVER_CELLSTRING
    std::vector<CellStringCard> multi_hdriver_cellstrings; // MULTI_HDRIVER_CELLSTRING
    std::vector<CellStringCard> multi_vdriver_cellstrings; // MULTI_VDRIVER_CELLSTRING
    bool modify_bc = false;              // MODIFY_BC_CONSTANT / MODIFY_BC_VARIABLE read
    std::vector<double> modify_bc_times; // hours
    std::vector<double> modify_bc_values; // m
    int synoptic_kind = 0;               // SYNOPTIC_PRES_INPUT_FILE (1) / SYNOPTIC_WSE_INPUT_FILE (2)

    // --- Observation cells and time series ----------------------------------------------------
    std::vector<int> flow_obs_cells;     // FLOW_OBS_CELLS_BEGIN block
    std::vector<int> elev_obs_cells;     // ELEV_OBS_CELLS_BEGIN block
    std::vector<int> q_trans_obs_cells;  // Q_TRANS_OBS_CELLS_BEGIN block
    int time_series_increment = 0;       // TIME_SERIES_INCREMENT, seconds
    int flow_rate_increment = 0;         // FLOW_RATE_INCREMENT, seconds
    int q_trans_rate_increment = 0;      // Q_TRANS_RATE_INCREMENT, seconds
    std::string u_time_series_output = "NONE";
    std::string v_time_series_output = "NONE";
    std::string eta_time_series_output = "NONE";
    std::string x_flow_rate_output = "NONE";
    std::string y_flow_rate_output = "NONE";
    std::string qx_trans_rate_output = "NONE";
    std::string qy_trans_rate_output = "NONE";

    // --- Global solution output ---------------------------------------------------------------
    std::string global_output_type = "BOTH"; // GLOBAL_OUTPUT_TYPE
    int output_type = 3;                 // 1 text, 2 binary, 3 both
    OutputDatasetCard global_velocity_output;     // GLOBAL_VELOCITY_OUTPUT
    OutputDatasetCard global_water_level_output;  // GLOBAL_WATER_LEVEL_OUTPUT
    OutputDatasetCard global_morphology_output;   // GLOBAL_MORPHOLOGY_OUTPUT
    OutputDatasetCard global_trans_rate_output;   // GLOBAL_TRANS_RATE_OUTPUT
    OutputDatasetCard glbl_eddy_viscosity_output; // GLBL_EDDY_VISCOSITY_OUTPUT
    std::string solution_file;           // the one solution file of the five cards above
    std::array<TimeList, 4> output_time_lists; // TIME_SERIES_n / TIME_LIST_n
    int wse_out_times_list = 0;          // WSE_OUT_TIMES_LIST
    int vel_out_times_list = 0;          // VEL_OUT_TIMES_LIST
    int morph_out_times_list = 0;        // MORPH_OUT_TIMES_LIST
    int trans_out_times_list = 0;        // TRANS_OUT_TIMES_LIST
    int visc_out_times_list = 0;         // VISC_/EDDY_/EDDY_VISCOSITY_OUT_TIMES_LIST
    int wave_out_times_list = 0;         // WAVE(S)_OUT_TIMES_LIST
    bool output_wetdry_info = false;     // OUTPUT_WETDRY_INFO
    bool vector_output_at_centers = false; // VECTOR_OUTPUT_AT_CENTERS
    bool write_scatter_solution = false; // WRITE_SCATTER_SOLUTION
    std::string scatter_file;
    std::string scatter_path;
    bool global_statistics = false;      // GLOBAL_STATISTICS and its synonyms
    double statistics_start = 0.0;       // hours
    double statistics_end = 0.0;
    double statistics_interval = 0.0;

    // --- Transport, forcing and structures (cards of the transport and forcing tables) --------
    bool calc_sediment_transport = false; // CALC_SEDIMENT_TRANSPORT
    bool calc_salinity = false;           // CALC_SALINITY
    float salinity_ic = 0.0f;             // SALINITY_IC, ppt
    bool salinity_density = true;         // SALINITY_DENSITY: salinity feeds back on the water density
    bool rainfall_on = false;             // RF_FILENAME given
    double water_density = 1025.0;        // WATER_DENSITY, kg/m3
    double sediment_density = 2650.0;     // SEDIMENT_DENSITY, kg/m3
};

} // namespace ktz
