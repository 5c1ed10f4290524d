/*
 * Feeds CSV text held in memory to runBatch and compares the exit status, the output and the error
 * text with what is expected. Most tests go through runOn, which gathers the three into a
 * BatchResult; tests that need another format, a stop function or a failing stream call runBatch
 * themselves. The rows in rowCases carry their own expected cells, and later tests reuse them by
 * index as known good or failing rows. Failures fall into layers: a refused or uncomputable row is
 * told in its own cells, a malformed record also on the error stream, and a wrong header or a
 * failing stream there alone.
 */
#include "app/batch_run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "support/batch_header.h"

namespace rangestudy {
namespace {

// The columns of every table row below, in the dialogue's order after band and name.
const std::string header = testing::studyColumnsHeader;
// Nine result columns follow the input's own. Two tests take this tail with substr(header.size()),
// leading comma and line end included, so the string must go on beginning with header unchanged.
// It is built from header and therefore has to be defined after it.
const std::string outputHeader =
    header +
    ",tx_power_dbw,sensitivity_dbw,effective_tx_height_ft,"
    "log_range_miles,range_miles,error,error_place,input_error,warnings\n";

// Filled by position in runOn, so the order of the fields matters: output and errors have the same
// type, and swapping them would still compile.
struct BatchResult {
  int status;
  std::string output;
  std::string errors;
};

// Uses runBatch's defaults, which the tests show to be a comma between cells, a point as decimal
// mark and no early stop.
BatchResult runOn(const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int status = runBatch(in, out, err);
  return {status, out.str(), err.str()};
}

// One study row and the cells the batch adds to it: the five derived fields in the
// display form, the error, its place and the input error; the warnings; the row as
// written back when that differs.
struct RowCase {
  // Streamed into a failed expectation to tell which row of the table it was; the batch doesn't
  // see it.
  const char* what;
  std::string row;
  std::string added;
  std::string warnings = "";
  // Takes its default from the row field of the same object, which works because members are
  // initialized in the order they are declared. Moving echo above row would copy a string that
  // does not exist yet.
  std::string echo = row;
};

// Every cell the batch adds to the row of a case.
std::string resultsOf(const RowCase& c) { return c.added + "," + c.warnings; }

// For 100 W the first value is 10 * log10(100) = 20, and the height is 200 + 1000 - 900 = 300. The
// range is rounded to one decimal: 10 to the power 1.485146 is about 30.56, giving 30.6, and the
// digits after it show that value as held in single precision.
const std::string typicalDerived = "20,-146.1070251464844,300,1.485146045684814,30.60000038146973";

// Other tests pick rows by index: 0 and 1 are good, 8 has power 0, 17 a last answer too large, 18
// an empty power and 20 a frequency that is not a number. A case inserted before index 21 shifts
// them, so add new ones later. The added cells end in error, error_place and input_error, hence
// the ",,," of a good row. Band 2.5 against band 2 shows the allowance: the other answers are
// equal, yet the logarithm rises by 0.35, from 1.485146 to 1.835146.
const RowCase rowCases[] = {
    // Good rows.
    {"typical study", "2,,100,6,3,2,1,3,.35,200,6,155,1000,900", typicalDerived + ",,,",
     "beyond-radio-horizon"},
    {"second example", "4,x,35,10,3,2,1,3,0.5,300,6,851,800,750",
     "15.44068050384521,-143.0089874267578,350,.932386577129364,8.600000381469727,,,"},
    {"answers as typed: blanks around, radix, exponent letter D, a sign",
     " 2 ,, 1D2 ,&H6,\t+3\t,2,1,3,.35,200,6,155,1000,900", typicalDerived + ",,,",
     "beyond-radio-horizon"},
    {"a unit after the number is refused, not read as its number",
     "2,,100,6,3,2,1,3,.35,200ft,6,155,1000,900", ",,,,,,,not-a-number:tx_antenna_height_ft"},
    {"a thousands separator is refused, not read as 1",
     "2,,\"1,000\",6,3,2,1,3,.35,200,6,155,1000,900", ",,,,,,,not-a-number:tx_power_watts"},
    {"a fraction of a band is accepted and sets no allowance",
     "2.5,,100,6,3,2,1,3,.35,200,6,155,1000,900",
     "20,-146.1070251464844,300,1.835146069526672,68.40000152587891,,,", "beyond-radio-horizon"},
    {"negative heights with a positive product", "2,,100,6,3,2,1,3,.35,200,-6,155,1000,1300",
     "20,-146.1070251464844,-100,1.246585369110107,17.60000038146973,,,", "beyond-radio-horizon"},
    {"a hopeless link has range 0", "1,,.001,-50,-50,20,20,20,100,1,1,1000,0,0",
     "-30,-96.98838806152344,1,-7.025290489196777,0,,,",
     "frequency-outside-band below-free-space-loss"},
    // The arithmetic failures, each at the place the dialogue reports.
    {"power 0", "2,,0,6,3,2,1,3,.35,200,6,155,1000,900", ",,,,,5,210,"},
    {"negative sensitivity", "2,,100,6,3,2,1,3,-1,200,6,155,1000,900", "20,,,,,5,220,"},
    {"frequency 0", "2,,100,6,3,2,1,3,.35,200,6,0,1000,900", "20,-146.1070251464844,300,,,5,240,"},
    {"effective height 0", "2,,100,6,3,2,1,3,.35,200,6,155,1000,1200",
     "20,-146.1070251464844,0,,,5,240,"},
    {"receiver antenna height 0", "2,,100,6,3,2,1,3,.35,200,0,155,1000,900",
     "20,-146.1070251464844,300,,,5,240,"},
    {"effective height beyond the single range", "2,,100,6,3,2,1,3,.35,3e38,6,155,3e38,900",
     "20,-146.1070251464844,,,,6,230,"},
    {"range beyond the single range", "2,,100,2000,3,2,1,3,.35,200,6,155,1000,900",
     "20,-146.1070251464844,300,51.33514785766602,,6,250,"},
    {"band beyond the single range", "1e39,,100,6,3,2,1,3,.35,200,6,155,1000,900", ",,,,,6,110,"},
    {"second answer beyond the single range", "2,,100,1e39,3,2,1,3,.35,200,6,155,1000,900",
     "20,,,,,6,122,"},
    {"last answer beyond the single range", "2,,100,6,3,2,1,3,.35,200,6,155,1000,-1e39",
     "20,-146.1070251464844,,,,6,132,"},
    // Row errors: no silent 0, no band the dialogue would ask again.
    {"empty power", "2,,,6,3,2,1,3,.35,200,6,155,1000,900", ",,,,,,,empty:tx_power_watts"},
    {"blank terrain", "2,,100,6,3,2,1,3,.35,200,6,155,1000,  ",
     ",,,,,,,empty:terrain_elevation_ft"},
    {"frequency not a number", "2,,100,6,3,2,1,3,.35,200,6,abc,1000,900",
     ",,,,,,,not-a-number:frequency_mhz"},
    {"an exponent without digits is no number", "2,,100,6,3,2,1,5E,.35,200,6,155,1000,900",
     ",,,,,,,not-a-number:noise_degradation_db"},
    {"a power of ten beyond 306 is no number", "2,,1E400,6,3,2,1,3,.35,200,6,155,1000,900",
     ",,,,,,,not-a-number:tx_power_watts"},
    {"the first refused cell in the dialogue's order is named",
     "2,,100,6,3,2,1,3,.35,200,6,x,1000,", ",,,,,,,not-a-number:frequency_mhz"},
    {"a row error comes before an arithmetic failure", "2,,0,6,3,2,1,3,.35,200,6,155,1000,y",
     ",,,,,,,not-a-number:terrain_elevation_ft"},
    {"empty band", ",,100,6,3,2,1,3,.35,200,6,155,1000,900", ",,,,,,,empty:band"},
    {"band not a number", "two,,100,6,3,2,1,3,.35,200,6,155,1000,900", ",,,,,,,not-a-number:band"},
    {"band 0", "0,,100,6,3,2,1,3,.35,200,6,155,1000,900", ",,,,,,,band-not-accepted"},
    {"band 4.5", "4.5,,100,6,3,2,1,3,.35,200,6,155,1000,900", ",,,,,,,band-not-accepted"},
    {"band 4.000001 is stored above 4", "4.000001,,100,6,3,2,1,3,.35,200,6,155,1000,900",
     ",,,,,,,band-not-accepted"},
    // Quoting: cells are taken as read and written back quoted where they must be.
    {"quoted cells", "\"2\",\"Hill, \"\"north\"\"\",\"100\",6,3,2,1,3,.35,200,6,155,1000,900",
     typicalDerived + ",,,", "beyond-radio-horizon",
     "2,\"Hill, \"\"north\"\"\",100,6,3,2,1,3,.35,200,6,155,1000,900"},
};

// Runs a case as a batch of one row, so the exit status speaks for that row alone.
TEST(BatchRows, EachRowGetsTheDialoguesResultOrItsError) {
  for (const RowCase& c : rowCases) {
    const BatchResult result = runOn(header + "\n" + c.row + "\n");
    // Cells come back as they were typed: " 2 " keeps its blanks and 1D2 is not rewritten as 100.
    // Only quoting may change, as in the last case, where "2" loses quotes it does not need and
    // the name with a comma keeps them.
    EXPECT_EQ(result.output, outputHeader + c.echo + "," + resultsOf(c) + "\n") << c.what;
    // A good row has its last three cells empty, so its text ends in ",,,". Power 0 ends in "210,"
    // and a refused cell ends in its cause, so both count as failed. A row with a warning but no
    // error still counts as good.
    const bool failed = c.added.substr(c.added.size() - 3) != ",,,";
    EXPECT_EQ(result.status, failed ? dataErrorStatus : succeededStatus) << c.what;
    // A refused cell or failed calculation is told in the row only; the error stream stays empty
    // although the status is dataErrorStatus.
    EXPECT_EQ(result.errors, "") << c.what;
  }
}

TEST(BatchRows, AFailingRowDoesNotStopTheRowsAfterIt) {
  // Alternates failing and good rows, so a result carried over from a failed row would show in the
  // next one. The last row has no line end and must still be computed.
  const BatchResult result = runOn(header + "\n" + rowCases[8].row + "\n" + rowCases[0].row + "\n" +
                                   rowCases[18].row + "\n" + rowCases[1].row);
  // One failed row is enough for this status, even when the batch ends with a good one.
  EXPECT_EQ(result.status, dataErrorStatus);
  EXPECT_EQ(result.output, outputHeader + rowCases[8].row + "," + resultsOf(rowCases[8]) + "\n" +
                               rowCases[0].row + "," + resultsOf(rowCases[0]) + "\n" +
                               rowCases[18].row + "," + resultsOf(rowCases[18]) + "\n" +
                               rowCases[1].row + "," + resultsOf(rowCases[1]) + "\n");
}

// If the byte order mark stayed in the text, the first column's name would begin with three extra
// bytes and band would be reported missing. The lone CR LF between the rows is an empty line and
// yields no output row.
TEST(BatchInput, ByteOrderMarkAndCrLfLineEndsAreTakenAndLfWritten) {
  const BatchResult result =
      runOn("\xEF\xBB\xBF" + header + "\r\n" + rowCases[0].row + "\r\n\r\n" + rowCases[1].row);
  // Shows the batch's own message when the status differs, which tells the cause sooner than the
  // number does.
  EXPECT_EQ(result.status, succeededStatus) << result.errors;
  EXPECT_EQ(result.output, outputHeader + rowCases[0].row + "," + resultsOf(rowCases[0]) + "\n" +
                               rowCases[1].row + "," + resultsOf(rowCases[1]) + "\n");
}

// The values are those of the typical study in reverse order, without the optional name, so equal
// results prove that columns are found by their names and not by position. Blanks around
// rx_line_loss_db and the capitals of BAND are ignored in the match.
TEST(BatchInput, ColumnsInAnyOrderAnyCaseWithBlanksAndWithoutName) {
  const BatchResult result = runOn(
      "Terrain_Elevation_Ft,tx_site_elevation_ft,frequency_mhz,rx_antenna_height_ft,"
      "tx_antenna_height_ft,sinad_sensitivity_uv,noise_degradation_db, rx_line_loss_db ,"
      "tx_line_loss_db,rx_antenna_gain_db,tx_antenna_gain_db,tx_power_watts,BAND\n"
      "900,1000,155,6,200,.35,3,1,2,3,6,100,2\n");
  EXPECT_EQ(result.status, succeededStatus) << result.errors;
  // Compares what follows the first line end, leaving the header line to the check below.
  EXPECT_EQ(
      result.output.substr(result.output.find('\n') + 1),
      "900,1000,155,6,200,.35,3,1,2,3,6,100,2," + typicalDerived + ",,,,beyond-radio-horizon\n");
  // The first 21 characters are the first column's name and its comma. They keep their capitals:
  // the match ignores case, but the header is written back as given.
  EXPECT_EQ(result.output.substr(0, 21), "Terrain_Elevation_Ft,");
}

TEST(BatchInput, AQuotedCellMayHoldALineEndAndTheLinesAfterItKeepTheirNumbers) {
  const BatchResult result = runOn(header +
                                   "\n2,\"two\nlines\",100,6,3,2,1,3,.35,200,6,155,1000,900\n"
                                   "2,,100,6\n");
  // The short record's own cells are not echoed. Fourteen commas stand for its empty input cells,
  // seven more pass the five derived fields, error and error_place, and input_error then holds the
  // cause.
  EXPECT_EQ(result.output, outputHeader + "2,\"two\nlines\",100,6,3,2,1,3,.35,200,6,155,1000,900," +
                               typicalDerived + ",,,,beyond-radio-horizon\n" +
                               std::string(14, ',') + ",,,,,,,malformed:cells,\n");
  EXPECT_EQ(result.errors,
            "rangestudy: line 4: 4 cells where the header has 14 (malformed:cells)\n");
}

// input is the header without a data row, which the loop adds where one is wanted; errors is the
// complete text expected on the error stream.
struct HeaderCase {
  std::string input;
  std::string errors;
};

// The header is judged before a row is computed or anything is written. A missing name is not
// reported, since that column is optional, whereas a known column given twice is refused even if
// blanks or capitals differ.
TEST(BatchHeader, AWrongHeaderComputesNoRowAndExits65) {
  std::string semicolons = header;
  // Without its commas the header is one long cell, which is why the semicolon case reports every
  // required column missing.
  for (char& c : semicolons) c = c == ',' ? ';' : c;
  // Cutting at the last comma drops terrain_elevation_ft; cutting after the first drops band, and
  // the quoted cell put in its place reads as ban"d, which is another name. The NUL is added as a
  // single character because a literal turned into a string would end there. A cell repeated in a
  // message is cut after 40 characters, here in the middle of tx_antenna_gain_db.
  const HeaderCase cases[] = {
      {"", "rangestudy: no header row\n"},
      {"\r\n\n", "rangestudy: no header row\n"},
      {header.substr(0, header.rfind(',')),
       "rangestudy: line 1: missing column terrain_elevation_ft\n"},
      {header + ", Band", "rangestudy: line 1: column band given twice\n"},
      {header.substr(header.find(',') + 1) + ",\"ban\"\"d\"",
       "rangestudy: line 1: missing column band\n"},
      {"band,\"name",
       "rangestudy: line 1: header: a quote is not closed before the end of the input\n"},
      {std::string("band,na") + '\0' + "me", "rangestudy: line 1: header: a NUL byte\n"},
      // A file from a spreadsheet that separates by ';': one line, and the option to use.
      {semicolons,
       "rangestudy: line 1: missing columns band, tx_power_watts, tx_antenna_gain_db, "
       "rx_antenna_gain_db, tx_line_loss_db, rx_line_loss_db, noise_degradation_db, "
       "sinad_sensitivity_uv, tx_antenna_height_ft, rx_antenna_height_ft, frequency_mhz, "
       "tx_site_elevation_ft, terrain_elevation_ft\n"
       "rangestudy: line 1: the header's cell \"band;name;tx_power_watts;tx_antenna_gain...\" "
       "holds ';': a file separated by ';' is read with --delimiter ';' (or --decimal-comma, "
       "when its numbers are written 0,35)\n"},
      // A header cell repeated in a message is escaped.
      {"\x1b]0;x\x07\tband",
       "rangestudy: line 1: missing columns band, tx_power_watts, tx_antenna_gain_db, "
       "rx_antenna_gain_db, tx_line_loss_db, rx_line_loss_db, noise_degradation_db, "
       "sinad_sensitivity_uv, tx_antenna_height_ft, rx_antenna_height_ft, frequency_mhz, "
       "tx_site_elevation_ft, terrain_elevation_ft\n"
       "rangestudy: line 1: the header's cell \"\\x1b]0;x\\x07\\x09band\" holds ';': a file "
       "separated by ';' is read with --delimiter ';' (or --decimal-comma, when its numbers "
       "are written 0,35)\n"},
  };
  for (const HeaderCase& c : cases) {
    // The two inputs without a header stay as they are; a row added to them would stand where the
    // header is looked for. The others get a good row, so an empty output shows that it was not
    // computed.
    const std::string input =
        c.input.empty() || c.input[0] == '\r' ? c.input : c.input + "\n" + rowCases[0].row;
    const BatchResult result = runOn(input);
    EXPECT_EQ(result.status, dataErrorStatus) << c.input;
    // Not even the header line is written, so a reader of the output cannot take it for a batch
    // without rows.
    EXPECT_EQ(result.output, "") << c.input;
    EXPECT_EQ(result.errors, c.errors) << c.input;
  }
}

// Columns the batch does not know are carried through unread, and the results go after the last of
// them, not after the last study column.
TEST(BatchHeader, TheUsersOwnColumnsAreEchoedInTheirPlaces) {
  // pandas' index column has an empty name; a repeated unknown name is no problem.
  const BatchResult result =
      runOn(",site_id," + header + ",note,note\n" + "0,A-1," + rowCases[0].row +
            ",x,\"y, z\"\n1,B-2," + rowCases[17].row + ",,\n");
  // Comes from the second row, whose terrain of -1e39 is beyond the single range; the unknown
  // columns cause no failure.
  EXPECT_EQ(result.status, dataErrorStatus) << result.errors;
  EXPECT_EQ(result.errors, "");
  // Begins with a comma and ends with the line end, so it can be joined straight to the user's
  // last column name.
  const std::string results = outputHeader.substr(header.size());
  EXPECT_EQ(result.output, ",site_id," + header + ",note,note" + results + "0,A-1," +
                               rowCases[0].row + ",x,\"y, z\"," + resultsOf(rowCases[0]) +
                               "\n1,B-2," + rowCases[17].row + ",,," + resultsOf(rowCases[17]) +
                               "\n");
}

// Result columns in the input are recognized, dropped and computed again. Between them the three
// rows fill all nine: the good one the derived fields and warnings, power 0 the error and its
// place, and the bad frequency input_error. A column that was not dropped would appear twice in
// the second output.
TEST(BatchHeader, AnOutputFedBackHasItsOldResultsReplacedNotDoubled) {
  const std::string input = "id," + header + "\n1," + rowCases[0].row + "\n2," + rowCases[8].row +
                            "\n3," + rowCases[20].row + "\n";
  const BatchResult first = runOn(input);
  const BatchResult again = runOn(first.output);
  EXPECT_EQ(again.output, first.output);
  // The old results may stand anywhere, in any case: they are left out all the same.
  const BatchResult moved = runOn("Range_Miles,id," + header + "\n30,1," + rowCases[0].row + "\n");
  EXPECT_EQ(moved.output,
            "id," + outputHeader + "1," + rowCases[0].row + "," + resultsOf(rowCases[0]) + "\n");
}

// Each kind of malformed record in the middle of good ones: its row at its place, its
// cells and results empty and the cause in input_error; its line on standard error.
struct MalformedCase {
  const char* what;
  std::string rows;
  // The wording after the line number; inputError follows it in brackets in the same message.
  std::string error;
  std::string inputError;
};

// The bad record stands between two good ones, so the test also shows that reading finds its way
// back to the start of the next record.
TEST(BatchMalformed, AMalformedRecordKeepsItsRowAndTheRowsStayAligned) {
  const std::string good = rowCases[0].row + "\n";
  // The limit of 65536 bytes holds for a record, not a line: the quoted cell has two lines of
  // about 40000 bytes, each short enough, but together they exceed it. The 200000 delimiters would
  // be a record of empty cells, which is otherwise skipped, and would also have too many cells;
  // the length is what gets reported.
  const MalformedCase cases[] = {
      {"quote in an unquoted cell", "2,a\"b,100,6,3,2,1,3,.35,200,6,155,1000,900\n",
       "a quote inside a field that does not begin with one", "malformed:quote"},
      {"text after a closing quote", "2,\"a\"b,100,6,3,2,1,3,.35,200,6,155,1000,900\n",
       "text after the closing quote of a field", "malformed:quote"},
      {"too few cells", "2,,100,6,3\n", "5 cells where the header has 14", "malformed:cells"},
      {"too many cells", rowCases[0].row + ",1\n", "15 cells where the header has 14",
       "malformed:cells"},
      {"NUL byte", std::string("2,a") + '\0' + "b,100,6,3,2,1,3,.35,200,6,155,1000,900\n",
       "a NUL byte", "malformed:nul"},
      {"a line over 64 KiB",
       "2," + std::string(70000, 'n') + ",100,6,3,2,1,3,.35,200,6,155,1000,900\n",
       "longer than 65536 bytes", "malformed:too-long"},
      {"a line of delimiters over 64 KiB", std::string(200000, ',') + "\n",
       "longer than 65536 bytes", "malformed:too-long"},
      {"a quoted cell over 64 KiB across lines",
       "2,\"" + std::string(40000, 'n') + "\n" + std::string(40000, 'n') +
           "\",100,6,3,2,1,3,.35,200,6,155,1000,900\n",
       "longer than 65536 bytes", "malformed:too-long"},
  };
  const std::string computed = rowCases[0].row + "," + resultsOf(rowCases[0]) + "\n";
  for (const MalformedCase& c : cases) {
    const BatchResult result = runOn(header + "\n" + good + c.rows + good);
    EXPECT_EQ(result.status, dataErrorStatus) << c.what;
    EXPECT_EQ(result.errors, "rangestudy: line 3: " + c.error + " (" + c.inputError + ")\n")
        << c.what;
    EXPECT_EQ(result.output, outputHeader + computed + std::string(14, ',') + ",,,,,,," +
                                 c.inputError + ",\n" + computed)
        << c.what;
  }
}

// The open quote takes in the line ends after it, so the good row that follows becomes part of the
// broken cell and gets no output row. The message names the line where the record starts, not the
// end of the input.
TEST(BatchMalformed, AQuoteNotClosedRunsToTheEndAndGivesOneRow) {
  const BatchResult result =
      runOn(header + "\n" + rowCases[0].row + "\n2,\"open\n" + rowCases[0].row + "\n");
  EXPECT_EQ(result.status, dataErrorStatus);
  EXPECT_EQ(result.errors,
            "rangestudy: line 3: a quote is not closed before the end of the input "
            "(malformed:quote)\n");
  EXPECT_EQ(result.output, outputHeader + rowCases[0].row + "," + resultsOf(rowCases[0]) + "\n" +
                               std::string(14, ',') + ",,,,,,,malformed:quote,\n");
}

// Blankness is tested before the number of cells: the records of three and five cells would
// otherwise be malformed:cells. Blanks, a tab and an empty quoted cell count as blank, and none of
// these records affects the status.
TEST(BatchInput, RecordsOfEmptyOrBlankCellsAreSkippedAsEmptyLinesAre) {
  const BatchResult result =
      runOn(header + "\n" + rowCases[0].row + "\n" + std::string(13, ',') + "\n ,\t,\"\"\n,,,,\n");
  EXPECT_EQ(result.status, succeededStatus) << result.errors;
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.output, outputHeader + rowCases[0].row + "," + resultsOf(rowCases[0]) + "\n");
}

TEST(BatchFormat, SemicolonsAndDecimalCommasInAndOut) {
  std::string semicolons = header;
  for (char& c : semicolons) c = c == ',' ? ';' : c;
  std::istringstream in(semicolons +
                        "\r\n2;\"Hill; north\";100;6;3;2;1;3;0,35;200;6;155;1000;900\r\n"
                        "2;;1.5;6;3;2;1;3;0,35;200;6;155;1000;900\r\n");
  std::ostringstream out;
  std::ostringstream err;
  // The inner braces are the format, delimiter first and decimal mark second; the outer ones are
  // the options that hold it.
  const int status = runBatch(in, out, err, {{';', ','}});
  // The first row is computed; it is the refused 1.5 in the second that sets this status.
  EXPECT_EQ(status, dataErrorStatus) << err.str();
  std::string results = outputHeader.substr(header.size());
  for (char& c : results) c = c == ',' ? ';' : c;
  // The name keeps its quotes because it holds the delimiter, while 0,35 needs none now that a
  // comma separates nothing. The derived values are those of typicalDerived written with a decimal
  // comma.
  EXPECT_EQ(out.str(), semicolons + results +
                           "2;\"Hill; north\";100;6;3;2;1;3;0,35;200;6;155;1000;900;20;"
                           "-146,1070251464844;300;1,485146045684814;30,60000038146973;;;;"
                           "beyond-radio-horizon\n"
                           // With a decimal comma a point is no decimal mark: 1.5 is refused.
                           "2;;1.5;6;3;2;1;3;0,35;200;6;155;1000;900;;;;;;;;"
                           "not-a-number:tx_power_watts;\n");
}

// A stream that refuses every byte, as a full disk does.
class RefusingBuffer : public std::streambuf {
 protected:
  // No put area is set, so a single character written goes through here, and eof tells the stream
  // that it was not taken.
  int_type overflow(int_type) override { return traits_type::eof(); }
  // Text written as a block comes this way; a count of 0 makes the stream record a failure.
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(BatchOutput, AnOutputThatCannotBeWrittenIsAnErrorNotSuccess) {
  std::istringstream in(header + "\n" + rowCases[0].row + "\n");
  RefusingBuffer refusing;
  std::ostream out(&refusing);
  std::ostringstream err;
  // The row itself is good, so this status can come only from the failed writing.
  EXPECT_EQ(runBatch(in, out, err), ioErrorStatus);
  EXPECT_EQ(err.str(), "rangestudy: cannot write the output\n");
}

// A stream that gives its text, then fails as a disk that cannot be read does.
class FailingReadBuffer : public std::streambuf {
 public:
  // The get area points into text_ itself, so it is set after the text has been moved in. Changing
  // text_ or copying the buffer later would leave the pointers on the wrong characters.
  explicit FailingReadBuffer(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  // Called when the text is used up. An exception makes the input stream set badbit, whereas
  // returning eof would look like an ordinary end of input.
  int_type underflow() override { throw std::ios_base::failure("read"); }

 private:
  std::string text_;
};

TEST(BatchInput, AnInputThatCannotBeReadIsAnErrorNotTheEnd) {
  FailingReadBuffer failing(header + "\n" + rowCases[0].row + "\n");
  std::istream in(&failing);
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(runBatch(in, out, err), ioErrorStatus);
  EXPECT_EQ(err.str(), "rangestudy: cannot read the input\n");
  // The row was complete before the reading failed, so it is kept in the output; the status and
  // the message tell that more may have followed.
  EXPECT_EQ(out.str(), outputHeader + rowCases[0].row + "," + resultsOf(rowCases[0]) + "\n");
}

// Stops once it has been asked a given number of times, as a signal that comes then.
int askedBeforeStop = 0;
// False for the first two calls and true from the third on. The count lives outside the function
// because the batch calls it without arguments.
bool stopAfterTwoRows() { return ++askedBeforeStop > 2; }

TEST(BatchStop, AStoppedBatchWritesTheRowsItFinishedAndNoMore) {
  std::string input = header + "\n";
  for (int i = 0; i < 5; ++i) input += rowCases[0].row + "\n";
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  // The counter outlasts the test, so without this a repeated run in the same process would stop
  // at once.
  askedBeforeStop = 0;
  // The empty braces keep the default format; the second member is the function asked whether to
  // stop.
  runBatch(in, out, err, {{}, stopAfterTwoRows});
  const std::string computed = rowCases[0].row + "," + resultsOf(rowCases[0]) + "\n";
  // Two of the five rows fit a batch that asks once before a row: it goes on twice, then stops
  // before the third. The rows already computed are complete, with header and line ends.
  EXPECT_EQ(out.str(), outputHeader + computed + computed);
}

}  // namespace
}  // namespace rangestudy
