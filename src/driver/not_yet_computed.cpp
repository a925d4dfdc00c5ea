#include "driver/not_yet_computed.hpp"

#include <string>

#include "model/text_tools.hpp"

namespace ktz {

namespace {

// Whether the run's cards ask for a process: a switch is on, a file is named, a sediment run uses
// a formulation. Templates, so that a process that leaves the table leaves no unused
// function behind.
template <bool Settings::*Switch> bool on(const Settings& s)
{
    return s.*Switch;
}
template <std::string Settings::*File> bool named(const Settings& s)
{
    return !names_nothing(s.*File);
}
template <int Formulation> bool formulation(const Settings& s)
{
    return s.calc_sediment_transport && s.sed_trans_formulation == Formulation;
}

// One line per process not computed yet: the card that asks for it, the process, whether the
// run's cards ask for it. A process that joins the time step removes its line.
// clang-format off
const NotYetComputed table[] = {
    {"STRUCT_CUL", "water carried by culverts", on<&Settings::culverts_on>},
};
// clang-format on

} // namespace

std::span<const NotYetComputed> not_yet_computed()
{
    return table;
}

void warn_not_yet_computed(const Settings& s, Reporter& rep)
{
    for (const NotYetComputed& row : not_yet_computed()) {
        if (!row.asked(s)) continue;
        rep.both(std::string(" WARNING: ") + row.card + ": " + row.process +
                 " is not part of this version; the card has no effect on it");
    }
}

} // namespace ktz
