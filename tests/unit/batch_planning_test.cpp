// The batch with the optional columns of planning: what it takes to reach a target, the
// talk-in, the site for the map and the warnings.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>

#include "app/batch_run.h"
#include "app/exit_status.h"
#include "support/batch_header.h"

namespace rangestudy {
namespace {

const std::string studyHeader = testing::studyColumnsHeader;
// The optional cells of the planning cases follow this order, so a column moved here must move in
// them too.
const std::string planningHeader =
    studyHeader +
    ",target_range_miles,mobile_tx_power_watts,base_sinad_sensitivity_uv,site_latitude,"
    "site_longitude";
const std::string studyResults =
    "tx_power_dbw,sensitivity_dbw,effective_tx_height_ft,log_range_miles,range_miles";
// The first four columns come with a target, the last three with the mobile power and base
// sensitivity pair. The leading comma here and in errorResults lets the pieces be joined directly
// after studyResults.
const std::string planningResults =
    ",margin_db,required_tx_power_watts,required_tx_antenna_height_ft,"
    "required_sinad_sensitivity_uv,talk_in_range_miles,limiting_direction,imbalance_db";
const std::string errorResults = ",error,error_place,input_error,warnings";

// Fourteen cells, the second being the study's name, which the map test expects as the feature
// name.
const std::string typicalStudy = "2,Hill,100,6,3,2,1,3,.35,200,6,155,1000,900";
// Follows from the cells above: 100 W is 20 dBW, the effective height is 200 + 1000 - 900 = 300
// ft, and 10 to the power 1.485 is about 30.56, given as 30.6 in single precision, hence the
// trailing digits.
const std::string typicalDerived = "20,-146.1070251464844,300,1.485146045684814,30.60000038146973";

struct BatchResult {
  int status;
  std::string output;
  std::string errors;
  std::string map;
};

// Runs a whole batch in memory. Without withMap no map stream is handed over and the map text
// stays empty.
BatchResult runOn(const std::string& input, bool withMap = false) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  std::ostringstream map;
  BatchOptions options;
  if (withMap) {
    // The options hold a pointer to the local stream, which therefore has to live until runBatch
    // returns.
    options.map = &map;
    options.mapFormat = MapFormat::geoJson;
  }
  const int status = runBatch(in, out, err, options);
  return {status, out.str(), err.str(), map.str()};
}

// The typical study with its optional cells, and the cells after range_miles.
struct PlanningCase {
  const char* what;
  std::string study;
  std::string optional;  // target, mobile power, base sensitivity, latitude, longitude
  std::string results;   // from margin_db to warnings
  // Stands last with a default, so just the cases whose study differs need to spell it out.
  std::string derived = typicalDerived;
};

const PlanningCase planningCases[] = {
    {"40 miles, a 25 W mobile", typicalStudy, "40,25,.35,40.015,-105.2705",
     "-4.676558017730713,293.5322265625,413.9834594726562,.2042867839336395,"
     "21.60000038146973,talk-in,6.020603179931641,,,,beyond-radio-horizon"},
    {"a tower of less than 0: the site alone is high enough", typicalStudy, "5,100,.5,0,0",
     "31.44704246520996,7.166314125061035E-002,-91.96900939941406,13.07435417175293,"
     "25.60000038146973,talk-in,3.098039627075195,,,,beyond-radio-horizon"},
    {"the same both ways is balanced", typicalStudy, "40,100,.35,0,0",
     "-4.676558017730713,293.5322265625,413.9834594726562,.2042867839336395,"
     "30.60000038146973,balanced,0,,,,beyond-radio-horizon"},
    {"a mobile stronger than the base: talk-out limits", typicalStudy, "40,400,.35,0,0",
     "-4.676558017730713,293.5322265625,413.9834594726562,.2042867839336395,"
     "43.20000076293945,talk-out,-6.020598411560059,,,,beyond-radio-horizon"},
    // Refused cells: their results empty, each named, the range and warnings kept.
    {"an empty target", typicalStudy, ",25,.35,0,0",
     ",,,,21.60000038146973,talk-in,6.020603179931641,,,empty:target_range_miles,"
     "beyond-radio-horizon"},
    {"a target with its unit", typicalStudy, "40 mi,25,.35,0,0",
     ",,,,21.60000038146973,talk-in,6.020603179931641,,,not-a-number:target_range_miles,"
     "beyond-radio-horizon"},
    {"a mobile power not a number: no talk-in", typicalStudy, "40,\"1,000\",.35,0,0",
     "-4.676558017730713,293.5322265625,413.9834594726562,.2042867839336395,,,,,,"
     "not-a-number:mobile_tx_power_watts,beyond-radio-horizon"},
    {"a site out of range and one not a number, both named", typicalStudy, "40,25,.35,90.5,x",
     "-4.676558017730713,293.5322265625,413.9834594726562,.2042867839336395,"
     "21.60000038146973,talk-in,6.020603179931641,,,"
     "out-of-range:site_latitude not-a-number:site_longitude,beyond-radio-horizon"},
    {"a longitude beyond 180", typicalStudy, ",25,.35,0,-180.5",
     ",,,,21.60000038146973,talk-in,6.020603179931641,,,"
     "empty:target_range_miles out-of-range:site_longitude,beyond-radio-horizon"},
    // Arithmetic failures at their own places: what was stored is kept, no warnings.
    {"a target of 0", typicalStudy, "0,25,.35,0,0", ",,,,,,,5,710,,"},
    {"a target so far that the power overflows", typicalStudy, "1e30,25,.35,0,0",
     "-1140.594116210938,,,,,,,6,720,,"},
    {"a target beyond the single range", typicalStudy, "1e39,25,.35,0,0", ",,,,,,,6,701,,"},
    {"a mobile power of 0", typicalStudy, "40,0,.35,0,0",
     "-4.676558017730713,293.5322265625,413.9834594726562,.2042867839336395,,,,5,610,,"},
    {"a base sensitivity of 0", typicalStudy, "40,25,0,0,0",
     "-4.676558017730713,293.5322265625,413.9834594726562,.2042867839336395,,,,5,620,,"},
    // A study that does not compute gets nothing of planning.
    {"a power of 0", "2,,0,6,3,2,1,3,.35,200,6,155,1000,900", "40,25,.35,0,0", ",,,,,,,5,210,,",
     ",,,,"},
    {"an empty band", ",,100,6,3,2,1,3,.35,200,6,155,1000,900", "x,25,.35,0,0",
     ",,,,,,,,,empty:band,", ",,,,"},
    // Where the model does not hold: 2400 MHz in the 850 MHz band.
    {"2400 MHz", "4,,35,10,3,2,1,3,0.5,300,6,2400,800,750", "40,35,0.5,0,0",
     "-35.79257202148438,132838.875,21512.375,8.115989156067371E-003,5.099999904632568,"
     "balanced,0,,,,frequency-outside-model frequency-outside-band",
     "15.44068050384521,-143.0089874267578,350,.7072457075119019,5.099999904632568"},
};

// Runs a separate batch for each case, so the exit status speaks for that one row.
TEST(BatchPlanning, EachRowGetsWhatItTakesTalkInAndWarnings) {
  const std::string outputHeader =
      planningHeader + "," + studyResults + planningResults + errorResults + "\n";
  for (const PlanningCase& c : planningCases) {
    const std::string row = c.study + "," + c.optional;
    const BatchResult result = runOn(planningHeader + "\n" + row + "\n");
    // The input row is expected back unchanged ahead of its results, including the quotes around a
    // cell such as "1,000".
    EXPECT_EQ(result.output, outputHeader + row + "," + c.derived + "," + c.results + "\n")
        << c.what;
    // Good only without an error and an input error.
    const std::string errors = c.results.substr(0, c.results.rfind(','));
    // With the warnings cut off, a good row ends in three commas: the one after the imbalance and
    // those around an empty error and error_place, with input_error empty too. A row ending in
    // "5,710,," is cut to "5,710," and one with a refused cell ends in its name, so both count as
    // data errors. Warnings alone leave the status at success.
    const bool good = errors.size() >= 3 && errors.substr(errors.size() - 3) == ",,,";
    EXPECT_EQ(result.status, good ? succeededStatus : dataErrorStatus) << c.what;
    EXPECT_EQ(result.errors, "") << c.what;
  }
}

// Checks that a group of result columns appears just when its input columns are present. Header
// names match in any case and are echoed as written, a pair may come in either order, and the site
// columns add no results.
TEST(BatchPlanning, TheResultColumnsFollowTheOptionalColumnsGiven) {
  struct Case {
    std::string optionalHeader;
    std::string optionalCells;
    std::string results;
  };
  const Case cases[] = {
      {"", "", studyResults + errorResults},
      {",Target_Range_Miles", ",40",
       studyResults +
           ",margin_db,required_tx_power_watts,required_tx_antenna_height_ft,"
           "required_sinad_sensitivity_uv" +
           errorResults},
      {",base_sinad_sensitivity_uv,mobile_tx_power_watts", ",.35,25",
       studyResults + ",talk_in_range_miles,limiting_direction,imbalance_db" + errorResults},
      {",site_longitude,site_latitude", ",0,0", studyResults + errorResults},
  };
  for (const Case& c : cases) {
    const BatchResult result =
        runOn(studyHeader + c.optionalHeader + "\n" + typicalStudy + c.optionalCells + "\n");
    EXPECT_EQ(result.status, succeededStatus) << c.optionalHeader << result.errors;
    // Compares the header line alone; the values are covered by the planning cases.
    EXPECT_EQ(result.output.substr(0, result.output.find('\n')),
              studyHeader + c.optionalHeader + "," + c.results)
        << c.optionalHeader;
  }
}

// A header error stops the batch before any output, header line included. Problems add up: a
// latitude given twice is reported both as a duplicate and as lacking its longitude.
TEST(BatchPlanning, AColumnOfAPairWithoutTheOtherIsAHeaderError) {
  const std::pair<std::string, std::string> cases[] = {
      {",mobile_tx_power_watts",
       "rangestudy: line 1: column mobile_tx_power_watts needs column "
       "base_sinad_sensitivity_uv\n"},
      {",target_range_miles,base_sinad_sensitivity_uv",
       "rangestudy: line 1: column base_sinad_sensitivity_uv needs column "
       "mobile_tx_power_watts\n"},
      {",site_latitude,site_latitude",
       "rangestudy: line 1: column site_latitude given twice\n"
       "rangestudy: line 1: column site_latitude needs column site_longitude\n"},
      {",site_longitude", "rangestudy: line 1: column site_longitude needs column site_latitude\n"},
  };
  for (const auto& [columns, errors] : cases) {
    // The row has two extra cells even where the header adds one column; that goes unreported
    // because the header has already ended the run.
    const BatchResult result = runOn(studyHeader + columns + "\n" + typicalStudy + ",1,1\n");
    EXPECT_EQ(result.status, dataErrorStatus) << columns;
    EXPECT_EQ(result.output, "") << columns;
    EXPECT_EQ(result.errors, errors) << columns;
  }
}

// The second run reads a header that already holds the result columns. Equal output shows that
// they were recognised, dropped and computed again to the same digits. The row with an empty
// target puts a filled input_error cell through the same round trip.
TEST(BatchPlanning, AnOutputFedBackHasItsOldResultsReplacedNotDoubled) {
  const BatchResult first = runOn(planningHeader + "\n" + typicalStudy + ",40,25,.35,0,0\n" +
                                  typicalStudy + ",,25,.35,0,0\n");
  const BatchResult again = runOn(first.output);
  EXPECT_EQ(again.output, first.output);
}

// The map of a batch: the good rows with a site, each named by the study or its row.
TEST(BatchPlanning, TheMapHoldsTheGoodRowsWithASite) {
  const std::string noName = "2,,100,6,3,2,1,3,.35,200,6,155,1000,900";
  const BatchResult result =
      runOn(planningHeader + "\n" + typicalStudy + ",40,25,.35,40.015,-105.2705\n" +  // line 2
                noName + ",40,25,.35,-33.9,151.2\n" +                                 // line 3
                noName + ",,25,.35,1,1\n" +  // refused target
                "2,,0,6,3,2,1,3,.35,200,6,155,1000,900,40,25,.35,1,1\n" + typicalStudy +
                ",40,25,.35,89.9,0\n",  // line 6, a pole
            true);
  // Latitude 89.9 is a tenth of a degree from the pole, about 7 miles, well inside both the 30.6
  // and the 21.6 mile circle. The circles are dropped with a message apiece, while the site itself
  // stays on the map.
  EXPECT_EQ(result.errors,
            "rangestudy: line 6: the range circle would contain a pole and is left out of the "
            "map\n"
            "rangestudy: line 6: the talk-in range circle would contain a pole and is left out "
            "of the map\n");
  // parse throws on malformed JSON, which fails the test before any feature is looked at.
  const nlohmann::json map = nlohmann::json::parse(result.map);
  EXPECT_EQ(map["type"], "FeatureCollection");
  const nlohmann::json& features = map["features"];
  ASSERT_EQ(features.size(), 7U);  // two sites with two circles each, one site alone
  // Features follow row order, and within a row come the site, the range and the talk-in range. A
  // study without a name is called after its line, hence "row 3".
  const char* const names[] = {"Hill", "Hill", "Hill", "row 3", "row 3", "row 3", "Hill"};
  const char* const shows[] = {"site",  "range",         "talk-in range", "site",
                               "range", "talk-in range", "site"};
  for (std::size_t i = 0; i < features.size(); ++i) {
    EXPECT_EQ(features[i]["properties"]["name"], names[i]) << i;
    EXPECT_EQ(features[i]["properties"]["shows"], shows[i]) << i;
  }
  // GeoJSON puts longitude first, the reverse of the site_latitude and site_longitude cells in the
  // row.
  EXPECT_EQ(features[3]["geometry"]["coordinates"], nlohmann::json::parse("[151.2,-33.9]"));
  EXPECT_EQ(features[4]["properties"]["range_miles"], 30.60000038146973);
  EXPECT_EQ(features[4]["properties"]["talk_in_range_miles"], 21.60000038146973);
  EXPECT_EQ(features[6]["properties"]["row"], 6);
}

// A header lacking the required columns computes nothing, yet the map must still be a complete
// document with an empty feature list. An empty or cut-off text would make parse throw.
TEST(BatchPlanning, AWrongHeaderStillGivesAWholeMap) {
  const BatchResult result = runOn("band\n2\n", true);
  EXPECT_EQ(result.status, dataErrorStatus);
  EXPECT_EQ(nlohmann::json::parse(result.map)["features"].size(), 0U);
}

}  // namespace
}  // namespace rangestudy
