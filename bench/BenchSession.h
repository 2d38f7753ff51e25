// What the benchmarks of commands and documents share: a profile folder of
// their own for the journals, and a hidden document with its windowless
// view and a journal interpreter on it.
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

#include <benchmark/benchmark.h>

#include "drevoline/mesh/CMesh.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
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
  ProfileFolder() {
    std::string pattern = (fs::temp_directory_path() / "lorimant-bench-cmd-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_folder = pattern;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* old = std::getenv(name);
      m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      setenv(name, m_folder.c_str(), 1);
    }
  }
  ~ProfileFolder() {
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
  Session() {
    m_doc = std::make_unique<CXSectionAnalysisDoc>(&m_frame);
    m_doc->hidden = true;
    m_doc->OnNewDocument();
    m_doc->MakeCurrent();
    m_view = CThickSectionView::createFor(*m_doc);
    m_interpreter = std::make_unique<JournalInterpreter>(DocumentAutomationObject(*m_doc), m_out);
    run("xscn.SetUnitSystem QHT_SI");
  }
  ~Session() {
    m_interpreter.reset();
    m_view.reset();
    m_doc.reset();
  }
  // Runs one statement; a failure stops the benchmark.
  void run(const std::string& statement) {
    const JournalRunResult r = attempt(statement);
    if (!r.ok) throw std::runtime_error(r.line + ": " + r.description);
  }
  // Runs one statement that may fail (a refused file): true when it ran.
  bool tryRun(const std::string& statement) { return attempt(statement).ok; }
  CThickSectionView& view() { return *m_view; }
  CXSectionAnalysisDoc& doc() { return *m_doc; }

 private:
  JournalRunResult attempt(const std::string& statement) {
    std::istringstream in(statement + "\n");
    m_out.str(std::string());
    return m_interpreter->Run(in);
  }

  HeadlessSectionFrame m_frame;
  std::unique_ptr<CXSectionAnalysisDoc> m_doc;
  std::unique_ptr<CThickSectionView> m_view;
  std::ostringstream m_out;
  std::unique_ptr<JournalInterpreter> m_interpreter;
};

// A document of an I-beam meshed into about `nodes` nodes, saved as `file`;
// returns the mesh's node count.
inline std::size_t saveMeshedIBeam(const ProfileFolder& profile, const std::string& file, int nodes) {
  Session maker;
  maker.run("xscn.CreateDatabase \"" + (profile.path() / "materials.sqldb").string() + "\"");
  maker.run(
      "xscn.AddMaterialDef \"steel\",\"Steel\",\"Plate\",\"T1\",\"Any\",\"S\",\"SI\",\"S1\",True,29000,"
      "29000,7.8,1,65,65,50,50,50,50,65,65,40,40,0.3,11000,0,0,0,0,0.5,0.5,0.5,0.002,0.002,0.002,"
      "0.002,10,10,10,10,10,10,10,10,0.01,0.01");
  maker.run("xscn.AddIBeam \"root\",\"I1\",10,1,4,1.2,9,1.2,0.5,0.5,90,4,1.2,9,1.2,0.5,0.5,90,0,3,0,0,0,0,0");
  maker.run("xscn.ApplyMaterialToAll \"root\",\"steel\"");
  maker.run("xscn.SetCurrentSubSection \"I1\"");
  maker.run("xscn.MeshSubSection \"I1\",TRIANGLE_3NODES," + std::to_string(nodes) + ",0.01,1");
  maker.run("xscn.FileSave \"" + file + "\"");
  std::size_t count = 0;
  for (const CSubSection* sub : maker.doc().model()->subSections)
    for (const CMesh* m : sub->meshes) count += m->nodes.size();
  return count;
}

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The process's CPU seconds so far: on a shared machine the wall-clock
// time also holds the waits for a core.
inline double cpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// One first FileOpen in a fresh process, in seconds: CPU and wall-clock
// from the command to the document ready, and to its first picture drawn;
// and the page faults the open took.
struct FirstOpen {
  double cpu = 0.0;
  double wall = 0.0;
  double drawnCpu = 0.0;
  double drawnWall = 0.0;
  double faults = 0.0;
};

// The argument that makes the suite a child that opens one file
// (firstOpenChild) instead of running benchmarks.
inline const char* const kFirstOpenFlag = "--first-open";

// Starts this program again as a child with kFirstOpenFlag and file, and
// returns what it measured; std::runtime_error when the child fails.
FirstOpen firstOpenInChild(const std::string& file);

// The child's side: a new hidden document, then FileOpen of file and one
// picture of it, timed; writes the five figures of FirstOpen to stdout.
// Returns the process's exit code (1 with a message when the open fails).
int firstOpenChild(const char* file);

// Marks a row skipped, saying why, and lets its loop run empty (the
// library asks that the loop run even then).
inline void skipRow(benchmark::State& state, const char* why) {
  state.SkipWithError(why);
  for (auto _ : state) {
  }
}

// Why a row that drives the program on an X display is skipped.
inline const char* const kNoXDisplay = "no X display with the XTEST extension: run the suite under xvfb-run";

}  // namespace bench_session
