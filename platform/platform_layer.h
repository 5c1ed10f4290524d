// Included first by every header of the platform layer (platform/). The pure
// console services and the study are built with RANGESTUDY_PLATFORM_FREE, so a file of
// theirs that reaches for a terminal, a device or a thread of the system fails to build:
// they work through the interfaces of console/ (Terminal, Beeper, PrinterPort) only.
#pragma once

#ifdef RANGESTUDY_PLATFORM_FREE
#error "platform layer header included from platform-free code: use the console/ interfaces"
#endif
