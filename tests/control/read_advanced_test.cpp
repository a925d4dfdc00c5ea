#include <gtest/gtest.h>

#include <sstream>

#include "support/control_files.hpp"

using namespace ktz;
using test::contains;
using test::read_control;

namespace {

// The console lines written while the advanced-options file "case-NEW.KTCARDS" is read (the
// control file holds no card, so everything on the console comes from that file).
std::string advanced_console(const test::TempDir& dir, const std::string& advanced,
                             Settings* settings = nullptr)
{
    dir.write("case-NEW.KTCARDS", advanced);
    const test::ReadResult r = read_control(dir, "");
    if (settings) *settings = r.s;
    return r.console;
}

} // namespace

TEST(ReadAdvanced, TheNoticeIsWrittenOnceBeforeTheFirstCardsLine)
{
    const test::TempDir dir;
    Settings s;
    EXPECT_EQ(advanced_console(dir, "KTZ_DEVELOPER\nUSE_AVALANCHING OFF\n", &s),
              " ADVANCED OPTIONS FILE WILL BE USED\n -- DEVLOPER ACCESS IS GRANTED\n -- AVALANCHING IS "
              "\"OFF\"\n\n");
    EXPECT_TRUE(s.ktz_developer);
    EXPECT_FALSE(s.use_avalanching);
}

TEST(ReadAdvanced, QuietCardsWriteNoNotice)
{
    const test::TempDir dir;
    Settings s;
    EXPECT_EQ(advanced_console(dir, "INCLUDE_VEGETATION ON\nVEGETATION_HEIGHT 0.5\n", &s), "\n");
    EXPECT_TRUE(s.include_vegetation);
    EXPECT_EQ(s.vegetation_height, 0.5);
}

TEST(ReadAdvanced, OnOffWordsAreComparedOnThreeCharactersWithCase)
{
    const test::TempDir dir;
    Settings s;
    // Lower-case off leaves avalanching on and writes nothing.
    EXPECT_EQ(advanced_console(dir, "USE_AVALANCHING off\n", &s), "\n");
    EXPECT_TRUE(s.use_avalanching);
    // The bulk-files line is written for any word, though only OFF changes the setting.
    EXPECT_EQ(advanced_console(dir, "USE_WAVE_BULK_FILES ON\n", &s),
              " ADVANCED OPTIONS FILE WILL BE USED\n -- WAVE BULK FILES WILL NOT BE USED\"ON \"\n\n");
    EXPECT_TRUE(s.use_wave_bulk_files);
}

TEST(ReadAdvanced, ReportsValuesAndUnknownCards)
{
    const test::TempDir dir;
    Settings s;
    const std::string console =
        advanced_console(dir, "! tuning\nREPOSE_ANGLE 45\nWIND_DRAG_COEFFICIENT 0.4\nSAVE_POINT x 1\n", &s);
    EXPECT_EQ(console,
              " ADVANCED OPTIONS FILE WILL BE USED\n -- REPOSE ANGLE SET TO \"1\n"
              " -- WIND DRAG COEFFICIENT SET TO 0.4\n WARNING: ADVANCED CARD NOT FOUND - SAVE_POINT\n\n");
    EXPECT_DOUBLE_EQ(s.repose_angle, 1.0);
}

TEST(ReadAdvanced, NetChoicesDifferFromTheControlFile)
{
    const test::TempDir dir;
    Settings s;
    const std::string scales = "BED_LOAD_SCALE_FACTOR 1\nSUSP_LOAD_SCALE_FACTOR 1\n";
    advanced_console(dir, "SED_TRAN_FORMULATION NET\n" + scales, &s);
    EXPECT_EQ(s.eddy_viscosity_horizontal, 0.6);
    EXPECT_TRUE(s.calc_sediment_transport);

    advanced_console(
        dir, "EDDY_VISCOSITY_WAVE 1.0\nNETOVERRIDE ON\nSED_TRAN_FORMULATION LUND-RONA\n" + scales, &s);
    EXPECT_EQ(s.eddy_viscosity_wave, 0.5);
    EXPECT_EQ(s.eddy_viscosity_horizontal, 0.4);
    EXPECT_EQ(s.sed_trans_formulation, FORMULATION_NET); // LUND-RONA is not a word of this file
}

// The advanced options are read after the control file and before the salinity card file and the
// missing-card checks: they override the control file and are checked with it.
TEST(ReadAdvanced, ComesBetweenTheControlFileAndTheChecks)
{
    const test::TempDir dir;
    dir.write("case-NEW.KTCARDS",
              "SED_TRAN_FORMULATION NET\nBED_LOAD_SCALE_FACTOR 1\nSUSP_LOAD_SCALE_FACTOR 1\n"
              "CALC_SALINITY ON\nVECTOR_OUTPUT_AT_CENTERS\n");
    dir.write("salinity_transport.ktcards", "SALINITY_IC 20\n");
    const test::ReadResult r = read_control(
        dir, "CALC_SEDIMENT_TRANSPORT ON\nSED_TRANS_FORMULATION WATANABE\nVECTOR_OUTPUT_AT_CENTERS\n");
    EXPECT_EQ(r.s.sed_trans_formulation, FORMULATION_NET);
    EXPECT_TRUE(r.s.calc_salinity);
    EXPECT_EQ(r.s.salinity_ic, 0.0f); // salinity already on: the card file is not read
    EXPECT_FALSE(r.s.vector_output_at_centers);
}
