// The batch on threads gives what it gives on one, byte for byte: the output, the
// messages and the status, for files with every kind of row, at several sizes and thread
// counts (more threads than rows too).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/batch_run.h"
#include "app/batch_threads.h"
#include "support/batch_header.h"

namespace rangestudy {
namespace {

const std::string header = testing::studyColumnsHeader + ",site_id";

// Rows of every kind, each ended by its own line end: good studies, arithmetic errors,
// row errors, malformed records, quoted cells that hold delimiters and line ends, blank
// records and empty lines.
const std::vector<std::string> rowKinds = {
    "2,,100,6,3,2,1,3,.35,200,6,155,1000,900,a\n",
    "4,\"North, hill\",35,10,3,2,1,3,0.5,300,6,851,800,750,b\r\n",
    "2,,0,6,3,2,1,3,.35,200,6,155,1000,900,log of zero\n",
    "2,,1E38,6,3,2,1,3,.35,200,6,155,1000,1E38,overflow\n",
    "2,,,6,3,2,1,3,.35,200,6,155,1000,900,empty power\n",
    "2,,\"1,000\",6,3,2,1,3,.35,200,6,155,1000,900,thousands\n",
    "7,,100,6,3,2,1,3,.35,200,6,155,1000,900,band\n",
    "2,\"two\nlines\",100,6,3,2,1,3,.35,200,6,155,1000,900,quoted line end\n",
    "2,ab\"c,100,6,3,2,1,3,.35,200,6,155,1000,900,stray quote\n",
    "2,\"x\"y,100,6,3,2,1,3,.35,200,6,155,1000,900,text after quote\n",
    "2,,100,6,3\n",
    std::string("2,,100,6,3,2,1,3,.35,200,6,155,1000,9\0"
                "00,nul\n",
                45),
    ",,,,,,,,,,,,,,\n",
    "\n",
    "\r\n",
    " ,\t,,,,,,,,,,,,,\n",
    "2,,\"\"\"q\"\"\",6,3,2,1,3,.35,200,6,155,1000,900,doubled quotes\n",
};

// A file of `rows` rows taken from the kinds in turn, a record too long to hold among
// them when asked, and a last row that may lack its line end or leave a quote open.
std::string fileOf(std::size_t rows, bool longRecord, const std::string& ending) {
  std::string file = "\xEF\xBB\xBF" + header + "\r\n";
  for (std::size_t i = 0; i < rows; ++i) {
    file += rowKinds[(i * 7) % rowKinds.size()];
    if (longRecord && i == rows / 2) file += "2,\"" + std::string(70000, 'x') + ",\n\n\"\n";
  }
  return file + ending;
}

struct Outcome {
  int status;
  std::string output;
  std::string errors;
};

Outcome runWith(const std::string& file, unsigned threads, bool smallPieces = false) {
  std::istringstream in(file);
  std::ostringstream out;
  std::ostringstream err;
  BatchOptions options;
  const std::unique_ptr<BatchBlockWork> work = threads > 1 ? threadedBlockWork(threads) : nullptr;
  options.blockWork = work.get();
  if (smallPieces) options.pieceSize = {100, 2};
  const int status = runBatch(in, out, err, options);
  return {status, out.str(), err.str()};
}

TEST(BatchJobs, ThreadsGiveTheSameBytesAsOne) {
  const std::vector<std::string> endings = {"", "2,,100,6,3,2,1,3,.35,200,6,155,1000,900,last",
                                            "2,\"open quote,100"};
  for (const std::size_t rows : {0UL, 1UL, 40UL, 3000UL, 12000UL}) {
    for (const bool longRecord : {false, true}) {
      for (const std::string& ending : endings) {
        const std::string file = fileOf(rows, longRecord, ending);
        const Outcome one = runWith(file, 1);
        for (const unsigned threads : {2U, 3U, 8U, 64U}) {
          const Outcome many = runWith(file, threads, threads == 3);
          const std::string what = std::to_string(rows) + " rows, " + std::to_string(threads) +
                                   " threads, long record " + std::to_string(longRecord) +
                                   ", ending '" + ending + "'";
          EXPECT_EQ(many.status, one.status) << what;
          EXPECT_EQ(many.errors, one.errors) << what;
          ASSERT_EQ(many.output, one.output) << what;
        }
      }
    }
  }
}

TEST(BatchJobs, AFileOfNothingButAHeaderOrAWrongHeaderIsTheSame) {
  const std::vector<std::string> files = {"", header, header + "\n", "a;b\n1;2\n",
                                          "band,band\n2,2\n"};
  for (const std::string& file : files) {
    const Outcome one = runWith(file, 1);
    const Outcome many = runWith(file, 4);
    EXPECT_EQ(many.status, one.status) << file;
    EXPECT_EQ(many.errors, one.errors) << file;
    EXPECT_EQ(many.output, one.output) << file;
  }
}

}  // namespace
}  // namespace rangestudy
