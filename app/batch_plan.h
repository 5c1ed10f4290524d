// The column plan of a batch, made from its header: which cell of a row is which input,
// which are the user's own and echoed, and the output's header line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/batch_format.h"
#include "app/csv_reader.h"
#include "study/batch_columns.h"
#include "study/batch_result_columns.h"

namespace rangestudy {

struct BatchPlan {
  BatchLayout layout;
  BatchFormat format;
  // The result columns of this header's inputs, in their order.
  std::vector<BatchResultColumn> resultColumns;
};

// The plan, or the messages that say what is wrong with the header (each without the
// program's name or the line: "missing column band", "column band given twice", and
// when the header seems to be separated by another delimiter, which option reads it).
struct HeaderPlan {
  std::optional<BatchPlan> plan;
  std::vector<std::string> problems;
};

HeaderPlan planBatch(const CsvRecord& header, const BatchFormat& format);

// The output's header: the header's cells as given, less the result columns of an
// earlier batch, then the result columns' names; ended by LF.
std::string outputHeaderLine(const CsvRecord& header, const BatchPlan& plan);

}  // namespace rangestudy
