#pragma once
// Keyword codes and settings shared by the sediment cards of the control file and the
// advanced-options file.
#include <string_view>

#include "model/settings.hpp"

namespace ktz {

// CONCENTRATION_PROFILE / TRANSPORT_FORMULA: 1 EXPONENTIAL, 2 VAN_RIJN, 3 LUND-RONA or LUND_RONA;
// 0 for any other keyword.
int concentration_profile_code(std::string_view keyword);

// NET_TRANSPORT_CAPACITY: 0 RELEASE, 2 WATANABE, 3 VAN_RIJN, 4 WU, 1 (Lund-RONA) for any other text.
int net_transport_capacity_code(std::string_view text);

// NET_ADVECTION_SCHEME and NET_BEDSLOPE_SCHEME words: 2 HLP, 0 OFF, 3 CEN (bed slope only), 1 other.
int net_scheme_code(std::string_view word, bool centred_allowed);

// The adaptation settings of the non-equilibrium scheme with the method each value selects.
void set_adaptation_coeff_suspended(Settings& s, double value);
void set_adaptation_length_bed(Settings& s, double value);
void set_adaptation_length_total(Settings& s, double value);

// The angle of repose is held as its tangent, the largest bed slope before avalanching.
double repose_tangent(double degrees);

} // namespace ktz
