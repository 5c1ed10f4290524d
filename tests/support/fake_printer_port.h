// A printer port for tests: it keeps what it was sent and fails on request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/printer.h"

namespace rangestudy::testing {

// Takes every byte, or from the chosen byte on reports the chosen state.
class RecordingPrinterPort : public PrinterPort {
 public:
  void beginReport(std::string_view studyName) override {
    framedBytes += "[begin " + std::string(studyName) + "]";
  }
  PrinterStatus sendByte(unsigned char byte) override {
    sentBytes.push_back(static_cast<char>(byte));
    framedBytes.push_back(static_cast<char>(byte));
    if (sentBytes.size() >= failFromByte) return failure;
    printedBytes.push_back(static_cast<char>(byte));
    return {};
  }
  PrinterStatus endReport() override {
    framedBytes += "[end]";
    return endFailure;
  }

  std::string sentBytes;                // every byte offered, the failed ones too
  std::string printedBytes;             // the bytes taken
  std::size_t failFromByte = SIZE_MAX;  // the first failing byte, counted from 1
  PrinterStatus failure;                // what that byte and every later one report
  PrinterStatus endFailure;             // what the end of a report reports
  std::string framedBytes;              // the bytes offered, with "[begin NAME]" and "[end]"
};

}  // namespace rangestudy::testing
