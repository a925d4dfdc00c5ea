// The model's steps on top of the Zarn library: folders and dataset groups opened or created for
// output (a failure stops the run), and the reference time of the run.
#include <gtest/gtest.h>

#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "output/zarn_helpers.hpp"
#include "support/temp_dir.hpp"

namespace {

using ktz::DatasetKind;
using ktz::test::TempDir;

// Builds Settings with only the two start fields set and everything else at its defaults. The
// table test and the fixture both get their RefTime through this helper.
ktz::RefTime reftime_of(const std::string& starting_jdate, double hour)
{
    ktz::Settings s;
    s.starting_jdate = starting_jdate;
    s.starting_jdate_hour = hour;
    return ktz::compute_reftime(s);
}

// Julian days at midnight: 1 January 2000 is 2451544.5, and the others follow by counting days.
TEST(ComputeReftime, StartingDateAndHourGiveTheJulianDayAndTheSummaryText)
{
    // Each jdate is YYDDD: a two-digit year and a day of the year. The table shows that 69 maps to
    // 1969 and 68 to 2068. Worked case 08060: 2000 to 2007 hold 8*365+2 = 2922 days, so 1 January
    // 2008 is 2454466.5, and 59 more days give 2454525.5 (29 February).
    const struct {
        const char* jdate;
        double hour;
        // Julian days start at noon, so midnight ends in .5 and the 12:00 cases land on a whole
        // number, 2451545.0.
        double julian;
        const char* text;
    } cases[] = {
        {"08060", 0.0, 2454525.5, "02/29/2008 00:00:00"}, // day 60 of the leap year 2008
        {"00001", 12.0, 2451545.0, "01/01/2000 12:00:00"},
        {"00001", 12.75, 2451545.0, "01/01/2000 12:00:00"}, // whole hours only
        {"07060", 6.0, 2454160.75, "03/01/2007 06:00:00"},  // 2007 is not a leap year
        {"99365", 0.0, 2451543.5, "12/31/1999 00:00:00"},
        {"69001", 0.0, 2440222.5, "01/01/1969 00:00:00"}, // 365 days before 1 January 1970
        {"21001", 0.0, 2459215.5, "01/01/2021 00:00:00"}, // not 1921
        {"68366", 0.0, 2476746.5, "12/31/2068 00:00:00"}, // 2068 is a leap year
        {"00000", 0.0, 2451543.5, "01/00/2000 00:00:00"}, // day 0: the day before 1 January
    };
    for (const auto& c : cases) {
        const ktz::RefTime reftime = reftime_of(c.jdate, c.hour);
        // Exact equality is intended: every expected value is a whole or half day, or a quarter
        // for 06:00.
        EXPECT_EQ(reftime.julian_day, c.julian) << c.jdate;
        EXPECT_EQ(reftime.text, c.text) << c.jdate;
    }
}

// The rejected inputs are four digits, six digits, a letter, day 367, day 366 of the non-leap
// 2009, and an empty text. Day 0 is accepted in the table above.
TEST(ComputeReftime, MalformedStartingDatesStopTheRunNamingTheCard)
{
    for (const char* jdate : {"8060", "080600", "08a60", "08367", "09366", ""}) {
        try {
            reftime_of(jdate, 0.0);
            ADD_FAILURE() << "accepted " << jdate;
        } catch (const ktz::FatalError& e) {
            // The console only points to the diagnostic file. The diagnostic text must name the
            // STARTING_JDATE card and quote the rejected value.
            EXPECT_EQ(e.console_text, ktz::kSeeDiag);
            EXPECT_NE(e.diag_text.find("STARTING_JDATE"), std::string::npos) << e.diag_text;
            EXPECT_NE(e.diag_text.find(jdate), std::string::npos) << e.diag_text;
        }
    }
}

// Every test gets a fresh temporary folder and a newly created solution file. The model's reftime
// comes from 08060, so new datasets should carry 2454525.5.
class ZarnHelpers : public testing::Test {
protected:
    void SetUp() override
    {
        m.outputs.reftime = reftime_of("08060", 0.0);
        // The ASSERT in SetUp stops the test here, so no test body runs without a file.
        ASSERT_EQ(zarn::zr_create_file(path, false, file), zarn::ok);
    }

    // Reopens the solution file read-only: creation then fails.
    void make_read_only()
    {
        // The handle is closed first so that the same path can be opened again.
        zarn::zr_close_file(file);
        ASSERT_EQ(zarn::zr_open_file(path, true, file), zarn::ok);
    }

    TempDir dir;
    // Initialised from dir, so dir must stay declared before path.
    std::string path = dir.file("solution.h5");
    zarn::File file;
    ktz::Model m;
};

TEST_F(ZarnHelpers, NewScalarDatasetCarriesReftimeNullValueAndCellCentreLocation)
{
    // A new scalar dataset must come back with its kind, its time units, "none" units, no
    // compression, the cell-centre location and the run's reftime.
    zarn::Group wse = ktz::open_create_dataset(file, "Datasets/WSE", DatasetKind::scalar, "Hours", m);
    ASSERT_TRUE(wse.is_open());

    std::string text;
    ASSERT_EQ(zarn::read_attribute_string(wse, "Grouptype", text), zarn::ok);
    EXPECT_EQ(text, "DATASET SCALAR");
    ASSERT_EQ(zarn::read_attribute_string(wse, "TimeUnits", text), zarn::ok);
    EXPECT_EQ(text, "Hours");
    ASSERT_EQ(zarn::read_attribute_string(wse, "DatasetUnits", text), zarn::ok);
    EXPECT_EQ(text, "none");
    int value = -1;
    ASSERT_EQ(zarn::read_attribute_int(wse, "DatasetCompression", value), zarn::ok);
    EXPECT_EQ(value, 0);
    ASSERT_EQ(zarn::read_attribute_int(wse, "DatasetLocation", value), zarn::ok);
    EXPECT_EQ(value, zarn::location_cell_centres);
    double reftime = 0.0;
    ASSERT_EQ(zarn::read_attribute_double(wse, "Reftime", reftime), zarn::ok);
    // This is the same value as the 08060 row of the reftime table.
    EXPECT_EQ(reftime, 2454525.5);

    zarn::Group properties;
    ASSERT_EQ(zarn::zr_open_property_group(wse, properties), zarn::ok);
    // Zero to start, so a read that left the buffer untouched cannot pass as -999.
    float null[1] = {0.0f};
    ASSERT_EQ(zarn::zr_read_property_float(properties, "nullvalue", null), zarn::ok);
    EXPECT_EQ(null[0], -999.0f);

    // The null value keeps dry cells out of the step's extremes.
    const float levels[3] = {-999.0f, 1.25f, -0.5f};
    ASSERT_EQ(zarn::zr_write_scalar_timestep(wse, 0.0, levels), zarn::ok);
}

TEST_F(ZarnHelpers, NewVectorDatasetIsInLocalCoordinatesOnFacesOrCentres)
{
    // Only vector_output_at_centers changes between the passes. A separate name per pass makes
    // sure each pass creates its own dataset rather than reopening the first. Faces give locations
    // 3 and 4, centres give 0 and 0.
    for (bool at_centers : {false, true}) {
        m.settings.vector_output_at_centers = at_centers;
        const std::string name = at_centers ? "Datasets/Centres" : "Datasets/Faces";
        zarn::Group velocity = ktz::open_create_dataset(file, name, DatasetKind::vector, "Hours", m);
        int local = 0;
        int location_i = -1;
        int location_j = -1;
        ASSERT_EQ(zarn::read_attribute_int(velocity, "LocalCoords", local), zarn::ok);
        ASSERT_EQ(zarn::read_attribute_int(velocity, "DatasetLocationI", location_i), zarn::ok);
        ASSERT_EQ(zarn::read_attribute_int(velocity, "DatasetLocationJ", location_j), zarn::ok);
        EXPECT_EQ(local, 1);
        EXPECT_EQ(location_i, at_centers ? 0 : 3) << name;
        EXPECT_EQ(location_j, at_centers ? 0 : 4) << name;
        std::string kind;
        ASSERT_EQ(zarn::read_attribute_string(velocity, "Grouptype", kind), zarn::ok);
        EXPECT_EQ(kind, "DATASET VECTOR");
    }
}

// A dataset that is already there is used as it is: later steps are appended to it and nothing
// is written over its attributes.
TEST_F(ZarnHelpers, ExistingDatasetIsReusedAndAppendedTo)
{
    {
        // This handle lives only inside the inner scope. The dataset is built directly with the
        // library, with units "m" and no reftime.
        zarn::Group eta;
        ASSERT_EQ(zarn::zr_create_scalar_dataset(file, "HotstartInfo/ETA", "m", "Seconds", 0, eta), zarn::ok);
        const float values[2] = {1, 2};
        ASSERT_EQ(zarn::zr_write_scalar_timestep(eta, 0.0, values), zarn::ok);
    }
    zarn::Group eta = ktz::open_create_dataset(file, "HotstartInfo/ETA", DatasetKind::scalar, "Seconds", m);
    double reftime = 0.0;
    // A negative return means the attribute or property group is absent. Reusing the dataset added
    // no Reftime, no location and no properties.
    EXPECT_LT(zarn::read_attribute_double(eta, "Reftime", reftime), 0);
    int location = 0;
    EXPECT_LT(zarn::read_attribute_int(eta, "DatasetLocation", location), 0);
    zarn::Group properties;
    EXPECT_LT(zarn::zr_open_property_group(eta, properties), 0);
    std::string units;
    ASSERT_EQ(zarn::read_attribute_string(eta, "DatasetUnits", units), zarn::ok);
    EXPECT_EQ(units, "m");

    const float values[2] = {3, 4};
    // The second step, at 3600 s, goes after the first. The time list then holds both steps in
    // order.
    ASSERT_EQ(zarn::zr_write_scalar_timestep(eta, 3600.0, values), zarn::ok);
    std::vector<double> times(2);
    ASSERT_EQ(zarn::zr_get_dataset_times(eta, times), zarn::ok);
    EXPECT_EQ(times, (std::vector<double>{0.0, 3600.0}));
}

TEST_F(ZarnHelpers, GroupIsOpenedOrCreatedAsAPlainFolder)
{
    {
        // A new group is given the "Generic" group type.
        zarn::Group info = ktz::open_create_group(file, "HotstartInfo");
        ASSERT_TRUE(info.is_open());
        std::string kind;
        ASSERT_EQ(zarn::read_attribute_string(info, "Grouptype", kind), zarn::ok);
        EXPECT_EQ(kind, "Generic");
    }
    // An existing group of any kind is opened as it is.
    zarn::Group scalar;
    ASSERT_EQ(zarn::zr_create_scalar_dataset(file, "WSE", "none", "Hours", 0, scalar), zarn::ok);
    // WSE is a scalar dataset, not a Generic folder, yet it is opened without an error.
    zarn::Group reopened = ktz::open_create_group(file, "WSE");
    EXPECT_TRUE(reopened.is_open());
}

TEST_F(ZarnHelpers, FailuresStopTheRunWithTheMessageInTheDiagnosticFile)
{
    // Creating anything in the read-only file fails, so both helpers have to throw.
    make_read_only();
    try {
        ktz::open_create_group(file, "HotstartInfo ");
        ADD_FAILURE() << "a group was created in a read-only file";
    } catch (const ktz::FatalError& e) {
        EXPECT_EQ(e.console_text, "ERROR: See KTZ_DIAG.TXT");
        EXPECT_EQ(e.diag_text, " ERROR: CANNOT CREATE HotstartInfo DATASET");
        // The message goes only to the diagnostic file, and the console shows the pointer to it.
        // The group and dataset helpers word their messages differently.
        EXPECT_FALSE(e.diag_to_console);
    }
    try {
        ktz::open_create_dataset(file, "Datasets/WSE ", DatasetKind::scalar, "Hours", m);
        ADD_FAILURE() << "a dataset was created in a read-only file";
    } catch (const ktz::FatalError& e) {
        EXPECT_EQ(e.console_text, "ERROR: See KTZ_DIAG.TXT");
        EXPECT_EQ(e.diag_text, " ERROR: COULD NOT CREATE DATASET - Datasets/WSE");
        EXPECT_FALSE(e.diag_to_console);
    }
}

// The writers do not check the open: a file that could be neither opened nor created shows up
// as a failure of the first group made in it.
TEST_F(ZarnHelpers, WritingIntoAFileThatIsNotOpenStopsTheRun)
{
    // This handle is never opened. The "missing" subfolder does not exist in the fresh temporary
    // folder, so both opening and creating the file fail.
    zarn::File nothing;
    EXPECT_LT(zarn::zr_open_file(dir.file("missing/solution.h5"), false, nothing), 0);
    EXPECT_LT(zarn::zr_create_file(dir.file("missing/solution.h5"), false, nothing), 0);
    // Each helper reports the unopened file as a FatalError instead of returning a closed group.
    EXPECT_THROW(ktz::open_create_group(nothing, "HotstartInfo"), ktz::FatalError);
    EXPECT_THROW(ktz::open_create_dataset(nothing, "WSE", DatasetKind::scalar, "Hours", m), ktz::FatalError);
}

} // namespace
