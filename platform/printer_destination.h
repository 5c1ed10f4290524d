// The printer of a run: the build's RANGESTUDY_PRINTER_DEVICE, or the environment's
// RANGESTUDY_PRINTER, which wins over it. Either is "cups" (the system's default print
// destination), "cups:NAME" (the print queue NAME) or the path of a device or a file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/printer_port.h"
#include "platform/platform_layer.h"

namespace rangestudy {

// The environment variable that chooses the printer for one run.
inline constexpr const char* printerVariable = "RANGESTUDY_PRINTER";

struct PrinterDestination {
  bool viaCups = false;
  std::string name;  // the queue (empty: the default destination), or the device path
};

// "cups" -> the default destination; "cups:office" -> the queue "office"; "cups:" -> the
// default destination; "/dev/lp0", "./cups", "out.txt" -> that device or file.
PrinterDestination parsePrinterDestination(std::string_view setting);

// The setting a run prints with, or why there is none.
struct PrinterChoice {
  std::string setting;
  std::string refusal;  // not empty: the environment's value cannot be used, and why
};

// RANGESTUDY_PRINTER's value when it is set (not null), else the build's setting. The
// environment's value is outside input and is taken only as exactly one of: "cups";
// "cups:NAME" with a queue name as the printing system allows it (1 to 127 bytes, no
// blank, control byte, / \ ? ' " or #); an absolute path with no control byte. Anything
// else, the empty value and a relative path (which would depend on where the program
// was started) included, is refused:
//   nullptr, "cups:office" -> "cups:office";  "/dev/usb/lp0", "cups" -> "/dev/usb/lp0"
//   "" -> refused "RANGESTUDY_PRINTER is empty: ..."; "report.txt", "cups:", "cups:a b",
//   "lp" -> refused
PrinterChoice choosePrinter(const char* environmentValue, std::string_view buildSetting);

// Where the hard copy goes, in words for the help text:
//   "cups" -> "the default printer (LPDEST=QUEUE picks another)"
//   "cups:office" -> "the print queue office"; "/dev/lp0" -> "/dev/lp0"
std::string describePrinterDestination(std::string_view setting);

// The port for the choice; nothing is opened or asked before the first byte. A refused
// choice is a printer that is not ready at every byte, its refusal the fault's reason.
std::unique_ptr<PrinterPort> makePrinterPort(const PrinterChoice& choice);

}  // namespace rangestudy
