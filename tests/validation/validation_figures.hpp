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

// Amplitude of the harmonic of angular frequency omega (rad/s) in a series of values at `times`
// (s): the least-squares fit of mean + a cos + b sin. Over a window of whole periods this is the
// Fourier projection; oscillations at other frequencies (free modes, overtides) enter it only by the
// leakage of a finite window.
inline double harmonic_amplitude(const std::vector<double>& times, const std::vector<double>& values, double omega)
{
    // Normal equations of the three basis functions 1, cos, sin.
    double n[3][4] = {};
    for (std::size_t k = 0; k < times.size(); ++k) {
        const double f[3] = {1.0, std::cos(omega * times[k]), std::sin(omega * times[k])};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                n[r][c] += f[r] * f[c];
            n[r][3] += f[r] * values[k];
        }
    }
    // Gaussian elimination; the matrix is symmetric positive definite for a window of a period or more.
    for (int p = 0; p < 3; ++p) {
        for (int r = p + 1; r < 3; ++r) {
            const double factor = n[r][p] / n[p][p];
            for (int c = p; c < 4; ++c)
                n[r][c] -= factor * n[p][c];
        }
    }
    double x[3];
    for (int r = 2; r >= 0; --r) {
        double sum = n[r][3];
        for (int c = r + 1; c < 3; ++c)
            sum -= n[r][c] * x[c];
        x[r] = sum / n[r][r];
    }
    return std::hypot(x[1], x[2]);
}

} // namespace ktz::test
