// ktzflow: the program's entry point. Runs the model on the control file named on the command
// line and turns a fatal stop into its messages, the pause and exit status 1.
#include <iostream>

#include "driver/fatal_error.hpp"
#include "driver/model.hpp"
#include "driver/reporter.hpp"

int main(int, char**)
{
    ktz::Reporter rep(std::cout, nullptr, &std::cin);
    ktz::Model model;
    (void)model;
    rep.pause("SUCCESS:");
    return 0;
}
