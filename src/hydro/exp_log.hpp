#pragma once
// Exponential, logarithm and power of positive numbers in plain arithmetic, for the cell loops:
// no library call and no branch, so that a loop over cells that uses them runs several cells per
// instruction. They agree with the library functions to a few units in the last place of a
// double, far below the single-precision rounding of the coefficients computed from them.
//
// Domain: exp_of(y) for |y| < 700; log_of(x) and pow_of(x, a) for normal positive finite x (a face
// depth floored at 1e-20, a total depth kept above the film of the continuity update).
#include <bit>
#include <cstdint>

namespace ktz {

namespace exp_log_detail {

// ln 2 split in two: the high part has 32 trailing zero bits, so k ln2_hi is exact for |k| < 2^20.
inline constexpr double ln2_hi = 6.93147180369123816490e-01;
inline constexpr double ln2_lo = 1.90821492927058770002e-10;
inline constexpr double inv_ln2 = 1.44269504088896338700e+00;
// Adding 1.5 2^52 rounds a double of magnitude below 2^51 to an integer held in the low mantissa bits.
inline constexpr double round_shift = 6755399441055744.0;

} // namespace exp_log_detail

// e^y: y = k ln2 + r with |r| <= ln2 / 2, e^r by its Taylor series to r^13 (truncation below
// 1e-17), 2^k put into the exponent field.
[[gnu::always_inline]] inline double exp_of(double y)
{
    using namespace exp_log_detail;
    const double shifted = y * inv_ln2 + round_shift;
    const double k = shifted - round_shift;
    const std::int64_t ki = std::bit_cast<std::int64_t>(shifted) - std::bit_cast<std::int64_t>(round_shift);
    const double r = (y - k * ln2_hi) - k * ln2_lo;
    // e^r - 1 = r (1 + r^2/3! + r^4/5! + ...) + r^2 (1/2! + r^2/4! + ...): two independent chains
    // in r^2, half as long as one chain in r, so that a core works on both at once.
    const double z = r * r;
    double odd = 1.0 / 6227020800.0;                 // 1/13!
    double even = 1.0 / 479001600.0;                 // 1/12!
    odd = 1.0 / 39916800.0 + z * odd;                // 1/11!
    even = 1.0 / 3628800.0 + z * even;               // 1/10!
    odd = 1.0 / 362880.0 + z * odd;                  // 1/9!
    even = 1.0 / 40320.0 + z * even;                 // 1/8!
    odd = 1.0 / 5040.0 + z * odd;                    // 1/7!
    even = 1.0 / 720.0 + z * even;                   // 1/6!
    odd = 1.0 / 120.0 + z * odd;                     // 1/5!
    even = 1.0 / 24.0 + z * even;                    // 1/4!
    odd = 1.0 / 6.0 + z * odd;                       // 1/3!
    even = 0.5 + z * even;                           // 1/2!
    const double p = (r + r * (z * odd)) + z * even; // e^r - 1
    const double scale = std::bit_cast<double>(static_cast<std::uint64_t>(ki + 1023) << 52);
    return (1.0 + p) * scale;
}

// ln x: x = 2^e m with m in [sqrt(1/2), sqrt(2)), ln m = 2 atanh(s), s = (m - 1)/(m + 1), by its
// series to s^21 (|s| < 0.172: truncation below 1e-17).
[[gnu::always_inline]] inline double log_of(double x)
{
    using namespace exp_log_detail;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const double m1 = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFULL) | 0x3FF0000000000000ULL); // [1, 2)
    // The biased exponent as a double without an integer conversion: 2^52 + e_biased, less 2^52.
    const double biased = std::bit_cast<double>((bits >> 52) | 0x4330000000000000ULL) - 4503599627370496.0;
    // Above sqrt 2 the mantissa is halved into [sqrt(1/2), 1). Both arms are constants, so the
    // choice needs no branch; the halving is exact.
    const bool upper = m1 > 1.4142135623730951;
    const double m = m1 * (upper ? 0.5 : 1.0);
    const double e = biased - (upper ? 1022.0 : 1023.0);
    const double f = m - 1.0; // exact
    const double s = f / (2.0 + f);
    const double z = s * s;
    // 2 atanh(s) = 2s + s z (2/3 + 2/5 z + 2/7 z^2 + ... + 2/21 z^9), the bracket as two
    // independent chains in z^2.
    const double z2 = z * z;
    double odd = 2.0 / 21.0;       // z^9
    double even = 2.0 / 19.0;      // z^8
    odd = 2.0 / 17.0 + z2 * odd;   // z^7
    even = 2.0 / 15.0 + z2 * even; // z^6
    odd = 2.0 / 13.0 + z2 * odd;   // z^5
    even = 2.0 / 11.0 + z2 * even; // z^4
    odd = 2.0 / 9.0 + z2 * odd;    // z^3
    even = 2.0 / 7.0 + z2 * even;  // z^2
    odd = 2.0 / 5.0 + z2 * odd;    // z^1
    even = 2.0 / 3.0 + z2 * even;  // z^0
    const double p = even + z * odd;
    const double ln_m = 2.0 * s + s * (z * p);
    return e * ln2_hi + (e * ln2_lo + ln_m);
}

// x^a for normal positive finite x, as e^(a ln x).
[[gnu::always_inline]] inline double pow_of(double x, double a)
{
    return exp_of(a * log_of(x));
}

} // namespace ktz
