/*
 * Reads an ESRI ASCII grid in one pass: header lines go into tables keyed by lower-case name, are
 * then checked and turned into the Raster's size, cell size and south-west corner, and the
 * remaining lines become its rows. The first line that starts with a number ends the header and is
 * also the first row, so its split words are taken before the loop over the rest. Every fault
 * throws an InputError that names the file and, where known, the line.
 */
#include "raster.hpp"

#include <cmath>
#include <fstream>
#include <map>
#include <optional>

#include "input_error.hpp"
#include "text_input.hpp"

namespace ktz::mkcase {

namespace {

// ASCII only; header keys are compared after this, so NCOLS and ncols match.
std::string lower(std::string text)
{
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

// The header: six keys at most, each on a line of its own as "key value".
struct Header {
    // The three tables share the lower-case key, so a later check can quote a value's line and its
    // text as written.
    std::map<std::string, double> values; // by lower-case key
    std::map<std::string, int> lines;     // the line each key was found on
    std::map<std::string, std::string> texts; // the value as written
};

bool is_header_key(const std::string& key)
{
    static const char* const keys[] = {"ncols", "nrows", "xllcorner", "yllcorner", "xllcenter",
                                       "yllcenter", "cellsize", "dx", "dy", "nodata_value"};
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

} // namespace

Raster parse_raster(std::istream& in, const std::string& name)
{
    Header header;
    std::string line;
    int line_number = 0;
    std::vector<std::string> words;

    // The header ends at the first line whose first word is a number.
    bool have_data_line = false;
    while (std::getline(in, line)) {
        ++line_number;
        words = split_values(line);
        // Blank lines, or lines of only commas, are skipped.
        if (words.empty()) continue;
        if (parse_number(words[0])) {
            have_data_line = true;
            break;
        }
        const Origin at{name, line_number};
        const std::string key = lower(words[0]);
        // Once ncols is known, a line of more than two words that starts with a non-key reads as a
        // data row with a bad first value, not as an unknown header item.
        if (!is_header_key(key) && words.size() > 2 && header.values.count("ncols")) {
            // A row of data whose first value is not a number.
            fail(at, "the value " + in_quotes(words[0]) + " is not a number");
        }
        if (!is_header_key(key))
            fail(at, "unknown header item " + in_quotes(words[0]) +
                         " (expected ncols, nrows, xllcorner, yllcorner, cellsize, NODATA_value)");
        if (header.values.count(key)) fail(at, "the header item " + in_quotes(words[0]) + " is given twice");
        if (words.size() != 2) fail(at, "the header item " + in_quotes(words[0]) + " needs one value, found " + in_quotes(line));
        const std::optional<double> value = parse_number(words[1]);
        if (!value) fail(at, "the value of " + words[0] + " is not a number: " + in_quotes(words[1]));
        header.values[key] = *value;
        header.lines[key] = line_number;
        header.texts[key] = words[1];
    }

    const Origin whole{name, 0};
    // Returns whichever key is present. Of a key and its alternative exactly one may be given, and
    // giving both is reported at the alternative's line. With neither, the message names only the
    // first key.
    auto need = [&](const std::string& key, const std::string& alternative = "") -> std::string {
        if (header.values.count(key)) {
            if (!alternative.empty() && header.values.count(alternative))
                fail(Origin{name, header.lines[alternative]}, "the header gives both " + key + " and " + alternative);
            return key;
        }
        if (!alternative.empty() && header.values.count(alternative)) return alternative;
        fail(whole, "the header has no " + key + " line");
    };
    Raster r;
    auto whole_count = [&](const std::string& key) {
        const double v = header.values[key];
        // Negated so that anything not at least 1 fails; 4.5, 0 and 2000000 fail too.
        if (!(v >= 1.0) || v != std::floor(v) || v > 1.0e6)
            fail(Origin{name, header.lines[key]},
                 key + " must be a whole number from 1 to 1000000, found " + in_quotes(header.texts[key]));
        return static_cast<int>(v);
    };
    need("ncols");
    r.ncols = whole_count("ncols");
    need("nrows");
    r.nrows = whole_count("nrows");
    // Some GIS write the cell size as dx and dy, equal for square cells.
    const bool dx_dy = header.values.count("dx") || header.values.count("dy");
    if (dx_dy) {
        // dx is preferred when both are present. Once they prove equal, dx is copied into cellsize
        // so the lookup below finds it with dx's line and text.
        const std::string given = header.values.count("dx") ? "dx" : "dy";
        const std::string other = given == "dx" ? "dy" : "dx";
        if (header.values.count("cellsize"))
            fail(Origin{name, header.lines[given]}, "the header gives both cellsize and " + given);
        if (!header.values.count(other))
            fail(Origin{name, header.lines[given]}, "the header gives " + given + " without " + other);
        if (header.values["dx"] != header.values["dy"])
            fail(Origin{name, header.lines["dy"]},
                 "the raster has cells of different width and height (dx " + header.texts["dx"] + ", dy " +
                     header.texts["dy"] + "); the model's grid takes square cells: resample it to one cellsize");
        header.values["cellsize"] = header.values["dx"];
        header.lines["cellsize"] = header.lines["dx"];
        header.texts["cellsize"] = header.texts["dx"];
    }
    const std::string cellsize_key = need("cellsize");
    r.cellsize = header.values[cellsize_key];
    if (!(r.cellsize > 0.0))
        fail(Origin{name, header.lines[cellsize_key]}, "cellsize must be above 0, found " + in_quotes(header.texts[cellsize_key]));
    const std::string x_key = need("xllcorner", "xllcenter");
    const std::string y_key = need("yllcorner", "yllcenter");
    // A centre key names the middle of the south-west cell, so half a cell comes off: xllcenter
    // 500025 with cellsize 50 gives a west edge of 500000.
    r.xllcorner = header.values[x_key] - (x_key == "xllcenter" ? 0.5 * r.cellsize : 0.0);
    r.yllcorner = header.values[y_key] - (y_key == "yllcenter" ? 0.5 * r.cellsize : 0.0);
    if (header.values.count("nodata_value")) r.nodata = header.values["nodata_value"];
    // Multiplied in long long: each side may reach 1000000, and 1000000 x 1000000 overflows int.
    if (static_cast<long long>(r.ncols) * r.nrows > 20'000'000LL)
        fail(whole, "a raster of " + std::to_string(r.ncols) + " x " + std::to_string(r.nrows) +
                        " cells is more than the case builder takes (20 million)");

    // The rows, one per line, northernmost first; the first of them ended the header.
    r.values.reserve(static_cast<std::size_t>(r.ncols) * r.nrows);
    int rows = 0;
    // Reads the shared line, words and line_number of the current data line; rows counts the rows
    // accepted so far.
    auto take_row = [&] {
        const Origin at{name, line_number};
        if (rows == r.nrows)
            fail(at, "more rows than nrows " + std::to_string(r.nrows) + ": found " + in_quotes(line.substr(0, 60)));
        if (static_cast<int>(words.size()) != r.ncols)
            fail(at, "row " + std::to_string(rows + 1) + " holds " + std::to_string(words.size()) +
                         " values, ncols is " + std::to_string(r.ncols));
        for (const std::string& word : words) {
            const std::optional<double> value = parse_number(word);
            if (!value) fail(at, "the value " + in_quotes(word) + " is not a number");
            r.values.push_back(*value);
        }
        ++rows;
    };
    // With no data line, no row is taken and the count check below fails, as nrows is at least 1.
    if (have_data_line) {
        take_row();
        while (std::getline(in, line)) {
            ++line_number;
            words = split_values(line);
            if (!words.empty()) take_row();
        }
    }
    // Reported at the last line read, the end of the file.
    if (rows < r.nrows)
        fail(Origin{name, line_number}, "the file ends after " + std::to_string(rows) + " rows, nrows is " +
                                            std::to_string(r.nrows));
    return r;
}

Raster read_raster(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw InputError(path + ": the raster file cannot be opened");
    return parse_raster(in, path);
}

} // namespace ktz::mkcase
