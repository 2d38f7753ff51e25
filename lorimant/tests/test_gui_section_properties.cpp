// The result pane's property lists filled by the section view's Section
// Properties, and the property sheet opened from the section tree, on a
// meshed 4 x 2 rectangle of a metal with yield values (US customary units).
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include <cwchar>
#include <functional>
#include <memory>

#include "analysis/model/CMetal.h"
#include "analysis/views/CommonDialogLogic.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "lorimant/analyses/SectionPropertyLists.h"
#include "lorimant/app/CSectionTreeView.h"
#include "lorimant/tests/test_gui_support.h"
#include "lorimant/tests/test_view_handle.h"
#include "lorimant/ui/COutputWnd.h"
#include "lorimant/ui/CSectionDocView.h"
#include "lorimant/ui/CSectionalProperties.h"
#include "lorimant/view/SectionTreeModel.h"
#include "lorimant/view/services/ViewCommands.h"
#include "platform/ui/CQHTabCtrl.h"

namespace {

using namespace gui_lorimant_test;

class GuiSectionProperties : public GuiLorimantTest {
 protected:
  void SetUp() override {
    GuiLorimantTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(start());
    ASSERT_EQ(documents().size(), 1u);
    doc().setUnitSystem(1);
  }
  void TearDown() override {
    CSectionalProperties::SetModalHook(nullptr);
    CSectionTreeView::SetMenuRunner(nullptr);
    GuiLorimantTest::TearDown();
  }

  CXSectionAnalysisDoc& doc() const { return documents()[0]->core(); }
  CSubSection* root() const { return doc().model()->rootSubSection(); }
  CThickSectionView& view() const {
    return *static_cast<CSectionDocView*>(documents()[0]->GetFirstView())->sectionView();
  }

  // A metal with yields and a density.
  static std::shared_ptr<CMetal> yieldingMetal(const wchar_t* name, double E) {
    auto metal = std::make_shared<CMetal>();
    metal->name = name;
    metal->E(E);
    metal->Gshear(E / 2.6);
    metal->nu(0.3);
    metal->density(0.1);
    metal->Fty_L = metal->Fty_LT = metal->Fcy_L = metal->Fcy_LT = 50;
    metal->Ftu_L = metal->Ftu_LT = metal->Fcu_L = metal->Fcu_LT = 60;
    return metal;
  }
  // The 4 x 2 rectangle of a metal with yields and a density, meshed.
  void meshedPlate() {
    CXSectionAnalysis* model = doc().model();
    auto* plate = new CShapeAnalysis(model);
    CString name(L"plate");
    plate->sector(root(), model, name, 0, 0, 4, 2, 0, 90, 90, qhtShapeRectangle, 0, 1, 0.0, false);
    auto metal = yieldingMetal(L"alloy", 10000);
    plate->material(metal);
    model->materials.AddTail(metal);
    root()->meshShape(plate, TRNG3, 5, 0, 0.5, 100000, 0);
    ASSERT_TRUE(root()->isMeshed());
  }

  // Expects the list to show rows, each cell the text ListCellTexts gives.
  void expectCells(CColoredListCtrl& list, const std::vector<PropertyListRow>& rows) {
    ASSERT_EQ(list.GetItemCount(), static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
      const std::array<CString, 5> cells = ListCellTexts(rows[i], *root(), DisplayDecimalsOf(*root()));
      for (int column = 0; column < 5; ++column)
        EXPECT_EQ(list.GetItemText(static_cast<long>(i), column), wxString(cells[column].GetString()))
            << "row " << i << " column " << column;
    }
  }
};

TEST_F(GuiSectionProperties, SectionPropertiesFillsBothListsOfTheResultPane) {
  meshedPlate();
  ASSERT_TRUE(view_test::CommandsOf(view()).RunCommand(SectionCommand::SectionProperties));
  gui_test::Flush();
  COutputWnd* pane = frame().resultPane();
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(frame().panes().GetPane("Section Properties").IsShown());
  EXPECT_EQ(pane->GetId(), 1401);
  EXPECT_EQ(pane->tabs().GetId(), 1401);
  ASSERT_EQ(pane->tabs().GetPageCount(), 2u);
  EXPECT_EQ(pane->tabs().GetPageText(0), "Elastic Properties");
  EXPECT_EQ(pane->tabs().GetPageText(1), "Plastic Properties");
  EXPECT_EQ(pane->tabs().GetPage(0), &pane->elasticList());
  EXPECT_TRUE(pane->tabs().IsTabDetachable(1));

  CScnPropListCtrl& elastic = pane->elasticList();
  ASSERT_EQ(elastic.GetColumnCount(), 5);
  const char* const headings[] = {"Group", "Symbol", "Value", "Units", "Description"};
  for (int c = 0; c < 5; ++c) {
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT);
    elastic.GetColumn(c, column);
    EXPECT_EQ(column.GetText(), headings[c]);
  }
  const std::vector<PropertyListRow> rows = ElasticPropertyRows(*root());
  ASSERT_EQ(rows.size(), 26u);
  expectCells(elastic, rows);
  // The model's four decimals: the area 4 x 2, Ix = 4 x 2^3 / 12.
  EXPECT_EQ(elastic.GetItemText(0, 2), "8.0000");
  EXPECT_EQ(elastic.GetItemText(7, 2), "2.6667");
  EXPECT_EQ(elastic.GetItemText(0, 3), wxString(L"in\u00b2"));
  // Last, the modulus the weighted rows are relative to, in the document's units.
  EXPECT_EQ(elastic.GetItemText(25, 1), "Eref");
  EXPECT_EQ(elastic.GetItemText(25, 2), "10000.0000");
  EXPECT_EQ(elastic.GetItemText(25, 3), "psi");
  ASSERT_EQ(PlasticPropertyRows(*root()).size(), 18u);
  expectCells(pane->plasticList(), PlasticPropertyRows(*root()));

  pane->tabs().SetSelection(0);
  EXPECT_FALSE(gui_test::SaveWindowPng(*pane, "gui_result_pane_elastic").empty());
  pane->tabs().SetSelection(1);
  EXPECT_FALSE(gui_test::SaveWindowPng(*pane, "gui_result_pane_plastic").empty());

  // A change empties both lists; a fill without a sub-section given since
  // the last one leaves them so (the model may have been replaced).
  doc().ModelChanged();
  EXPECT_EQ(elastic.GetItemCount(), 0);
  EXPECT_EQ(pane->plasticList().GetItemCount(), 0);
  frame().FillPropertyLists();
  EXPECT_EQ(elastic.GetItemCount(), 0);
  EXPECT_EQ(elastic.GetColumnCount(), 5);
  EXPECT_TRUE(Hooks::messageBoxes().empty());
}

// A message box shown while the properties are computed runs the event loop
// as a real one does, and the view, activated again as the box closes, asks
// the panes to show the active section: the pane still lists the values
// once the computation ends. (Here the box says that the mesh misses a
// second plate of the metal, which is not meshed.)
TEST_F(GuiSectionProperties, AMessageDuringTheComputationLeavesTheValuesInThePane) {
  meshedPlate();
  CXSectionAnalysis* model = doc().model();
  auto* second = new CShapeAnalysis(model);
  CString name(L"second");
  second->sector(root(), model, name, 10, 0, 4, 2, 0, 90, 90, qhtShapeRectangle, 0, 1, 0.0, false);
  second->material(model->materials.GetHead());
  int boxes = 0;
  Hooks::setMessageBox([&](const CString&, const CString&, UINT) {
    ++boxes;
    frame().SectionShownChanged();
    gui_test::Flush();
    return IDOK;
  });
  ASSERT_TRUE(view_test::CommandsOf(view()).RunCommand(SectionCommand::SectionProperties));
  Hooks::setMessageBox(nullptr);
  gui_test::Flush();
  ASSERT_EQ(boxes, 1) << "no message of the computation";
  ASSERT_TRUE(root()->scnPrpUTD());
  CScnPropListCtrl& elastic = frame().resultPane()->elasticList();
  ASSERT_EQ(elastic.GetItemCount(), 26);
  // Two 4 x 2 plates.
  EXPECT_EQ(elastic.GetItemText(0, 2), "16.0000");
}

// Display Precision: the pane shows its values with the places chosen.
TEST_F(GuiSectionProperties, ThePaneShowsTheDisplayPrecision) {
  meshedPlate();
  ASSERT_TRUE(view_test::CommandsOf(view()).RunCommand(SectionCommand::SectionProperties));
  gui_test::Flush();
  COutputWnd* pane = frame().resultPane();
  ASSERT_NE(pane, nullptr);
  CScnPropListCtrl& elastic = pane->elasticList();
  ASSERT_EQ(elastic.GetItemCount(), 26);
  EXPECT_EQ(elastic.GetItemText(7, 2), "2.6667");
  dialog_test::ModalScript script([&](CDialog& d) {
    dialog_test::Type(d, CAskValueLogic::IDC_VALUE, "2");
    dialog_test::Click(d, IDOK);
  });
  ASSERT_TRUE(view_test::CommandsOf(view()).RunCommand(SectionCommand::DisplayPrecision));
  gui_test::Flush();
  ASSERT_EQ(doc().model()->displayPrecision, 2);
  ASSERT_EQ(elastic.GetItemCount(), 26);
  // Ix of the 4 x 2 plate, 32 / 12, and its area.
  EXPECT_EQ(elastic.GetItemText(7, 2), "2.67");
  EXPECT_EQ(elastic.GetItemText(0, 2), "8.00");
  EXPECT_FALSE(gui_test::SaveWindowPng(*pane, "gui_result_pane_two_places").empty());
  EXPECT_TRUE(Hooks::messageBoxes().empty());
}

// The pane belongs to the active document: a new document (no values)
// empties it, going back to the first tab shows the plate's area 8 again,
// and closing every document empties it. Filled, it is wide enough for
// the columns up to the units.
TEST_F(GuiSectionProperties, ThePaneFollowsTheActiveDocumentAndShowsItsColumns) {
  meshedPlate();
  ASSERT_TRUE(view_test::CommandsOf(view()).RunCommand(SectionCommand::SectionProperties));
  gui_test::Flush();
  COutputWnd* pane = frame().resultPane();
  ASSERT_NE(pane, nullptr);
  CScnPropListCtrl& elastic = pane->elasticList();
  ASSERT_EQ(elastic.GetItemCount(), 26);
  // Group, symbol, value and units show whole (the description may need
  // the list's scroll bar in a narrow frame).
  int columns = 0;
  for (int c = 0; c < 4; ++c) columns += elastic.GetColumnWidth(c);
  EXPECT_GE(elastic.GetClientSize().x, columns);
  EXPECT_FALSE(gui_test::SaveWindowPng(frame(), "gui_result_pane_docked").empty());

  ASSERT_NE(manager().CreateNewDocument(), nullptr);
  gui_test::Flush();
  ASSERT_EQ(documents().size(), 2u);
  EXPECT_EQ(elastic.GetItemCount(), 0);
  frame().GetNotebook()->SetSelection(0);
  gui_test::Flush();
  ASSERT_EQ(GetActiveSectionDoc(), &doc());
  ASSERT_EQ(elastic.GetItemCount(), 26);
  EXPECT_EQ(elastic.GetItemText(0, 2), "8.0000");

  gCloseWithoutAsking = true;
  for (int closing = 0; closing < 2; ++closing) {
    frame().GetActiveChild()->Close();
    gui_test::Flush();
  }
  gCloseWithoutAsking = false;
  ASSERT_TRUE(documents().empty());
  EXPECT_EQ(elastic.GetItemCount(), 0);
  EXPECT_EQ(pane->plasticList().GetItemCount(), 0);
}

// At the docked width every column of both lists can be read: the columns
// fit the list, or its horizontal bar shows (GTK's overlay bar would
// appear only under a moving pointer, and the cut descriptions would seem
// to end there) and scrolls as far as the last column's end.
TEST_F(GuiSectionProperties, EveryColumnCanBeReadAtTheDockedWidth) {
  meshedPlate();
  ASSERT_TRUE(view_test::CommandsOf(view()).RunCommand(SectionCommand::SectionProperties));
  gui_test::Flush();
  COutputWnd* pane = frame().resultPane();
  ASSERT_NE(pane, nullptr);
  const struct {
    const char* name;
    CColoredListCtrl* list;
  } lists[] = {{"elastic", &pane->elasticList()}, {"plastic", &pane->plasticList()}};
  for (std::size_t page = 0; page < 2; ++page) {
    SCOPED_TRACE(lists[page].name);
    CColoredListCtrl& list = *lists[page].list;
    pane->tabs().SetSelection(page);
    gui_test::WaitForPaint(*pane);
    ASSERT_GT(list.GetItemCount(), 0);
    int columns = 0;
    for (int c = 0; c < list.GetColumnCount(); ++c) columns += list.GetColumnWidth(c);
    const wxSize client = list.GetClientSize();
    if (columns <= client.x) continue;
    EXPECT_GE(list.GetSize().y - client.y, wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, &list))
        << "no horizontal bar under " << columns << " pixels of columns in " << client.x;
    const int range = list.GetScrollRange(wxHORIZONTAL), thumb = list.GetScrollThumb(wxHORIZONTAL);
    ASSERT_GT(thumb, 0);
    EXPECT_GE(static_cast<double>(range) / thumb, 0.97 * columns / client.x) << range << " / " << thumb;
  }
  EXPECT_FALSE(gui_test::SaveWindowPng(frame(), "gui_result_pane_scroll").empty());
}

// A load condition made by an analysis shows in the tree and in the
// ribbon's load-condition list (the applied one chosen) as soon as the
// view is told of the change, as the analyses tell it.
TEST_F(GuiSectionProperties, LoadConditionsShowInTheTreeAndTheRibbonList) {
  meshedPlate();
  wxChoice* list = frame().FindRibbonChoice(33331);
  ASSERT_NE(list, nullptr);
  const auto treeHas = [this](const wchar_t* label) {
    for (const SectionTreeRow& row : frame().sectionTree().logic().rows())
      if (row.label.Left(static_cast<int>(wcslen(label))) == CString(label)) return true;
    return false;
  };
  for (const wchar_t* name : {L"LC1", L"LC2"}) {
    ASSERT_NE(root()->applyUnrestrainedBendingForces(CString(name), 0, 1000, 0, true), nullptr);
    view_test::ActiveOf(view()).RebuildAndRedraw();
    gui_test::Flush();
    EXPECT_TRUE(treeHas((CString(name) + L":").GetString())) << CStringA(name).GetString();
    ASSERT_EQ(list->GetCount(), CString(name) == L"LC1" ? 1u : 2u);
    EXPECT_EQ(list->GetStringSelection(), wxString(name));
  }
  EXPECT_EQ(list->GetString(0), "LC1");
}

// A condition chosen in the ribbon's list is applied and selected in the
// tree; one chosen in the tree (double click) shows in the list: both stay
// on the same condition. With none applied the list names none.
TEST_F(GuiSectionProperties, TheRibbonListAndTheTreeStayOnTheSameLoadCondition) {
  meshedPlate();
  wxChoice* list = frame().FindRibbonChoice(33331);
  ASSERT_NE(list, nullptr);
  for (const wchar_t* name : {L"LC1", L"LC2"})
    ASSERT_NE(root()->applyUnrestrainedBendingForces(CString(name), 0, 1000, 0, true), nullptr);
  root()->curAppLC(nullptr);
  frame().RefreshSectionTree();
  gui_test::Flush();
  ASSERT_EQ(list->GetCount(), 2u);
  EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);

  SectionTreeModel& tree = frame().sectionTree().logic();
  list->SetSelection(0);
  wxCommandEvent choice(wxEVT_CHOICE, list->GetId());
  choice.SetEventObject(list);
  choice.SetInt(0);
  list->HandleWindowEvent(choice);
  gui_test::Flush();
  ASSERT_TRUE(root()->curAppLC());
  EXPECT_EQ(root()->curAppLC()->name(), CString(L"LC1"));
  EXPECT_EQ(tree.selectedLoadCondition(), root()->curAppLC());

  int lc2 = -1;
  for (size_t r = 0; r < tree.rows().size(); ++r)
    if (tree.rows()[r].label.Left(4) == CString(L"LC2:")) lc2 = static_cast<int>(r);
  ASSERT_GE(lc2, 0);
  SectionTreeModel::SetLoadDialogHook([](const LoadConditionDialogRequest&) {});
  tree.Click(lc2);
  tree.DoubleClick(lc2);
  SectionTreeModel::SetLoadDialogHook(nullptr);
  gui_test::Flush();
  EXPECT_EQ(root()->curAppLC()->name(), CString(L"LC2"));
  EXPECT_EQ(list->GetStringSelection(), wxString("LC2"));
  EXPECT_EQ(tree.selectedLoadCondition(), root()->curAppLC());
}

TEST_F(GuiSectionProperties, DisplaySectionPropertiesOpensTheSheetWithTheModelsPrecision) {
  meshedPlate();
  doc().model()->displayPrecision = 3;
  frame().RefreshSectionTree();
  gui_test::Flush();
  CSectionTreeView& tree = frame().sectionTree();
  int rootRow = -1;
  for (size_t r = 0; r < tree.logic().rows().size(); ++r)
    if (tree.logic().rows()[r].label == CString(L"root")) rootRow = static_cast<int>(r);
  ASSERT_GE(rootRow, 0);
  tree.logic().Click(rootRow);

  int sheets = 0;
  CSectionalProperties::SetModalHook([&](CSectionalProperties& sheet) {
    ++sheets;
    EXPECT_EQ(sheet.GetTitle(), "Section Properties");
    ASSERT_EQ(sheet.pages().size(), 3u);
    wxBookCtrlBase* book = sheet.GetBookCtrl();
    EXPECT_EQ(book->GetPageText(1), "Elastic (Modulus Weighted) Properties");
    EXPECT_EQ(book->GetPageText(2), "Plastic Geometric Properties");
    EXPECT_EQ(sheet.pages()[1]->GetId(), 107);
    EXPECT_EQ(sheet.pages()[2]->GetId(), 113);
    EXPECT_EQ(sheet.FindWindow(wxID_APPLY), nullptr);
    wxTextCtrl* area = sheet.pages()[1]->boxLabelled("Section Area");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetValue(), "8.000");
    EXPECT_FALSE(area->IsEditable());
    EXPECT_EQ(sheet.pages()[0]->boxLabelled("Section Area (u^2)")->GetValue(), "8.000");
    // What the user reads names the document's units (US customary here).
    const auto shows = [](wxWindow& page, const wxString& text) {
      std::function<bool(wxWindow&)> find = [&](wxWindow& w) {
        if (w.GetLabel() == text) return true;
        for (wxWindow* child : w.GetChildren())
          if (find(*child)) return true;
        return false;
      };
      return find(page);
    };
    EXPECT_TRUE(shows(*sheet.pages()[0], wxString(L"Section Area (in\u00b2)")));
    EXPECT_FALSE(shows(*sheet.pages()[0], "Section Area (u^2)"));
    EXPECT_TRUE(shows(*sheet.pages()[2], wxString(L"Moment Capacities (lb\u00b7in)")));
    EXPECT_TRUE(shows(*sheet.pages()[2], "Plastic Neutral Axes, from Centroid (in)"));
    EXPECT_EQ(sheet.pages()[0]->boxLabelled("Iy (about Y)")->GetValue(), "42.667");
    wxTextCtrl* zx = sheet.pages()[2]->boxLabelled("Zx");
    ASSERT_NE(zx, nullptr);
    ASSERT_NE(zx->GetToolTip(), nullptr);
    EXPECT_EQ(zx->GetToolTip()->GetTip(),
              "Plastic Section Modulus:  First moment of balanced areas about an axis parallel to the centroidal X "
              "axis. Zx*fy=Mpx");
    // Z of a rectangle about its centroidal x axis: b h^2 / 4 = 4.
    EXPECT_EQ(zx->GetValue(), "4.000");
    const char* const shots[] = {"gui_section_sheet_geometric", "gui_section_sheet_elastic",
                                 "gui_section_sheet_plastic"};
    for (size_t p = 0; p < 3; ++p) {
      book->SetSelection(p);
      EXPECT_FALSE(gui_test::SaveWindowPng(sheet, shots[p]).empty());
    }
    wxWindow* ok = sheet.FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(ok);
    ok->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(sheet.IsShown());
  });
  CSectionTreeView::SetMenuRunner([](wxMenu&, wxWindow&, const wxPoint&) {
    return CSectionTreeView::MenuItemId(SectionTreeCommand::DisplaySectionProperties);
  });
  tree.ShowMenu(tree, wxPoint(5, 5));
  gui_test::Flush();
  EXPECT_EQ(sheets, 1);
  EXPECT_TRUE(Hooks::messageBoxes().empty());
}

// Two materials: the message, once, before a sheet of two pages.
TEST_F(GuiSectionProperties, WithoutPlasticPropertiesTheMessageComesBeforeASheetOfTwoPages) {
  meshedPlate();
  auto other = yieldingMetal(L"other", 20000);
  auto* second = new CShapeAnalysis(doc().model());
  CString name(L"second");
  second->sector(root(), doc().model(), name, 4, 0, 2, 2, 0, 90, 90, qhtShapeRectangle, 0, 1, 0.0, false);
  second->material(other);
  doc().model()->materials.AddTail(other);
  // (The mesh of the plate alone is reported as missing the outline.)
  ASSERT_TRUE(root()->forceRecalcProperties());
  Hooks::clearRecords();
  size_t messagesBefore = 0;
  int code = 0;
  CSectionalProperties::SetModalHook([&](CSectionalProperties& sheet) {
    messagesBefore = Hooks::messageBoxes().size();
    EXPECT_EQ(sheet.pages().size(), 2u);
    EXPECT_EQ(sheet.GetBookCtrl()->GetPageCount(), 2u);
    // The two tabs' titles are narrower than the pages: each page still gets
    // its whole width, so no box cuts its number short and no group its title.
    for (size_t p = 0; p < sheet.pages().size(); ++p) {
      sheet.GetBookCtrl()->SetSelection(p);
      gui_test::Flush();
      CSectionPropertyPage* page = sheet.pages()[p];
      EXPECT_GE(page->GetSize().x, page->GetBestSize().x) << "page " << p;
      EXPECT_FALSE(gui_test::SaveWindowPng(
                       sheet, p == 0 ? "gui_section_sheet_two_pages_geometric" : "gui_section_sheet_two_pages_elastic")
                       .empty());
    }
  });
  code = ShowSectionPropertySheet(&frame(), *root(), 4);
  EXPECT_EQ(code, IDCANCEL);
  EXPECT_EQ(messagesBefore, 1u);
  ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
  EXPECT_EQ(Hooks::messageBoxes()[0].caption, CString(L"Plastic Section Properties"));
  EXPECT_EQ(Hooks::messageBoxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(Hooks::messageBoxes()[0].text,
            CString(L"Plastic Section Properties were not computed because: \n a)A material was not defined for a "
                    L"section object(s).\n b) The yield values for the material used was not defined. \n c) Mesh "
                    L"does not exist.\n d) There is more than one material used in the section"));
}

}  // namespace
