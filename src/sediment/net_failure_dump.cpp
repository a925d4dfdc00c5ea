// The failure dump of the non-equilibrium scheme: a concentration that comes out NaN ends the run,
// after the state of the cell and the terms of its update went to the console and the scheme's
// fields of the whole grid to "last_timestep.h5", where the user can find the troubled area. The
// dump is stamped with the model time, in hours, as the solution file is.
#include <cmath>
#include <string>
#include <vector>

#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "output/zarn_helpers.hpp"
#include "sediment/sediment.hpp"

namespace ktz {

namespace {

// Writes one labelled value to the console as " label value", with the number formatted by
// plain_number.
void line(Reporter& rep, const std::string& label, double value)
{
    rep.console(" " + label + " " + plain_number(value));
}

// Prints the cell's column and row, then the inputs of its capacity: speed, wave orbital velocity,
// the saved flows of its west and east faces (qx(i), qx(nce)) and south and north faces (qy(i),
// qy(ncn)), the old and new depths and the water level.
void disp_error_ctstar(const Model& m, int i, Reporter& rep)
{
    const Cells& c = m.cells;
    const Hydro& h = m.hydro;
    const NetRecords& r = m.transport.net;
    rep.console(" Col " + std::to_string(c.col(i)) + ", Row " + std::to_string(c.row(i)));
    line(rep, "Uc", r.speed(i));
    // Without wave data the orbital velocity is not read and 0 is printed.
    line(rep, "Uw", m.forcing.wave_data ? m.forcing.wave_orbital_velocity(i) : 0.0);
    line(rep, "qx(i)", r.qx(i));
    line(rep, "qx(nce)", r.qx(c.nce(i)));
    line(rep, "qy(i)", r.qy(i));
    line(rep, "qy(ncn)", r.qy(c.ncn(i)));
    line(rep, "totdepth", r.D(i));
    line(rep, "depthn", r.Dn(i));
    line(rep, "etan", h.etan(i));
}

// Prints the concentration and suspended fraction rs of the cell and its four neighbours, the
// capacity and adaptation values, then each update term beside the two face fluxes it was
// differenced from.
void disp_error_ctn(const Model& m, int i, const NetUpdateTerms& u, Reporter& rep)
{
    const Cells& c = m.cells;
    const NetRecords& r = m.transport.net;
    const int n = c.ncn(i), e = c.nce(i), s = c.ncs(i), w = c.ncw(i);
    line(rep, "Ct(i)", r.Ct(i));
    line(rep, "Ct(ncn)", r.Ct(n));
    line(rep, "Ct(nce)", r.Ct(e));
    line(rep, "Ct(ncs)", r.Ct(s));
    line(rep, "Ct(ncw)", r.Ct(w));
    line(rep, "rs(i)", r.rs(i));
    line(rep, "rs(ncn)", r.rs(n));
    line(rep, "rs(nce)", r.rs(e));
    line(rep, "rs(ncs)", r.rs(s));
    line(rep, "rs(ncw)", r.rs(w));
    line(rep, "Bst", r.Bst(i));
    line(rep, "Ctstar", r.Ctstar(i));
    line(rep, "Kc", r.Kc(i));
    line(rep, "Ast", r.Ast(i));
    line(rep, "net(i)%D", r.D(i));
    line(rep, "Dn(i)", r.Dn(i));
    line(rep, "etan", m.hydro.etan(i));
    line(rep, "depth", c.depth(i));
    // Ctn was En (E + NY + S - FX + MX - GY); SBX and SBY enter only the bed-change rate.
    line(rep, "En", u.En);
    line(rep, "E", u.E);
    line(rep, "S", u.S);
    line(rep, "FX", u.FX);
    line(rep, "F(i)", r.F(i));
    line(rep, "F(nce)", r.F(e));
    line(rep, "GY", u.GY);
    line(rep, "G(i)", r.G(i));
    line(rep, "G(ncn)", r.G(n));
    line(rep, "MX", u.MX);
    line(rep, "M(i)", r.M(i));
    line(rep, "M(nce)", r.M(e));
    line(rep, "NY", u.NY);
    line(rep, "N(i)", r.N(i));
    line(rep, "N(ncn)", r.N(n));
    line(rep, "SBX", u.SBX);
    line(rep, "SBXP(i)", r.SBXP(i));
    line(rep, "SBXP(nce)", r.SBXP(e));
    line(rep, "SBY", u.SBY);
    line(rep, "SBYP(i)", r.SBYP(i));
    line(rep, "SBYP(ncn)", r.SBYP(n));
}

// The scheme's fields over the grid: -999 outside the computation and, except for the depth, in
// dry cells; -1 for a NaN.
void output_last(const Model& m, Reporter& rep)
{
    const Cells& c = m.cells;
    const Hydro& h = m.hydro;
    const NetRecords& r = m.transport.net;
    const double dd = m.settings.drying_depth;
    struct Field {
        const char* name;
        const CellArray<double>* values;
        // When true, the field is written only where depth plus level exceeds the drying depth.
        bool wet_only;
    };
    const Field fields[] = {
        {"Current_Magnitude", &r.speed, true}, {"Water_Depth", &c.depth, false}, {"etan", &h.etan, true},
        {"Capacity", &r.Ctstar, true},         {"Concentation", &r.Ct, true},    {"Advection-X", &r.F, true},
        {"Advection-Y", &r.G, true},           {"Diffusion-X", &r.M, true},      {"Diffusion-Y", &r.N, true},
        {"BedSlope-X", &r.SBXP, true},         {"BedSlope-Y", &r.SBYP, true},
    };
    const std::string file_name = "last_timestep.h5";
    zarn::File file = open_create_output_file(file_name, m);
    std::vector<float> values;
    for (const Field& f : fields) {
        // Each field starts from -999 everywhere, so grid points with no cell, and dry cells of
        // wet-only fields, keep it.
        values.assign(static_cast<std::size_t>(c.ncells_grid), -999.0f);
        for (int g = 1; g <= c.ncells_grid; ++g) {
            // grid_to_cell gives 0 where a grid point has no computational cell; grid point g
            // fills slot g - 1.
            const int i = c.grid_to_cell[static_cast<std::size_t>(g)];
            if (i == 0) continue;
            // Example: drying depth 0.05, depth 0.02, etan 0.01 gives 0.03, not above 0.05, so the
            // cell keeps -999; Water_Depth is written even there.
            if (f.wet_only && dd >= c.depth(i) + h.etan(i)) continue;
            const double v = (*f.values)(i);
            // A NaN becomes -1, so the failing cell stands apart from the -999 fill.
            values[static_cast<std::size_t>(g - 1)] = std::isnan(v) ? -1.0f : static_cast<float>(v);
        }
        zarn::Group dataset =
            open_create_dataset(file, std::string("Datasets/Simulation/") + f.name, DatasetKind::scalar, "Hours", m);
        // A negative return means the write failed; it is reported and the loop goes on to the
        // next field.
        if (zarn::zr_write_scalar_timestep(dataset, m.clock.timehrs, values) < 0)
            rep.both(std::string(" COULD NOT WRITE ") + f.name + " TO " + file_name);
    }
}

} // namespace

// The console report and the file are both written before the throw, so the state survives the
// stop.
void net_failure_dump(const Model& m, int i, const NetUpdateTerms& terms, Reporter& rep)
{
    rep.console(" ");
    rep.console(" Fatal Error:");
    rep.console(" Ctn is equal to NaN");
    disp_error_ctstar(m, i, rep);
    disp_error_ctn(m, i, terms, rep);
    output_last(m, rep);
    throw FatalError(kSeeDiag,
                     " The non-equilibrium sediment concentration is not a number at col=" +
                         std::to_string(m.cells.col(i)) + ", row=" + std::to_string(m.cells.row(i)) +
                         "; the state of the scheme is in last_timestep.h5",
                     /*diag_to_console=*/false);
}

} // namespace ktz
