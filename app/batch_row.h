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

// What one record gives: the row's text ended by LF (empty for a blank record, which is
// skipped like an empty line), the lines it has for standard error (each ended by LF,
// with the program's name and the record's line), and whether the row failed.
struct BatchRow {
  std::string text;
  std::string messages;
  bool failed = false;
  // A good row with a site: what the map shows of it.
  std::optional<MapStudy> mapStudy;
};

// A sound record with one cell a header cell: its cells echoed (the old results of an
// earlier batch left out), then the study's result cells. A malformed record (a stray or
// unclosed quote, the wrong number of cells, too long, a NUL byte) still gives its row:
// its cells and results empty, "malformed:quote", "malformed:cells",
// "malformed:too-long" or "malformed:nul" as its input_error, and one message with its
// line. A record whose cells are all empty or blanks gives nothing at all. A good row
// whose site_latitude and site_longitude were taken also gives its study for the map.
BatchRow batchRowFor(const CsvRecord& record, const BatchPlan& plan);

// The texts that rows are appended to, one row after another.
struct BatchRowTexts {
  std::string& text;
  std::string& messages;
};
// What a row gives besides its texts.
struct BatchRowEnd {
  bool failed = false;
  std::optional<MapStudy> mapStudy;
};
// The row of batchRowFor, its text and messages appended to the texts of the rows before
// it, with no strings of its own.
BatchRowEnd appendBatchRow(const CsvRecord& record, const BatchPlan& plan, BatchRowTexts texts);

}  // namespace rangestudy
