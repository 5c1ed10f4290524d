// Writing the whole of a text to a descriptor.
//
// System calls: write only, retried when a signal interrupts it; safe in a signal
// handler.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/platform_layer.h"

namespace rangestudy {

// Writes all of the bytes, as often as the descriptor takes part of them; false when a
// write fails or takes nothing (the rest is then not written).
bool writeAll(int fd, const char* data, std::size_t length);

inline bool writeAll(int fd, std::string_view text) {
  return writeAll(fd, text.data(), text.size());
}

}  // namespace rangestudy
