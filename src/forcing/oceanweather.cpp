/*
 * Reads Oceanweather snapshot files and the node-coordinate file, and carries node fields onto the
 * model's cells. Each file is kept one snapshot header ahead: opening reads the first header into
 * the next_* fields, and each read_oceanweather_snapshot moves those fields to the current ones,
 * reads the values, then reads the following header. The wind file must be opened first, since its
 * first header fixes the grid's iLat and iLong that the coordinate file and every later snapshot
 * must match. map_cells_to_nodes runs once, after the coordinates are read. node_field_on_cells
 * then interpolates each snapshot field through the stored quads.
 */
#include "forcing/oceanweather.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "forcing/forcing_kernels.hpp"
#include "grid/cells.hpp"
#include "model/fatal_error.hpp"
#include "model/text_tools.hpp"

namespace ktz {

namespace {

// A data line holds at most 8 values of 10 columns each, so 80 columns.
constexpr int kValuesPerLine = 8;
constexpr int kFieldWidth = 10;

std::string describe_file(const OceanweatherFile& f)
{
    return f.card + " file \"" + f.name + "\"";
}

[[noreturn]] void fail(const OceanweatherFile& f, const std::string& what)
{
    // Throws, so callers never continue past a failure; the message names the card and the file.
    throw FatalError(kSeeDiag, " ERROR: " + describe_file(f) + ": " + what);
}

// The next line of the file without its line end; false at the end of the file.
bool next_line(OceanweatherFile& f, std::string& line)
{
    if (!std::getline(f.in, line)) return false;
    // The line count lets every message name the line where reading stopped.
    ++f.line;
    // Drops a carriage return, so files with CR-LF line ends parse the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool blank(std::string_view text)
{
    // An empty text also counts as blank.
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// A whole number in `text` (blanks around it allowed); false when there is none.
bool whole_number(std::string_view text, long long& value)
{
    const std::string t = trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    // errno is cleared so that an out-of-range number, which strtoll reports through errno, is
    // rejected; the end check rejects trailing characters, e.g. "12a".
    errno = 0;
    value = std::strtoll(t.c_str(), &end, 10);
    return errno == 0 && end == t.c_str() + t.size();
}

// A real number filling a fixed-width field (blanks around it allowed); false when there is none.
bool real_field(std::string_view text, float& value)
{
    const std::string t = trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // Trailing characters and non-finite values such as inf or nan are rejected; `value` is left
    // unchanged on failure.
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return false;
    value = static_cast<float>(v);
    return true;
}

std::string snapshot_place(int snapshot, long line)
{
    return "snapshot " + std::to_string(snapshot) + ", line " + std::to_string(line);
}

// Reads the header of the next snapshot, skipping blank lines; at the end of the file there is
// none. The node grid must be the wind file's (`ilat`, `ilong`); when `ilat` is 0 it takes the
// size of this header.
void read_next_header(OceanweatherFile& f, int& ilat, int& ilong)
{
    // Cleared first, so reaching the end of the file leaves next_ready false: no further snapshot.
    f.next_ready = false;
    std::string line;
    while (next_line(f, line)) {
        if (blank(line)) continue;
        const int snapshot = f.snapshots + 1;
        OceanweatherHeader h;
        if (const std::string why = parse_oceanweather_header(line, h); !why.empty())
            fail(f, snapshot_place(snapshot, f.line) + ": the snapshot header cannot be read: " + why);
        // ilat is 0 only when the caller's grid has no size yet; otherwise this header must match
        // it.
        if (ilat == 0) {
            ilat = h.ilat;
            ilong = h.ilong;
        } else if (h.ilat != ilat || h.ilong != ilong) {
            fail(f, snapshot_place(snapshot, f.line) + ": the snapshot has a node grid of iLat = " +
                        std::to_string(h.ilat) + ", iLong = " + std::to_string(h.ilong) +
                        "; the wind file's first snapshot has iLat = " + std::to_string(ilat) +
                        ", iLong = " + std::to_string(ilong));
        }
        const double day = oceanweather_day_number(h);
        // The first header sets time zero; e.g. d0 = 100.0 and a day number of 100.25 give 6
        // hours.
        if (f.snapshots == 0) f.d0 = day;
        const double hours = (day - f.d0) * 24.0;
        // next_time still holds the previous header's time here, so equal times pass and only a
        // step back in time fails.
        if (f.snapshots > 0 && hours < f.next_time) {
            fail(f, snapshot_place(snapshot, f.line) + ": its date " + std::to_string(h.date) +
                        " lies before the date of the snapshot before it");
        }
        f.next_time = hours;
        f.next_line = f.line;
        f.next_date = h.date;
        f.next_minutes = h.minutes;
        f.next_day = day;
        f.next_ready = true;
        return;
    }
}

} // namespace

std::string parse_oceanweather_header(std::string_view line, OceanweatherHeader& h)
{
    auto columns = [&](std::size_t first, std::size_t last) {
        // Columns are 1-based and inclusive, e.g. columns(6, 9) is substr(5, 4); substr clips at
        // the end of the line, and a line ending before `first` gives an empty view, which
        // whole_number rejects.
        return first - 1 < line.size() ? line.substr(first - 1, last - first + 1) : std::string_view{};
    };
    long long ilat = 0, ilong = 0, date = 0, minutes = 0;
    if (!whole_number(columns(6, 9), ilat) || !whole_number(columns(16, 19), ilong))
        return "columns 6-9 and 16-19 must hold the node counts iLat and iLong";
    if (ilat < 2 || ilong < 2)
        return "iLat = " + std::to_string(ilat) + " and iLong = " + std::to_string(ilong) +
               ": the node grid needs at least 2 x 2 nodes";
    if (ilat * ilong > 100000000LL) return "iLat x iLong exceeds 1e8 nodes";
    if (!whole_number(columns(69, 78), date)) return "columns 69-78 must hold the date as YYYYMMDDHH";
    // Blank minute columns leave the minutes at 0.
    if (!blank(columns(79, 80)) && !whole_number(columns(79, 80), minutes))
        return "columns 79-80 must hold the minutes";
    // E.g. 2005082912 gives month 8, day 29, hour 12.
    const long long month = date / 10000 % 100, day = date / 100 % 100, hour = date % 100;
    // The day is checked only against 1..31, whatever the month, and hour 24 is accepted.
    if (date < 1000000LL || month < 1 || month > 12 || day < 1 || day > 31 || hour > 24 || minutes < 0 ||
        minutes > 59)
        return "the date " + std::to_string(date) + " and minutes " + std::to_string(minutes) +
               " are not a date YYYYMMDDHH and minutes 0-59";
    h.ilat = static_cast<int>(ilat);
    h.ilong = static_cast<int>(ilong);
    h.date = date;
    h.minutes = static_cast<int>(minutes);
    return "";
}

double oceanweather_day_number(const OceanweatherHeader& h)
{
    const int year = static_cast<int>(h.date / 1000000);
    const int month = static_cast<int>(h.date / 10000 % 100);
    const int day = static_cast<int>(h.date / 100 % 100);
    const int hour = static_cast<int>(h.date % 100);
    // E.g. hour 12 and 30 minutes add 0.5 + 30 / 1440 ≈ 0.5208 to the day number.
    return static_cast<double>(jd(year, month, day)) + hour / 24.0 + h.minutes / 1440.0;
}

void open_oceanweather_file(OceanweatherFile& f, const std::string& name, const std::string& card,
                            NodeGrid& grid)
{
    f.name = name;
    f.card = card;
    // errno is cleared so that the message quotes strerror only when the open set it.
    errno = 0;
    f.in.open(name);
    if (!f.in) {
        fail(f, std::string("the file cannot be opened: ") +
                    (errno != 0 ? std::strerror(errno) : "it does not exist or cannot be read"));
    }
    std::string line;
    // The first line is the file's own header and is discarded.
    if (!next_line(f, line)) fail(f, "the file is empty");
    // For the wind file grid.ilat is still 0 and takes this header's size; a file opened later
    // must match it.
    read_next_header(f, grid.ilat, grid.ilong);
    if (!f.next_ready) fail(f, "the file holds no snapshot after its header line");
}

double read_oceanweather_snapshot(OceanweatherFile& f, const NodeGrid& grid, int fields)
{
    const int snapshot = f.snapshots + 1;
    // The next_* values are moved to the current ones before read_next_header overwrites them.
    const double time = f.next_time;
    f.date = f.next_date;
    f.minutes = f.next_minutes;
    f.day = f.next_day;
    // Computed in size_t, so iLat x iLong up to 1e8 times two fields does not overflow.
    const std::size_t per_field = static_cast<std::size_t>(grid.ilat) * static_cast<std::size_t>(grid.ilong);
    const std::size_t count = per_field * static_cast<std::size_t>(fields);
    f.values.resize(count); // the first snapshot sizes it; later ones reuse it
    std::string line;
    std::size_t n = 0;
    while (n < count) {
        const std::size_t field = n / per_field;
        const std::size_t in_field = n % per_field;
        // Lines restart with each field: a field of 20 values takes lines of 8, 8 and 4, and the
        // next field starts on a new line.
        const std::size_t on_line = std::min<std::size_t>(kValuesPerLine, per_field - in_field);
        if (!next_line(f, line)) {
            // f.line + 1 is the line that was expected but missing.
            fail(f, snapshot_place(snapshot, f.line + 1) + ": the file ends after " + std::to_string(n) +
                        " of the snapshot's " + std::to_string(count) + " values (" + std::to_string(fields) +
                        " field(s) of iLat x iLong = " + std::to_string(grid.ilat) + " x " +
                        std::to_string(grid.ilong) + ")");
        }
        for (std::size_t v = 0; v < on_line; ++v) {
            const std::size_t at = v * kFieldWidth;
            const std::string_view text =
                at < line.size() ? std::string_view(line).substr(at, kFieldWidth) : std::string_view{};
            if (!real_field(text, f.values[n + v])) {
                fail(f, snapshot_place(snapshot, f.line) + ": value " + std::to_string(in_field + v + 1) +
                            " of field " + std::to_string(field + 1) + " must be a number in columns " +
                            std::to_string(at + 1) + "-" + std::to_string(at + kFieldWidth) + " (found \"" +
                            std::string(text) + "\"); the line should hold " + std::to_string(on_line) +
                            " values of 10 characters");
            }
        }
        n += on_line;
    }
    ++f.snapshots;
    // Copies, because the grid is const here; a size change in the next header still stops the
    // run.
    int ilat = grid.ilat, ilong = grid.ilong;
    read_next_header(f, ilat, ilong);
    return time;
}

void read_node_coordinates(NodeGrid& grid, const std::string& name, const std::string& card)
{
    const std::string where = card + " node-coordinate file \"" + name + "\"";
    errno = 0;
    std::ifstream in(name);
    if (!in) {
        throw FatalError(kSeeDiag,
                         " ERROR: " + where + ": the file cannot be opened: " +
                             (errno != 0 ? std::strerror(errno) : "it does not exist or cannot be read"));
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    // Commas become blanks, so numbers may be separated by commas, blanks or line ends alike.
    std::replace(all.begin(), all.end(), ',', ' ');
    std::istringstream numbers(all);

    const std::size_t nodes = static_cast<std::size_t>(grid.ilat) * static_cast<std::size_t>(grid.ilong);
    const std::string expected = "x and y of iLat x iLong = " + std::to_string(grid.ilat) + " x " +
                                 std::to_string(grid.ilong) + " = " + std::to_string(nodes) + " nodes";
    grid.x.assign(nodes, 0.0);
    grid.y.assign(nodes, 0.0);
    std::string token;
    for (std::size_t n = 0; n < 2 * nodes; ++n) {
        if (!(numbers >> token)) {
            throw FatalError(kSeeDiag, " ERROR: " + where + ": the file ends after " + std::to_string(n) +
                                           " numbers; it must hold " + expected);
        }
        char* end = nullptr;
        const double v = std::strtod(token.c_str(), &end);
        if (end != token.c_str() + token.size() || !std::isfinite(v)) {
            throw FatalError(kSeeDiag, " ERROR: " + where + ": number " + std::to_string(n + 1) + " (node " +
                                           std::to_string(n / 2 + 1) + ") is \"" + token +
                                           "\", not a number");
        }
        (n % 2 == 0 ? grid.x : grid.y)[n / 2] = v;
    }
    // Any token left over, number or not, stops the run.
    if (numbers >> token) {
        throw FatalError(kSeeDiag, " ERROR: " + where + ": the file holds more than the " +
                                       std::to_string(2 * nodes) + " numbers of " + expected);
    }
}

void map_cells_to_nodes(NodeGrid& grid, const Cells& c)
{
    // There is one quad fewer than there are nodes along each direction; both counts are at least
    // 1, since iLat and iLong are at least 2.
    const int nk = grid.ilat - 1; // quads along k
    const int nl = grid.ilong - 1;
    auto node = [&](int k, int l) { return static_cast<std::size_t>(k - 1) * grid.ilong + (l - 1); };

    // Per quad: its corners, its area and a box around it wide enough that no point outside the
    // box can pass the 2 % area test (a cheap test that spares most quads the four areas).
    struct Quad {
        double x[4], y[4];
        double area;
        double xmin, xmax, ymin, ymax;
    };
    std::vector<Quad> quads(static_cast<std::size_t>(nk) * nl);
    double gxmin = INFINITY, gxmax = -INFINITY, gymin = INFINITY, gymax = -INFINITY;
    for (int k = 1; k <= nk; ++k) {
        for (int l = 1; l <= nl; ++l) {
            Quad& q = quads[static_cast<std::size_t>(k - 1) * nl + (l - 1)];
            // The corner order matches NodeQuad: (k, l), (k + 1, l), (k + 1, l + 1), (k, l + 1).
            const std::size_t corners[4] = {node(k, l), node(k + 1, l), node(k + 1, l + 1), node(k, l + 1)};
            for (int n = 0; n < 4; ++n) {
                q.x[n] = grid.x[corners[n]];
                q.y[n] = grid.y[corners[n]];
            }
            // The area is the sum of two triangles split along the diagonal from corner 0 to
            // corner 2.
            q.area = triangle_area(q.x[0], q.y[0], q.x[1], q.y[1], q.x[2], q.y[2]) +
                     triangle_area(q.x[0], q.y[0], q.x[2], q.y[2], q.x[3], q.y[3]);
            q.xmin = std::min({q.x[0], q.x[1], q.x[2], q.x[3]});
            q.xmax = std::max({q.x[0], q.x[1], q.x[2], q.x[3]});
            q.ymin = std::min({q.y[0], q.y[1], q.y[2], q.y[3]});
            q.ymax = std::max({q.y[0], q.y[1], q.y[2], q.y[3]});
            // The margin is 10 % of the width plus the height on each side; e.g. a 1 x 1 quad's
            // box grows by 0.2 all round.
            const double margin = 0.1 * ((q.xmax - q.xmin) + (q.ymax - q.ymin));
            q.xmin -= margin;
            q.xmax += margin;
            q.ymin -= margin;
            q.ymax += margin;
            // The union of all quad boxes: a centre outside it skips the search entirely.
            gxmin = std::min(gxmin, q.xmin);
            gxmax = std::max(gxmax, q.xmax);
            gymin = std::min(gymin, q.ymin);
            gymax = std::max(gymax, q.ymax);
        }
    }

    grid.cell_quads.assign(static_cast<std::size_t>(c.ncells), NodeQuad{});
    grid.outside_cells.clear();
    // Neighbouring cells usually fall in nearby quads, so each search starts from the last quad
    // found.
    int prev_k = 0, prev_l = 0; // quad of the previous cell; 0: none, scan the whole grid
    for (int i = 1; i <= c.ncells; ++i) {
        const double px = c.xc(i), py = c.yc(i);
        NodeQuad found;
        auto test = [&](int k, int l) {
            const Quad& q = quads[static_cast<std::size_t>(k - 1) * nl + (l - 1)];
            if (px < q.xmin || px > q.xmax || py < q.ymin || py > q.ymax) return false;
            const QuadPlace p = place_in_quad(px, py, q.x, q.y, q.area);
            if (!p.inside) return false;
            // The first quad that accepts the point wins, so a point on a shared edge takes
            // whichever quad the search reaches first.
            found = {k, l, static_cast<float>(p.wl), static_cast<float>(p.wk)};
            return true;
        };
        // The window of quads within `r` of the previous one, clipped to the node grid; each
        // widening tests only the ring it adds.
        auto search = [&]() {
            if (px < gxmin || px > gxmax || py < gymin || py > gymax) return false;
            if (prev_k == 0) {
                for (int k = 1; k <= nk; ++k)
                    for (int l = 1; l <= nl; ++l)
                        if (test(k, l)) return true;
                return false;
            }
            // r = 0 tests only the previous quad; ring r tests the quads whose k or l lies exactly
            // r away, e.g. the 8 quads around (5, 5) for r = 1.
            for (int r = 0;; ++r) {
                const int k0 = std::max(1, prev_k - r), k1 = std::min(nk, prev_k + r);
                const int l0 = std::max(1, prev_l - r), l1 = std::min(nl, prev_l + r);
                for (int k = k0; k <= k1; ++k) {
                    const bool edge_row = k == prev_k - r || k == prev_k + r;
                    for (int l = l0; l <= l1; ++l) {
                        if (!edge_row && l != prev_l - r && l != prev_l + r) continue; // inside the ring
                        if (test(k, l)) return true;
                    }
                }
                // The search stops once the window covers the whole grid, with every quad tested.
                if (k0 == 1 && k1 == nk && l0 == 1 && l1 == nl) return false;
            }
        };
        if (search()) {
            grid.cell_quads[static_cast<std::size_t>(i - 1)] = found;
            prev_k = found.k;
            prev_l = found.l;
        } else {
            grid.outside_cells.push_back(i);
            // After a miss the next cell scans the whole grid from quad (1, 1).
            prev_k = prev_l = 0;
        }
    }
}

void node_field_on_cells(const NodeGrid& grid, const float* field, float outside, CellArray<float>& out)
{
    // The cell count comes from cell_quads, so `out` must hold indices 1..ncells.
    const int ncells = static_cast<int>(grid.cell_quads.size());
    const std::size_t ilong = static_cast<std::size_t>(grid.ilong);
    const NodeQuad* quads = grid.cell_quads.data();
    float* values = out.data();
    // Race-free: iteration i writes only out(i).
    #pragma omp parallel for schedule(static)
    for (int i = 1; i <= ncells; ++i) {
        const NodeQuad q = quads[i - 1];
        if (q.k == 0) {
            // Typically the caller passes a fallback here, such as the lowest pressure.
            values[i] = outside;
            continue;
        }
        // kl is node (k, l); +ilong is (k + 1, l), +ilong + 1 is (k + 1, l + 1), and +1 is (k, l +
        // 1), in the quad's corner order.
        const std::size_t kl = static_cast<std::size_t>(q.k - 1) * ilong + static_cast<std::size_t>(q.l - 1);
        values[i] = static_cast<float>(
            quad_interpolate(field[kl], field[kl + ilong], field[kl + ilong + 1], field[kl + 1], q.wl, q.wk));
    }
}

} // namespace ktz
