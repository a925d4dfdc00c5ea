// The mud the discharge strings bring in. The COHES_FLOW_BC_INPUT file holds, after a first line
// of text, records in free form: a time in hours and then one concentration (mg/l, that is g/m3
// of solids) per discharge string, in the order of the strings. The whole file is read at set-up;
// at each transport interval the concentration of each string at the model clock (linear between
// its records, held at both ends) goes into the ghost cells its water comes from, which the
// transport's upwind fluxes then carry into the model with the discharge.
#include <cmath>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>

#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"
#include "model/text_tools.hpp"
#include "model/time_series.hpp"
#include "scalar/scalar_transport.hpp"
#include "sediment/cohesive.hpp"

namespace ktz {

namespace {

[[noreturn]] void stop_on_inflow(const std::string& file, const std::string& problem)
{
    throw FatalError(kSeeDiag, " ERROR: COHES_FLOW_BC_INPUT " + file + ": " + problem);
}

// What the value at position `k` of a record of `strings` concentrations is.
std::string value_name(std::size_t k)
{
    return k == 0 ? std::string("its time") : "the concentration of discharge string " + std::to_string(k);
}

// Every record of the file, concentrations converted to volume fractions of solids.
void read_inflow_series(CohesiveInflow& inflow, std::size_t strings, double sediment_density)
{
    const std::string& file = inflow.file;
    std::ifstream in(file);
    if (!in) stop_on_inflow(file, "the file cannot be opened");
    const std::size_t per_record = strings + 1;
    const double solids = 1000.0 * sediment_density; // g of solids per m3 of solids
    inflow.times.clear();
    inflow.values.assign(strings, {});
    std::size_t count = 0; // values read after the first line
    std::string line;
    std::getline(in, line); // a title
    for (int n = 2; std::getline(in, line); ++n) {
        for (char& ch : line)
            if (ch == ',' || ch == '\t' || ch == '\r') ch = ' ';
        std::istringstream items(line);
        for (std::string item; items >> item; ++count) {
            const std::size_t record = count / per_record + 1;
            const std::size_t k = count % per_record;
            const std::optional<double> value = parse_real(item);
            if (!value || !std::isfinite(*value)) {
                stop_on_inflow(file, "line " + std::to_string(n) + ": \"" + item + "\" is not a number (" +
                                         value_name(k) + " in record " + std::to_string(record) + ")");
            }
            if (k == 0) {
                if (!inflow.times.empty() && *value < inflow.times.back()) {
                    stop_on_inflow(file, "line " + std::to_string(n) + ": record " + std::to_string(record) +
                                             " is dated " + plain_number(*value) + " h, before record " +
                                             std::to_string(record - 1) + " (" +
                                             plain_number(inflow.times.back()) + " h)");
                }
                inflow.times.push_back(*value);
            } else {
                inflow.values[k - 1].push_back(static_cast<float>(*value / solids));
            }
        }
    }
    if (count % per_record != 0) {
        const std::size_t record = count / per_record + 1;
        stop_on_inflow(file, "the file ends inside record " + std::to_string(record) + ", before " +
                                 value_name(count % per_record) + ": each record holds a time and " +
                                 std::to_string(strings) + " concentration(s), one per discharge string");
    }
    if (inflow.times.empty())
        stop_on_inflow(file, "the file holds no record after its first line");
}

} // namespace

void initialize_cohesive_inflow(Model& m, Reporter& rep)
{
    const Settings& s = m.settings;
    Cohesive& k = m.transport.cohesive;
    k.inflow_on = false;
    k.inflow = CohesiveInflow{};
    if (!s.cohes_flow_bc) return;
    if (m.bc.qdriver.empty()) {
        rep.both(" WARNING: COHES_FLOW_BC_INPUT " + s.cohes_flow_bc_input +
                 ": the run has no discharge strings; the file is not used");
        return;
    }
    k.inflow.file = s.cohes_flow_bc_input;
    read_inflow_series(k.inflow, m.bc.qdriver.size(), s.sediment_density);
    for (const DischargeString& string : m.bc.qdriver)
        k.inflow.cells.push_back(inflow_cells(string, m.cells));
    k.inflow_on = true;
}

void update_cohes_flow_bc(Model& m)
{
    CohesiveInflow& inflow = m.transport.cohesive.inflow;
    CellArray<float>& conc = m.transport.cohesive.record.c;
    const SeriesPosition at =
        locate_in_series(std::span<const double>(inflow.times), inflow.interval, m.clock.timehrs);
    for (std::size_t string = 0; string < inflow.cells.size(); ++string) {
        const std::vector<float>& values = inflow.values[string];
        const float value = static_cast<float>(at.blend(values[at.k0], values[at.k1]));
        for (const int cell : inflow.cells[string])
            conc(cell) = value;
    }
}

} // namespace ktz
