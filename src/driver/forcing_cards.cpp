// Cards of salinity, waves, wind and atmospheric pressure, rainfall and vegetation.
#include <string>

#include "driver/card_table.hpp"

namespace ktz {

void add_forcing_cards(CardTable& t)
{
    // --- Salinity ---
    t["CALC_SALINITY"] = [](CardLine& c, CardContext& x) { x.s.calc_salinity = c.switch_word() != "OFF"; };

    // --- Waves ---
    t["USE_WAVE_BULK_FILES"] = [](CardLine& c, CardContext& x) {
        if (c.switch_word() == "OFF") x.s.use_wave_bulk_files = false;
    };
}

} // namespace ktz
