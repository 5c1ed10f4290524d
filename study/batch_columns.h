// The columns of a batch of studies: their names, and which column of a header holds
// which answer.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "study/study_parameters.h"

namespace rangestudy {

inline constexpr std::string_view bandColumn = "band";
inline constexpr std::string_view nameColumn = "name";

// The twelve value columns in the order of the initial questions (initialQuestions):
// the i-th column answers the i-th question.
inline constexpr std::array<std::string_view, 12> valueColumns{
    "tx_power_watts",       "tx_antenna_gain_db",   "rx_antenna_gain_db",   "tx_line_loss_db",
    "rx_line_loss_db",      "noise_degradation_db", "sinad_sensitivity_uv", "tx_antenna_height_ft",
    "rx_antenna_height_ft", "frequency_mhz",        "tx_site_elevation_ft", "terrain_elevation_ft"};

// The columns a batch adds to each row: the five derived fields, then the error.
struct DerivedColumn {
  std::string_view name;
  float StudyParameters::*field;
};
inline constexpr std::array<DerivedColumn, 5> derivedColumns{{
    {"tx_power_dbw", &StudyParameters::txPowerDbw},
    {"sensitivity_dbw", &StudyParameters::sensitivityDbw},
    {"effective_tx_height_ft", &StudyParameters::effectiveTxHeightFt},
    {"log_range_miles", &StudyParameters::logRangeMiles},
    {"range_miles", &StudyParameters::rangeMiles},
}};
inline constexpr std::string_view errorColumn = "error";
inline constexpr std::string_view errorPlaceColumn = "error_place";

// Where each answer stands in a row of the batch.
struct BatchLayout {
  std::size_t columnCount = 0;
  std::size_t band = 0;
  std::optional<std::size_t> name;
  std::array<std::size_t, 12> values{};
};

// The layout of a header, or what is wrong with it, one message a problem.
struct HeaderMatch {
  std::optional<BatchLayout> layout;
  std::vector<std::string> problems;
};

// Matches a header's names, in any order, case-insensitively and without surrounding
// blanks: {"Band", " tx_power_watts ", ...} -> layout. An unknown name, a name given twice
// and a missing band or value column are problems ("unknown column \"freq\"",
// "missing column frequency_mhz", "column band given twice"); the name column may be
// left out.
HeaderMatch matchBatchHeader(const std::vector<std::string>& names);

}  // namespace rangestudy
