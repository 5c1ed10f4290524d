// The batch front end: studies as CSV in, their results as CSV out, with the dialogue's
// conversions, arithmetic, display form, error numbers and check places.
#pragma once

#include <istream>
#include <ostream>

#include "app/batch_format.h"
#include "app/csv_chunker.h"
#include "app/map_format.h"

namespace rangestudy {

class BatchBlockWork;

struct BatchOptions {
  BatchFormat format;
  // Asked after every row and when the input ends; true when the batch is to stop there
  // (an ending signal came). Nothing asks when it is null.
  bool (*stopRequested)() = nullptr;
  // The output is a terminal, read by eye: its bytes that are not printable ASCII, but
  // line ends and tabs, are written as \xNN, so that no cell of the file can drive the
  // terminal.
  bool outputIsTerminal = false;
  // Where the rows are computed, in blocks of records; on the calling thread when null.
  // The output is the same either way, byte for byte.
  BatchBlockWork* blockWork = nullptr;
  // With blockWork: the pieces the input is cut into for the threads.
  CsvPieceSize pieceSize{};
  // With --map: where the map of the good rows with a site goes, and in which format.
  std::ostream* map = nullptr;
  MapFormat mapFormat = MapFormat::kml;
};

// Reads a header and the records from input's stream buffer and writes the output's
// header and each record's row, in input order and nothing else, to output, whole rows
// at a time; what is wrong with the header or a record goes to errors, one line each with
// its line number. Memory stays bounded by the record limit whatever the input. Returns
// the exit status (exit_status.h): 0, 65 when the header is wrong or a row failed, 74
// when reading or writing failed. Stopped by stopRequested, it returns once every row it
// finished is written. With a map, the map is written alongside, study by study, and
// ended when the rows are; a failure to write it is a write failure (74).
int runBatch(std::istream& input, std::ostream& output, std::ostream& errors,
             const BatchOptions& options = {});

}  // namespace rangestudy
