#include "model/stop_signal.hpp"

#include <csignal>

namespace ktz {

namespace {

// The one piece of process-wide mutable state of the program. A signal handler can reach nothing
// else: it may only store into a volatile sig_atomic_t, and the time loop reads it between steps.
volatile std::sig_atomic_t received_signal = 0;

void note_stop_signal(int signal)
{
    received_signal = signal;
}

} // namespace

StopSignalGuard::StopSignalGuard()
{
    received_signal = 0;
    struct sigaction action = {};
    action.sa_handler = note_stop_signal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes are restarted: the signal is acted on between two steps.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previous_term_);
    sigaction(SIGINT, nullptr, &previous_int_);
    int_installed_ = previous_int_.sa_handler != SIG_IGN;
    if (int_installed_) sigaction(SIGINT, &action, nullptr);
}

StopSignalGuard::~StopSignalGuard()
{
    sigaction(SIGTERM, &previous_term_, nullptr);
    if (int_installed_) sigaction(SIGINT, &previous_int_, nullptr);
}

int stop_signal_received()
{
    return received_signal;
}

void clear_stop_signal()
{
    received_signal = 0;
}

std::string signal_name(int signal)
{
    if (signal == SIGINT) return "SIGINT";
    if (signal == SIGTERM) return "SIGTERM";
    return "signal " + std::to_string(signal);
}

} // namespace ktz
