// Section properties on a chain of nested sub-sections: whatever was
// computed between the edits (an ancestor computed again while sub-sections
// below it stay out of date, a level computed and then edited below), a
// property read afterwards gives, bit for bit, what a fresh document built
// to the same state computes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/model/CLog.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/tests/test_view_probe.h"
#include "test_journal_replay.h"
#include "test_journal_support.h"

namespace {

namespace fs = std::filesystem;

// A step of a sequence: a line of the journal language; "compute NAME",
// which reads NAME's properties as the program does (recomputed only when
// its flag says they are out of date); or "move SHAPE DX DY", the view's
// move of a picked shape (whichever sub-section is current) and the change
// routine after it.
using Steps = std::vector<std::string>;

struct Sequence {
  const char* what;
  Steps steps;  // run on the chain, with reads between the edits
  Steps net;    // the edits that build the same state in a fresh document
};

// Area, modulus-weighted area, centroids, second moments, principal angle
// and principal moments.
const int kValues[] = {17, 18, 132, 133, 60, 61, 62, 39, 145, 146};

using Readings = std::map<std::string, std::vector<double>>;

// Each sub-section's values by name, read through computeProperties
// (trusting the flags) or, fresh, computed afresh. A sub-section whose
// properties cannot be computed (no shapes) reads as no values.
Readings readAll(CXSectionAnalysis& model, bool fresh) {
  Readings out;
  for (CSubSection* s : model.subSections) {
    std::vector<double>& values = out[s->name().ToUtf8()];
    if (!(fresh ? s->forceRecalcProperties() : s->computeProperties())) continue;
    for (int id : kValues) values.push_back(s->getValue(id));
  }
  return out;
}

std::string disk(const std::string& parent, const std::string& name, double r, double x, double y) {
  return "xscn.AddDisk \"" + parent + "\",\"" + name + "\"," + std::to_string(r) + "," + std::to_string(x) + "," +
         std::to_string(y) + ",1";
}

class ChainProperties : public journal_test::JournalSessionTest, public ::testing::WithParamInterface<std::size_t> {
 protected:
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    JournalSessionTest::TearDown();
  }

  // SI units, a database (file named by run) with "steel", and the chain
  // root > C1 > ... > C5, a disk of its own at each level and a second disk
  // in C3 overlapping its first.
  Steps base(const std::string& run) {
    folder = fs::temp_directory_path() / ("lorimant-chain-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    Steps lines = {"xscn.SetUnitSystem QHT_SI", "xscn.CreateDatabase \"" + (folder / (run + ".sqldb")).string() + "\"",
                   "xscn.AddMaterialDef \"steel\",\"Steel\",\"Plate\",\"T1\",\"Any\",\"S\",\"SI\",\"S1\",True,29000,"
                   "29000,7.8,1,65,65,50,50,50,50,65,65,40,40,0.3,11000,0,0,0,0,0.5,0.5,0.5,0.002,0.002,0.002,"
                   "0.002,10,10,10,10,10,10,10,10,0.01,0.01",
                   disk("root", "D0", 1, 0, 0)};
    for (int k = 1; k <= 5; ++k) {
      const std::string level = "C" + std::to_string(k);
      lines.push_back("xscn.CreateSubSection \"" + level + "\",\"" + (k == 1 ? "root" : "C" + std::to_string(k - 1)) +
                      "\"");
      lines.push_back(disk(level, "D" + std::to_string(k), 1 + 0.1 * k, 3 * k, 0.5 * k));
    }
    lines.push_back(disk("C3", "E3", 1, 9.8, 1.9));
    return lines;
  }

  void runSteps(const Steps& steps) {
    for (const std::string& step : steps) {
      if (step.rfind("compute ", 0) == 0) {
        CSubSection* s = doc->model()->findSubSectionMutable(CString(step.substr(8).c_str()));
        ASSERT_NE(s, nullptr) << step;
        s->computeProperties();
        continue;
      }
      if (step.rfind("move ", 0) == 0) {
        std::istringstream words(step.substr(5));
        std::string name;
        double dx = 0.0, dy = 0.0;
        words >> name >> dx >> dy;
        CShapeAnalysis* shape = doc->model()->findShape(CString(name.c_str()));
        ASSERT_NE(shape, nullptr) << step;
        ASSERT_TRUE(view_test::TranslateShape(*view, shape, Point<double>(dx, dy, 0), false)) << step;
        doc->ModelChanged();
        continue;
      }
      const JournalRunResult r = run(*doc, step + "\n");
      ASSERT_TRUE(r.ok) << step << ": " << r.description;
    }
  }

  fs::path folder;
};

const std::vector<Sequence>& sequences() {
  static const std::vector<Sequence> table = {
      {"a disk added below an ancestor computed since the last change there",
       {"compute root", disk("C5", "X1", 1, 20, 0), "compute root", "compute C3", disk("C5", "X2", 0.5, 23, 0)},
       {disk("C5", "X1", 1, 20, 0), disk("C5", "X2", 0.5, 23, 0)}},
      {"shapes and a sub-section deleted below computed levels",
       {"compute C1", "xscn.DeleteShape \"D4\"", "compute root", "compute C2", "xscn.DeleteShape \"D5\"", "compute C4",
        "compute root", "xscn.DeleteSubSection \"C4\"", "compute C2"},
       {"xscn.DeleteShape \"D4\"", "xscn.DeleteShape \"D5\"", "xscn.DeleteSubSection \"C4\""}},
      {"shapes moved at the bottom and everything moved",
       {"compute root", "compute C4", "move D5 1 0.5", "compute root", "compute C5", "xscn.TranslateAll -2,1",
        "compute C2", "xscn.SetCurrentSubSection \"C5\"", "xscn.TranslateShape \"D5\",0,-1",
        "xscn.SetCurrentSubSection \"root\"", "compute C3", "move D3 0.5 0"},
       {"xscn.SetCurrentSubSection \"C5\"", "xscn.TranslateShape \"D5\",1,0.5", "xscn.SetCurrentSubSection \"root\"",
        "xscn.TranslateAll -2,1", "xscn.SetCurrentSubSection \"C5\"", "xscn.TranslateShape \"D5\",0,-1",
        "xscn.SetCurrentSubSection \"C3\"", "xscn.TranslateShape \"D3\",0.5,0", "xscn.SetCurrentSubSection \"root\""}},
      {"materials given to a level and to a shape",
       {"compute root", "compute C4", "xscn.ApplyMaterialToSubSection \"C4\",\"steel\"", "compute root", "compute C1",
        "xscn.ApplyMaterialToShape \"D5\",\"steel\"", "compute C3"},
       {"xscn.ApplyMaterialToSubSection \"C4\",\"steel\"", "xscn.ApplyMaterialToShape \"D5\",\"steel\""}},
      {"a union made in the middle of the chain and broken again",
       {"compute root", "compute C3", "xscn.SetCurrentSubSection \"C3\"", "xscn.Union", "compute root", "compute C3",
        "compute C4", "xscn.BreakUnion", "xscn.SetCurrentSubSection \"root\"", "compute C2"},
       {"xscn.SetCurrentSubSection \"C3\"", "xscn.Union", "xscn.BreakUnion", "xscn.SetCurrentSubSection \"root\""}},
      // (A shape may not be added under the union; one may be deleted.)
      {"a union left on while the level below it changes",
       {"xscn.SetCurrentSubSection \"C3\"", "xscn.Union", "xscn.SetCurrentSubSection \"root\"", "compute root",
        "compute C4", "xscn.DeleteShape \"D5\"", "compute root"},
       {"xscn.SetCurrentSubSection \"C3\"", "xscn.Union", "xscn.SetCurrentSubSection \"root\"",
        "xscn.DeleteShape \"D5\""}},
      {"undo and redo between reads",
       {"compute root", disk("C5", "X1", 1, 20, 0), "compute root", "compute C4", "xscn.Undo", "compute root",
        "compute C5", "xscn.Redo", "compute C3", "move D4 1 1", "compute root", "xscn.Undo", "compute C4"},
       {disk("C5", "X1", 1, 20, 0)}},
      {"a sub-section moved under another parent",
       {"compute root", "compute C2", "compute C3", "xscn.ChangeSubSectionParent \"C4\",\"C1\"", "compute C2",
        "compute root", disk("C5", "X1", 1, 20, 0), "compute C3"},
       {"xscn.ChangeSubSectionParent \"C4\",\"C1\"", disk("C5", "X1", 1, 20, 0)}},
      {"levels added under a computed chain",
       {"compute root", "xscn.CreateSubSection \"C6\",\"C5\"", disk("C6", "D6", 1, 18, 3), "compute root", "compute C6",
        "xscn.CreateSubSection \"C7\",\"C6\"", "compute C5", disk("C7", "D7", 1, 21, 3)},
       {"xscn.CreateSubSection \"C6\",\"C5\"", disk("C6", "D6", 1, 18, 3), "xscn.CreateSubSection \"C7\",\"C6\"",
        disk("C7", "D7", 1, 21, 3)}},
  };
  return table;
}

}  // namespace

TEST_P(ChainProperties, EveryLevelReadsWhatAFreshDocumentComputes) {
  const Sequence& sequence = sequences().at(GetParam());
  SCOPED_TRACE(sequence.what);
  ASSERT_NO_FATAL_FAILURE(runSteps(base("steps")));
  ASSERT_NO_FATAL_FAILURE(runSteps(sequence.steps));
  const Readings read = readAll(*doc->model(), false);

  Steps lines = base("fresh");
  lines.insert(lines.end(), sequence.net.begin(), sequence.net.end());
  Readings fresh;
  const JournalRunResult r =
      ReplayJournalLines(lines, [&](CXSectionAnalysisDoc& d) { fresh = readAll(*d.model(), true); });
  ASSERT_TRUE(r.ok) << r.line << ": " << r.description;
  ASSERT_FALSE(fresh.empty());
  EXPECT_EQ(read, fresh);
}

INSTANTIATE_TEST_SUITE_P(Sequences, ChainProperties, ::testing::Range<std::size_t>(0, sequences().size()));
