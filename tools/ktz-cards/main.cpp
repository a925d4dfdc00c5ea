// ktz-cards: writes the card reference (docs/cards.md) from the card tables of the program, to the
// file named on the command line or to standard output. The reference is made by the model's own
// code (driver/card_reference.hpp); this is the command line around it.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "driver/card_reference.hpp"
#include "model/program_options.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: ktz-cards [FILE]\n"
    "Writes the reference of every card KTZ-Flow reads (Markdown) to FILE, or to standard output.\n"
    "The project keeps it as docs/cards.md:  build/release/ktz-cards docs/cards.md\n"
    "Options:\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n";

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const auto status = ktz::handle_common_options("ktz-cards", args, kUsage, std::cout, std::cerr))
        return *status;
    if (args.size() > 1) {
        std::cerr << "ktz-cards: one output file at most (ktz-cards --help shows the usage)\n";
        return ktz::kUsageErrorStatus;
    }
    const std::string text = ktz::card_reference_markdown();
    if (args.empty()) {
        std::cout << text;
        return 0;
    }
    std::ofstream out(args[0], std::ios::out | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "ktz-cards: cannot write " << args[0] << "\n";
        return 1;
    }
    return 0;
}
