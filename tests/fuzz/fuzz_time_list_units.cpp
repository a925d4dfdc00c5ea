// The output time lists and the unit library. The first line of the input holds two unit words
// (the target and the source of a conversion); the rest is a card file whose first line is read as
// a TIME_LIST card (its ranges may continue on the following lines).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "control/card_line.hpp"
#include "control/read_time_list.hpp"
#include "control/unitconv.hpp"
#include "model/fatal_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ktz;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t end_of_units = std::min(input.find('\n'), input.size());
    const std::string_view units = input.substr(0, end_of_units);
    const std::size_t blank = std::min(units.find(' '), units.size());
    const std::string_view target = units.substr(0, blank);
    const std::string_view source = blank < units.size() ? units.substr(blank + 1) : std::string_view();
    unitcodes(target);
    unitcodes(source);
    try {
        unitconv(target, source);
    } catch (const FatalError&) {
    }

    CardFile file;
    file.path = "fuzz.ktcards";
    std::string_view rest = end_of_units < input.size() ? input.substr(end_of_units + 1) : std::string_view();
    while (!rest.empty()) {
        const std::size_t eol = std::min(rest.find('\n'), rest.size());
        file.lines.emplace_back(rest.substr(0, eol));
        rest.remove_prefix(std::min(eol + 1, rest.size()));
    }
    if (file.lines.empty()) return 0;
    try {
        CardLine card(file, 0);
        TimeList list;
        read_time_list(card, list);
    } catch (const FatalError&) {
    }
    return 0;
}
