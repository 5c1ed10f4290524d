// libcups, loaded at the first report through the printing system rather than at every
// start: a run that prints nothing, and every --batch run, never maps it and the thirty
// libraries it brings. Calls: dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL) once, then
// dlsym of each function below; the types come from <cups/cups.h>.
#pragma once

#include <cups/cups.h>

#include <optional>

#include "platform/platform_layer.h"

namespace rangestudy {

// The libcups functions the CUPS printer port calls.
struct CupsLibrary {
  decltype(&cupsServer) server;
  decltype(&ippPort) port;
  decltype(&cupsEncryption) encryption;
  decltype(&cupsUser) user;
  decltype(&httpConnect2) connect;
  decltype(&httpSetTimeout) setTimeout;
  decltype(&httpClose) close;
  decltype(&cupsDoRequest) doRequest;
  decltype(&ippNewRequest) newRequest;
  decltype(&ippDelete) deleteMessage;
  decltype(&ippAddString) addString;
  decltype(&ippAddStrings) addStrings;
  decltype(&ippAddInteger) addInteger;
  decltype(&ippGetStatusCode) statusCode;
  decltype(&ippFindAttribute) findAttribute;
  decltype(&ippGetInteger) getInteger;
  decltype(&ippGetBoolean) getBoolean;
  decltype(&ippGetCount) getCount;
  decltype(&ippGetString) getString;
  decltype(&cupsGetNamedDest) getNamedDest;
  decltype(&cupsGetOption) getOption;
  decltype(&cupsFreeDests) freeDests;
  decltype(&cupsCopyDestInfo) copyDestInfo;
  decltype(&cupsFreeDestInfo) freeDestInfo;
  decltype(&cupsCreateDestJob) createDestJob;
  decltype(&cupsStartDestDocument) startDestDocument;
  decltype(&cupsWriteRequestData) writeRequestData;
  decltype(&cupsFinishDestDocument) finishDestDocument;
};

// The library by that name with every function found, or nothing when it cannot be
// loaded or lacks one of them. A library found stays loaded for the rest of the run.
std::optional<CupsLibrary> openCupsLibrary(const char* soname);

// The system's libcups, opened at the first call; nullptr, at that call and every later
// one, when no printing system is installed.
const CupsLibrary* cupsLibrary();

}  // namespace rangestudy
