/*
 * Reads a coordinate reference system from WKT or an authority code with PROJ and describes it for
 * export. projected_crs admits only projected systems in metres, taking the horizontal part of a
 * compound one, and throws std::runtime_error prefixed with the caller's source label otherwise.
 * describe_crs collects the name, a single-line GDAL WKT1, an EPSG code when one is sure, and, for
 * the projection methods cf_mapping knows, the CF grid mapping with its parameters, ellipsoid and
 * prime meridian. prj_text_of gives the ESRI WKT1 text. Each call makes its own silenced PROJ
 * context.
 */
#include "crs.hpp"

#include <proj.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace ktz::exporter {

namespace {

// The deleters let unique_ptr release PROJ contexts and objects on every path, including the
// exceptions thrown by refuse.
struct ContextDeleter {
    void operator()(PJ_CONTEXT* c) const { proj_context_destroy(c); }
};
struct ObjectDeleter {
    void operator()(PJ* p) const { proj_destroy(p); }
};
using Context = std::unique_ptr<PJ_CONTEXT, ContextDeleter>;
using Object = std::unique_ptr<PJ, ObjectDeleter>;

Context quiet_context()
{
    // Logging is switched off so PROJ prints nothing itself; problems reach the caller only
    // through refuse's exception.
    Context ctx(proj_context_create());
    proj_log_level(ctx.get(), PJ_LOG_NONE);
    return ctx;
}

[[noreturn]] void refuse(const std::string& source, const std::string& problem)
{
    // The message reads "source: problem"; the source is a file name or "--crs CODE".
    throw std::runtime_error(source + ": " + problem);
}

// A projected CRS in metres read from `text`.
Object projected_crs(PJ_CONTEXT* ctx, const std::string& text, const std::string& source)
{
    // proj_create returns null for text PROJ cannot parse.
    Object crs(proj_create(ctx, text.c_str()));
    if (!crs) refuse(source, "not a coordinate reference system PROJ can read (WKT or a code such as EPSG:32631)");
    // A compound CRS (with a vertical part) places the grid by its horizontal part.
    if (proj_get_type(crs.get()) == PJ_TYPE_COMPOUND_CRS) crs.reset(proj_crs_get_sub_crs(ctx, crs.get(), 0));
    // If the compound CRS yields no sub-CRS, crs is null here and is refused along with
    // non-projected systems.
    if (!crs || proj_get_type(crs.get()) != PJ_TYPE_PROJECTED_CRS)
        refuse(source, "the coordinate reference system is not a projected one; the model's grid is in metres, "
                       "so it needs a projection in metres (a UTM zone, a national grid, ...)");
    Object cs(proj_crs_get_coordinate_system(ctx, crs.get()));
    double factor = 0.0;
    // The unit factor of axis 0 converts to metres and must be 1 within 1e-12, so a grid in feet
    // (factor 0.3048) is refused.
    if (!cs || !proj_cs_get_axis_info(ctx, cs.get(), 0, nullptr, nullptr, nullptr, &factor, nullptr, nullptr, nullptr) ||
        std::fabs(factor - 1.0) > 1e-12)
        refuse(source, "the projection's unit is not the metre; the model's grid is in metres");
    return crs;
}

// A parameter of the projection in degrees (angles), metres (lengths) or as it is (scales).
struct Parameter {
    std::string name;
    double value = 0.0;
};

// Angular values times their factor give radians and are turned into degrees; linear values times
// their factor give metres; other categories, such as scales, are kept as stored. A parameter that
// PROJ cannot return is skipped.
std::vector<Parameter> projection_parameters(PJ_CONTEXT* ctx, const PJ* conversion)
{
    std::vector<Parameter> parameters;
    const int n = proj_coordoperation_get_param_count(ctx, conversion);
    for (int k = 0; k < n; ++k) {
        const char* name = nullptr;
        const char* category = nullptr;
        double value = 0.0, factor = 1.0;
        if (!proj_coordoperation_get_param(ctx, conversion, k, &name, nullptr, nullptr, &value, nullptr, &factor,
                                           nullptr, nullptr, nullptr, &category))
            continue;
        // A null category counts as empty, so that value is kept as stored.
        const std::string kind = category ? category : "";
        if (kind == "angular") value = value * factor * 180.0 / 3.14159265358979323846;
        else if (kind == "linear") value = value * factor;
        parameters.push_back({name ? name : "", value});
    }
    return parameters;
}

std::optional<double> find(const std::vector<Parameter>& p, const std::string& name)
{
    // The first parameter whose name matches exactly wins; nullopt if none does.
    for (const Parameter& q : p)
        if (q.name == name) return q.value;
    return std::nullopt;
}

// The CF grid mapping of the projection methods coastal projects use most.
void cf_mapping(const std::string& method, const std::vector<Parameter>& p, CrsDescription& d)
{
    // add skips a parameter the projection lacks, so a mapping may be partial. A method not listed
    // below leaves grid_mapping_name empty and adds nothing.
    auto add = [&](const char* cf, const char* proj_name) {
        if (const auto v = find(p, proj_name)) d.parameters.emplace_back(cf, *v);
    };
    auto false_origin = [&](const char* easting, const char* northing) {
        add("false_easting", easting);
        add("false_northing", northing);
    };
    if (method == "Transverse Mercator") {
        d.grid_mapping_name = "transverse_mercator";
        add("scale_factor_at_central_meridian", "Scale factor at natural origin");
        add("longitude_of_central_meridian", "Longitude of natural origin");
        add("latitude_of_projection_origin", "Latitude of natural origin");
        false_origin("False easting", "False northing");
    } else if (method == "Lambert Conic Conformal (2SP)") {
        d.grid_mapping_name = "lambert_conformal_conic";
        // Standard parallels are pushed first then second; if one is missing, only the other is
        // stored.
        for (const char* sp : {"Latitude of 1st standard parallel", "Latitude of 2nd standard parallel"})
            if (const auto v = find(p, sp)) d.standard_parallel.push_back(*v);
        add("longitude_of_central_meridian", "Longitude of false origin");
        add("latitude_of_projection_origin", "Latitude of false origin");
        false_origin("Easting at false origin", "Northing at false origin");
    } else if (method == "Lambert Conic Conformal (1SP)" && find(p, "Scale factor at natural origin") == 1.0) {
        d.grid_mapping_name = "lambert_conformal_conic";
        if (const auto v = find(p, "Latitude of natural origin")) d.standard_parallel.push_back(*v);
        add("longitude_of_central_meridian", "Longitude of natural origin");
        add("latitude_of_projection_origin", "Latitude of natural origin");
        false_origin("False easting", "False northing");
    } else if (method == "Mercator (variant A)") {
        d.grid_mapping_name = "mercator";
        add("longitude_of_projection_origin", "Longitude of natural origin");
        add("scale_factor_at_projection_origin", "Scale factor at natural origin");
        false_origin("False easting", "False northing");
    } else if (method == "Mercator (variant B)") {
        d.grid_mapping_name = "mercator";
        if (const auto v = find(p, "Latitude of 1st standard parallel")) d.standard_parallel.push_back(*v);
        add("longitude_of_projection_origin", "Longitude of natural origin");
        false_origin("False easting", "False northing");
    } else if (method == "Albers Equal Area") {
        d.grid_mapping_name = "albers_conical_equal_area";
        for (const char* sp : {"Latitude of 1st standard parallel", "Latitude of 2nd standard parallel"})
            if (const auto v = find(p, sp)) d.standard_parallel.push_back(*v);
        add("longitude_of_central_meridian", "Longitude of false origin");
        add("latitude_of_projection_origin", "Latitude of false origin");
        false_origin("Easting at false origin", "Northing at false origin");
    } else if (method == "Oblique Stereographic") {
        d.grid_mapping_name = "oblique_stereographic";
        add("latitude_of_projection_origin", "Latitude of natural origin");
        add("longitude_of_projection_origin", "Longitude of natural origin");
        add("scale_factor_at_projection_origin", "Scale factor at natural origin");
        false_origin("False easting", "False northing");
    }
}

} // namespace

CrsDescription describe_crs(const std::string& text, const std::string& source)
{
    // ctx is declared before every Object, so it is destroyed after them, as PROJ objects must not
    // outlive their context.
    const Context ctx = quiet_context();
    const Object crs = projected_crs(ctx.get(), text, source);
    CrsDescription d;
    if (const char* name = proj_get_name(crs.get())) d.name = name;
    // PROJ takes options as a null-terminated list of strings.
    const char* const options[] = {"MULTILINE=NO", nullptr};
    // The WKT string belongs to the crs object, so it is copied into d.wkt at once.
    if (const char* wkt = proj_as_wkt(ctx.get(), crs.get(), PJ_WKT1_GDAL, options)) d.wkt = wkt;
    if (d.wkt.empty()) refuse(source, "the coordinate reference system has no WKT form");

    // The code it carries, or the one PROJ's database recognises it as with full confidence.
    const char* auth = proj_get_id_auth_name(crs.get(), 0);
    const char* code = proj_get_id_code(crs.get(), 0);
    if (auth && code && std::string(auth) == "EPSG") {
        d.epsg = std::string("EPSG:") + code;
    } else {
        int* confidence = nullptr;
        if (PJ_OBJ_LIST* matches = proj_identify(ctx.get(), crs.get(), "EPSG", nullptr, &confidence)) {
            // Only the first match is taken, and only at confidence 100; anything less leaves epsg
            // empty.
            if (proj_list_get_count(matches) >= 1 && confidence && confidence[0] == 100) {
                const Object best(proj_list_get(ctx.get(), matches, 0));
                if (const char* c = best ? proj_get_id_code(best.get(), 0) : nullptr) d.epsg = std::string("EPSG:") + c;
            }
            // Both lists are freed here, after the code has been copied out.
            proj_int_list_destroy(confidence);
            proj_list_destroy(matches);
        }
    }

    // The method name of the projection's conversion picks the CF mapping in cf_mapping.
    const Object conversion(proj_crs_get_coordoperation(ctx.get(), crs.get()));
    const char* method = nullptr;
    if (conversion && proj_coordoperation_get_method_info(ctx.get(), conversion.get(), &method, nullptr, nullptr) &&
        method)
        cf_mapping(method, projection_parameters(ctx.get(), conversion.get()), d);

    // The ellipsoid and the prime meridian are added only when a mapping was recognised; otherwise
    // parameters stays empty.
    if (!d.grid_mapping_name.empty()) {
        const Object ellipsoid(proj_get_ellipsoid(ctx.get(), crs.get()));
        double a = 0.0, b = 0.0, inverse_flattening = 0.0;
        int computed = 0;
        if (ellipsoid && proj_ellipsoid_get_parameters(ctx.get(), ellipsoid.get(), &a, &b, &computed, &inverse_flattening)) {
            d.parameters.emplace_back("semi_major_axis", a);
            d.parameters.emplace_back("inverse_flattening", inverse_flattening);
        }
        const Object meridian(proj_get_prime_meridian(ctx.get(), crs.get()));
        double longitude = 0.0, factor = 1.0;
        // The meridian's longitude times its factor gives radians, turned into degrees here;
        // Greenwich gives 0.
        if (meridian && proj_prime_meridian_get_parameters(ctx.get(), meridian.get(), &longitude, &factor, nullptr))
            d.parameters.emplace_back("longitude_of_prime_meridian", longitude * factor * 180.0 / 3.14159265358979323846);
    }
    return d;
}

std::string prj_text_of(const std::string& code)
{
    const Context ctx = quiet_context();
    // The code doubles as the error label, so a refusal reads "--crs CODE: ...".
    const Object crs = projected_crs(ctx.get(), code, "--crs " + code);
    const char* const options[] = {"MULTILINE=NO", nullptr};
    const char* wkt = proj_as_wkt(ctx.get(), crs.get(), PJ_WKT1_ESRI, options);
    if (!wkt) refuse("--crs " + code, "the coordinate reference system has no WKT form");
    // The WKT is copied into the returned std::string before crs and ctx are destroyed.
    return wkt;
}

} // namespace ktz::exporter
