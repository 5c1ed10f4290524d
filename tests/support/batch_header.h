// The batch's required columns as a header line spells them, in the dialogue's order
// after band and name: written out here once, as a user's file holds them, so that the
// tests do not take them from the program's own table.
#pragma once

#include <string>

namespace rangestudy::testing {

inline const std::string studyColumnsHeader =
    "band,name,tx_power_watts,tx_antenna_gain_db,rx_antenna_gain_db,tx_line_loss_db,"
    "rx_line_loss_db,noise_degradation_db,sinad_sensitivity_uv,tx_antenna_height_ft,"
    "rx_antenna_height_ft,frequency_mhz,tx_site_elevation_ft,terrain_elevation_ft";

}  // namespace rangestudy::testing
