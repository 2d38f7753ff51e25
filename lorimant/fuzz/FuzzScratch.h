// Helpers shared by the program's fuzz targets: one scratch folder for the
// whole fuzz process, removed when it exits, and steps whose refusals are
// answers rather than findings.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/core/Hooks.h"

namespace fuzz_scratch {

// The process's scratch folder /tmp/lorimant_fuzz_<target>_XXXXXX, made on
// the first call (later calls give the same folder whatever they name) and
// removed at exit. A folder that cannot be made ends the run.
inline const std::filesystem::path& folder(const char* target) {
  // Never destroyed: the exit handler still reads it after the statics go.
  static const std::filesystem::path* const root = [target] {
    std::string pattern = std::string("/tmp/lorimant_fuzz_") + target + "_XXXXXX";
    const char* made = mkdtemp(pattern.data());
    if (made == nullptr) std::abort();
    const auto* path = new std::filesystem::path(made);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder(""), ignored);
    });
    return path;
  }();
  return *root;
}

// Makes the process keep to its scratch folder and stay quiet: home, data
// and settings folders inside root, every message box answered with its
// default, no wait cursor, no status text.
inline void quietProcess(const std::filesystem::path& root) {
  std::filesystem::create_directories(root / "home");
  setenv("HOME", (root / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  Hooks::setMessageBox([](const CString&, const CString&, UINT type) { return Hooks::defaultAnswer(type); });
  Hooks::setWaitCursor([](bool) {});
  Hooks::setStatusText([](const CString&) {});
}

// Writes one fuzz input to file, replacing what it held.
inline void writeInput(const std::filesystem::path& file, const uint8_t* data, std::size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Runs step; whatever it throws is taken as the program's refusal.
inline void attempt(const std::function<void()>& step) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace fuzz_scratch
