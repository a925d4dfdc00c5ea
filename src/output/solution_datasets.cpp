// The solution datasets and the values they take, and the time guard of a continued run.
#include "output/solution_datasets.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/text_tools.hpp"

namespace ktz {

namespace {

// A cell counts as wet for output when its start-of-step total depth exceeds the drying depth.
bool wet_for_output(const Model& m, int i)
{
    return m.hydro.eta(i) + m.cells.depth(i) > m.settings.drying_depth;
}

// The water level's folder: its path up to and including the last "/" ("" without one).
std::string water_level_folder(const Model& m)
{
    const std::string& path = m.settings.global_water_level_output.path;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

CellValue nan_value()
{
    return {nan_marker, nan_marker, true};
}

// --- Water-level group -----------------------------------------------------------------------------

CellValue water_level(const Model& m, int i)
{
    const double eta = m.hydro.eta(i);
    if (std::isnan(eta)) return nan_value();
    return {wet_for_output(m, i) ? static_cast<float>(eta) : no_value};
}

CellValue wet_dry_activity(const Model& m, int i)
{
    if (std::isnan(m.hydro.eta(i))) return nan_value();
    return {wet_for_output(m, i) ? 1.0f : 0.0f};
}

CellValue eddy_viscosity(const Model& m, int i)
{
    const float visc = m.hydro.visc(i);
    if (std::isnan(visc)) return nan_value();
    return {wet_for_output(m, i) ? visc : no_value};
}

// A path beginning with "NULL" (or none at all) puts the viscosity next to the water level.
std::string eddy_viscosity_path(const Model& m)
{
    const std::string& path = m.settings.glbl_eddy_viscosity_output.path;
    if (path.empty() || path.rfind("NULL", 0) == 0) return water_level_folder(m) + "Eddy_Viscosity";
    return path;
}

// Salinity is shown in every cell, wet or dry: a drying flat keeps the salinity of its last water.
CellValue salinity(const Model& m, int i)
{
    const float sal = m.salinity.record.c(i);
    if (std::isnan(sal)) return nan_value();
    return {sal};
}

// Without a GLBL_SALT_CONC_OUTPUT path the salinity goes next to the water level.
std::string salinity_path(const Model& m)
{
    const std::string& path = m.settings.glbl_salt_conc_output.path;
    if (path.empty()) return water_level_folder(m) + "Salinity";
    return path;
}

// --- Velocity group ------------------------------------------------------------------------------

// The face velocities of the cell's west (u) and south (v) faces, as the grid's I and J faces.
CellValue velocity(const Model& m, int i)
{
    const float u = m.hydro.u(i);
    const float v = m.hydro.v(i);
    if (std::isnan(u) || std::isnan(v)) return nan_value();
    if (!wet_for_output(m, i)) return {no_value, no_value};
    return {u, v};
}

CellValue velocity_magnitude(const Model& m, int i)
{
    const float u = m.hydro.u(i);
    const float v = m.hydro.v(i);
    if (std::isnan(u) || std::isnan(v)) return nan_value();
    return {wet_for_output(m, i) ? std::sqrt(u * u + v * v) : no_value};
}

// --- Transport group -----------------------------------------------------------------------------

// The equilibrium formulations carry no concentration of their own: the one shown is the
// transport rate over the water flux, rho_s |qs| / (h |u|), with the rates and the face
// velocities averaged over the cell's west and east (south and north) sides.
bool equilibrium_concentration(const Model& m)
{
    const int f = m.settings.sed_trans_formulation;
    return f == FORMULATION_WATANABE || f == FORMULATION_LUND_RONA;
}

// The water level's path up to its first "elev" (nothing when it has none), then "concentration".
std::string concentration_path(const Model& m)
{
    const std::string& path = m.settings.global_water_level_output.path;
    const std::size_t elev = path.find("elev");
    return (elev == std::string::npos ? std::string{} : path.substr(0, elev)) + "concentration";
}

CellValue equilibrium_concentration_value(const Model& m, int i)
{
    const Cells& c = m.cells;
    const Transport& t = m.transport;
    const double qx = 0.5 * (t.qsx(i) + t.qsx(c.nce(i)));
    const double qy = 0.5 * (t.qsy(i) + t.qsy(c.ncn(i)));
    const float u = 0.5f * (m.hydro.u(i) + m.hydro.u(c.nce(i)));
    const float v = 0.5f * (m.hydro.v(i) + m.hydro.v(c.ncn(i)));
    const double speed = std::sqrt(double(u) * u + double(v) * v);
    const double value = m.settings.sediment_density * std::sqrt(qx * qx + qy * qy) /
                         ((m.hydro.eta(i) + c.depth(i)) * (speed + 1.0e-12));
    if (std::isnan(value)) return nan_value();
    return {wet_for_output(m, i) ? static_cast<float>(value) : no_value};
}

// The advection-diffusion transport carries its concentration: rho_s c (kg/m3), wet cells only.
bool suspended_concentration(const Model& m)
{
    return m.settings.sed_trans_formulation == FORMULATION_AD;
}

CellValue suspended_concentration_value(const Model& m, int i)
{
    const float c = m.transport.suspended.record.c(i);
    if (std::isnan(c)) return nan_value();
    return {wet_for_output(m, i) ? static_cast<float>(m.settings.sediment_density * c) : no_value};
}

// The non-equilibrium scheme's load and capacity as mass concentrations (kg/m3) of their
// suspended part, rho_s x (Ct or Ct*) x rs, in wet cells. Neither can be negative; should one be,
// the run stops at once with the two factors.
bool net_scheme(const Model& m)
{
    return m.settings.sed_trans_formulation == FORMULATION_NET;
}

CellValue net_mass_concentration(const Model& m, int i, const CellArray<double>& volume_fraction)
{
    const double c = volume_fraction(i);
    const double rs = m.transport.net.rs(i);
    if (std::isnan(c)) return nan_value();
    const double value = m.settings.sediment_density * c * rs;
    if (value < 0.0) throw FatalError(kSeeDiag, " " + plain_number(c) + " " + plain_number(rs));
    return {wet_for_output(m, i) ? static_cast<float>(value) : no_value};
}

CellValue net_concentration(const Model& m, int i)
{
    return net_mass_concentration(m, i, m.transport.net.Ct);
}

CellValue net_capacity(const Model& m, int i)
{
    return net_mass_concentration(m, i, m.transport.net.Ctstar);
}

// In mm2/s (1000 x m2/s), wet cells only.
CellValue transport_rate(const Model& m, int i)
{
    const double qx = m.transport.qsx(i);
    const double qy = m.transport.qsy(i);
    if (std::isnan(qx) || std::isnan(qy)) return nan_value();
    if (!wet_for_output(m, i)) return {no_value, no_value};
    return {static_cast<float>(1000.0 * qx), static_cast<float>(1000.0 * qy)};
}

// --- Atmospheric fields --------------------------------------------------------------------------

// The wind stress of a wet cell; its NaN is reported as a velocity's.
CellValue wind_stress(const Model& m, int i)
{
    const float x = m.forcing.tauwx(i);
    const float y = m.forcing.tauwy(i);
    if (std::isnan(x) || std::isnan(y)) return nan_value();
    if (!wet_for_output(m, i)) return {no_value, no_value};
    return {x, y};
}

// The pressure head of every cell, wet or dry, absolute (m of water).
CellValue pressure_head(const Model& m, int i)
{
    return {m.forcing.patm(i)};
}

// --- Morphology group ----------------------------------------------------------------------------

CellValue bed_depth(const Model& m, int i)
{
    const double depth = m.cells.depth(i);
    if (std::isnan(depth)) return nan_value();
    return {static_cast<float>(depth)};
}

// The cohesive datasets of a cohesive run, at the path of their card or, without one, beside the
// bed depth.
bool cohesive_on(const Model& m)
{
    return !m.transport.cohesive.record.c.empty();
}

std::string beside_bed_depth(const Model& m, const std::string& path, const char* name)
{
    if (!path.empty()) return path;
    const std::string& bed = m.settings.global_morphology_output.path;
    const std::size_t slash = bed.rfind('/');
    return (slash == std::string::npos ? std::string{} : bed.substr(0, slash + 1)) + name;
}

// The suspended mud as a mass concentration (mg/l = g/m3), every cell, wet or dry: a drying flat
// shows the mud its last water held.
CellValue cohesive_concentration(const Model& m, int i)
{
    const float c = m.transport.cohesive.record.c(i);
    if (std::isnan(c)) return nan_value();
    return {static_cast<float>(1000.0 * m.settings.sediment_density * c)};
}

// The bed shear stress of the last transport interval (N/m2), of currents and waves together.
CellValue cohesive_bed_stress(const Model& m, int i)
{
    const float tau = m.transport.cohesive.tau(i);
    if (std::isnan(tau)) return nan_value();
    return {tau};
}

bool always(const Model&)
{
    return true;
}

const std::array<SolutionDataset, 16> datasets = {{
    {OutputGroupName::wse, "GLOBAL_WATER_LEVEL_OUTPUT", "ETA", DatasetKind::scalar, no_value, always,
     [](const Model& m) { return m.settings.global_water_level_output.path; }, water_level, "water_level", "m",
     "water_surface_height_above_reference_datum", "water level above the datum"},
    // Its NaN is the water level's, reported there.
    {OutputGroupName::wse, "GLOBAL_WATER_LEVEL_OUTPUT", nullptr, DatasetKind::scalar, 0.0f,
     [](const Model& m) { return m.settings.output_wetdry_info; },
     [](const Model& m) { return water_level_folder(m) + "Wet_Dry_Activity"; }, wet_dry_activity, "wet", "1", nullptr,
     "wet (1) or dry (0)"},
    {OutputGroupName::wse, "GLBL_SALT_CONC_OUTPUT", "SALT CONC", DatasetKind::scalar, no_value,
     [](const Model& m) { return m.settings.calc_salinity; }, salinity_path, salinity, "salinity", "1e-3",
     "sea_water_salinity", "depth-averaged salinity (ppt)"},
    {OutputGroupName::wse, "GLBL_EDDY_VISCOSITY_OUTPUT", "EDDY VISCOSITY", DatasetKind::scalar, no_value,
     [](const Model& m) { return m.outputs.group(OutputGroupName::eddy).active; }, eddy_viscosity_path,
     eddy_viscosity, "eddy_viscosity", "m2 s-1", nullptr, "horizontal eddy viscosity"},
    // Written whenever pressure forcing runs (its cards given, and the gridded wind it needs).
    {OutputGroupName::wse, "PRESSURE", nullptr, DatasetKind::scalar, no_value,
     [](const Model& m) { return m.forcing.pressure.on; },
     [](const Model&) { return std::string("Datasets/Simulation/PressureFld"); }, pressure_head,
     "pressure_head", "m", nullptr, "atmospheric pressure as a head of water (absolute)"},
    {OutputGroupName::vel, "GLOBAL_VELOCITY_OUTPUT", "VELOCITY", DatasetKind::vector, no_value, always,
     [](const Model& m) { return m.settings.global_velocity_output.path; }, velocity, "velocity", "m s-1", nullptr,
     "velocity of the west and south faces along the grid's axes"},
    // Its NaN is the velocity's, reported there.
    {OutputGroupName::vel, "VEL_MAG_OUTPUT", nullptr, DatasetKind::scalar, no_value,
     [](const Model& m) { return m.settings.vel_mag_output.path != "NONE"; },
     [](const Model& m) { return m.settings.vel_mag_output.path; }, velocity_magnitude, "velocity_magnitude",
     "m s-1", nullptr, "magnitude of the west-face and south-face velocities"},
    {OutputGroupName::trans, "GLOBAL_WATER_LEVEL_OUTPUT", "CONCENTRATION", DatasetKind::scalar, no_value,
     equilibrium_concentration, concentration_path, equilibrium_concentration_value, "sediment_concentration",
     "kg m-3", nullptr, "sediment concentration: the transport rate over the water flux"},
    {OutputGroupName::trans, "GLOBAL_WATER_LEVEL_OUTPUT", "CONCENTRATION", DatasetKind::scalar, no_value,
     suspended_concentration, concentration_path, suspended_concentration_value, "sediment_concentration",
     "kg m-3", nullptr, "suspended sediment concentration"},
    {OutputGroupName::trans, "GLBL_CONCENTRATION_OUTPUT", "CONCENTRATION", DatasetKind::scalar, no_value,
     net_scheme, [](const Model& m) { return m.settings.glbl_concentration_output.path; }, net_concentration,
     "sediment_concentration", "kg m-3", nullptr, "suspended part of the non-equilibrium total load"},
    {OutputGroupName::trans, "GLBL_CONC_CAPAC_OUTPUT", "CAPACITY", DatasetKind::scalar, no_value, net_scheme,
     [](const Model& m) { return m.settings.glbl_conc_capac_output.path; }, net_capacity, "sediment_capacity",
     "kg m-3", nullptr, "suspended part of the non-equilibrium transport capacity"},
    {OutputGroupName::trans, "GLOBAL_TRANS_RATE_OUTPUT", "TRANSPORT RATE", DatasetKind::vector, no_value,
     always, [](const Model& m) { return m.settings.global_trans_rate_output.path; }, transport_rate,
     "sediment_transport_rate", "mm2 s-1", nullptr, "total sediment transport rate, volume of solids per unit width"},
    {OutputGroupName::vel, "WIND_SPATIAL", "VELOCITY", DatasetKind::vector, no_value,
     [](const Model& m) { return m.settings.wind_field; },
     [](const Model&) { return std::string("Datasets/Simulation/WndStressFld"); }, wind_stress, "wind_stress",
     "m2 s-2", nullptr, "kinematic wind stress at the cell centre"},
    {OutputGroupName::morph, "GLOBAL_MORPHOLOGY_OUTPUT", "BED DEPTH", DatasetKind::scalar, no_value, always,
     [](const Model& m) { return m.settings.global_morphology_output.path; }, bed_depth, "bed_depth", "m", nullptr,
     "bed depth below the datum"},
    {OutputGroupName::morph, "GLBL_COHES_CONC_OUTPUT", "CONCENTRATION", DatasetKind::scalar, no_value,
     cohesive_on,
     [](const Model& m) {
         return beside_bed_depth(m, m.settings.glbl_cohes_conc_output.path, "Cohesive_Concentration");
     },
     cohesive_concentration, "cohesive_concentration", "mg l-1", nullptr, "suspended cohesive sediment concentration"},
    {OutputGroupName::morph, "GLBL_COHES_TBMAX_OUTPUT", "TBMAX", DatasetKind::scalar, no_value, cohesive_on,
     [](const Model& m) {
         return beside_bed_depth(m, m.settings.glbl_cohes_tbmax_output.path, "Cohesive_Max_Bed_Stress");
     },
     cohesive_bed_stress, "cohesive_bed_stress", "N m-2", nullptr, "bed shear stress of the cohesive sediment"},
}};

} // namespace

std::span<const SolutionDataset> solution_datasets()
{
    return datasets;
}

double get_lasttime(const zarn::Object& dataset, double t)
{
    constexpr double none = -999.0;
    int count = 0;
    if (zarn::zr_get_dataset_num_times(dataset, count) < 0 || count <= 0) return none;
    std::vector<double> times(static_cast<std::size_t>(count));
    if (zarn::zr_get_dataset_times(dataset, times) < 0) return none;
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (t < times[i]) {
            zarn::zr_set_dataset_num_times(dataset, static_cast<int>(i));
            return i == 0 ? none : times[i - 1];
        }
    }
    return times.back();
}

} // namespace ktz
