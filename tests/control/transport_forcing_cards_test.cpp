// Cards of sediment, salinity, waves, wind, structures, rainfall and vegetation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "control/structure_cards.hpp"
#include "model/fatal_error.hpp"
#include "support/control_files.hpp"

using namespace ktz;
using test::CardCase;
using test::contains;
using test::read_control;
using test::ReadResult;

TEST(TransportAndForcingCards, AreStoredAsTheirTablesSay)
{
    const test::TempDir dir;
    // The rainfall case opens this one-line file from the shared directory, so it is written once
    // before any case runs.
    dir.write("rain.txt", "0.001 0.0\n");
    test::check_cases(
        dir,
        {
            {"NET sets its viscosities, and a later card wins",
             "SED_TRANS_FORMULATION NET\nEDDY_VISCOSITY_CONSTANT 0.01\n",
             [](const ReadResult& r) {
                 // NET sets its own viscosities, but the later EDDY_VISCOSITY_CONSTANT 0.01
                 // replaces NET's constant. NET alone leaves sediment transport off and sets the
                 // path of the concentration-capacity output.
                 EXPECT_EQ(r.s.sed_trans_formulation, FORMULATION_NET);
                 EXPECT_EQ(r.s.eddy_viscosity_constant, 0.01);
                 EXPECT_EQ(r.s.eddy_viscosity_bottom, 0.2);
                 EXPECT_EQ(r.s.eddy_viscosity_horizontal, 0.4);
                 EXPECT_TRUE(r.s.horizontal_viscosity);
                 EXPECT_TRUE(r.s.net_flag);
                 EXPECT_FALSE(r.s.calc_sediment_transport);
                 EXPECT_EQ(r.s.glbl_conc_capac_output.path, "Datasets/Simulation/conc_capacity");
             }},
            {"NETOVERRIDE ON also switches sediment transport on",
             "NETOVERRIDE ON\nBED_LOAD_SCALE_FACTOR 1\nSUSP_LOAD_SCALE_FACTOR 1\n",
             [](const ReadResult& r) {
                 // NETOVERRIDE selects NET and also turns transport on; the two scale-factor cards
                 // go with every case here that turns transport on.
                 EXPECT_EQ(r.s.sed_trans_formulation, FORMULATION_NET);
                 EXPECT_TRUE(r.s.calc_sediment_transport);
             }},
            // The start these choices give is resolved with the derived switches (sediment tests).
            {"morphology during the ramp", "CALC_MORPH_DURING_RAMP ON\nDURATION_RAMP 2\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.calc_morph_during_ramp, 1); }},
            {"morphology after the ramp", "DURATION_RAMP 2\nCALC_MORPH_DURING_RAMP OFF\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.calc_morph_during_ramp, 0); }},
            {"a morphology start read later decides",
             "CALC_MORPH_DURING_RAMP OFF\nMORPH_START_TIME 3 hours\n",
             [](const ReadResult& r) {
                 // -1 marks that an explicit start time decides, whatever CALC_MORPH_DURING_RAMP
                 // said before it; 3 hours is stored as 3.0.
                 EXPECT_EQ(r.s.calc_morph_during_ramp, -1);
                 EXPECT_EQ(r.s.morph_start_time, 3.0);
             }},
            {"a bare morphology start is in days", "MORPH_START_TIME 2\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.morph_start_time, 48.0); }},
            {"a morphology start with its units", "MORPH_START_TIME 2 weeks\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.morph_start_time, 336.0); }},
            {"a morphology start in hours, then a remark", "MORPH_START_TIME 6 hours ! after the storm\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.morph_start_time, 6.0); }},
            {"a negative morphology start is 0", "MORPH_START_TIME -3 hrs\n",
             [](const ReadResult& r) { EXPECT_EQ(r.s.morph_start_time, 0.0); }},
            {"grain size in millimetres", "SEDIMENT_GRAIN_SIZE 0.3\nD50_DATASET 'Datasets/d50'\n",
             [](const ReadResult& r) {
                 // The size is read in millimetres and stored in metres: 0.3 mm gives 0.0003 m.
                 // The D50 dataset marks the grain size as variable.
                 EXPECT_DOUBLE_EQ(r.s.sediment_grain_size, 0.0003);
                 EXPECT_TRUE(r.s.grain_size_set);
                 EXPECT_TRUE(r.s.variable_grain_size);
             }},
            {"a constant grain size clears both marks",
             "SEDIMENT_GRAIN_SIZE 0.3\nD50_DATASET 'Datasets/d50'\nTRANSPORT_GRAIN_SIZE 0.15\n",
             [](const ReadResult& r) {
                 // TRANSPORT_GRAIN_SIZE 0.15 mm replaces the size with 0.00015 m and clears both
                 // marks, leaving the D50 dataset for the bed alone.
                 EXPECT_DOUBLE_EQ(r.s.sediment_grain_size, 0.00015);
                 EXPECT_FALSE(r.s.grain_size_set);
                 EXPECT_FALSE(r.s.variable_grain_size);
                 EXPECT_TRUE(
                     contains(r.console, " Using variable bed D50 and constant transport grain size\n"));
             }},
            {"porosity and repose angle", "SEDIMENT_POROSITY 0.4\nREPOSE_ANGLE 45\n",
             [](const ReadResult& r) {
                 // Porosity n is stored as 1/(1-n): 0.4 gives 1/0.6 ≈ 1.667. The repose angle is
                 // stored as its tangent: 45° gives 1.0.
                 EXPECT_DOUBLE_EQ(r.s.sediment_porosity, 1.0 / (1.0 - 0.4));
                 EXPECT_DOUBLE_EQ(r.s.repose_angle, 1.0);
             }},
            {"defaults of porosity, repose angle and adaptation", "",
             [](const ReadResult& r) {
                 // The default porosity is 0.4, stored as 1/0.6, and the default repose angle is
                 // 30°, stored as tan 30° ≈ 0.577. The hiding-exposure default is the float 0.7
                 // widened to double.
                 EXPECT_DOUBLE_EQ(r.s.sediment_porosity, 1.0 / 0.6);
                 EXPECT_DOUBLE_EQ(r.s.repose_angle, std::tan(M_PI / 6.0));
                 EXPECT_EQ(r.s.hiding_exposure_coefficient, 0.699999988079071);
                 // The bed adaptation length is 10 m, as a card value of 10 reads (not 10 depths,
                 // which the depth-multiple form would turn into a negative length).
                 EXPECT_EQ(r.s.adaptation_length_bed, 10.0);
                 // With no adaptation cards, all three methods are 1.
                 EXPECT_EQ(r.s.adaptation_method_bed, 1);
                 EXPECT_EQ(r.s.adaptation_method_suspended, 1);
                 EXPECT_EQ(r.s.adaptation_method_total, 1);
             }},
            {"the diameter of the one size class",
             "SEDIMENT_SIZE_CLASS_BEGIN\nNAME sand\nDIAMETER 0.0005\nSEDIMENT_SIZE_CLASS_END\n",
             [](const ReadResult& r) {
                 // DIAMETER is taken in metres as written, with no conversion from millimetres.
                 EXPECT_EQ(r.s.sediment_grain_size, 0.0005);
                 EXPECT_TRUE(contains(r.console, "   Single grain size defined by DIAMETER value\n"));
             }},
            {"adaptation methods follow the values",
             "ADAPTATION_COEFF_SUSPENDED 1.05\nADAPTATION_LENGTH_BED -1\nADAPTATION_LENGTH_TOTAL -0.95\n",
             [](const ReadResult& r) {
                 // Seen pairs of value and method: suspended coefficient 1.05 gives 1, bed length
                 // -1 gives 2, and total length -0.95 gives 1.
                 EXPECT_EQ(r.s.adaptation_method_suspended, 1);
                 EXPECT_EQ(r.s.adaptation_method_bed, 2);
                 EXPECT_EQ(r.s.adaptation_method_total, 1);
             }},
            {"adaptation methods of other values",
             "ADAPTATION_COEFF_SUSPENDED 0.5\nADAPTATION_LENGTH_BED 0\nADAPTATION_LENGTH_TOTAL 5\n",
             [](const ReadResult& r) {
                 // With other values: suspended coefficient 0.5 gives 2, bed length 0 gives 1 (as
                 // the default 10 does), and total length 5 gives 0.
                 EXPECT_EQ(r.s.adaptation_method_suspended, 2);
                 EXPECT_EQ(r.s.adaptation_method_bed, 1);
                 EXPECT_EQ(r.s.adaptation_method_total, 0);
             }},
            {"scheme words of the non-equilibrium transport",
             "NET_ADVECTION_SCHEME OFF\nNET_BEDSLOPE_SCHEME CEN\nNET_DIFFUSION_SCHEME "
             "off\nNET_TRANSPORT_CAPACITY WU\n"
             "NET_INFLOW_BC_CONC EQUILIBRIUM\n",
             [](const ReadResult& r) {
                 // OFF gives advection scheme 0, but a lower-case "off" gives diffusion scheme 1,
                 // so the word is matched with its case. CEN gives 3, WU gives 4 and EQUILIBRIUM
                 // gives 1.
                 EXPECT_EQ(r.s.net_advection_scheme, 0);
                 EXPECT_EQ(r.s.net_bedslope_scheme, 3);
                 EXPECT_EQ(r.s.net_diffusion_scheme, 1);
                 EXPECT_EQ(r.s.net_transport_capacity, 4);
                 EXPECT_EQ(r.s.net_inflow_bc_conc, 1);
             }},
            {"capacity RELEASE and an unknown one",
             "NET_TRANSPORT_CAPACITY RELEASE\nNET_ADVECTION_SCHEME UPWIND\n",
             [](const ReadResult& r) {
                 // RELEASE gives capacity 0 and UPWIND gives advection scheme 1.
                 EXPECT_EQ(r.s.net_transport_capacity, 0);
                 EXPECT_EQ(r.s.net_advection_scheme, 1);
             }},
            {"cohesive erosion rate selects the cohesive formulation", "COHESIVE_E 2.5\n",
             [](const ReadResult& r) {
                 // A cohesive erosion rate on its own switches the formulation to COHES; the rate
                 // is stored as a float.
                 EXPECT_EQ(r.s.cohesive_e, 2.5f);
                 EXPECT_EQ(r.s.sed_trans_formulation, FORMULATION_COHES);
             }},
            {"salinity with YES, density with a lower-case off", "CALC_SALINITY YES\nSALINITY_DENSITY off\n",
             [](const ReadResult& r) {
                 // YES turns salinity on; a lower-case "off" is not read as OFF, so density stays
                 // on.
                 EXPECT_TRUE(r.s.calc_salinity);
                 EXPECT_TRUE(r.s.salinity_density);
             }},
            {"salinity OFF", "CALC_SALINITY ON\nCALC_SALINITY OFF\n",
             [](const ReadResult& r) { EXPECT_FALSE(r.s.calc_salinity); }},
            {"a none wave path leaves waves off", "GRID_FILE g.h5\nWAVE_HEIGHT_DATASET g.h5 none\n",
             [](const ReadResult& r) {
                 // A path of "none" leaves waves off and sets the wave file to NONE.
                 EXPECT_FALSE(r.s.waves_on);
                 EXPECT_EQ(r.s.wave_file, "NONE");
             }},
            {"a wave path makes the grid file the wave file",
             "GRID_FILE g.h5\nWAVE_HEIGHT_DATASET x 'Datasets/Hs'\nWAVE_RSTRESS_DATASET x ' None '\n",
             [](const ReadResult& r) {
                 // Any real path turns waves on and takes the GRID_FILE, resolved in the run
                 // directory, as the wave file; the word before the path is not used. ' None ',
                 // quoted with spaces, still counts as none, so radiation stress stays off.
                 EXPECT_TRUE(r.s.waves_on);
                 EXPECT_TRUE(contains(r.s.wave_file, "/g.h5"));
                 EXPECT_EQ(r.s.wave_height_dataset, "Datasets/Hs");
                 EXPECT_FALSE(r.s.rad_stress_on);
                 EXPECT_EQ(r.s.stress_file, "NONE");
             }},
            {"wind and pressure fields",
             "OCEANWEATHER_WIND_FILE a.win\nPRESSURE a.pre\nWIND_DRAG_COEFFICIENT 0.5\n",
             [&dir](const ReadResult& r) {
                 // The pressure file name is joined to the control file's directory. The drag is
                 // stored as a float.
                 EXPECT_TRUE(r.s.wind_field);
                 EXPECT_TRUE(r.s.pressure_field);
                 EXPECT_EQ(r.s.pressure_file, dir.path().string() + "/a.pre");
                 EXPECT_EQ(r.s.wind_drag_coefficient, 0.5f);
             }},
            {"rubble mounds and their values",
             "STRUCT_RM 3 10 11\n 12\nSTRUCT_RM_POR 0.4\nSTRUCT_RM_A 2.5\nSTRUCT_RM_BASE 3\n",
             [](const ReadResult& r) {
                 // The count of 3 lets the cell identifiers run onto the next line. Porosity and A
                 // are copied once per cell, while the base stays a single value.
                 EXPECT_EQ(r.s.struct_rm_cells, (std::vector<int>{10, 11, 12}));
                 EXPECT_EQ(r.s.struct_rm_por, (std::vector<float>{0.4f, 0.4f, 0.4f}));
                 EXPECT_EQ(r.s.struct_rm_a, (std::vector<float>{2.5f, 2.5f, 2.5f}));
                 EXPECT_EQ(r.s.struct_rm_base, 3.0f);
                 EXPECT_TRUE(r.s.structures_on && r.s.rubble_mounds_on);
                 EXPECT_TRUE(
                     contains(r.console, " Rubble Mound Structures (RM) Invoked\n number of RM cells = 3\n"));
             }},
            {"culvert pairs", "STRUCT_CUL 2 1 5 6 7 8\nSTRUCT_CUL_DIA 1.2\n",
             [](const ReadResult& r) {
                 // The word after the count is not a cell identifier: the pairs are 5 6 and 7 8.
                 // The one diameter is copied for each culvert.
                 ASSERT_EQ(r.s.struct_cul_cells.size(), 2u);
                 EXPECT_EQ(r.s.struct_cul_cells[1][0], 7);
                 EXPECT_EQ(r.s.struct_cul_dia, (std::vector<double>{1.2, 1.2}));
                 EXPECT_TRUE(contains(r.console, " cul pair = 5 6\n cul pair = 7 8\n"));
             }},
            {"a value card before its list is reported", "STRUCT_RM_POR 0.4\n",
             [](const ReadResult& r) {
                 // A value card that comes before its list leaves the values empty and writes a
                 // message naming the card and its line, and the read goes on.
                 EXPECT_TRUE(r.s.struct_rm_por.empty());
                 EXPECT_TRUE(contains(r.console, "STRUCT_RM_POR on line 2 comes before any STRUCT_RM card"));
             }},
            {"rainfall opens its file", "RF_FILENAME rain.txt\nRF_FRAC_RO 0.3\n",
             [](const ReadResult& r) {
                 // The rainfall file is found in the run directory; the runoff fraction is stored
                 // as a float.
                 EXPECT_TRUE(r.s.rainfall_on);
                 EXPECT_EQ(r.s.rf_frac_ro, 0.3f);
                 EXPECT_TRUE(contains(r.console, " rainfall enabled using file = "));
             }},
            {"vegetation and auxiliary outputs",
             "INCLUDE_VEGETATION ON\nVEGETATION_STEM_DENSITY g.h5 'Datasets/stems'\nWRITE_RAM_OUTPUT\n",
             [](const ReadResult& r) {
                 // The stem density keeps its dataset path and the diameter keeps its default of
                 // 0.0064. WRITE_RAM_OUTPUT sets the previous format and output mode 2.
                 EXPECT_TRUE(r.s.include_vegetation);
                 EXPECT_EQ(r.s.vegetation_stem_density.path, "Datasets/stems");
                 EXPECT_EQ(r.s.vegetation_diameter, 0.0064);
                 EXPECT_TRUE(r.s.write_previous_format);
                 EXPECT_EQ(r.s.output_mode, 2);
             }},
        });
}

TEST(TransportAndForcingCards, BadValuesStopTheRun)
{
    const test::TempDir dir;
    // Each text must stop the read with a message that contains the given piece. In the first
    // text, only 2 identifiers follow because the next line is a card and does not continue the
    // list. A unit of "m" is a length, not a time, so its units do not match.
    test::expect_stops(
        dir, {
                 {"STRUCT_RM 3 10 11\nSTRUCT_RM_POR 0.4\n",
                  "announces 3 cell identifiers (one per rubble-mound cell), but 2 follow"},
                 {"STRUCT_RM 2 10 11 12\n", "but more follow"},
                 {"STRUCT_CUL 2 1 5 6 7\n", "announces 4 cell identifiers (two per culvert), but 3 follow"},
                 {"STRUCT_RM -1\n", "the count -1 is negative"},
                 {"RF_FILENAME nowhere.txt\n", "cannot open the rainfall file"},
                 {"RF_FRAC_RO 1.5\n", " RF_FRAC_RO 0 <= and <= 1.0"},
                 {"SEDIMENT_POROSITY 1.0\n", "is not between 0 and 1"},
                 {"SEDIMENT_GRAIN_SIZE fine\n", "card SEDIMENT_GRAIN_SIZE, line 2"},
                 {"MORPH_START_TIME 2 m\n", "ERROR: To and From Units do not match"},
                 {"MORPH_START_TIME 2 fortnight\n", "Unknown unit type: fortnight"},
                 {"SAL_OUT_TIMES_LIST 7\n", "not one of the lists 1 to 4"},
             });
}

TEST(TransportAndForcingCards, ASecondSizeClassStopsASedimentRun)
{
    const test::TempDir dir;
    const std::string block = "SEDIMENT_SIZE_CLASS_BEGIN\nDIAMETER 0.0002\nSEDIMENT_SIZE_CLASS_END\n";
    const std::string run = "CALC_SEDIMENT_TRANSPORT ON\nSED_TRANS_FORMULATION COHES\n";
    // A single size class is accepted in a cohesive sediment run.
    EXPECT_NO_THROW(read_control(dir, run + block));
    // The same block read twice makes a second size class, which stops the run.
    EXPECT_THROW(read_control(dir, run + block + block), FatalError);
}

// Structure cards name grid cells: each must be a water cell of the grid. Grid of 6 cells,
// cells 2 and 5 land.
TEST(StructureCells, MustBeWaterCellsOfTheGrid)
{
    Cells cells;
    cells.ncells_grid = 6;
    // The map is indexed by grid cell 1 to 6, and index 0 is not used. Land cells 2 and 5 map to
    // 0, and water cells map to compact numbers 1 to 4.
    cells.grid_to_cell = {0, 1, 0, 2, 3, 0, 4};
    Settings s;
    s.struct_rm_cells = {1, 3, 6};
    s.struct_cul_cells = {{1, 4}};
    // Rubble mounds 1, 3 and 6 and the culvert 1 to 4 are all water cells of the grid, so the
    // check passes.
    EXPECT_NO_THROW(check_structure_cells(s, cells));

    const struct {
        std::vector<int> rm;
        std::array<int, 2> culvert;
        const char* message;
    } cases[] = {
        {{1, 2}, {1, 4}, " ERROR: STRUCT_RM: cell 2 is a land cell"},
        {{7}, {1, 4}, " ERROR: STRUCT_RM: cell 7 is not in the grid (cells 1 to 6)"},
        {{1}, {0, 4}, " ERROR: STRUCT_CUL: cell 0 is not in the grid (cells 1 to 6)"},
        {{1}, {4, 5}, " ERROR: STRUCT_CUL: cell 5 is a land cell"},
    };
    // Each case replaces both lists, so exactly one bad cell decides its message.
    for (const auto& c : cases) {
        s.struct_rm_cells = c.rm;
        s.struct_cul_cells = {c.culvert};
        try {
            check_structure_cells(s, cells);
            // Reaching this line means no error was raised; the expected message labels the
            // failure.
            ADD_FAILURE() << c.message;
        } catch (const FatalError& e) {
            // The whole diagnostic text must match, including its leading space.
            EXPECT_EQ(e.diag_text, c.message);
        }
    }
}
