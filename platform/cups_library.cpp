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
#define RANGESTUDY_CUPS_LOOKUP(name) find(handle, #name, cups.name)&&
  return RANGESTUDY_CUPS_FUNCTIONS(RANGESTUDY_CUPS_LOOKUP) true;
#undef RANGESTUDY_CUPS_LOOKUP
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
