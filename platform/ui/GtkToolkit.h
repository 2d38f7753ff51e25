// A function of the GTK toolkit the program runs on, looked up at run time:
// the wx libraries have loaded it already, and the program needs none of
// its headers for the few calls wx does not offer.
#pragma once

#include <dlfcn.h>

// The toolkit's function name as a pointer of type Function; null when the
// toolkit has none of that name.
template <class Function>
Function GtkToolkitFunction(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}
