/*
 * Decides where the run's printing goes and builds the port for it. `choosePrinter` checks the
 * environment's value and yields either a setting or a refusal text; `makePrinterPort` turns that
 * choice into a port. A refusal travels on as a port that fails each byte, so a bad setting
 * surfaces through the same status and fault reason as a printer fault. `parsePrinterDestination`
 * splits a setting without checking it, for building the port and describing it alike.
 */
#include "platform/printer_destination.h"

#include <algorithm>
#include <climits>

#include "console/printable_text.h"
#include "platform/cups_printer_port.h"
#include "platform/posix_printer_port.h"

namespace rangestudy {

namespace {

constexpr std::string_view cupsSetting = "cups";
constexpr std::string_view cupsQueuePrefix = "cups:";
constexpr std::size_t maxQueueName = 127;                     // the printing system's limit
constexpr std::string_view queueNameForbidden = " /\\?'\"#";  // and every control byte

bool isControl(char c) {
  // Where char is signed, bytes from 128 up are negative and would pass for control bytes without
  // the cast, so a UTF-8 name would be refused.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127;
}

bool validQueueName(std::string_view name) {
  return !name.empty() && name.size() <= maxQueueName &&
         std::none_of(name.begin(), name.end(), [](char c) {
           return isControl(c) || queueNameForbidden.find(c) != std::string_view::npos;
         });
}

bool validDevicePath(std::string_view path) {
  // PATH_MAX counts the closing null byte, hence less than, not equal.
  return path.starts_with('/') && path.size() < PATH_MAX &&
         std::none_of(path.begin(), path.end(), isControl);
}

// A port that no byte gets through: the printer setting of the run cannot be used.
class RefusedPrinterPort : public PrinterPort {
 public:
  explicit RefusedPrinterPort(std::string refusal) : refusal_(std::move(refusal)) {}
  PrinterStatus sendByte(unsigned char) override {
    PrinterStatus status;
    status.notReady = true;
    return status;
  }
  [[nodiscard]] std::string faultReason() const override { return refusal_; }

 private:
  std::string refusal_;
};

}  // namespace

// "cups:office" gives the queue "office"; "cups" and "cups:" both give an empty name, the default
// printer; anything else is a device path.
PrinterDestination parsePrinterDestination(std::string_view setting) {
  if (setting == cupsSetting) return {true, ""};
  if (setting.starts_with(cupsQueuePrefix))
    return {true, std::string(setting.substr(cupsQueuePrefix.size()))};
  return {false, std::string(setting)};
}

PrinterChoice choosePrinter(const char* environmentValue, std::string_view buildSetting) {
  // Only an unset variable falls back to the build setting, which is passed on unchecked; a set
  // but empty one is refused.
  if (environmentValue == nullptr) return {std::string(buildSetting), {}};
  const std::string_view value = environmentValue;
  const std::string variable = printerVariable;
  if (value.empty())
    return {{},
            variable +
                " is empty: set it to cups, cups:NAME or the absolute path of a "
                "device or file, or unset it"};
  // The prefix test must come first: `substr` throws when the value is shorter than the prefix.
  // "cups:" is refused here, its queue name being empty.
  if (value == cupsSetting || validDevicePath(value) ||
      (value.starts_with(cupsQueuePrefix) && validQueueName(value.substr(cupsQueuePrefix.size()))))
    return {std::string(value), {}};
  return {{},
          variable + " '" + printableText(value) +
              "' is none of cups, cups:NAME with a valid queue name, or the absolute "
              "path of a device or file"};
}

std::string describePrinterDestination(std::string_view setting) {
  const PrinterDestination destination = parsePrinterDestination(setting);
  if (!destination.viaCups) return destination.name;
  if (destination.name.empty()) return "the default printer (LPDEST=QUEUE picks another)";
  return "the print queue " + destination.name;
}

std::unique_ptr<PrinterPort> makePrinterPort(const PrinterChoice& choice) {
  // Tested before parsing, since a refused choice has an empty setting, which would parse as a
  // device with an empty path.
  if (!choice.refusal.empty()) return std::make_unique<RefusedPrinterPort>(choice.refusal);
  PrinterDestination destination = parsePrinterDestination(choice.setting);
  if (destination.viaCups) return std::make_unique<CupsPrinterPort>(std::move(destination.name));
  return std::make_unique<PosixPrinterPort>(std::move(destination.name));
}

}  // namespace rangestudy
