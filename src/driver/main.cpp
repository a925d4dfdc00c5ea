// ktzflow: the program's entry point. Runs the model on the control file named on the command
// line; a fatal stop writes its messages, pauses and ends the process with status 1.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "driver/run_model.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/reporter.hpp"

int main(int argc, char** argv)
{
    ktz::Reporter rep(std::cout, nullptr, &std::cin);
    ktz::Model model;
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    try {
        ktz::run_model(args, model, rep);
    } catch (const ktz::FatalError& error) {
        ktz::report_fatal_error(error, rep);
        return 1;
    } catch (const std::exception& error) {
        // Not a condition of the input: report it the same way rather than abort.
        ktz::report_fatal_error(ktz::FatalError(ktz::kSeeDiag, std::string(" ERROR: ") + error.what()), rep);
        return 1;
    }
    rep.pause("SUCCESS:");
    return 0;
}
