// The analysis commands of the section view's window, from its frame's menu:
// a bending dialog's window opens, blocks the shape commands of the menu and
// closes with its own button, after which they come back; and the picture
// of a plastic result with its arrows and markers, written for a person to
// look at.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <tuple>
#include <vector>

#include "analysis/model/CLoadCondition.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/CSectionForces.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "lorimant/tests/test_gui_section_view_support.h"
#include "lorimant/ui/CommandIds.h"
#include "lorimant/ui/SectionCanvas.h"
#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/services/ServiceParts.h"
#include "lorimant/view/services/ViewResults.h"

namespace test_gui_analysis_commands {

using gui_lorimant_test::GuiSectionViewTest;
namespace C = SectionCommand;

// A stand-in for an analysis dialog: a small modeless window with a Close
// button that tells the view, as a bending dialog does when it closes. Its
// window has no parent, so that it lives exactly as long as the object.
class WindowedDialog : public SectionDialog {
 public:
  WindowedDialog(wxWindow* parent, SectionViewServices& view, const wxString& title, bool bending)
      : m_parent(parent), m_view(view), m_title(title), m_bending(bending) {}
  ~WindowedDialog() override { DestroyWindow(); }
  void DestroyWindow() override {
    if (window != nullptr) window->Destroy();
    window = nullptr;
  }
  void show() override {
    if (window == nullptr) {
      window = new wxDialog(nullptr, wxID_ANY, m_title, m_parent->GetPosition() + wxPoint(720, 0));
      close = new wxButton(window, wxID_ANY, "Close");
      auto* sizer = new wxBoxSizer(wxVERTICAL);
      sizer->Add(close, 0, wxALL, 20);
      window->SetSizerAndFit(sizer);
      close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_bending) ResultsOf(m_view).bendingDialogClosed(this);
        DestroyWindow();
      });
    }
    window->Show();
  }

  wxDialog* window = nullptr;
  wxButton* close = nullptr;

 private:
  wxWindow* m_parent;
  SectionViewServices& m_view;
  wxString m_title;
  bool m_bending;
};

// A view showing the stress result of its applied load condition.
class ResultView : public CThickSectionView {
 protected:
  int resultKind(const CSubSection*) const override { return 3; }
};

class GuiAnalysisCommands : public GuiSectionViewTest {
 protected:
  void SetUp() override {
    GuiSectionViewTest::SetUp();
    if (HasFatalFailure()) return;
    newDocument(1);
    lSection();
    openView<ResultView>();

    makeFrame("Plastic result", wxPoint(40, 40), wxSize(700, 540));
    addMenu("Shapes", {{C::Rectangle, "Rectangle"}});
    addMenu("Analysis",
            {{C::RestrainedBending, "Restrained Bending"}, {C::ConvertForces, "Convert Forces or Moments"}});
    addCanvas();
    factory.registerMaker(SectionDialogKind::BasicShape, [this](SectionViewServices& v) {
      return std::make_unique<WindowedDialog>(frame, v, "Rectangle", false);
    });
    factory.registerMaker(SectionDialogKind::Bending, [this](SectionViewServices& v) {
      auto d = std::make_unique<WindowedDialog>(frame, v, "Restrained Bending", true);
      windows.push_back(d.get());
      return d;
    });
    factory.registerMaker(SectionDialogKind::ForceConversion, [this](SectionViewServices& v) {
      auto d = std::make_unique<WindowedDialog>(frame, v, "Change Forces Axis System", false);
      windows.push_back(d.get());
      return d;
    });
    view->setDialogFactory(&factory);
    frame->Show();
    gui_test::Flush();
  }

  // An L of one steel with Fcy, meshed, its properties computed, with a
  // plastic result applied: resultant moment (3, 4) and a neutral axis
  // through (1.5, 0.9) at 30 degrees.
  void lSection() {
    auto steel = std::make_shared<CMetal>();
    steel->name = L"steel";
    steel->E(29.0e6);
    steel->Gshear(11.0e6);
    steel->Fcy_L = 36000.0;
    steel->Fty_L = 36000.0;
    CSubSection* root = doc->model()->rootSubSection();
    for (auto [name, x, y, w, h] : {std::tuple{L"B", 0.0, 0.0, 4.0, 1.0}, std::tuple{L"S", 0.0, 1.0, 1.0, 3.0}}) {
      auto* s = new CShapeAnalysis(doc->model());
      CString n(name);
      s->sector(root, doc->model(), n, x, y, w, h, 0, 90, 90, qhtShapeRectangle, 0, 1, 0.0, false);
      s->material(steel);
      root->meshShape(s, TRNG3, 5, 0, 0.5, 100000, 0);
    }
    ASSERT_TRUE(root->forceRecalcProperties());
    auto lc = std::make_shared<CLoadCondition>();
    lc->ScnLoadCondition(CString(L"plastic"));
    CSectionForces* f = lc->scnForcesMutable();
    f->kind = 6;
    f->resultantMx = 3.0;
    f->resultantMy = 4.0;
    f->resultantMagnitude = 5.0;
    f->neutralPoint = Point<double>(1.5, 0.9, 0.0);
    f->resultantNeutralAxisAngle = 30.0;
    f->resultantNeutralAxisMoment = 4.5;
    root->curAppLC(lc);
  }

  SectionDialogFactory factory;
  std::vector<WindowedDialog*> windows;
};

TEST_F(GuiAnalysisCommands, BendingWindowBlocksShapeCommandsUntilClosed) {
  ASSERT_TRUE(menuEnabled(C::Rectangle));
  menu(C::RestrainedBending);
  ASSERT_EQ(windows.size(), 1u);
  ASSERT_NE(windows[0]->window, nullptr);
  EXPECT_TRUE(windows[0]->window->IsShown());
  EXPECT_FALSE(menuEnabled(C::Rectangle));
  // Again from the menu: no second window.
  menu(C::RestrainedBending);
  EXPECT_EQ(windows.size(), 1u);

  wxCommandEvent press(wxEVT_BUTTON, windows[0]->close->GetId());
  press.SetEventObject(windows[0]->close);
  windows[0]->close->HandleWindowEvent(press);
  gui_test::Flush();
  EXPECT_EQ(windows[0]->window, nullptr);
  EXPECT_TRUE(menuEnabled(C::Rectangle));

  menu(C::ConvertForces);
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_TRUE(windows[1]->window->IsShown());
  EXPECT_TRUE(menuEnabled(C::Rectangle));
}

// The bands of rows near the top of the picture (right of the y labels)
// that hold white: the boxes of the x labels lie in one such band.
int whiteBandsAtTheTop(const wxImage& picture) {
  int bands = 0;
  bool inBand = false;
  for (int y = 0; y < std::min(100, picture.GetHeight()); ++y) {
    bool white = false;
    for (int x = 60; x < picture.GetWidth() && !white; ++x)
      white = picture.GetRed(x, y) == 255 && picture.GetGreen(x, y) == 255 && picture.GetBlue(x, y) == 255;
    if (white && !inBand) ++bands;
    inBand = white;
  }
  return bands;
}

// The picture is of the view alone: its one row of x labels, and nothing
// of what the frame's menu bar leaves behind.
TEST_F(GuiAnalysisCommands, PlasticResultPicture) {
  canvas->Refresh();
  canvas->Update();
  gui_test::Flush();
  const std::filesystem::path file = gui_test::SaveWindowPng(*canvas, "gui_plastic_result");
  ASSERT_FALSE(file.empty());
  wxImage picture;
  ASSERT_TRUE(picture.LoadFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG));
  EXPECT_EQ(whiteBandsAtTheTop(picture), 1);
}

}  // namespace test_gui_analysis_commands
