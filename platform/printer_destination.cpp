#include "platform/printer_destination.h"

#include "platform/cups_printer_port.h"
#include "platform/posix_printer_port.h"

namespace rangestudy {

namespace {

constexpr std::string_view cupsSetting = "cups";
constexpr std::string_view cupsQueuePrefix = "cups:";

}  // namespace

PrinterDestination parsePrinterDestination(std::string_view setting) {
  if (setting == cupsSetting) return {true, ""};
  if (setting.starts_with(cupsQueuePrefix))
    return {true, std::string(setting.substr(cupsQueuePrefix.size()))};
  return {false, std::string(setting)};
}

std::string describePrinterDestination(std::string_view setting) {
  const PrinterDestination destination = parsePrinterDestination(setting);
  if (!destination.viaCups) return destination.name;
  if (destination.name.empty()) return "the default printer (LPDEST=QUEUE picks another)";
  return "the print queue " + destination.name;
}

std::unique_ptr<PrinterPort> makePrinterPort(std::string_view setting) {
  PrinterDestination destination = parsePrinterDestination(setting);
  if (destination.viaCups) return std::make_unique<CupsPrinterPort>(std::move(destination.name));
  return std::make_unique<PosixPrinterPort>(std::move(destination.name));
}

}  // namespace rangestudy
