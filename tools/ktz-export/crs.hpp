#pragma once
// The coordinate reference system of a run: the text of its .prj file (WKT, as GIS programs write
// next to a raster) or an authority code ("EPSG:32631"), read with PROJ into what a CF file
// carries: the WKT, the EPSG code when it has one, and the CF grid-mapping name and parameters of
// the common projections.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ktz::exporter {

struct CrsDescription {
    std::string name;                // "WGS 84 / UTM zone 31N"
    std::string wkt;                 // WKT1 as GDAL writes it (what most readers take)
    std::string epsg;                // "EPSG:32631", or empty
    std::string grid_mapping_name;   // CF name ("transverse_mercator"), empty for a projection CF lacks
    // CF grid-mapping attributes with one number each, and standard_parallel (one or two numbers).
    std::vector<std::pair<std::string, double>> parameters;
    std::vector<double> standard_parallel;
};

// Reads a CRS from `text` (WKT or AUTHORITY:CODE). Throws std::runtime_error, naming `source`, when
// PROJ cannot read it or when it is not a projected CRS in metres (the grid's coordinates are
// metres, so no other CRS can place them).
CrsDescription describe_crs(const std::string& text, const std::string& source);

// The WKT of an authority code, in the ESRI flavour GIS programs keep in .prj files; throws like
// describe_crs. For the case builder's --crs.
std::string prj_text_of(const std::string& code);

} // namespace ktz::exporter
