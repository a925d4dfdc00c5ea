// ktzflow: the program's entry point. Runs the model on the control file named on the command
// line; a fatal stop writes its messages, pauses and ends the process with status 1; a run stopped
// by SIGINT or SIGTERM ends with status 128 + the signal's number.
//
// Started by mpirun on several processes (a program built with KTZ_MPI), every process runs the
// model on its band of the grid; rank 0 writes the console, KTZ_DIAG.TXT and every file, and a
// fatal stop on any process ends them all.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "driver/check_case.hpp"
#include "driver/run_model.hpp"
#include "hydro/cell_loops.hpp"
#include "model/fatal_error.hpp"
#include "model/model.hpp"
#include "model/program_options.hpp"
#include "model/reporter.hpp"
#include "model/stop_signal.hpp"
#include "parallel/message_passing.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: ktzflow [CONTROL_FILE]\n"
    "       ktzflow --check [CONTROL_FILE]\n"
    "Runs the simulation that the control file describes (default ktz2d.ktcards; a name that does\n"
    "not exist falls back to it). Input files named in the control file are taken from its folder;\n"
    "the outputs, the diagnostic log KTZ_DIAG.TXT and the run log KTZ_RUN.json go into the working\n"
    "directory. At the end it waits for one line when standard input is a terminal.\n"
    "Options:\n"
    "  --check        read the control file, every file it names and every series, make every\n"
    "                 set-up check and estimate the Courant number; list every problem found and\n"
    "                 write no file. Exit status 0 when nothing is wrong, 1 otherwise\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "Exit status: 0 the run reached its end; 1 it stopped on an error (KTZ_DIAG.TXT explains it);\n"
    "2 an unknown option; 128 + N stopped by signal N (130 for SIGINT, 143 for SIGTERM).\n";

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Options are looked at before anything is read or written: "ktzflow -V" in a run folder must
    // not run the case again.
    if (const auto status =
            ktz::handle_common_options("ktzflow", args, kUsage, std::cout, std::cerr, false, {"--check"},
                                       ktz::cell_loop_summary()))
        return *status;
    if (std::find(args.begin(), args.end(), "--check") != args.end()) {
        std::vector<std::string> rest;
        for (const std::string& arg : args)
            if (arg != "--check") rest.push_back(arg);
        return ktz::check_case(rest, std::cout);
    }

    const ktz::mp::Session session(argc, argv);
    ktz::Model model;
    model.parallel.rank = session.rank();
    model.parallel.nranks = session.size();

    // The pauses wait for a line only at a terminal: under a scheduler or in a pipe whose input
    // stays open, a run must end by itself. Ranks other than 0 write nothing, the run log included.
    std::ostream silent(nullptr);
    const bool root = session.rank() == 0;
    ktz::Reporter rep(root ? std::cout : silent, root ? nullptr : &silent,
                      root && isatty(STDIN_FILENO) ? &std::cin : nullptr);
    model.outputs.run_log.on = root; // KTZ_RUN.json in the working folder
    model.outputs.run_log.started = std::chrono::system_clock::now();
    // A fatal stop ends every process of a run on several. All of them meet the same errors of
    // the input; rank 0 reports them, and any other rank waits a moment before it tells of an
    // error of its own on the error stream, so that a message comes once.
    const auto stop = [&](const ktz::FatalError& error) {
        ktz::record_run_stop(model, ktz::stop_reason(error), rep);
        if (session.size() == 1) {
            ktz::report_fatal_error(error, rep);
            return 1;
        }
        if (root) {
            ktz::report_fatal_error(error, rep);
        } else {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            std::cerr << "ktzflow process " << session.rank() << ":" << error.console_text << "\n"
                      << error.diag_text << std::endl;
        }
        ktz::mp::abort_run(1);
    };
    try {
        ktz::run_model(args, model, rep);
    } catch (const ktz::StopSignalled& stop_signalled) {
        ktz::record_run_stop(model, "signal " + ktz::signal_name(stop_signalled.signal), rep);
        rep.flush();
        return 128 + stop_signalled.signal;
    } catch (const ktz::FatalError& error) {
        return stop(error);
    } catch (const std::exception& error) {
        // Not a condition of the input: report it the same way rather than abort.
        return stop(ktz::FatalError(ktz::kSeeDiag, std::string(" ERROR: ") + error.what()));
    }
    rep.pause("SUCCESS:");
    return 0;
}
