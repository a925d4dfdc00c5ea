#pragma once
// Stopping a run cleanly on SIGINT (Ctrl-C) or SIGTERM (a scheduler's stop): while a guard is
// alive the two signals only note their number; the time loop looks between two steps, so an
// output being written is finished, and ends the run with a line naming the signal and the model
// time. Outside a guard the signals keep their usual effect.
#include <csignal>
#include <string>

namespace ktz {

// Thrown by the time loop when a stop signal arrived; main closes the files and exits with status
// 128 + signal, the usual status of a process ended by that signal.
struct StopSignalled {
    int signal = 0;
};

// Installs the handlers of SIGINT and SIGTERM for its lifetime and restores the earlier ones at
// its end. A SIGINT that the process was started with ignored (a background job) stays ignored.
class StopSignalGuard {
public:
    StopSignalGuard();
    ~StopSignalGuard();
    StopSignalGuard(const StopSignalGuard&) = delete;
    StopSignalGuard& operator=(const StopSignalGuard&) = delete;

private:
    struct sigaction previous_int_ = {};
    struct sigaction previous_term_ = {};
    bool int_installed_ = false;
};

// The number of the stop signal received under a guard, 0 when none.
int stop_signal_received();

// Forgets a received stop signal (a new guard starts clean).
void clear_stop_signal();

// "SIGINT", "SIGTERM", or "signal N".
std::string signal_name(int signal);

} // namespace ktz
