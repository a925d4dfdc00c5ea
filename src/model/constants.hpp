#pragma once
// Physical constants of the run.
namespace ktz {

inline constexpr double pi = 3.141592653589793;
// Gravity is held as the single-precision 9.8 widened to double (9.800000190734863), the value
// every stored result of the model was computed with.
inline constexpr double gravity = static_cast<double>(9.8f);
inline constexpr double kinematic_viscosity = 1.0e-6;   // m2/s, water

} // namespace ktz
