// The face-velocity strings, at the end of the face extrapolations: each listed cell gets the
// velocities of its series on its faces, and the flows velocity x H with H = depth + eta, the old
// total depth of the cell. Every face is set on both time levels but the south face, whose old
// flow alone feeds the momentum update when it has its own equation.
//
// A south face towards a ghost cell has no momentum equation: it keeps the imposed flow as its new
// flow too, exactly like the west face, so water crosses a south velocity boundary just as it
// crosses a west one (continuity reads the new flows).
//
// The five face lists (built by the set-up) are applied in order, each in list order:
//   north neighbour in the water:  north, east, west faces
//   east neighbour in the water:   north, east, south faces
//   south neighbour in the water:  east, south, west faces
//   west neighbour in the water:   north, south, west faces
//   two adjacent sides on land:    all four faces
// One thread.
#include "boundary/boundary_kernels.hpp"
#include "model/model.hpp"

namespace ktz {

namespace {

struct FaceValues {
    int cell;
    double top, right, bottom, left; // velocities (m/s), ramp included
    double total_depth;              // depth + eta of the cell (m)
};

FaceValues face_values(Model& m, const VelocityFace& face)
{
    CellString& string = m.bc.multi_vdriver[static_cast<std::size_t>(face.string)];
    BoundarySeries& series = string.series;
    const double t = m.clock.timehrs;
    const SeriesPosition at = locate_in_series(std::span<const float>(series.times), series.interval, t);
    const std::size_t n = static_cast<std::size_t>(series.nvalues);
    const std::size_t p = static_cast<std::size_t>(face.position);
    const double ramp = m.clock.ramp;
    auto side = [&](int s) {
        const std::size_t column = 4 * p + static_cast<std::size_t>(s);
        return at.blend(series.values[at.k0 * n + column], series.values[at.k1 * n + column]) * ramp;
    };
    const int cell = string.cells[p];
    return {cell, side(TOP), side(RIGHT), side(BOTTOM), side(LEFT), m.cells.depth(cell) + m.hydro.eta(cell)};
}

void set_north(Model& m, const FaceValues& f)
{
    const int north = m.cells.ncn(f.cell);
    Hydro& h = m.hydro;
    h.v(north) = static_cast<float>(f.top);
    h.qy_old(north) = h.qy(north) = static_cast<float>(f.top * f.total_depth);
}

void set_east(Model& m, const FaceValues& f)
{
    const int east = m.cells.nce(f.cell);
    Hydro& h = m.hydro;
    h.u(east) = static_cast<float>(f.right);
    h.qx_old(east) = h.qx(east) = static_cast<float>(f.right * f.total_depth);
}

void set_south(Model& m, const FaceValues& f)
{
    Hydro& h = m.hydro;
    h.v(f.cell) = static_cast<float>(f.bottom);
    h.qy_old(f.cell) = static_cast<float>(f.bottom * f.total_depth);
    if (m.cells.ncs(f.cell) > m.cells.ncells) h.qy(f.cell) = h.qy_old(f.cell);
}

void set_west(Model& m, const FaceValues& f)
{
    Hydro& h = m.hydro;
    h.u(f.cell) = static_cast<float>(f.left);
    h.qx_old(f.cell) = h.qx(f.cell) = static_cast<float>(f.left * f.total_depth);
}

} // namespace

void update_velocity_bc(Model& m)
{
    const auto& lists = m.bc.velocity_faces;
    for (const VelocityFace& face : lists[0]) {
        const FaceValues f = face_values(m, face);
        set_north(m, f);
        set_east(m, f);
        set_west(m, f);
    }
    for (const VelocityFace& face : lists[1]) {
        const FaceValues f = face_values(m, face);
        set_north(m, f);
        set_east(m, f);
        set_south(m, f);
    }
    for (const VelocityFace& face : lists[2]) {
        const FaceValues f = face_values(m, face);
        set_east(m, f);
        set_south(m, f);
        set_west(m, f);
    }
    for (const VelocityFace& face : lists[3]) {
        const FaceValues f = face_values(m, face);
        set_north(m, f);
        set_south(m, f);
        set_west(m, f);
    }
    // The corner list takes the depth of ncs(ncn(c)) and ncw(nce(c)) for the north and east faces:
    // both are the cell itself, so every face uses its depth.
    for (const VelocityFace& face : lists[4]) {
        const FaceValues f = face_values(m, face);
        set_north(m, f);
        set_east(m, f);
        set_south(m, f);
        set_west(m, f);
    }
}

} // namespace ktz
