// Window commands that act on several picks take one undo step; the lines
// they journal replay as one step too. Each window command here runs as the
// window runs it, with Undo and Redo between; after each, the journal so far
// is replayed in a fresh document, which must hold the same bytes and be as
// many undo steps deep as the window's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/model/CDot.h"
#include "analysis/model/CLog.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/Globals.h"
#include "analysis/model/Utilities.h"
#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/section/CSubSection.h"
#include "lorimant/document/JournalCommand.h"
#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/services/ViewWindow.h"
#include "test_journal_replay.h"
#include "test_journal_support.h"

namespace {

namespace fs = std::filesystem;
namespace MC = SectionCommand;
using journal_test::describe;

// The first line of the journal's body: the header's last line.
const std::string kHeaderEnd = "xscn.ClearAll";

// The section's geometry as bytes: for every sub-section in order and every
// shape of it, its name, kind, sign, mirrored flag and material, the exact
// doubles of its defining points and of every arc of its boundary (control
// points, weights, knots); every construction point; every mesh's node
// positions; and the size controls waiting for a shape's meshing. Ids,
// which every picture the window draws moves on, are left out.
std::vector<BYTE> geometry(CXSectionAnalysis& model) {
  std::vector<BYTE> out;
  const auto text = [&](const CString& t) {
    const std::string u = t.ToUtf8();
    out.insert(out.end(), u.begin(), u.end());
    out.push_back(0);
  };
  const auto number = [&](double v) {
    const auto* b = reinterpret_cast<const BYTE*>(&v);
    out.insert(out.end(), b, b + sizeof v);
  };
  const auto point = [&](const Point<double>& p) {
    number(p.x);
    number(p.y);
    number(p.z);
  };
  for (CSubSection* sub : model.subSections) {
    text(sub->name());
    for (POSITION pos = sub->shapeList.GetHeadPosition(); pos != nullptr;) {
      const CShapeAnalysis* shape = sub->shapeList.GetNext(pos);
      text(shape->name());
      number(shape->kind);
      number(shape->isNegative() ? -1 : 1);
      number(shape->mark ? 1 : 0);
      text(shape->material() ? shape->material()->name : CString(L"-"));
      for (const Point<double>& d : shape->definingPoints) point(d);
      for (POSITION a = shape->boundary->arcs().GetHeadPosition(); a != nullptr;) {
        const Bspline* arc = shape->boundary->arcs().GetNext(a);
        for (INT_PTR i = 0; i < arc->controlPoints().GetSize(); ++i) point(arc->controlPoints()[i]);
        for (INT_PTR i = 0; i < arc->weightArray().GetSize(); ++i) number(arc->weightArray()[i]);
        for (INT_PTR i = 0; i < arc->knotVector().GetSize(); ++i) number(arc->knotVector()[i]);
      }
      for (const LocalSizeControl& c : model.pendingSizeControls(shape->name())) {
        number(c.x);
        number(c.y);
        number(c.radius);
        number(c.size);
      }
    }
    for (const CDot* d : sub->constructionPoints) point(d->location);
    for (const CMesh* m : sub->meshes)
      for (const auto& n : m->nodes) point(n->position);
  }
  return out;
}

// Where two byte strings first differ, with the bytes around it.
std::string firstDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  std::string out = "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
                    ", first difference at " + std::to_string(i) + ":";
  for (const auto* bytes : {&a, &b}) {
    out += "\n ";
    for (std::size_t k = i > 24 ? i - 24 : 0; k < std::min(bytes->size(), i + 24); ++k) {
      const BYTE c = (*bytes)[k];
      out += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : "\\x" + std::to_string(c);
    }
  }
  return out;
}

class CommandSteps : public journal_test::JournalSessionTest {
 protected:
  void SetUp() override {
    JournalSessionTest::SetUp();
    folder = fs::temp_directory_path() / ("lorimant_command_steps_" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    JournalSessionTest::TearDown();
  }
  // Runs a set-up line through the automation; the replay runs it first.
  void setUp(const std::string& line) {
    const JournalRunResult r = run(*doc, line + "\n");
    ASSERT_TRUE(r.ok) << line << ": " << r.description;
    script.push_back(line);
  }
  void pickShape(const wchar_t* name) {
    CShapeAnalysis* s = model()->findShape(CString(name));
    ASSERT_NE(s, nullptr) << CString(name).ToUtf8();
    ASSERT_NE(PickRecordOf(*view, s), nullptr);
  }
  // Picks the first vertex of the named shape, or with a null name the
  // first construction point, of the current sub-section.
  void pickDot(const wchar_t* shapeName) {
    view->updateDisplayLists();
    CSubSection* sub = model()->currentSubSectionMutable();
    const CShapeAnalysis* shape = shapeName != nullptr ? model()->findShape(CString(shapeName)) : nullptr;
    const std::vector<CDot*>& from = shapeName != nullptr ? sub->dots : sub->constructionPoints;
    for (CDot* d : from)
      if (shapeName == nullptr || d->client == shape) {
        DspRecord* r = view->findDspRecord(static_cast<const void*>(d));
        ASSERT_NE(r, nullptr);
        view->addPickList(r);
        return;
      }
    FAIL() << "no dot to pick";
  }
  void command(UINT id) { ASSERT_TRUE(view->RunCommand(id)) << id; }

  // The journal's body so far (what follows the header).
  std::vector<std::string> body() {
    const std::vector<std::string> all = journalLines(*doc);
    std::vector<std::string> out;
    bool inBody = false;
    for (const std::string& l : all) {
      if (inBody) out.push_back(l);
      if (l == kHeaderEnd) inBody = true;
    }
    return out;
  }
  // A replay of the set-up and the first n body lines: its stored bytes
  // and its undo depth.
  struct Replayed {
    std::vector<BYTE> bytes;  // its geometry
    long depth = -1;
    std::string names;  // where generated names go on from
    std::vector<std::string> section;
  };
  Replayed replay(std::size_t n) {
    std::vector<std::string> lines = script;
    const std::vector<std::string> b = body();
    lines.insert(lines.end(), b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
    Replayed out;
    // The generator is the process's: the window goes on from its own names.
    const CString windowNames = getBaseName();
    const JournalRunResult r = ReplayJournalLines(lines, [&](CXSectionAnalysisDoc& d) {
      out.bytes = geometry(*d.model());
      out.depth = d.UndoSteps();
      out.names = getBaseName().ToUtf8();
      out.section = describe(*d.model());
    });
    EXPECT_TRUE(r.ok) << r.lineNumber << ": " << r.line << ": " << r.description;
    doc->MakeCurrent();  // the replay made its own document current
    setBaseName(windowNames);
    return out;
  }

  // SI units, a material database with "steel", four 1 x 1 squares in a
  // row (a at 0,0 ... d at 6,0) and two disks far off, p and q.
  void build();

  std::vector<std::string> script;
  fs::path folder;
};

}  // namespace

void CommandSteps::build() {
  setUp("xscn.SetUnitSystem QHT_SI");
  setUp("xscn.CreateDatabase \"" + (folder / "materials.sqldb").string() + "\"");
  setUp(
      "xscn.AddMaterialDef \"steel\",\"Steel\",\"Plate\",\"T1\",\"Any\",\"S\",\"SIcm\",\"S1\",True,29000,"
      "29000,7.8,1,65,65,50,50,50,50,65,65,40,40,0.3,11000,0,0,0,0,0.5,0.5,0.5,0.002,0.002,0.002,"
      "0.002,10,10,10,10,10,10,10,10,0.01,0.01");
  const char* names[] = {"a", "b", "c", "d"};
  for (int i = 0; i < 4; ++i)
    setUp(std::string("xscn.AddRectangle \"root\",\"") + names[i] + "\",1,1," + std::to_string(2 * i) + ",0,0,1,0,1");
  setUp("xscn.AddDisk \"root\",\"p\",0.5,20,20,1");
  setUp("xscn.AddDisk \"root\",\"q\",0.5,24,20,1");
}

// Every row is a window command (or Undo, Redo, a cancelled dialog); after
// each, the journal replays to the very bytes the window's last step stored
// and takes as many undo steps (counted from the set-up) as the window.
TEST_F(CommandSteps, ReplayTakesTheWindowsStepsOnSeveralPicks) {
  const journal_test::ReleaseRecordReuse reuse;
  ASSERT_NO_FATAL_FAILURE(build());
  view->RebuildAndRedraw();
  const long setUpDepth = doc->UndoSteps();
  const long replayedSetUpDepth = replay(0).depth;
  const std::shared_ptr<CMetal> steel = doc->FetchMaterial(L"steel");
  ASSERT_TRUE(steel);

  const struct Row {
    const char* label;
    std::function<void()> act;
  } rows[] = {
      {"translate four",
       [&] {
         for (const wchar_t* n : {L"a", L"b", L"c", L"d"}) pickShape(n);
         view->translatePicked(Point<double>(0.5, 3, 0), false);
       }},
      {"undo", [&] { command(MC::Undo); }},
      {"redo", [&] { command(MC::Redo); }},
      {"rotate two",
       [&] {
         pickShape(L"a");
         pickShape(L"b");
         view->rotatePicked(false, 0, 0, 30);
       }},
      {"mirror three",
       [&] {
         for (const wchar_t* n : {L"b", L"c", L"d"}) pickShape(n);
         view->mirrorPicked(false, Point<double>(0, 10, 0), Point<double>(0, 1, 0));
       }},
      {"translate duplicates",
       [&] {
         pickShape(L"p");
         pickShape(L"q");
         view->translatePicked(Point<double>(0, 5, 0), true);
       }},
      {"undo", [&] { command(MC::Undo); }},
      {"rotate duplicates",
       [&] {
         pickShape(L"p");
         pickShape(L"q");
         view->rotatePicked(true, 22, 20, 90);
       }},
      {"mirror duplicates",
       [&] {
         pickShape(L"p");
         pickShape(L"q");
         view->mirrorPicked(true, Point<double>(0, 30, 0), Point<double>(0, 1, 0));
       }},
      {"points between",
       [&] {
         host.valueAnswer = 3;
         pickDot(L"p");
         pickDot(L"q");
         command(MC::AddPointsBetween);
       }},
      {"points at radius",
       [&] {
         host.anglesAnswer = PointsAtAngles{2.0, 4, 0.0, 360.0};
         pickDot(nullptr);
         command(MC::PointsAtRadius);
       }},
      {"undo", [&] { command(MC::Undo); }},
      {"material on three",
       [&] {
         host.materialAnswer = steel;
         for (const wchar_t* n : {L"a", L"c", L"p"}) pickShape(n);
         command(MC::SetMaterialSelected);
       }},
      {"undo", [&] { command(MC::Undo); }},
      {"redo", [&] { command(MC::Redo); }},
      {"size controls at two vertices",
       [&] {
         host.localControlAnswer = std::array<double, 2>{0.1, 0.3};
         pickDot(L"p");
         pickDot(L"q");
         command(MC::LocalMeshSize);
       }},
      {"mesh two",
       [&] {
         host.meshAnswer = MeshParameters{};
         host.meshAnswer->nodes = 60;
         pickShape(L"a");
         pickShape(L"p");
         command(MC::MeshSelected);
       }},
      {"undo", [&] { command(MC::Undo); }},
      {"cancelled key-in",
       [&] {
         host.pointAnswer.reset();
         command(MC::KeyinLocation);
       }},
      {"cancelled material",
       [&] {
         host.materialAnswer = nullptr;
         pickShape(L"b");
         command(MC::SetMaterialSelected);
       }},
      {"undo after the cancelled dialogs", [&] { command(MC::Undo); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    ASSERT_NO_FATAL_FAILURE(row.act());
    view->ClearPicks();
    const std::string windowNames = getBaseName().ToUtf8();
    const Replayed replayed = replay(body().size());
    EXPECT_EQ(replayed.section, describe(*model()));
    EXPECT_EQ(replayed.depth - replayedSetUpDepth, doc->UndoSteps() - setUpDepth);
    // Names generated from here on (an import's) come out the same.
    EXPECT_EQ(replayed.names, windowNames);
    const std::vector<BYTE> window = geometry(*model());
    ASSERT_TRUE(replayed.bytes == window) << firstDifference(replayed.bytes, window);
  }
  // The several-pick commands wrote their lines between marks.
  int begins = 0, ends = 0;
  for (const std::string& l : body()) {
    begins += JournalCommandMarkOf(CString::FromUtf8(l)) == JournalCommandMark::Begins;
    ends += JournalCommandMarkOf(CString::FromUtf8(l)) == JournalCommandMark::Ends;
  }
  EXPECT_GE(begins, 10);
  EXPECT_EQ(begins, ends);
}

// A cancelled Key-in or Set Material dialog changes nothing: no undo step,
// no line, and Redo still brings back what was undone.
TEST_F(CommandSteps, ACancelledDialogTakesNoStep) {
  ASSERT_NO_FATAL_FAILURE(build());
  view->RebuildAndRedraw();
  const struct {
    const char* label;
    UINT command;
    bool picksShape;
  } cases[] = {
      {"key-in", MC::KeyinLocation, false},
      {"material for the picks", MC::SetMaterialSelected, true},
      {"material from the context menu", MC::SetMaterialContext, true},
      {"material for all", MC::SetMaterialAll, false},
      {"mesh", MC::MeshSelected, true},
  };
  host.pointAnswer.reset();
  host.materialAnswer = nullptr;
  host.meshAnswer.reset();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    setUp("xscn.TranslateShape \"q\",0,1");
    command(MC::Undo);
    const long depth = doc->UndoSteps();
    const std::size_t lines = body().size();
    if (c.picksShape) pickShape(L"a");
    command(c.command);
    EXPECT_EQ(doc->UndoSteps(), depth);
    EXPECT_EQ(body().size(), lines);
    EXPECT_TRUE(doc->CanRedo());
    view->ClearPicks();
  }
}

// Lines between marks replay as one undo step; a journal without marks
// replays as before, one step a line; a group the macro leaves open ends
// with the run; marks with nothing between them take no step; and a reader
// that ignores comments runs every line (the marks are comments).
TEST_F(CommandSteps, MarkedLinesAreOneStep) {
  ASSERT_NO_FATAL_FAILURE(build());
  const std::string a = "xscn.TranslateShape \"a\",1,0", b = "xscn.TranslateShape \"b\",1,0";
  const std::string begin = "'Begin command Translate", end = "'End command Translate";
  const struct {
    const char* label;
    std::vector<std::string> lines;
    long steps;
  } cases[] = {
      {"unmarked", {a, b}, 2},
      {"marked", {begin, a, b, end}, 1},
      {"marked, then one more", {begin, a, b, end, a}, 2},
      {"left open", {begin, a, b}, 1},
      {"nothing between", {begin, end}, 0},
      {"nested", {begin, a, begin, b, end, a, end}, 1},
      {"an end alone", {end, a}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    long before = -1, after = -1;
    std::vector<std::string> lines = script;
    ReplayJournalLines(lines, [&](CXSectionAnalysisDoc& d) { before = d.UndoSteps(); });
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    std::vector<std::string> section;
    const JournalRunResult r = ReplayJournalLines(lines, [&](CXSectionAnalysisDoc& d) {
      after = d.UndoSteps();
      section = describe(*d.model());
    });
    ASSERT_TRUE(r.ok) << r.description;
    EXPECT_EQ(after - before, c.steps);
    // Every line ran: the same section as the lines run without marks.
    std::vector<std::string> plain = script;
    for (const std::string& l : c.lines)
      if (l[0] != '\'') plain.push_back(l);
    std::vector<std::string> expected;
    ReplayJournalLines(plain, [&](CXSectionAnalysisDoc& d) { expected = describe(*d.model()); });
    EXPECT_EQ(section, expected);
  }
}

namespace {

// A window that answers the file question with the given file.
class FileHost : public view_test::SectionHost {
 public:
  std::optional<CString> file;
  bool openFile(const FileQuestion&, CString& path) override {
    if (!file) return false;
    path = *file;
    return true;
  }
};

// Gives the view back its first window when it goes: a window attached in a
// test's body goes before the fixture's view, which on its own end would
// still tell that window (also when an assertion ends the body early).
class AttachedFor {
 public:
  AttachedFor(CThickSectionView& view, SectionViewHost& window, SectionViewHost& after) : m_view(view), m_after(after) {
    view_test::WindowOf(m_view).attachWindow(&window);
  }
  ~AttachedFor() { view_test::WindowOf(m_view).attachWindow(&m_after); }
  AttachedFor(const AttachedFor&) = delete;
  AttachedFor& operator=(const AttachedFor&) = delete;

 private:
  CThickSectionView& m_view;
  SectionViewHost& m_after;
};

}  // namespace

// The shapes an IGES import names from the name generator keep their names
// in the journal's replay, from its header's ClearAll on, also when the
// window took names for itself before (a shape dialog proposes one when it
// opens). A pick of an imported shape, its move, Undo and a turn replay to
// the same section: the same names, the same stored bytes, as many steps.
TEST_F(CommandSteps, IgesImportPickMoveAndUndoReplayToTheSameSection) {
  FileHost ask;
  ask.client = host.client;
  const AttachedFor attached(*view, ask, host);
  doc->setUnitSystem(0);  // the fixture is in centimetres
  view->EnsureRootSubSection();
  std::vector<std::string> firstImport;
  for (int proposed = 0; proposed < 2; ++proposed) {
    SCOPED_TRACE(proposed);
    for (int i = 0; i < proposed; ++i) nameGen();  // a dialog's proposed name
    ask.file = CString::FromUtf8((fs::path(LORIMANT_TEST_DATA) / "exchange_rectangle_3x1.igs").string());
    command(MC::ImportIges);
    ASSERT_TRUE(ask.messages.empty()) << ask.messages.front().ToUtf8();
    if (proposed == 0) firstImport = describe(*model());
  }
  ASSERT_EQ(model()->shapes.GetCount(), 2);
  ASSERT_NE(PickRecordOf(*view, model()->shapes.GetTail()), nullptr);
  view->translatePicked(Point<double>(0, 4, 0), false);
  command(MC::Undo);
  ASSERT_NE(PickRecordOf(*view, model()->shapes.GetTail()), nullptr);
  view->rotatePicked(false, 0, 0, 90);

  std::vector<std::string> journal = journalLines(*doc);
  const auto cleared = std::find(journal.begin(), journal.end(), kHeaderEnd);
  ASSERT_NE(cleared, journal.end());
  // The unit question journals the choice; here it was set directly.
  journal.insert(cleared + 1, "xscn.SetUnitSystem QHT_SI");
  // A journal without the name-base lines (an older one) names the first
  // import's shapes as the window did: the header's ClearAll starts the
  // names where a new document starts them.
  std::vector<std::string> older;
  for (const std::string& l : journal) {
    if (l.rfind("'Name base ", 0) == 0) continue;
    older.push_back(l);
    if (l.rfind("xscn.ReadIGES", 0) == 0) break;
  }
  std::vector<std::string> olderSection;
  ASSERT_TRUE(ReplayJournalLines(older, [&](CXSectionAnalysisDoc& d) { olderSection = describe(*d.model()); }).ok);
  EXPECT_EQ(olderSection, firstImport);
  long depthAfterClear = -1;
  ReplayJournalLines(std::vector<std::string>(journal.begin(), cleared + 2),
                     [&](CXSectionAnalysisDoc& d) { depthAfterClear = d.UndoSteps(); });
  Replayed replayed;
  const JournalRunResult r = ReplayJournalLines(journal, [&](CXSectionAnalysisDoc& d) {
    replayed.section = describe(*d.model());
    replayed.bytes = geometry(*d.model());
    replayed.depth = d.UndoSteps();
  });
  ASSERT_TRUE(r.ok) << r.lineNumber << ": " << r.line << ": " << r.description;
  EXPECT_EQ(replayed.section, describe(*model()));
  const std::vector<BYTE> window = geometry(*model());
  EXPECT_TRUE(replayed.bytes == window) << firstDifference(replayed.bytes, window);
  // Two imports and the turn (the move was undone).
  EXPECT_EQ(replayed.depth - depthAfterClear, 3);
  EXPECT_EQ(doc->UndoSteps(), 3);
}
