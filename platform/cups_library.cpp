// dlopen and dlsym: see cups_library.h.
#include "platform/cups_library.h"

#include <dlfcn.h>

namespace rangestudy {

namespace {

// Finds one function into its typed pointer; false when the library lacks it.
template <typename Function>
bool find(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

bool findAll(void* handle, CupsLibrary& cups) {
  return find(handle, "cupsServer", cups.server) && find(handle, "ippPort", cups.port) &&
         find(handle, "cupsEncryption", cups.encryption) && find(handle, "cupsUser", cups.user) &&
         find(handle, "httpConnect2", cups.connect) &&
         find(handle, "httpSetTimeout", cups.setTimeout) && find(handle, "httpClose", cups.close) &&
         find(handle, "cupsDoRequest", cups.doRequest) &&
         find(handle, "ippNewRequest", cups.newRequest) &&
         find(handle, "ippDelete", cups.deleteMessage) &&
         find(handle, "ippAddString", cups.addString) &&
         find(handle, "ippAddStrings", cups.addStrings) &&
         find(handle, "ippAddInteger", cups.addInteger) &&
         find(handle, "ippGetStatusCode", cups.statusCode) &&
         find(handle, "ippFindAttribute", cups.findAttribute) &&
         find(handle, "ippGetInteger", cups.getInteger) &&
         find(handle, "ippGetBoolean", cups.getBoolean) &&
         find(handle, "ippGetCount", cups.getCount) &&
         find(handle, "ippGetString", cups.getString) &&
         find(handle, "cupsGetNamedDest", cups.getNamedDest) &&
         find(handle, "cupsGetOption", cups.getOption) &&
         find(handle, "cupsFreeDests", cups.freeDests) &&
         find(handle, "cupsCopyDestInfo", cups.copyDestInfo) &&
         find(handle, "cupsFreeDestInfo", cups.freeDestInfo) &&
         find(handle, "cupsCreateDestJob", cups.createDestJob) &&
         find(handle, "cupsStartDestDocument", cups.startDestDocument) &&
         find(handle, "cupsWriteRequestData", cups.writeRequestData) &&
         find(handle, "cupsFinishDestDocument", cups.finishDestDocument);
}

}  // namespace

std::optional<CupsLibrary> openCupsLibrary(const char* soname) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  CupsLibrary cups{};
  if (findAll(handle, cups)) return cups;
  dlclose(handle);
  return std::nullopt;
}

const CupsLibrary* cupsLibrary() {
  static const std::optional<CupsLibrary> cups = openCupsLibrary("libcups.so.2");
  return cups ? &*cups : nullptr;
}

}  // namespace rangestudy
