// One record of a batch turned into its output row: a pure function of the record and
// the column plan, with no state shared between rows, so that rows may be computed in
// any order or at once and written in the input's order. Reading the records and
// writing the rows stay outside it (app/batch_run.*).
#pragma once

#include <optional>
#include <string>

#include "app/batch_plan.h"
#include "app/csv_reader.h"
#include "app/map_study.h"

namespace rangestudy {

// The texts that rows are appended to, one row after another.
struct BatchRowTexts {
  std::string& text;
  std::string& messages;
};

// What a row gives besides its texts: whether it failed, and for a good row with a site,
// what the map shows of it.
struct BatchRowEnd {
  bool failed = false;
  std::optional<MapStudy> mapStudy;
};

// A record's row appended to the texts, with no strings of its own: the row's text ended
// by LF (nothing for a blank record, which is skipped like an empty line) and the lines
// it has for standard error (each ended by LF, with the program's name and the record's
// line). A sound record with one cell a header cell: its cells echoed (the old results
// of an earlier batch left out), then the study's result cells. A malformed record (a
// stray or unclosed quote, the wrong number of cells, too long, a NUL byte) still gives
// its row: its cells and results empty, "malformed:quote", "malformed:cells",
// "malformed:too-long" or "malformed:nul" as its input_error, and one message with its
// line. A record whose cells are all empty or blanks gives nothing at all. A good row
// whose site_latitude and site_longitude were taken also gives its study for the map.
BatchRowEnd appendBatchRow(const CsvRecord& record, const BatchPlan& plan, BatchRowTexts texts);

}  // namespace rangestudy
