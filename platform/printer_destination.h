// The printer that the build names: RANGESTUDY_PRINTER_DEVICE is "cups" (the system's
// default print destination), "cups:NAME" (the print queue NAME) or the path of a
// device or a file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/printer_port.h"
#include "platform/platform_layer.h"

namespace rangestudy {

struct PrinterDestination {
  bool viaCups = false;
  std::string name;  // the queue (empty: the default destination), or the device path
};

// "cups" -> the default destination; "cups:office" -> the queue "office"; "cups:" -> the
// default destination; "/dev/lp0", "./cups", "out.txt" -> that device or file.
PrinterDestination parsePrinterDestination(std::string_view setting);

// Where the hard copy goes, in words for the help text:
//   "cups" -> "the default printer (LPDEST=QUEUE picks another)"
//   "cups:office" -> "the print queue office"; "/dev/lp0" -> "/dev/lp0"
std::string describePrinterDestination(std::string_view setting);

// The port for the destination; nothing is opened or asked before the first byte.
std::unique_ptr<PrinterPort> makePrinterPort(std::string_view setting);

}  // namespace rangestudy
