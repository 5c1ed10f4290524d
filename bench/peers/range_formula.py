"""The study's formula in plain Python floats, for the peers of the batch benchmark.

Not the program's arithmetic to the bit (no single-precision stores, no extended
intermediates): the same steps, as a user would write them in a script.
"""
import math

BAND_ALLOWANCE_DB = {1: 11.0, 2: 14.0, 3: 17.0, 4: 19.0}
VALUE_COLUMNS = (
    "tx_power_watts", "tx_antenna_gain_db", "rx_antenna_gain_db", "tx_line_loss_db",
    "rx_line_loss_db", "noise_degradation_db", "sinad_sensitivity_uv", "tx_antenna_height_ft",
    "rx_antenna_height_ft", "frequency_mhz", "tx_site_elevation_ft", "terrain_elevation_ft")


def range_miles(band, power, tx_gain, rx_gain, tx_loss, rx_loss, noise, sinad_uv,
                tx_height, rx_height, frequency, site, terrain):
    """The range rounded to a tenth of a mile, and the logarithm of the unrounded one."""
    power_dbw = 10 * math.log10(power)
    sensitivity_dbw = 20 * math.log10(1e-6 * sinad_uv / 7.07)
    effective_height = site + tx_height - terrain
    budget = (tx_gain + power_dbw + rx_gain - tx_loss - rx_loss - BAND_ALLOWANCE_DB[band]
              - noise - 117 - sensitivity_dbw + 20 * math.log10(rx_height * effective_height)
              - 20 * math.log10(frequency))
    log_range = budget / 40
    return math.floor((0.05 + 10 ** log_range) * 10) / 10, log_range
