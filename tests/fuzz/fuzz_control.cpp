// The control file with its companion card files, read as the program's start-up reads them. The
// input holds up to five files, separated by a line "@@@": the control file, its advanced-options
// file, the salinity card file, the cohesive card file and the "cntr_scheme.dat" of a positional
// control file. Each ends in settings or in the run's FatalError.
#include <cstddef>
#include <cstdint>

#include "control/control_file.hpp"
#include "fuzz_files.hpp"
#include "model/fatal_error.hpp"
#include "model/reporter.hpp"
#include "model/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ktz;
    static const std::vector<std::string> names = {"case.ktcards", "case-NEW.KTCARDS", "salinity_transport.ktcards",
                                                   "cohesive_transport.ktcards", "cntr_scheme.dat"};
    fuzz::write_parts(fuzz::split_input(data, size, names.size()), names);

    Settings s;
    s.control_file = fuzz::scratch_dir() + "/" + names[0];
    s.control_dir = fuzz::scratch_dir() + "/";
    Reporter rep = Reporter::capturing();
    try {
        read_control_file(s, rep);
        read_cohesive_card_file(s, rep);
    } catch (const FatalError&) {
    }
    return 0;
}
