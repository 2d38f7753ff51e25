// A headless document as `lorimant --run` runs one, for the benchmarks of
// commands: a profile folder of the suite's own (the journals go there)
// and a hidden document with its windowless view and an interpreter.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "lorimant/automation/JournalInterpreter.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/HeadlessResultPane.h"

namespace bench_session {

namespace fs = std::filesystem;

// HOME and the XDG folders in a new temporary folder while the object
// lives (the journals are written there); the old values come back after.
class ProfileFolder {
public:
    ProfileFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "lorimant-bench-cmd-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_folder = pattern;
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const char* old = std::getenv(name);
            m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            setenv(name, m_folder.c_str(), 1);
        }
    }
    ~ProfileFolder()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    const fs::path& path() const { return m_folder; }

private:
    fs::path m_folder;
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

// A hidden document, its windowless view and an interpreter on it.
class Session {
public:
    Session()
    {
        m_doc = std::make_unique<CXSectionAnalysisDoc>(&m_frame);
        m_doc->hidden = true;
        m_doc->OnNewDocument();
        m_doc->MakeCurrent();
        m_view = CThickSectionView::createFor(*m_doc);
        m_interpreter = std::make_unique<JournalInterpreter>(DocumentAutomationObject(*m_doc), m_out);
        run("xscn.SetUnitSystem QHT_SI");
    }
    ~Session()
    {
        m_interpreter.reset();
        m_view.reset();
        m_doc.reset();
    }
    // Runs one statement; a failure stops the benchmark.
    void run(const std::string& statement)
    {
        std::istringstream in(statement + "\n");
        m_out.str(std::string());
        const JournalRunResult r = m_interpreter->Run(in);
        if (!r.ok)
            throw std::runtime_error(r.line + ": " + r.description);
    }
    CThickSectionView& view() { return *m_view; }
    CXSectionAnalysisDoc& doc() { return *m_doc; }

private:
    HeadlessSectionFrame m_frame;
    std::unique_ptr<CXSectionAnalysisDoc> m_doc;
    std::unique_ptr<CThickSectionView> m_view;
    std::ostringstream m_out;
    std::unique_ptr<JournalInterpreter> m_interpreter;
};

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The process's CPU seconds so far: on a shared machine the wall-clock
// time also holds the waits for a core.
inline double cpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

}  // namespace bench_session
