// libcups, loaded at the first report through the printing system rather than at every
// start: a run that prints nothing, and every --batch run, never maps it and the thirty
// libraries it brings. Calls: dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL) once, then
// dlsym of each function of the list below; the types come from <cups/cups.h>.
#pragma once

#include <cups/cups.h>

#include <optional>

#include "platform/platform_layer.h"

namespace rangestudy {

// The libcups functions the CUPS printer port calls, each by the library's own name,
// once: the list gives both the typed pointer in `CupsLibrary` and its lookup.
#define RANGESTUDY_CUPS_FUNCTIONS(FUNCTION) \
  FUNCTION(cupsServer)                      \
  FUNCTION(cupsSetServer)                   \
  FUNCTION(ippPort)                         \
  FUNCTION(cupsEncryption)                  \
  FUNCTION(cupsUser)                        \
  FUNCTION(httpConnect2)                    \
  FUNCTION(httpSetTimeout)                  \
  FUNCTION(httpClose)                       \
  FUNCTION(cupsDoRequest)                   \
  FUNCTION(cupsLastErrorString)             \
  FUNCTION(ippNewRequest)                   \
  FUNCTION(ippDelete)                       \
  FUNCTION(ippAddString)                    \
  FUNCTION(ippAddStrings)                   \
  FUNCTION(ippAddInteger)                   \
  FUNCTION(ippGetStatusCode)                \
  FUNCTION(ippFindAttribute)                \
  FUNCTION(ippGetInteger)                   \
  FUNCTION(ippGetBoolean)                   \
  FUNCTION(ippGetCount)                     \
  FUNCTION(ippGetString)                    \
  FUNCTION(cupsGetNamedDest)                \
  FUNCTION(cupsGetOption)                   \
  FUNCTION(cupsAddOption)                   \
  FUNCTION(cupsFreeDests)                   \
  FUNCTION(cupsCopyDestInfo)                \
  FUNCTION(cupsFreeDestInfo)                \
  FUNCTION(cupsCreateDestJob)               \
  FUNCTION(cupsStartDestDocument)           \
  FUNCTION(cupsWriteRequestData)            \
  FUNCTION(cupsFinishDestDocument)

// One typed pointer for each function of the list: `cups.cupsServer()`.
struct CupsLibrary {
#define RANGESTUDY_CUPS_POINTER(name) decltype(&::name) name = nullptr;
  RANGESTUDY_CUPS_FUNCTIONS(RANGESTUDY_CUPS_POINTER)
#undef RANGESTUDY_CUPS_POINTER
};

// The library by that name with every function found, or nothing when it cannot be
// loaded or lacks one of them. A library found stays loaded for the rest of the run.
std::optional<CupsLibrary> openCupsLibrary(const char* soname);

// The system's libcups, opened at the first call; nullptr, at that call and every later
// one, when no printing system is installed.
const CupsLibrary* cupsLibrary();

}  // namespace rangestudy
