// A section view on a real document for the view tests: a recording window
// host, a headless main frame whose result pane keeps its rows, and
// builders for rectangles, meshes and construction points.
// The files that drive a view take what they use of these helpers (and of
// the fixtures built on them) by using-declarations, not using-directives:
// test files compile in batches of files with the same using-directives,
// so the view's tests then share a few batches, and a change to the view
// recompiles those few.
// The fixture holds the view by a declaration of its class alone (the
// helpers that call it are in test_view_support.cpp): a test file that
// calls the view includes lorimant/view/CThickSectionView.h itself, and
// one that only needs the document and the fixture does not recompile when
// the view's class changes.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/model/CMetal.h"
#include "analysis/model/Globals.h"
#include "analysis/tests/test_view_support.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "lorimant/view/HeadlessResultPane.h"
#include "lorimant/view/SectionRecordTypes.h"
#include "lorimant/view/SectionViewHost.h"
#include "test_document_support.h"
#include "test_view_handle.h"

class CThickSectionView;
class DspRecord;
class SectionViewServices;

// Picks the first record of object as a click would: the view's records
// are brought up to date first, since changes only mark them out of date.
DspRecord* PickRecordOf(CThickSectionView& view, const void* object);

namespace view_test {

// A window host that records what the view asked of its window (the
// counts, status texts, message boxes, timers, hover requests, menus and
// programs) and answers its questions from scripted values.
class SectionHost : public SectionViewHost {
 public:
  CRect client{0, 0, 64, 64};
  int invalidates = 0;
  int updates = 0;
  int presents = 0;
  int captures = 0;
  int releases = 0;
  ViewCursor cursor = ViewCursor::Arrow;
  std::vector<CString> statuses;
  std::vector<CString> messages;
  std::vector<CString> captions;
  // Timers running: id -> milliseconds.
  std::map<int, int> timers;
  int hoverRequests = 0;
  std::vector<ViewMenu> menus;
  std::vector<CPoint> menuPoints;
  std::vector<CString> programs;
  bool programsStart = true;
  // The answer to the next number question (none: cancelled), and the
  // prompts and preset values asked.
  std::optional<double> valueAnswer;
  std::vector<CString> prompts;
  std::vector<double> presets;
  // The answer to the next colour question (none: cancelled).
  std::optional<std::array<int, 3>> colourAnswer;
  // The answers to the text, point and points-at-angles questions (none:
  // cancelled), and what those questions were preset to.
  std::optional<CString> textAnswer;
  std::vector<CString> textPresets;
  std::optional<std::array<double, 2>> pointAnswer;
  std::vector<std::array<double, 2>> pointPresets;
  std::optional<PointsAtAngles> anglesAnswer;
  // The answers to the mesh and local size control questions (none:
  // cancelled), the metal the material manager applies (null: closed
  // without one), and how often the materials were edited and the window
  // asked for attention.
  std::optional<MeshParameters> meshAnswer;
  std::optional<std::array<double, 2>> localControlAnswer;
  std::shared_ptr<CMetal> materialAnswer;
  int materialEdits = 0;
  int materialChoices = 0;  // times the material window was shown to choose one
  int attentionRequests = 0;

  CRect clientRect() const override { return client; }
  void invalidate(bool) override { ++invalidates; }
  void updateWindow() override { ++updates; }
  void presentBuffer() override { ++presents; }
  ViewCursor setCursor(ViewCursor c) override {
    const ViewCursor previous = cursor;
    cursor = c;
    return previous;
  }
  void captureMouse() override { ++captures; }
  void releaseMouse() override { ++releases; }
  void statusText(const CString& text) override { statuses.push_back(text); }
  // Called as each message box is shown (when set).
  std::function<void()> onMessage;
  int messageBox(const CString& text, const CString& caption, UINT) override {
    messages.push_back(text);
    captions.push_back(caption);
    if (onMessage) onMessage();
    return 1;
  }
  void startTimer(int id, int milliseconds) override { timers[id] = milliseconds; }
  void killTimer(int id) override { timers.erase(id); }
  void trackHover(int) override { ++hoverRequests; }
  void popupMenu(const ViewMenu& menu, CPoint at) override {
    menus.push_back(menu);
    menuPoints.push_back(at);
  }
  bool startProgram(const CString& commandLine) override {
    programs.push_back(commandLine);
    return programsStart;
  }
  bool askValue(const CString& prompt, double& value) override {
    prompts.push_back(prompt);
    presets.push_back(value);
    if (!valueAnswer) return false;
    value = *valueAnswer;
    return true;
  }
  bool askText(const CString& prompt, CString& text) override {
    prompts.push_back(prompt);
    textPresets.push_back(text);
    if (!textAnswer) return false;
    text = *textAnswer;
    return true;
  }
  bool askPoint(double& x, double& y) override {
    pointPresets.push_back({x, y});
    if (!pointAnswer) return false;
    x = (*pointAnswer)[0];
    y = (*pointAnswer)[1];
    return true;
  }
  bool pointsAtAngles(PointsAtAngles& request) override {
    if (!anglesAnswer) return false;
    request = *anglesAnswer;
    return true;
  }
  bool meshParameters(MeshParameters& parameters) override {
    if (!meshAnswer) return false;
    parameters = *meshAnswer;
    return true;
  }
  bool localControl(double& size, double& radius) override {
    if (!localControlAnswer) return false;
    size = (*localControlAnswer)[0];
    radius = (*localControlAnswer)[1];
    return true;
  }
  std::shared_ptr<CMetal> chooseMaterial(CXSectionAnalysisDoc&) override {
    ++materialChoices;
    return materialAnswer;
  }
  void editMaterials(CXSectionAnalysisDoc&) override { ++materialEdits; }
  void requestAttention() override { ++attentionRequests; }
  // The answer to the print settings question, and the print jobs run
  // (true: direct, without the print dialog); each job succeeds unless
  // printJobsFail.
  bool printSettingsAnswer = false;
  std::vector<bool> printJobs;
  bool printJobsFail = false;
  bool printSettings(CPrintInfoDlg&) override { return printSettingsAnswer; }
  bool printPages(CPrintClient&, bool direct) override {
    printJobs.push_back(direct);
    return !printJobsFail;
  }
  bool askColour(int rgb[3]) override {
    if (!colourAnswer) return false;
    for (int i = 0; i < 3; ++i) rgb[i] = (*colourAnswer)[static_cast<size_t>(i)];
    return true;
  }
};

// A new document with a section view of 200 x 200 pixels on it.
class SectionViewTest : public document_test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    doc = std::make_unique<CXSectionAnalysisDoc>(&frame);
    doc->OnNewDocument();
  }
  void TearDown() override {
    view.reset();
    doc.reset();
    DocumentTest::TearDown();
  }

  // Creates, sizes and initialises a section view and makes it the
  // document's active view.
  CThickSectionView* openView(int width = 200, int height = 200);
  // The same for a view of type V, derived from the section view.
  template <class V>
  V* openView(int width = 200, int height = 200) {
    V* made = new V;
    startView(made, width, height);
    return made;
  }
  // Takes made as the view: sized, initialised and made the document's
  // active view, with its first picture drawn.
  void startView(CThickSectionView* made, int width, int height);

  // The view as its dialogs see it: the services it gives them.
  SectionViewServices& services() const;

  CXSectionAnalysis* model() const { return doc->model(); }
  CSubSection* root() const { return doc->model()->rootSubSection(); }

  // A rectangle of width w and height h with its lower-left corner at (x, y).
  CShapeAnalysis* rectangle(const wchar_t* name, double x, double y, double w, double h) {
    auto* s = new CShapeAnalysis(model());
    CString n(name);
    s->sector(root(), model(), n, x, y, w, h, 0, 90, 90, qhtShapeRectangle, 0, 1, 0.0, false);
    return s;
  }

  // Gives the shape a plain metal and meshes it into the root sub-section.
  void mesh(CShapeAnalysis* shape) {
    auto metal = std::make_shared<CMetal>();
    metal->name = L"steel";
    shape->material(metal);
    root()->meshShape(shape, TRNG3, 5, 0, 0.5, 100000, 0);
  }

  // Picks the dot record r as a click on it picks it; the dialogs that
  // take points are told unless tell is false.
  void pickDot(DspRecord* r, bool tell = true) const;

  // The active records of that exact type, brought up to date first.
  std::vector<DspRecord*> records(unsigned type) const;

  // The pixel at (x, y) counted from the lower left of the picture as it
  // is now (drawn first when out of date).
  Rgba8 pixel(int x, int y) const;

  // The number of pixels of the box (x0..x1, y0..y1), counted from the
  // lower left of the picture as it is now, for which test is true.
  int countPixels(int x0, int y0, int x1, int y1, const std::function<bool(const Rgba8&)>& test) const;

  HeadlessSectionFrame frame;
  SectionHost host;
  std::unique_ptr<CXSectionAnalysisDoc> doc;
  ViewHandle view;
};

// A headless view of a new document with its root sub-section, current;
// the unit system that the section sets is restored afterwards.
class RootViewTest : public SectionViewTest {
 protected:
  void SetUp() override;
  void TearDown() override {
    SectionViewTest::TearDown();
    gUnitSystem = units;
  }

  EUnitSystem units = SI;
};

}  // namespace view_test
