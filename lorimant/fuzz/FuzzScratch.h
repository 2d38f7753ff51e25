// Helpers shared by the program's fuzz targets: one scratch folder for the
// whole fuzz process, removed when it exits, and steps whose refusals are
// answers rather than findings.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace fuzz_scratch {

// The process's scratch folder /tmp/lorimant_fuzz_<target>_XXXXXX, made on
// the first call (later calls give the same folder whatever they name) and
// removed at exit. A folder that cannot be made ends the run.
inline const std::filesystem::path& folder(const char* target)
{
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

// Runs step; whatever it throws is taken as the program's refusal.
inline void attempt(const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
    }
}

}  // namespace fuzz_scratch
