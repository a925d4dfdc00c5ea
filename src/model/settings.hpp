#pragma once
// The run settings: one value per control-file card, named after the card (lower case), so that
// `grep -i HYDRO_TIMESTEP` finds every use. Set to their defaults before the control file is read,
// overwritten by the cards in file order, fixed once the derived switches are computed.
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "model/constants.hpp"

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

// One line of the tidal constituent block: name, amplitude (m) and phase (degrees). The k-th line
// fills slot k of the tidal boundary's fixed table of constituents; with TIDAL_HARMONIC_CONSTANTS ON
// the name selects the constituent instead, and the block may hold more lines.
inline constexpr std::size_t kTidalConstituentSlots = 8;
struct TidalConstituentCard {
    std::string name;
    double amplitude = 0.0;
    double phase = 0.0;
    int line = 0; // line of the control file, for messages
};

// A file + path card of the global solution output.
struct OutputDatasetCard {
    std::string file;
    std::string path;
    std::string name;   // the text after the path's last "/"
};

// A SAVE_POINT card: a point of another model's syntax, kept as an observation cell.
struct SavePointCard {
    std::string label;
    int cell = 0;              // grid cell identifier
    std::string switches;      // the output switches as written, not used
};

// A two-part card: a file and a path (or a second file) inside or beside it.
struct FilePathCard {
    std::string file;
    std::string path;
};

// Transport formulations (SED_TRANS_FORMULATION).
enum SedimentFormulation : int {
    FORMULATION_NONE = 0,
    FORMULATION_WATANABE = 1,
    FORMULATION_LUND_RONA = 2,   // also EXNER
    FORMULATION_AD = 3,          // advection-diffusion
    FORMULATION_NET = 4,         // non-equilibrium total load
    FORMULATION_COHES = 5,       // cohesive
};

struct Settings {
    // --- Run and time --------------------------------------------------------------------------
    std::string control_file;            // path of the control file as chosen at start-up
    std::string control_dir;             // its directory part ("" or ending in a separator)
    bool check_only = false;             // ktzflow --check: every set-up step reads and checks, none writes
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
    int openmp_max_threads = 1;          // the runtime's largest team, asked once before the cards are read
    bool ktz_developer = false;          // KTZ_DEVELOPER

    // --- Initial state and hot start ----------------------------------------------------------
    std::string initial_startup_file = "NONE"; // INITIAL_STARTUP_FILE; "NONE" is a cold start
    std::string hot_start_output_file = "NONE"; // HOT_START_OUTPUT_FILE
    bool hot_start_output = false;       // a HOT_START_OUTPUT_FILE card was read
    double hot_start_time = 0.0;         // HOT_START_TIME, hours
    double auto_hot_start_interval = 0.0; // AUTO_HOT_START_INTERVAL, hours; 0 = none
    int auto_hot_start_keep = 0;         // AUTO_HOT_START_KEEP: the automatic hot starts that
                                         // "AUTO_HOTSTART.H5" keeps (the latest); 0 = all of them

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
    std::string cell_longitudes;         // CELL_LONGITUDES path (not used)
    std::string nonconforming_grid;      // NONCONFORMING_GRID (not used)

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

    // --- Boundary conditions ------------------------------------------------------------------
    std::string tidal_cellstring;        // TIDAL_CELLSTRING path
    std::vector<int> tidal_cells;        // its "Cells" property, read at once
    bool tidal_boundary = false;
    std::string tidal_input_file = "NONE"; // TIDAL_INPUT_FILE
    std::vector<TidalConstituentCard> tidal_constituents; // TIDAL_CONSTITUENTS_BEGIN block
    bool tidal_harmonic_constants = false; // TIDAL_HARMONIC_CONSTANTS: names select the constituents,
                                           // phases are Greenwich phase lags, nodal corrections
    double tidal_time_zone = 0.0;        // TIDAL_TIME_ZONE: hours the start date's clock is ahead of UTC
    std::string tidal_nodal_update = "START"; // TIDAL_NODAL_UPDATE: START or DAILY
    std::vector<CellStringCard> hdriver_cellstrings;       // HDRIVER_CELLSTRING
    std::vector<CellStringCard> qdriver_cellstrings;       // QDRIVER_CELLSTRING
    std::vector<CellStringCard> multi_hdriver_cellstrings; // MULTI_HDRIVER_CELLSTRING
    std::vector<CellStringCard> multi_vdriver_cellstrings; // MULTI_VDRIVER_CELLSTRING
    bool modify_bc = false;              // MODIFY_BC_CONSTANT / MODIFY_BC_VARIABLE read
    std::string modify_bc_variable;      // MODIFY_BC_VARIABLE file name
    std::vector<double> modify_bc_times; // hours
    std::vector<double> modify_bc_values; // m
    int synoptic_kind = 0;               // SYNOPTIC_PRES_INPUT_FILE (1) / SYNOPTIC_WSE_INPUT_FILE (2)
    std::string synoptic_input_file = "NONE"; // the file of that card (not used)

    // --- Observation cells and time series ----------------------------------------------------
    std::vector<int> flow_obs_cells;     // FLOW_OBS_CELLS_BEGIN block
    std::vector<int> elev_obs_cells;     // ELEV_OBS_CELLS_BEGIN block
    std::vector<int> q_trans_obs_cells;  // Q_TRANS_OBS_CELLS_BEGIN block
    std::vector<SavePointCard> save_points; // SAVE_POINT cards; their cells join elev_obs_cells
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
    OutputDatasetCard vel_mag_output{"", "NONE", ""}; // VEL_MAG_OUTPUT: velocity magnitude, none unless set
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
    std::string maximum_envelopes_output; // MAXIMUM_ENVELOPES_OUTPUT file; empty: no envelopes
    bool global_statistics = false;      // GLOBAL_STATISTICS and its synonyms
    double statistics_start = 0.0;       // hours
    double statistics_end = 0.0;
    double statistics_interval = 0.0;

    // --- Sediment transport -------------------------------------------------------------------
    bool calc_sediment_transport = false; // CALC_SEDIMENT_TRANSPORT
    int sed_trans_formulation = FORMULATION_NONE; // SED_TRANS_FORMULATION / SED_TRAN_FORMULATION
    bool net_flag = false;                // the non-equilibrium scheme was chosen (NET or NETOVERRIDE ON)
    int concentration_profile = -1;       // CONCENTRATION_PROFILE / TRANSPORT_FORMULA: 1 EXPONENTIAL,
                                          // 2 VAN_RIJN, 3 LUND-RONA, -1 not given
    double a_coefficient_watanabe = -1.0; // A_COEFFICIENT_WATANABE, -1 not given
    double theta_critical = -1.0;         // THETA_CRITICAL, -1 not given
    double water_temperature = -1.0;      // WATER_TEMPERATURE, deg C, -1 not given
    double bed_load_scale_factor = -1.0;  // BED_LOAD_SCALE_FACTOR, -1 not given
    double susp_load_scale_factor = -1.0; // SUSP_LOAD_SCALE_FACTOR, -1 not given
    int net_transport_capacity = 1;       // NET_TRANSPORT_CAPACITY: 0 RELEASE, 1 Lund-RONA, 2 WATANABE,
                                          // 3 VAN_RIJN, 4 WU
    double sed_tran_calc_interval = 0.0;  // SED_TRAN_CALC_INTERVAL / SED_TRAN_CALC_TIMESTEP, s
    double morph_update_interval = 0.0;   // MORPH_UPDATE_INTERVAL, s (SED_TRAN_MORPH_UPDATE in hours)
    double morph_start_time = 0.0;        // MORPH_START_TIME, hours; from the derived switches on, the
                                          // start of transport and morphology actually used
    int calc_morph_during_ramp = -1;      // CALC_MORPH_DURING_RAMP: 1 ON (from time 0), 0 OFF (from the end
                                          // of the ramp), -1 no card, or a MORPH_START_TIME read after it
    double sediment_grain_size = 0.2e-3;  // SEDIMENT_GRAIN_SIZE and its sisters: median grain size, m
                                          // (entered in mm)
    bool grain_size_set = false;          // a SEDIMENT_GRAIN_SIZE card stands (reported constant D50)
    bool variable_grain_size = false;     // a D50_DATASET card stands (per-cell D50)
    std::string d50_dataset;              // D50_DATASET path in the grid file
    double water_density = 1025.0;        // WATER_DENSITY, kg/m3
    double sediment_density = 2650.0;     // SEDIMENT_DENSITY, kg/m3
    double slope_coefficient = 0.0;       // SLOPE_COEFFICIENT / BEDSLOPE_COEFFICIENT
    double sediment_porosity = 1.0 / (1.0 - 0.4); // SEDIMENT_POROSITY n, held as 1/(1 - n)
    int ripple_calculations = 1;          // RIPPLE_CALCULATIONS: 1 on, 0 off
    double morph_accel_factor = 1.0;      // MORPH_ACCEL_FACTOR
    double sed_diffmax = 100000.0;        // SED_DIFFMAX, largest sediment diffusion coefficient
    std::string hardbottom_dataset;       // HARDBOTTOM_DATASET path in the grid file
    bool use_avalanching = true;          // USE_AVALANCHING
    double repose_angle = std::tan(30.0 * pi / 180.0); // REPOSE_ANGLE, held as its tangent
    double adaptation_coeff_suspended = 1.0; // ADAPTATION_COEFF_SUSPENDED
    int adaptation_method_suspended = 1;  // 1 when the coefficient is within 0.1 of 1, else 2
    double adaptation_length_bed = 10.0;  // ADAPTATION_LENGTH_BED, m
    int adaptation_method_bed = 1;        // 1 (metres) for a length of 0 or more, else 2 (depths);
                                          // without the card 10 m, as a card value of 10 reads
    double adaptation_length_total = 20.0; // ADAPTATION_LENGTH_TOTAL, m
    int adaptation_method_total = 1;      // 0 for a length above 0, 1 within 0.1 of -1, else 2
    double sediment_fall_velocity = -1.0; // SEDIMENT_FALL_VELOCITY, m/s; 0 or less: computed
    int net_advection_scheme = 2;         // NET_ADVECTION_SCHEME: 2 HLP, 0 OFF, 1 other
    int net_bedslope_scheme = 3;          // NET_BEDSLOPE_SCHEME: 2 HLP, 0 OFF, 3 CEN, 1 other
    int net_diffusion_scheme = 1;         // NET_DIFFUSION_SCHEME: 0 OFF, 1 other
    int net_avalanching_method = 2;       // NET_AVALANCHING_METHOD
    int net_inflow_bc_conc = 0;           // NET_INFLOW_BC_CONC: 1 EQUILIBRIUM, 0 other
    double net_loading_factor = 1.0;      // NET_LOADING_FACTOR
    double hiding_exposure_coefficient = static_cast<double>(0.7f); // HIDING_EXPOSURE_COEFFICIENT
    float onshore_sed_trans_sf = 1.0f;    // ONSHORE_SED_TRANS_SF (stored, not used)
    float offshore_sed_trans_sf = 1.0f;   // OFFSHORE_SED_TRANS_SF (stored, not used)
    float roller_sed_trans_sf = 1.0f;     // ROLLER_SED_TRANS_SF (stored, not used)
    float undertow_sed_trans_sf = 1.0f;   // UNDERTOW_SED_TRANS_SF (stored, not used)
    float wave_asym_sed_trans_sf = 1.0f;  // WAVE_ASYM_SED_TRANS_SF (stored, not used)
    bool surfzone = false;                // SURFZONE (stored, not used)
    float surfzone_slope = 999.0f;        // SURFZONE_SLOPE (stored, not used)
    int rnst = 0;                         // RNST: near-shore reduced transport of Lund-RONA
    bool rnst_on = false;                 // an RNST card was read
    bool use_fric_amut_files = false;     // USE_FRIC_AMUT_FILES: friction and diffusion output
    OutputDatasetCard glbl_concentration_output{"", "Datasets/Simulation/concentration", "concentration"};
                                          // GLBL_CONCENTRATION_OUTPUT
    OutputDatasetCard glbl_conc_capac_output{"", "Datasets/Simulation/conc_capacity", "conc_capacity"};
                                          // GLBL_CONC_CAPAC_OUTPUT

    // --- Cohesive sediment (control file or the cohesive card file) ---------------------------
    float cohesive_e = 0.0f;                // COHESIVE_E, erosion rate
    float cohesive_tcrit_erosion = 1.2f;    // COHESIVE_TCRIT_EROSION, Pa
    float cohesive_tcrit_deposition = 0.8f; // COHESIVE_TCRIT_DEPOSITION, Pa
    float cohesive_ws_max = 1.0f;           // COHESIVE_WS_MAX, largest fall velocity
    float cohesive_conc_max = 1000000.0f;   // COHESIVE_CONC_MAX
    float cohesive_conc_peak = 300.0f;      // COHESIVE_CONC_PEAK
    OutputDatasetCard glbl_cohes_conc_output;  // GLBL_COHES_CONC_OUTPUT / GLOBAL_COHES_CONC_OUTPUT
    OutputDatasetCard glbl_cohes_tbmax_output; // GLBL_COHES_TBMAX_OUTPUT / GLOBAL_COHES_TBMAX_OUTPUT
    std::string cohes_flow_bc_input;        // COHES_FLOW_BC_INPUT file
    bool cohes_flow_bc = false;             // a COHES_FLOW_BC_INPUT card was read

    // --- Salinity (control file or the salinity card file) ------------------------------------
    bool calc_salinity = false;           // CALC_SALINITY
    bool salinity_density = true;         // SALINITY_DENSITY: density coupling of the momentum update
    float salinity_ic = 0.0f;             // SALINITY_IC, ppt
    FilePathCard salinity_ic_spatial;     // SALINITY_IC_SPATIAL: file and path of the initial field
    bool salinity_ic_spatial_on = false;  // a SALINITY_IC_SPATIAL card was read
    double salinity_calc_interval = 0.0;  // SALINITY_CALC_INTERVAL, s
    int sal_out_times_list = 0;           // SAL_OUT_TIMES_LIST, 1..4, 0 none
    OutputDatasetCard glbl_salt_conc_output; // GLBL_SALT_CONC_OUTPUT / GLOBAL_SALT_CONC_OUTPUT
    std::string salt_flow_bc_input;       // SALT_FLOW_BC_INPUT file
    bool salt_flow_bc = false;            // a SALT_FLOW_BC_INPUT card was read
    std::string salt_wse_bc_input;        // SALT_WSE_BC_INPUT file
    bool salt_wse_bc = false;             // a SALT_WSE_BC_INPUT card was read
    float salt_timestep = 0.0f;           // SALT_TIMESTEP (not used)

    // --- Waves ---------------------------------------------------------------------------------
    std::string wave_file = "NONE";       // file of the wave datasets (the grid file once a path is given)
    bool waves_on = false;                // a WAVE_HEIGHT_DATASET path other than none was read
    std::string wave_height_dataset = "NONE";    // WAVE_HEIGHT_DATASET path
    std::string wave_period_dataset = "NONE";    // WAVE_PERIOD_DATASET path
    std::string wave_direction_dataset = "NONE"; // WAVE_DIRECTION_DATASET path
    std::string wave_diss_dataset = "NONE";      // WAVE_DISS_DATASET path
    std::string stress_file = "NONE";     // file of the radiation-stress dataset
    std::string wave_rstress_dataset = "NONE";   // WAVE_RSTRESS_DATASET path
    bool rad_stress_on = false;           // radiation-stress forcing from WAVE_RSTRESS_DATASET
    int wave_stress_flag = 0;             // wave-stress switch of the positional layout
    float wave_bottom_friction_coef = 0.5f; // WAVE_BOTTOM_FRICTION_COEF
    bool use_wave_bulk_files = true;      // USE_WAVE_BULK_FILES
    bool output_waveinfo = false;         // OUTPUT_WAVEINFO YES

    // --- Wind and atmospheric pressure --------------------------------------------------------
    double anemometer_height = 10.0;      // ANEMOMETER_HEIGHT, m
    float wind_drag_coefficient = 0.4f;   // WIND_DRAG_COEFFICIENT
    std::string wind_curve_file = "NONE"; // WIND_INPUT_CURVE file
    std::string wind_curve_path;          // WIND_INPUT_CURVE path of the curve's group
    int wind_curve_ntimes = 0;            // times of the wind curve (its "Times" property)
    FilePathCard wind_spatial;            // WIND_SPATIAL: two files of the spatial wind
    std::string oceanweather_wind_file;   // OCEANWEATHER_WIND_FILE, or the first file of WIND_SPATIAL
    std::string oceanweather_xy_file;     // OCEANWEATHER_XY_FILE, or the second file of WIND_SPATIAL
    std::string oceanweather_wind_card = "OCEANWEATHER_WIND_FILE"; // the card that named each file,
    std::string oceanweather_xy_card = "OCEANWEATHER_XY_FILE";     // for messages
    bool wind_field = false;              // a spatial wind card was read
    std::string pressure_file;            // PRESSURE / OCEANWEATHER_PRES_FILE
    std::string pressure_card = "PRESSURE"; // the card that named it, for messages
    bool pressure_field = false;          // a pressure card was read
    double ambient_atm_pressure = 1010.0; // AMBIENT_ATM_PRESSURE, millibar

    // --- Structures ---------------------------------------------------------------------------
    bool structures_on = false;           // a STRUCT_RM or STRUCT_CUL card was read
    bool rubble_mounds_on = false;        // a STRUCT_RM card was read
    std::vector<int> struct_rm_cells;     // STRUCT_RM: grid cell identifiers of the rubble mounds
    std::vector<float> struct_rm_por;     // STRUCT_RM_POR, porosity per rubble-mound cell
    std::vector<float> struct_rm_hc;      // STRUCT_RM_HC, structure height (stored, not used)
    std::vector<float> struct_rm_a;       // STRUCT_RM_A, linear resistance coefficient, s/m
    std::vector<float> struct_rm_b;       // STRUCT_RM_B, quadratic resistance coefficient, s2/m2
    float struct_rm_base = 0.0f;          // STRUCT_RM_BASE, still-water depth of the mounds, m
    bool culverts_on = false;             // a STRUCT_CUL card was read
    int struct_cul_flag = 0;              // the number after the culvert count on STRUCT_CUL
    std::vector<std::array<int, 2>> struct_cul_cells; // STRUCT_CUL: grid cell identifiers of both ends
    std::vector<double> struct_cul_invert; // STRUCT_CUL_INVERT per culvert (stored, not used)
    std::vector<double> struct_cul_dia;   // STRUCT_CUL_DIA per culvert (stored, not used)
    std::vector<double> struct_cul_fric;  // STRUCT_CUL_FRIC per culvert (stored, not used)
    std::vector<double> struct_cul_len;   // STRUCT_CUL_LEN per culvert (stored, not used)

    // --- Rainfall ---------------------------------------------------------------------------
    bool rainfall_on = false;             // RF_FILENAME given
    std::string rf_filename;              // RF_FILENAME, the rainfall and evaporation series
    float rf_frac_ro = 0.0f;              // RF_FRAC_RO, runoff fraction of rain on dry cells

    // --- Vegetation ---------------------------------------------------------------------------
    bool include_vegetation = false;      // INCLUDE_VEGETATION
    FilePathCard vegetation_stem_density; // VEGETATION_STEM_DENSITY dataset
    double vegetation_diameter = 0.0064;  // VEGETATION_DIAMETER, m
    double vegetation_height = 1.0;       // VEGETATION_HEIGHT, m

    // --- Auxiliary outputs --------------------------------------------------------------------
    bool write_previous_format = false;   // WRITE_PREVIOUS_FORMAT ("GRID.DAT")
    bool write_ram_output = false;        // WRITE_RAM_OUTPUT
    int output_mode = 0;                  // 2 with WRITE_RAM_OUTPUT
};

} // namespace ktz
