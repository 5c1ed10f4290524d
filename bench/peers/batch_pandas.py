#!/usr/bin/env python3
"""Peer of `rangestudy --batch`: pandas, the whole file at once, vectorised with numpy,
standard input to standard output. Run by scripts/bench.sh when pandas is installed."""
import sys

import numpy as np
import pandas as pd

from range_formula import BAND_ALLOWANCE_DB


def main():
    frame = pd.read_csv(sys.stdin)
    power_dbw = 10 * np.log10(frame["tx_power_watts"])
    sensitivity_dbw = 20 * np.log10(1e-6 * frame["sinad_sensitivity_uv"] / 7.07)
    effective_height = (frame["tx_site_elevation_ft"] + frame["tx_antenna_height_ft"]
                        - frame["terrain_elevation_ft"])
    budget = (frame["tx_antenna_gain_db"] + power_dbw + frame["rx_antenna_gain_db"]
              - frame["tx_line_loss_db"] - frame["rx_line_loss_db"]
              - frame["band"].map(BAND_ALLOWANCE_DB) - frame["noise_degradation_db"] - 117
              - sensitivity_dbw
              + 20 * np.log10(frame["rx_antenna_height_ft"] * effective_height)
              - 20 * np.log10(frame["frequency_mhz"]))
    frame["log_range_miles"] = budget / 40
    frame["range_miles"] = np.floor((0.05 + 10 ** frame["log_range_miles"]) * 10) / 10
    frame.to_csv(sys.stdout, index=False)


if __name__ == "__main__":
    main()
