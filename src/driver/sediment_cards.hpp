#pragma once
// Keyword codes shared by the sediment cards of the control file and the advanced-options file.
#include <string_view>

namespace ktz {

// CONCENTRATION_PROFILE / TRANSPORT_FORMULA: 1 EXPONENTIAL, 2 VAN_RIJN, 3 LUND-RONA or LUND_RONA;
// 0 for any other keyword.
int concentration_profile_code(std::string_view keyword);

// NET_TRANSPORT_CAPACITY: 0 RELEASE, 2 WATANABE, 3 VAN_RIJN, 4 WU, 1 (Lund-RONA) for any other text.
int net_transport_capacity_code(std::string_view text);

} // namespace ktz
