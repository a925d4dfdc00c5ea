// The rows of the card reference. Each row says, in the user's terms, what a card of the tables in
// this folder reads and sets; the actions in run_cards.cpp, hydro_cards.cpp, output_cards.cpp,
// sediment_cards.cpp, forcing_cards.cpp, structure_cards.cpp, read_advanced.cpp and
// companion_card_files.cpp are what the program does. A card added to a table needs a row here
// (the card-reference test names the cards without one).
#include "control/card_docs.hpp"

#include <algorithm>

namespace ktz {

namespace {

// The used_by texts of the rows sit in this unnamed namespace and stay local to this file. Every
// row takes one of these pointers instead of its own literal, so rows of the same part of the
// program spell it alike. kRun marks the rows of the Run and time section except SIMULATION_LABEL
// and the group of cards of other set-ups. It also marks WSEL_SMOOTHING_ITERATIONS of the
// Hydrodynamics section, which is only reported in the setup summary.
constexpr const char* kRun = "run control";
// Only rows of the Grid section take it: the grid and parameter files, bathymetry, cell types,
// angle and origin. The Manning and latitude rows of that section take kHydro instead, and the
// stored but unused CELL_LONGITUDES and NONCONFORMING_GRID take kNone.
constexpr const char* kGrid = "grid";
// Taken by all five rows of the Initial state and hot starts section and by no other row. The
// comma in this text is harmless, because card_names splits only the names field of a row, never
// used_by.
constexpr const char* kStart = "initial state, hot starts";
// Used well beyond its own section. Every Hydrodynamics row but WSEL_SMOOTHING_ITERATIONS takes
// it, and so do MANNINGS_N_DATASET, CELL_LATITUDES and AVERAGE_LATITUDE of Grid, WATER_DENSITY of
// Sediment transport, SALINITY_DENSITY of Salinity and WAVE_BOTTOM_FRICTION_COEF of Waves.
constexpr const char* kHydro = "hydrodynamics";
// Taken by every row of the Boundaries section except TIDAL_INPUT_FILE and the synoptic pressure
// and water-level files, which are stored without effect and take kNone.
constexpr const char* kBoundaries = "boundaries";
// Taken by the rows of the Observation section except SAVE_POINT_LABEL and the salinity and wave
// output intervals, which are accepted without effect.
constexpr const char* kObservation = "observation output";
// The most widely used part. It covers the Solution output rows except the wave time list and
// WRITE_SCATTER_SOLUTION, and SIMULATION_LABEL, which names the default solution paths. It also
// covers the dataset-path rows of the sediment, cohesive and salinity sections,
// USE_FRIC_AMUT_FILES, SAL_OUT_TIMES_LIST and both Auxiliary outputs rows.
constexpr const char* kSolution = "solution output";
// Taken by both rows of the Statistics section, so the GLOBAL_STATISTICS card and its three
// aliases are listed under one part.
constexpr const char* kStatistics = "statistics";
// Appears only in the Sediment transport section. Its other rows are WATER_DENSITY (kHydro), the
// two dataset-path rows and USE_FRIC_AMUT_FILES (kSolution), and the component scaling factors and
// the two SURFZONE rows, which are stored without effect (kNone).
constexpr const char* kSediment = "sediment transport";
// Taken by the erosion, deposition, fall-velocity, concentration and boundary-input rows of the
// Cohesive sediment section. Its two dataset-path rows take kSolution.
constexpr const char* kCohesive = "cohesive sediment";
// Taken by six rows of the Salinity section. SALINITY_DENSITY acts on the momentum equations and
// takes kHydro, the dataset path and time list take kSolution, and SALT_TIMESTEP, read but not
// used, takes kNone.
constexpr const char* kSalinity = "salinity";
// Taken by the dataset rows, USE_WAVE_BULK_FILES and OUTPUT_WAVEINFO. WAVE_BOTTOM_FRICTION_COEF
// takes kHydro and USE_WAVE_STRESSES takes kNone.
constexpr const char* kWaves = "waves";
// Taken by every row of the Wind and atmospheric pressure section and by no other row.
constexpr const char* kWind = "wind and pressure";
// Taken by the Structures rows except STRUCT_RM_HC, whose height is stored but not used and so
// takes kNone.
constexpr const char* kStructures = "structures";
// Taken by both rows of the Rainfall section, the series file and the runoff fraction.
constexpr const char* kRainfall = "rainfall";
// A text of its own, though it begins like kHydro. The four Vegetation rows take it, so compared
// as text or as a pointer it never equals kHydro.
constexpr const char* kVegetation = "hydrodynamics (vegetation friction)";
// Marks cards that are read or skipped without changing the run. They appear in the Run, Grid,
// Boundaries, Observation, Solution, Sediment, Salinity, Waves and Structures sections and in both
// rows of Cards of other schemes. The default column of such a row is "-" or the value that is
// stored.
constexpr const char* kNone = "none (accepted without effect)";

} // namespace

// clang-format off
const std::vector<CardSection>& card_sections()
{
    // Built once, on the first call; a function-local static is initialised once even with several
    // threads. Each braced row fills CardDoc in declared order: names, values, meaning,
    // default_value and used_by. All five are pointers to string literals, so the rows own no
    // memory and stay valid for the whole run. The names field takes one of three forms: one card,
    // several cards joined by comma and space, or "X_BEGIN ... X_END" for a block. card_names
    // reads these forms, while the other fields are text for the reader that nothing here parses.
    static const std::vector<CardSection> sections = {
        {"Run and time", {
            {"SIMULATION_LABEL", "text (25 characters)", "Title of the run; names the default solution paths \"Datasets/<label>/...\"", "blank (\"Solution\" in paths)", kSolution},
            {"HYDRO_TIMESTEP", "real, s", "Time step of the explicit scheme. A run needs it; keep the Courant number below 1 (ktzflow --check estimates it)", "0 (a run stops)", kRun},
            {"STARTING_JDATE", "five digits YYDDD", "Date of model time zero: two-digit year and day of the year", "00000", kRun},
            {"STARTING_JDATE_HOUR", "real, h", "Hour of that day at model time zero", "0", kRun},
            {"DURATION_RUN", "real, h", "Length of the run. Without it the run makes no time step (a WARNING says so)", "0", kRun},
            {"DURATION_RAMP", "real, days", "Time over which boundary, wind and wave forcing rise from 0 to full strength (cosine ramp)", "0.25 h", kRun},
            {"ELAPSED_TIME", "real, h", "Start time offset of a continued or steered run", "0", kRun},
            {"STEERING_TIME", "real, h", "Start time of a steered run (as ELAPSED_TIME); switches steering on", "off", kRun},
            {"STEERING_FILE", "(value ignored)", "Switches steering with the wave model on; the steering file is GXL_STEER.H5", "off", kRun},
            {"STEERING_INTERVAL, KTZ-WAVE_SIM_FILE, 2D_MODE, BOTTOM_FRICTION_INPUT, WIND_INPUT_ASCII, SOLUTION_SCHEME", "any", "Cards of other set-ups, read for compatibility", "-", kNone},
            {"TELESCOPING", "any", "Telescoping grids are not supported: the run stops", "-", kRun},
            {"OPENMP_THREADS, NUM_THREADS", "integer", "Threads of the parallel cell loops, capped at what the machine offers", "1", kRun},
            {"KTZ_DEVELOPER", "(no value)", "Developer switch, reported in the setup summary", "off", kRun},
            {"END_PARAMETERS", "(no value)", "With USE_WAVE_BULK_FILES OFF, sets the wave file to NONE; reading goes on after it", "-", kRun},
        }},
        {"Initial state and hot starts", {
            {"INITIAL_STARTUP_FILE", "file", "Hot-start file to continue from (its last saved time); DEFAULT or NONE: a cold start at rest", "cold start", kStart},
            {"HOT_START_OUTPUT_FILE", "file", "Hot-start file to write the state into", "none", kStart},
            {"HOT_START_TIME", "real, h", "Model time at which the state is saved into HOT_START_OUTPUT_FILE", "0 (never)", kStart},
            {"AUTO_HOT_START_INTERVAL", "real, h", "Interval of the automatic hot starts into AUTO_HOTSTART.H5, named by HOTSTART.INFO", "0 (none)", kStart},
            {"AUTO_HOT_START_KEEP", "integer, 1 or more", "AUTO_HOTSTART.H5 keeps only the latest this many automatic hot starts, so that it stops growing", "all kept", kStart},
        }},
        {"Grid", {
            {"GRID_FILE", "file", "Grid file (Zarn): coordinates, cell types, bathymetry, Manning", "none", kGrid},
            {"PARAMS_FILE", "file", "File of the latitudes and of the tidal cell string", "blank", kGrid},
            {"BATHYMETRY_DATASET", "file, path (the file is not used)", "Bathymetry dataset in the grid file: still-water depth, m, positive down", "none", kGrid},
            {"GRID_CELL_TYPES", "path", "Cell-type property in the grid file (water or land)", "none", kGrid},
            {"MANNINGS_N_DATASET", "file, path (the file is not used)", "Manning roughness dataset in the grid file", "none", kHydro},
            {"CELL_LATITUDES", "file, path (the file is not used)", "Latitude property \"Lats\" in the PARAMS_FILE, degrees, for the Coriolis force", "none", kHydro},
            {"CELL_LONGITUDES", "file, path", "Longitudes; stored, not used", "none", kNone},
            {"AVERAGE_LATITUDE", "real, degrees", "One latitude for all cells (Coriolis force)", "none", kHydro},
            {"GRID_ANGLE", "real, degrees", "Orientation of the grid", "0", kGrid},
            {"GRID_ORIGIN_X, GRID_ORIGIN_Y", "real, m", "World coordinates of the grid origin", "0", kGrid},
            {"NONCONFORMING_GRID", "text", "Stored, not used", "blank", kNone},
        }},
        {"Hydrodynamics", {
            {"DRYING_DEPTH", "real, m", "Total depth below which a cell is dry", "0.05", kHydro},
            {"USE_ADVECTION_TERMS", "on/off", "Advection terms of the momentum equations (only OFF changes it)", "on", kHydro},
            {"USE_MIXING_TERMS", "on/off", "Mixing (eddy-viscosity) terms (only OFF changes it)", "on", kHydro},
            {"USE_WALL_FRICTION_TERMS", "on/off", "Friction along walls (only OFF changes it)", "on", kHydro},
            {"BOUND_ADVECTION_EXTRAP_COEFFIC", "real", "Extrapolation coefficient of the advection terms at boundaries", "0.8", kHydro},
            {"WSEL_SMOOTHING_ITERATIONS", "integer", "Reported in the setup summary only", "0", kRun},
            {"EDDY_VISC_FACTOR", "real", "Multiplier of the eddy viscosity", "1.0", kHydro},
            {"EDDY_VISCOSITY_CONSTANT", "real, m2/s", "Constant part of the eddy viscosity", "-1 (NET sets 1e-6)", kHydro},
            {"EDDY_VISCOSITY_BOTTOM", "real", "Bottom-shear coefficient of the eddy viscosity", "-1 (NET sets 0.2)", kHydro},
            {"EDDY_VISCOSITY_HORIZONTAL, EDDY_VISCOSITY_HORIZ", "real", "Horizontal (Smagorinsky-type) coefficient; above 0 switches it on", "-1 (NET sets 0.4)", kHydro},
            {"EDDY_VISCOSITY_WAVE", "real", "Wave coefficient of the eddy viscosity", "0.5", kHydro},
            {"EDDY_VISCOSITY_BREAKING", "real", "Breaking-wave coefficient of the eddy viscosity", "2.5", kHydro},
        }},
        {"Boundaries", {
            {"TIDAL_CELLSTRING", "file, path (the file is not used)", "Tidal boundary cells: the \"Cells\" property at the path in the PARAMS_FILE", "none", kBoundaries},
            {"TIDAL_INPUT_FILE", "file", "Stored, not used", "NONE", kNone},
            {"TIDAL_CONSTITUENTS_BEGIN ... TIDAL_CONSTITUENTS_END", "block: name, amplitude (m), phase (degrees) per line", "Tidal constituents of the tidal boundary: up to eight lines into M2, S2, N2, K2, K1, O1, M4, M6 in that order; any named constituent with TIDAL_HARMONIC_CONSTANTS ON", "none", kBoundaries},
            {"TIDAL_HARMONIC_CONSTANTS", "on/off", "The block holds published harmonic constants: names select the constituents, phases are Greenwich phase lags; equilibrium arguments and nodal corrections are applied", "off", kBoundaries},
            {"TIDAL_TIME_ZONE", "real, h", "Hours the clock of STARTING_JDATE is ahead of UTC (harmonic constants)", "0", kBoundaries},
            {"TIDAL_NODAL_UPDATE", "START or DAILY", "Nodal factors for the start of the run, or for each day of it (harmonic constants)", "START", kBoundaries},
            {"HDRIVER_CELLSTRING", "file, path", "Adds a water-level boundary: \"Cells\", \"Times\" (h), \"WaterLevel\" (m) in the group", "none", kBoundaries},
            {"QDRIVER_CELLSTRING", "file, path", "Adds a discharge boundary: \"Cells\", \"Times\" (h), \"Flow\" (m3/s per cell)", "none", kBoundaries},
            {"MULTI_HDRIVER_CELLSTRING", "file, path", "Adds a boundary of one water-level series per cell (subgroup \"WSE\")", "none", kBoundaries},
            {"MULTI_VDRIVER_CELLSTRING", "file, path", "Adds a boundary of face velocities per cell (subgroups \"Top\", \"Right\", \"Bottom\", \"Left\"), m/s", "none", kBoundaries},
            {"MODIFY_BC_CONSTANT", "real, m", "Offset added to every imposed water level", "off", kBoundaries},
            {"MODIFY_BC_VARIABLE", "file", "Offset series of lines of time (h) and offset (m) added to the imposed levels", "off", kBoundaries},
            {"SYNOPTIC_PRES_INPUT_FILE, SYNOPTIC_WSE_INPUT_FILE", "file", "Stored, not used", "NONE", kNone},
        }},
        {"Observation cells and time series", {
            {"FLOW_OBS_CELLS_BEGIN ... FLOW_OBS_CELLS_END", "block: one grid cell id per line", "Cells whose unit flows are written to the _qx and _qy text files", "none", kObservation},
            {"ELEV_OBS_CELLS_BEGIN ... ELEV_OBS_CELLS_END", "block: one grid cell id per line", "Cells whose velocities and water level are written to the _u, _v and _eta text files", "none", kObservation},
            {"Q_TRANS_OBS_CELLS_BEGIN ... Q_TRANS_OBS_CELLS_END", "block: one grid cell id per line", "Cells whose sediment transport rates are written", "none", kObservation},
            {"SAVE_POINT", "label, cell id, switches", "A save point of another scheme, kept as a water-level observation cell", "none", kObservation},
            {"SAVE_POINT_LABEL", "text", "Accepted without effect", "-", kNone},
            {"TIME_SERIES_INCREMENT", "integer, s", "Interval of the velocity and water-level series", "0", kObservation},
            {"FLOW_RATE_INCREMENT", "integer, s", "Interval of the flow-rate series (also of the transport rates)", "0", kObservation},
            {"Q_TRANS_RATE_INCREMENT", "integer, s", "Interval of the sediment-transport series", "0", kObservation},
            {"U_TIME_SERIES_OUTPUT, V_TIME_SERIES_OUTPUT, ETA_TIME_SERIES_OUTPUT, X_FLOW_RATE_OUTPUT, Y_FLOW_RATE_OUTPUT, QX_TRANS_RATE_OUTPUT, QY_TRANS_RATE_OUTPUT", "file, text", "Names of the observation files (the name after the last \\ is kept)", "NONE", kObservation},
            {"HYDRO_OUTPUT_INTERVAL", "real + units word", "Sets TIME_SERIES_INCREMENT and FLOW_RATE_INCREMENT in seconds", "-", kObservation},
            {"SEDIMENT_OUTPUT_INTERVAL", "real + units word", "Sets Q_TRANS_RATE_INCREMENT in seconds", "-", kObservation},
            {"SALINITY_OUTPUT_INTERVAL, WAVE_OUTPUT_INTERVAL", "real + units word", "Accepted without effect", "-", kNone},
        }},
        {"Solution output", {
            {"GLOBAL_OUTPUT_TYPE", "text", "Output type: BINA, BOTH or another word", "BOTH", kSolution},
            {"GLOBAL_WATER_LEVEL_OUTPUT", "file, path", "Solution file and the path of the water-level dataset", "none", kSolution},
            {"GLOBAL_VELOCITY_OUTPUT", "file, path", "Solution file and the path of the velocity dataset", "none", kSolution},
            {"GLOBAL_MORPHOLOGY_OUTPUT", "file, path", "Solution file and the path of the bed-depth dataset", "none", kSolution},
            {"GLOBAL_TRANS_RATE_OUTPUT", "file, path", "Solution file and the path of the transport-rate dataset", "none", kSolution},
            {"GLBL_EDDY_VISCOSITY_OUTPUT", "file, path", "Solution file and the path of the eddy-viscosity dataset", "none", kSolution},
            {"TIME_SERIES_1, TIME_SERIES_2, TIME_SERIES_3, TIME_SERIES_4", "count n, then n reals", "Output time list 1 to 4", "none", kSolution},
            {"TIME_LIST_1, TIME_LIST_2, TIME_LIST_3, TIME_LIST_4", "count n, then n ranges: start, end, step (h)", "Output time list 1 to 4 from ranges of hours", "none", kSolution},
            {"WSE_OUT_TIMES_LIST", "integer 1..4", "Time list of the water-level output", "0 (none)", kSolution},
            {"VEL_OUT_TIMES_LIST", "integer 1..4", "Time list of the velocity output", "0 (none)", kSolution},
            {"MORPH_OUT_TIMES_LIST", "integer 1..4", "Time list of the bed-depth output", "0 (none)", kSolution},
            {"TRANS_OUT_TIMES_LIST", "integer 1..4", "Time list of the transport-rate output", "0 (none)", kSolution},
            {"VISC_OUT_TIMES_LIST, EDDY_OUT_TIMES_LIST, EDDY_VISCOSITY_OUT_TIMES_LIST", "integer 1..4", "Time list of the eddy-viscosity output", "0 (none)", kSolution},
            {"WAVE_OUT_TIMES_LIST, WAVES_OUT_TIMES_LIST", "integer", "Stored; no wave dataset is written", "0", kNone},
            {"MAXIMUM_ENVELOPES_OUTPUT", "file", "File of the maximum envelopes: highest water level, water depth and current speed of each cell, when they came and when the cell was first wet; kept every time step and across hot starts", "none", kSolution},
            {"OUTPUT_WETDRY_INFO", "(no value)", "Also write the wet/dry dataset", "off", kSolution},
            {"VECTOR_OUTPUT_AT_CENTERS", "(no value)", "Vector datasets located at the cell centres", "at faces", kSolution},
            {"WRITE_SCATTER_SOLUTION", "file, path", "Stored; nothing is written from it", "off", kNone},
            {"VEL_MAG_OUTPUT, MORPH_OUTPUT, CONC_OUTPUT, CAPAC_OUTPUT, FRAC_SUSP_OUTPUT", "(no value)", "Datasets in a solution file named after the grid file (NAME_sol.h5), paths under Datasets/<SIMULATION_LABEL>", "-", kSolution},
        }},
        {"Statistics", {
            {"GLOBAL_STATISTICS", "three reals, h: start, end, interval", "Simulation statistics over the period; off when the interval is below 0.001 h", "off", kStatistics},
            {"FLOW_STATISTICS, SEDIMENT_STATISTICS, SALINITY_STATISTICS", "three reals, h", "Taken as GLOBAL_STATISTICS", "off", kStatistics},
        }},
        {"Sediment transport", {
            {"CALC_SEDIMENT_TRANSPORT", "on/off", "Sediment transport and bed change", "off", kSediment},
            {"SED_TRANS_FORMULATION, SED_TRAN_FORMULATION", "WATANABE, LUND-RONA (LUND_RONA, EXNER), A-D, NET, COHES", "Transport formulation; NET also sets the eddy viscosities and the concentration outputs of the non-equilibrium scheme", "none", kSediment},
            {"NETOVERRIDE", "on/off", "ON chooses NET and switches sediment transport on", "off", kSediment},
            {"CONCENTRATION_PROFILE, TRANSPORT_FORMULA", "EXPONENTIAL, VAN_RIJN, LUND-RONA", "Concentration profile of the advection-diffusion formulation", "not given", kSediment},
            {"SED_TRAN_CALC_TIMESTEP, SED_TRAN_CALC_INTERVAL", "real, s", "Interval of the transport calculation (SED_TRAN_CALC_INTERVAL also sets the salinity interval)", "0", kSediment},
            {"SED_TRAN_MORPH_UPDATE", "real, h", "Interval of the bed update", "0", kSediment},
            {"MORPH_UPDATE_INTERVAL", "real, s", "Interval of the bed update", "0", kSediment},
            {"CALC_MORPH_DURING_RAMP", "on/off", "ON: the bed changes from the end of the ramp read so far; OFF: from the start", "-", kSediment},
            {"MORPH_START_TIME", "number + units word (bare: days)", "Time the bed starts to change, in hours; negative gives 0", "0", kSediment},
            {"SEDIMENT_GRAIN_SIZE", "real, mm", "Median grain size of the whole bed", "0.2 mm", kSediment},
            {"CONSTANT_GRAIN_SIZE", "real, mm", "Median grain size, constant (clears a variable one)", "0.2 mm", kSediment},
            {"TRANSPORT_GRAIN_SIZE", "real, mm", "Grain size of the transport with a variable bed D50", "0.2 mm", kSediment},
            {"D50_DATASET", "path", "Median grain size per cell from the grid file", "none", kSediment},
            {"SEDIMENT_SIZE_CLASS_BEGIN ... SEDIMENT_SIZE_CLASS_END", "block with a DIAMETER line (m)", "One size class: its DIAMETER is the median grain size; a second class is an error", "none", kSediment},
            {"SEDIMENT_DENSITY", "real, kg/m3", "Density of the sediment", "2650", kSediment},
            {"WATER_DENSITY", "real, kg/m3", "Density of the water", "1025", kHydro},
            {"SLOPE_COEFFICIENT, BEDSLOPE_COEFFICIENT", "real", "Bed-slope coefficient of the transport", "0", kSediment},
            {"SEDIMENT_POROSITY", "real", "Porosity of the bed", "0.4", kSediment},
            {"A_COEFFICIENT_WATANABE", "real", "Rate coefficient of the Watanabe formulation (needed by it)", "not given", kSediment},
            {"THETA_CRITICAL", "real", "Critical Shields parameter (needed by WATANABE)", "not given", kSediment},
            {"WATER_TEMPERATURE", "real, degrees C", "Water temperature (needed by LUND-RONA and A-D)", "not given", kSediment},
            {"RIPPLE_CALCULATIONS", "on/off", "Ripple calculations", "on", kSediment},
            {"BED_LOAD_SCALE_FACTOR", "real", "Scaling of the bed load (needed by LUND-RONA, A-D and NET)", "not given", kSediment},
            {"SUSP_LOAD_SCALE_FACTOR", "real", "Scaling of the suspended load (needed by LUND-RONA, A-D and NET)", "not given", kSediment},
            {"MORPH_ACCEL_FACTOR", "real", "Morphological acceleration factor", "1", kSediment},
            {"SED_DIFFMAX", "real", "Largest sediment diffusion coefficient", "100000", kSediment},
            {"HARDBOTTOM_DATASET", "file, path (the file is not used)", "Non-erodible (hard-bottom) cells from the grid file", "none", kSediment},
            {"USE_AVALANCHING", "on/off", "Avalanching of slopes steeper than the angle of repose (only OFF changes it)", "on", kSediment},
            {"REPOSE_ANGLE", "real, degrees", "Angle of repose of the avalanching", "30", kSediment},
            {"ADAPTATION_COEFF_SUSPENDED", "real", "Adaptation coefficient of the suspended load (NET)", "1", kSediment},
            {"ADAPTATION_LENGTH_BED", "real, m", "Adaptation length of the bed load (NET); a negative value is a multiple of the depth", "10", kSediment},
            {"ADAPTATION_LENGTH_TOTAL", "real, m", "Adaptation length of the total load (NET): above 0 a fixed length, -1 the larger of the suspended and bed lengths, another value the two weighted by the suspended share", "-1", kSediment},
            {"SEDIMENT_FALL_VELOCITY", "real, m/s", "Fall velocity; 0 or less: computed from the grain size", "computed", kSediment},
            {"NET_ADVECTION_SCHEME", "HLP, OFF or another word", "Advection scheme of NET", "HLP", kSediment},
            {"NET_BEDSLOPE_SCHEME", "HLP, OFF, CEN or another word", "Bed-slope scheme of NET (read; the scheme has one)", "CEN", kSediment},
            {"NET_DIFFUSION_SCHEME", "on/off", "Diffusion of NET (read; the scheme always diffuses)", "on", kSediment},
            {"NET_AVALANCHING_METHOD", "integer", "Avalanching method of NET after each bed update: 1 eight neighbours, 2 west and south pairs, 3 with diagonals", "2", kSediment},
            {"NET_TRANSPORT_CAPACITY", "RELEASE, WATANABE, VAN_RIJN, WU or another word", "Capacity formula of NET (another word: Lund-RONA)", "Lund-RONA", kSediment},
            {"NET_INFLOW_BC_CONC", "EQUILIBRIUM or another word", "Concentration of inflow at boundaries (NET): EQUILIBRIUM the capacity times NET_LOADING_FACTOR, else the load of the cell inside", "the cell inside", kSediment},
            {"NET_LOADING_FACTOR", "real", "Loading factor of NET", "1", kSediment},
            {"HIDING_EXPOSURE_COEFFICIENT", "real", "Hiding-exposure coefficient", "0.7", kSediment},
            {"ONSHORE_SED_TRANS_SF, OFFSHORE_SED_TRANS_SF, ROLLER_SED_TRANS_SF, UNDERTOW_SED_TRANS_SF, WAVE_ASYM_SED_TRANS_SF", "real", "Scaling factors of transport components; stored, not used", "1", kNone},
            {"SURFZONE", "on/off", "Stored; reported on the console", "off", kNone},
            {"SURFZONE_SLOPE", "real", "Stored; reported on the console", "999", kNone},
            {"RNST", "integer", "Near-shore reduced-transport function of Lund-RONA", "off", kSediment},
            {"GLBL_CONCENTRATION_OUTPUT, GLBL_CONC_CAPAC_OUTPUT", "path", "Paths of the concentration and capacity datasets", "Datasets/Simulation/...", kSolution},
            {"USE_FRIC_AMUT_FILES", "on/off", "Friction and diffusion output", "off", kSolution},
        }},
        {"Cohesive sediment", {
            {"COHESIVE_E", "real", "Erosion rate; in the control file it also chooses the COHES formulation", "0 (1.0 with the cohesive card file)", kCohesive},
            {"COHESIVE_TCRIT_EROSION", "real, Pa", "Critical bed shear stress of erosion", "1.2", kCohesive},
            {"COHESIVE_TCRIT_DEPOSITION", "real, Pa", "Critical bed shear stress of deposition (not above that of erosion)", "0.8", kCohesive},
            {"COHESIVE_WS_MAX", "real, mm/s", "Largest fall velocity", "1.0", kCohesive},
            {"COHESIVE_CONC_MAX", "real, mg/l", "Largest concentration", "1000000", kCohesive},
            {"COHESIVE_CONC_PEAK", "real, mg/l", "Concentration of the peak fall velocity (not above the largest)", "300", kCohesive},
            {"GLBL_COHES_CONC_OUTPUT, GLOBAL_COHES_CONC_OUTPUT", "path", "Path of the cohesive concentration dataset (GLOBAL_ in the cohesive card file)", "none", kSolution},
            {"GLBL_COHES_TBMAX_OUTPUT, GLOBAL_COHES_TBMAX_OUTPUT", "path", "Path of the largest bed shear stress dataset (GLOBAL_ in the cohesive card file)", "none", kSolution},
            {"COHES_FLOW_BC_INPUT", "file", "Inflow concentrations at the boundaries", "none", kCohesive},
        }},
        {"Salinity", {
            {"CALC_SALINITY", "on/off", "Salinity transport (any word but OFF switches it on)", "off", kSalinity},
            {"SALINITY_DENSITY", "on/off", "Density from the salinity in the momentum equations", "on", kHydro},
            {"SALINITY_IC", "real, ppt", "Uniform initial salinity", "0 (32 with the salinity card file)", kSalinity},
            {"SALINITY_IC_SPATIAL", "file, path", "Initial salinity per cell", "off", kSalinity},
            {"SALINITY_CALC_INTERVAL", "real, s", "Interval of the salinity calculation", "0", kSalinity},
            {"GLBL_SALT_CONC_OUTPUT, GLOBAL_SALT_CONC_OUTPUT", "path", "Path of the salinity dataset (GLOBAL_ in the salinity card file)", "none", kSolution},
            {"SAL_OUT_TIMES_LIST", "integer 1..4", "Time list of the salinity output", "0", kSolution},
            {"SALT_FLOW_BC_INPUT", "file", "Salinity of the inflow at discharge boundaries (salinity card file)", "none", kSalinity},
            {"SALT_WSE_BC_INPUT", "file", "Salinity at water-level boundaries (salinity card file)", "none", kSalinity},
            {"SALT_TIMESTEP", "real", "Read, not used (salinity card file)", "0", kNone},
        }},
        {"Waves", {
            {"WAVE_HEIGHT_DATASET", "file, path (the grid file holds the datasets)", "Wave-height dataset; a path other than NONE switches waves on", "NONE", kWaves},
            {"WAVE_PERIOD_DATASET, WAVE_DIRECTION_DATASET, WAVE_DISS_DATASET", "file, path", "Wave period, direction and dissipation datasets", "NONE", kWaves},
            {"WAVE_RSTRESS_DATASET", "file, path", "Radiation-stress dataset; a path other than NONE switches the stresses on", "NONE", kWaves},
            {"WAVE_BOTTOM_FRICTION_COEF", "real", "Wave bottom-friction coefficient", "0.5", kHydro},
            {"USE_WAVE_BULK_FILES", "on/off", "OFF: wave bulk files are not used (see END_PARAMETERS)", "on", kWaves},
            {"USE_WAVE_STRESSES", "on/off", "Accepted without effect", "-", kNone},
            {"OUTPUT_WAVEINFO", "YES", "Writes wave dataset information", "off", kWaves},
        }},
        {"Wind and atmospheric pressure", {
            {"ANEMOMETER_HEIGHT", "real, m", "Height of the wind measurements", "10", kWind},
            {"WIND_DRAG_COEFFICIENT", "real", "Wind drag setting", "0.4", kWind},
            {"WIND_INPUT_CURVE", "file, path", "Wind time series (Zarn group with \"Times\")", "NONE", kWind},
            {"WIND_SPATIAL", "file, file", "Spatially varying wind", "off", kWind},
            {"OCEANWEATHER_WIND_FILE, OCEANWEATHER_XY_FILE", "file", "Oceanweather wind fields and their node coordinates", "off", kWind},
            {"PRESSURE, OCEANWEATHER_PRES_FILE", "file", "Oceanweather pressure fields", "off", kWind},
            {"AMBIENT_ATM_PRESSURE", "real, mbar", "Ambient atmospheric pressure", "1010", kWind},
        }},
        {"Structures", {
            {"STRUCT_RM", "count n, then n cell ids", "Rubble-mound (porous) structure cells; replaces an earlier list", "none", kStructures},
            {"STRUCT_RM_POR", "real", "Porosity of every rubble-mound cell of the last STRUCT_RM", "-", kStructures},
            {"STRUCT_RM_HC", "real, m", "Structure height; stored, not used", "-", kNone},
            {"STRUCT_RM_A", "real, s/m", "Linear flow-resistance coefficient of the rubble mounds", "-", kStructures},
            {"STRUCT_RM_B", "real, s2/m2", "Quadratic flow-resistance coefficient of the rubble mounds", "-", kStructures},
            {"STRUCT_RM_BASE", "real, m", "Base level of the rubble mounds", "0", kStructures},
            {"STRUCT_CUL", "count n, a flag, then n pairs of cell ids", "Culverts between pairs of cells", "none", kStructures},
            {"STRUCT_CUL_INVERT, STRUCT_CUL_DIA, STRUCT_CUL_FRIC, STRUCT_CUL_LEN", "real", "Invert level, diameter, friction and length of every culvert; stored", "-", kStructures},
        }},
        {"Rainfall", {
            {"RF_FILENAME", "file", "Rainfall and evaporation series; switches rainfall on", "off", kRainfall},
            {"RF_FRAC_RO", "real 0..1", "Runoff fraction of rain on dry cells", "0", kRainfall},
        }},
        {"Vegetation", {
            {"INCLUDE_VEGETATION", "on/off", "Vegetation friction", "off", kVegetation},
            {"VEGETATION_STEM_DENSITY", "file, path", "Stem density dataset per cell", "none", kVegetation},
            {"VEGETATION_DIAMETER", "real, m", "Stem diameter", "0.0064", kVegetation},
            {"VEGETATION_HEIGHT", "real, m", "Stem height", "1.0", kVegetation},
        }},
        {"Auxiliary outputs", {
            {"WRITE_PREVIOUS_FORMAT", "(no value)", "ASCII output of some data", "off", kSolution},
            {"WRITE_RAM_OUTPUT", "(no value)", "RAM output (also the ASCII output)", "off", kSolution},
        }},
        {"Cards of other schemes", {
            {"WAVE_MASS_FLUX, ROLLER_MASS_FLUX, BED_SLOPE_FRICTION_FACTOR, WAVE_CURRENT_MEAN_STRESS, WAVE_BOTTOM_FRICTION_COEFFICIENT, TURBULENCE_MODEL, WIND_OUT_TIMES_LIST, MATRIX_SOLVER, GRID_MODIFICATION_NUMBER, HIDING_EXPOSURE_FORMULATION, ADAPTATION_METHOD_TOTAL, BED_LAYERS_MAX_NUMBER, BED_LAYERS_MIN_THICKNESS, BED_LAYERS_MAX_THICKNESS, MIXING_LAYER_FORMULATION, MIXING_LAYER_THICKNESS_CONSTANT", "any", "Reported as not available for the explicit scheme; nothing is read", "-", kNone},
            {"BED_LAYER_BEGIN ... BED_LAYER_END", "block", "Reported as not available; the block is skipped", "-", kNone},
        }},
    };
    // Every call returns the same object, so references to sections and pointers to rows taken by
    // a caller stay valid for the whole run.
    return sections;
}
// clang-format on

std::vector<std::string> card_names(const CardDoc& doc)
{
    // Names come out in the order the row writes them, and duplicates are kept.
    std::vector<std::string> names;
    // A copy, because the end of a block row is erased and the row's own text is a literal.
    std::string text = doc.names;
    // A block row names its begin card and its end card: only the begin card is in the tables.
    if (const auto dots = text.find(" ... "); dots != std::string::npos) text.erase(dots);
    // The loop below splits on the two characters comma and space. For "OPENMP_THREADS,
    // NUM_THREADS" the first find stops at 14 and gives OPENMP_THREADS, and start moves to 16. The
    // next find returns npos, which becomes 27, and gives NUM_THREADS; start then moves to 29 and
    // the loop ends.
    std::size_t start = 0;
    // The test uses <= so that the body runs at least once, and every row gives at least one name,
    // even one with no comma at all.
    while (start <= text.size()) {
        // Past the last name, find returns npos. std::min turns it into the text size, so substr
        // takes the rest of the text and start moves beyond the end.
        const std::size_t comma = std::min(text.find(", ", start), text.size());
        names.push_back(text.substr(start, comma - start));
        // Skips the comma and the space. Names joined by a comma without a space would stay one
        // name.
        start = comma + 2;
    }
    return names;
}

// Each call builds a new vector of four entries: the control file, the advanced-options file, the
// salinity card file and the cohesive card file. The table functions are called again on every
// call. The file text reads as a phrase in the reference, such as "the control file".
std::vector<CardFileTable> card_file_tables()
{
    // The salinity and cohesive entries name their card files in the text. Rows of card_sections
    // that mention "the salinity card file" or "the cohesive card file" refer to the cards of
    // these two tables.
    return {{"the control file", control_file_cards()},
            {"the advanced-options file", advanced_file_cards()},
            {"the salinity card file salinity_transport.ktcards", salinity_file_cards()},
            {"the cohesive card file cohesive_transport.ktcards", cohesive_file_cards()}};
}

} // namespace ktz
