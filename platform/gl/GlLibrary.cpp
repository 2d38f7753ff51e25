// The rendering libraries, opened on first use (see OpenGL.h).
#include "platform/gl/OpenGL.h"

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace GlLibrary {

namespace {

struct Libraries {
  void* osmesa = nullptr;
  void* glu = nullptr;
  std::string problem;  // empty when both opened
};

std::atomic<bool> gLoaded{false};

// Opens one library into the process; empty when it opened, else why not.
std::string openLibrary(const char* file, int mode, void** handle) {
  *handle = ::dlopen(file, mode);
  if (*handle != nullptr) return {};
  const char* why = ::dlerror();
  return std::string("the OpenGL library ") + file + " cannot be loaded: " + (why != nullptr ? why : "unknown error");
}

// Both libraries, opened at the first call, into the process's global
// scope as linked libraries were. OSMesa goes there before GLU opens, so
// that GLU's own GL calls bind to OSMesa's entry points and not to the GL
// dispatch library GLU names itself.
const Libraries& libraries() {
  static const Libraries libs = [] {
    Libraries l;
    l.problem = openLibrary(LORIMANT_OSMESA_LIBRARY, RTLD_LAZY | RTLD_GLOBAL, &l.osmesa);
    if (l.problem.empty()) l.problem = openLibrary(LORIMANT_GLU_LIBRARY, RTLD_LAZY | RTLD_GLOBAL, &l.glu);
    // Said once: every context after the first fails for the same reason.
    if (!l.problem.empty()) std::fprintf(stderr, "Lorimant: %s\n", l.problem.c_str());
    gLoaded.store(l.problem.empty(), std::memory_order_release);
    return l;
  }();
  return libs;
}

// The program's own definition of the function, exported from it, as a
// link would have bound the call to it (a test program wraps GLU's surface
// calls so, reaching GLU's own through RTLD_NEXT); null when the program
// defines none.
void* programOwn(const char* name) {
  void* function = ::dlsym(RTLD_DEFAULT, name);
  Dl_info info{};
  link_map* object = nullptr;
  if (function == nullptr || ::dladdr1(function, &info, reinterpret_cast<void**>(&object), RTLD_DL_LINKMAP) == 0 ||
      object == nullptr)
    return nullptr;
  // The program is the first object of the process's list.
  return object->l_prev == nullptr ? function : nullptr;
}

}  // namespace

bool Load(std::string* problem) {
  const Libraries& l = libraries();
  if (problem != nullptr) *problem = l.problem;
  return l.problem.empty();
}

bool IsLoaded() { return gLoaded.load(std::memory_order_acquire); }

void* EntryPoint(const char* name) {
  const Libraries& l = libraries();
  // GLU's functions are the ones named "glu..."; all others are OSMesa's.
  void* library = std::strncmp(name, "glu", 3) == 0 ? l.glu : l.osmesa;
  void* function = library != nullptr ? programOwn(name) : nullptr;
  if (function == nullptr && library != nullptr) function = ::dlsym(library, name);
  if (function == nullptr) {
    std::fprintf(stderr, "Lorimant: the OpenGL function %s is not available: %s\n", name,
                 l.problem.empty() ? "the library lacks it" : l.problem.c_str());
    std::abort();
  }
  return function;
}

OSMesaContext CurrentContext() {
  // Named by its text: the name itself is the macro that calls this.
  return IsLoaded() ? Entry<"OSMesaGetCurrentContext", OSMesaContext (*)()>()() : nullptr;
}

}  // namespace GlLibrary
