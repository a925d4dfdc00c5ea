#pragma once
// What every validation case reports: a measured figure, the value theory expects, their relative
// error and the tolerance, one line on standard output each (ctest shows it with -V or
// --output-on-failure), and the signal-processing helpers the cases share.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace ktz::test {

// Prints one figure and returns its relative error |measured - expected| / scale. The scale is the
// expected value unless a case names a better one (a tidal prism, a swing of the shoreline).
inline double report_figure(const std::string& name, double measured, double expected, const std::string& unit,
                            double tolerance, double scale = 0.0)
{
    if (scale == 0.0) scale = std::fabs(expected);
    const double error = std::fabs(measured - expected) / scale;
    std::printf("[validation] %-46s measured %12.5g %-3s expected %12.5g %-3s relative error %7.3f %%"
                "  tolerance %5.2f %%  %s\n",
                name.c_str(), measured, unit.c_str(), expected, unit.c_str(), 100.0 * error, 100.0 * tolerance,
                error <= tolerance ? "ok" : "FAILED");
    std::fflush(stdout);
    return error;
}

// A free line of explanation under the figures of a case.
inline void report_note(const std::string& text)
{
    std::printf("[validation]   %s\n", text.c_str());
    std::fflush(stdout);
}

// Times at which a series sampled every dt (first sample at time 0) crosses zero downwards, by
// linear interpolation between samples.
inline std::vector<double> downward_crossings(const std::vector<double>& series, double dt)
{
    std::vector<double> times;
    for (std::size_t k = 1; k < series.size(); ++k) {
        if (series[k - 1] > 0.0 && series[k] <= 0.0)
            times.push_back(dt * (double(k - 1) + series[k - 1] / (series[k - 1] - series[k])));
    }
    return times;
}

// Amplitude of the harmonic of angular frequency omega (rad/s) in a series sampled every dt over a
// whole number of its periods: the least-squares fit of a cos + b sin + mean, which for whole
// periods is the Fourier projection. Oscillations at other frequencies (free modes, overtides)
// project onto it only by the leakage of a finite window.
inline double harmonic_amplitude(const std::vector<double>& series, double dt, double omega)
{
    double mean = 0.0;
    for (double x : series)
        mean += x;
    mean /= double(series.size());
    double a = 0.0;
    double b = 0.0;
    for (std::size_t k = 0; k < series.size(); ++k) {
        a += (series[k] - mean) * std::cos(omega * dt * double(k));
        b += (series[k] - mean) * std::sin(omega * dt * double(k));
    }
    return 2.0 * std::hypot(a, b) / double(series.size());
}

} // namespace ktz::test
