// The common small dialogs, the print information dialog and the unit
// dialog as real windows: each is built, shown (and photographed), filled
// and closed with OK and with Cancel; refused values keep it open. A small
// table of fields shows how the field groups lay out rows of boxes. The
// test process runs under a German locale, so numbers are seen to stay in
// the C locale and grouped numbers to read back with the German separator.
#include <gtest/gtest.h>

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "analysis/model/Globals.h"
#include "lorimant/tests/test_gui_support.h"
#include "lorimant/ui/AttachedWindow.h"
#include "lorimant/ui/C2dPoint.h"
#include "lorimant/ui/CAskValueDlg.h"
#include "lorimant/ui/CGetReal.h"
#include "lorimant/ui/CGetStringDlg.h"
#include "lorimant/ui/CPtsAtAnglesDlg.h"
#include "lorimant/ui/CUnits.h"
#include "lorimant/ui/PrintInfoWindow.h"
#include "platform/tests/DialogTestSupport.h"
#include "platform/ui/CColorStatic.h"

using dialog_test::Click;
using dialog_test::FocusedId;
using dialog_test::ModalScript;
using dialog_test::Press;
using dialog_test::Type;

namespace {

class GuiCommonDialogs : public gui_lorimant_test::GuiLorimantTest {
 protected:
  // Collects the texts of the message boxes the hooks recorded since the last reset, in order, so
  // a test can check the exact refusal prompt and that only one was shown.
  static std::vector<std::wstring> prompts() {
    std::vector<std::wstring> out;
    for (const MessageBoxCall& call : Hooks::messageBoxes()) out.push_back(call.text.str());
    return out;
  }
};

// A dialog on the modal base with a formatted and a grouped number.
class GroupedDialog : public CDialog {
 public:
  enum { IDD = 7100, IDC_FORMATTED = 101, IDC_GROUPED = 102 };
  // The dialog has no parent window; IDD is its resource id.
  GroupedDialog() : CDialog(IDD, nullptr, "Grouped") {}
  // The "%.3f" exchange shows 1.23456 as "1.235". Because an empty box keeps the member's value,
  // the full 1.23456 survives an OK with the box emptied.
  double m_formatted = 1.23456;
  // The grouped exchange shows 2.6 as "3", as the first check of ModalBaseFormatsAndGroups
  // expects.
  double m_grouped = 2.6;

 protected:
  // Lays out one label and edit box per row in a two-column grid, with the OK/Cancel row under it,
  // both with a 5-pixel border.
  void CreateControls() override {
    auto* grid = new wxFlexGridSizer(2, wxSize(0, 0));
    AddLabelledEdit(grid, IDC_FORMATTED, "Formatted");
    AddLabelledEdit(grid, IDC_GROUPED, "Grouped");
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 5);
    top->Add(MakeOkCancelRow(), 0, wxEXPAND | wxALL, 5);
    SetSizer(top);
  }
  // The same calls fill the boxes when the dialog opens and read them back on OK.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_FMTDBL(pDX, IDC_FORMATTED, m_formatted, L"%.3f", false);
    DDX_FMTCOMMA(pDX, IDC_GROUPED, m_grouped, false);
  }
};

// Rules of a small table: one label a row, headings over the columns of
// boxes of their own width (one heading wider than its boxes), the first
// row's unit word in a read-only box that ends the row, a coloured label
// and a number aligned right.
struct TableRules : DialogLogic {
  // The four boxes take 201 to 204 in row order: IDC_A_L, IDC_A_LT, IDC_B_L, IDC_B_LT.
  enum { IDC_A_L = 201, IDC_A_LT, IDC_B_L, IDC_B_LT, IDC_UNIT = 210, IDC_A_LABEL = 211 };
  double a[2] = {1.0, 2.0};
  double b[2] = {3.0, 4.0};
  // The spacing of 4 between box columns is what the layout test adds after the first column's
  // right edge. The heading "Lengthwise direction" is wider than its boxes, so it tests centring
  // rather than fitting.
  void DescribeFields(DialogFields& f) override {
    f.group(L"Table", 2).labelPerRow().headings({L"Lengthwise direction", L"LT"}).spaced({0, 4, 4, 4});
    // Only the first row's first box is aligned right; IDC_B_L is checked not to have wxTE_RIGHT.
    f.number(IDC_A_L, L"First row", a[0]).colouredLabel(IDC_A_LABEL).alignedRight().keepWidth();
    // The unit word "psi" goes in a read-only box at least 60 pixels wide, placed after this row's
    // last box on the same line.
    f.number(IDC_A_LT, L"", a[1]).unitEndingRow(L"psi", IDC_UNIT).unitInBox(60).keepWidth();
    f.number(IDC_B_L, L"Second", b[0]).keepWidth();
    f.number(IDC_B_LT, L"", b[1]).keepWidth();
  }
};

class TableWindow : public HeldRulesWindow<TableRules> {
 public:
  TableWindow() : HeldRulesWindow(7101, nullptr, "Table") {}

 protected:
  // Lays the field groups out from DescribeFields and puts the OK/Cancel row built by the lambda
  // after them.
  void CreateControls() override {
    LayOutFields(40, [this] { return MakeOkCancelRow(); });
  }
};

}  // namespace

// A refused entry keeps the dialog open, with one prompt and the focus back in the value box.
// Cancel leaves the last accepted value in place.
TEST_F(GuiCommonDialogs, AskValue) {
  CAskValueDlg dialog;
  dialog.logic().m_prompt = L"Thickness of the web";
  {
    // The script acts on the dialog while DoModal is running; DoModal's return value is checked
    // after it.
    ModalScript script([&](CDialog& d) {
      EXPECT_EQ(d.GetTitle(), wxString("Value"));
      EXPECT_EQ(d.GetDlgItemText(889), CString(L"Thickness of the web"));
      EXPECT_EQ(d.GetDlgItemText(896), CString(L"0"));
      gui_test::SaveWindowPng(d, "dialog_ask_value");
      // Text that is not a number is refused with "Please enter a number." and no value is taken.
      Type(d, 896, "abc");
      Click(d, IDOK);
      EXPECT_EQ(prompts(), std::vector<std::wstring>{L"Please enter a number."});
      EXPECT_TRUE(d.IsShown());
      EXPECT_EQ(FocusedId(d), 896);
      Type(d, 896, "2.5");
      Click(d, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  EXPECT_EQ(dialog.logic().m_value, 2.5);

  ModalScript cancel([](CDialog& d) {
    // Under the German locale the value is still written with a point.
    EXPECT_EQ(d.GetDlgItemText(896), CString(L"2.5"));  // C locale, not "2,5"
    Type(d, 896, "7");
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The 7 typed before Cancel is not taken; m_value keeps the 2.5 from the earlier OK.
  EXPECT_EQ(dialog.logic().m_value, 2.5);
}

TEST_F(GuiCommonDialogs, Point) {
  C2dPoint dialog;
  {
    ModalScript script([](CDialog& d) {
      EXPECT_EQ(d.GetTitle(), wxString());
      EXPECT_EQ(d.GetDlgItemText(893), CString(L"0"));
      EXPECT_EQ(d.GetDlgItemText(894), CString(L"0"));
      EXPECT_EQ(FocusedId(d), 893);
      gui_test::SaveWindowPng(d, "dialog_2d_point");
      Type(d, 893, "1.5");
      Type(d, 894, "-2.25");
      Click(d, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  // Both 1.5 and -2.25 are exact in float, so an exact comparison holds.
  EXPECT_EQ(dialog.logic().m_xValue, 1.5f);
  EXPECT_EQ(dialog.logic().m_yValue, -2.25f);

  ModalScript cancel([](CDialog& d) {
    Type(d, 893, "9");
    // Escape ends the dialog with IDCANCEL and the 9 typed is dropped.
    Press(d, WXK_ESCAPE);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.logic().m_xValue, 1.5f);
}

TEST_F(GuiCommonDialogs, RealWithBounds) {
  CGetReal dialog;
  dialog.logic().m_lower = -1;
  dialog.logic().m_upper = 1;
  {
    ModalScript script([](CDialog& d) {
      EXPECT_EQ(d.GetTitle(), wxString("Floating Point Value"));
      // The bounds are shown in read-only boxes; only box 394 can be edited, and it has the focus.
      EXPECT_EQ(d.GetDlgItemText(395), CString(L"-1"));
      EXPECT_EQ(d.GetDlgItemText(396), CString(L"1"));
      EXPECT_FALSE(static_cast<wxTextCtrl*>(d.GetDlgItem(395))->IsEditable());
      EXPECT_FALSE(static_cast<wxTextCtrl*>(d.GetDlgItem(396))->IsEditable());
      EXPECT_TRUE(static_cast<wxTextCtrl*>(d.GetDlgItem(394))->IsEditable());
      EXPECT_EQ(FocusedId(d), 394);
      gui_test::SaveWindowPng(d, "dialog_get_real");
      Type(d, 394, "0.75");
      // Enter pressed in the value box ends the dialog with IDOK.
      Press(d, WXK_RETURN, 394);  // Enter in the value box is OK
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  EXPECT_EQ(dialog.logic().m_value, 0.75);

  ModalScript cancel([](CDialog& d) {
    Type(d, 394, "0.5");
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.logic().m_value, 0.75);
}

TEST_F(GuiCommonDialogs, GetString) {
  CGetStringDlg dialog;
  dialog.logic().m_prompt = L"New name of the sub-section";
  {
    ModalScript script([](CDialog& d) {
      EXPECT_EQ(d.GetTitle(), wxString());
      EXPECT_EQ(d.GetDlgItemText(401), CString(L"New name of the sub-section"));
      EXPECT_EQ(d.GetDlgItemText(467), CString());
      gui_test::SaveWindowPng(d, "dialog_get_string");
      // The ampersand and the umlauts must come back unchanged in m_answer through the UTF-8
      // conversion.
      Type(d, 467, wxString::FromUTF8("Stütze & Träger"));
      Click(d, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  EXPECT_EQ(dialog.logic().m_answer, CString::FromUtf8("Stütze & Träger"));

  ModalScript cancel([](CDialog& d) {
    Type(d, 467, "other");
    // Closing with the close box counts as IDCANCEL and keeps the earlier answer.
    d.Close();  // the close box
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.logic().m_answer, CString::FromUtf8("Stütze & Träger"));
}

TEST_F(GuiCommonDialogs, PointsAtAngles) {
  CPtsAtAnglesDlg dialog;
  {
    ModalScript script([](CDialog& d) {
      EXPECT_EQ(d.GetTitle(), wxString("Evenly Distributed Points Given Radius and Start Angle End Angle"));
      EXPECT_EQ(d.GetDlgItemText(885), CString(L"10"));
      EXPECT_EQ(d.GetDlgItemText(886), CString(L"8"));
      EXPECT_EQ(d.GetDlgItemText(887), CString(L"0"));
      EXPECT_EQ(d.GetDlgItemText(888), CString(L"360"));
      gui_test::SaveWindowPng(d, "dialog_points_at_angles");

      // Out of range: the range prompt, the box takes the focus.
      const struct {
        int id;
        const char* text;
        const wchar_t* prompt;
      } refused[] = {
          {885, "0", L"Please enter a number between 0.001 and 10000."},
          {885, "10000.5", L"Please enter a number between 0.001 and 10000."},
          {886, "0", L"Please enter a number between 1 and 200."},
          {886, "201", L"Please enter a number between 1 and 200."},
      };
      // Each round first types valid values into boxes 885 and 886, so only the box under test is
      // out of range. The hooks are reset so that prompts() holds just this round's message.
      for (const auto& r : refused) {
        Hooks::reset();
        Type(d, 885, "10");
        Type(d, 886, "8");
        Type(d, r.id, r.text);
        Click(d, IDOK);
        EXPECT_EQ(prompts(), std::vector<std::wstring>{r.prompt}) << r.id << " " << r.text;
        EXPECT_TRUE(d.IsShown());
        EXPECT_EQ(FocusedId(d), r.id);
      }

      // An end angle of 90 below a start of 100 is refused with a stop icon under the "Points At
      // Radius" caption.
      Hooks::reset();
      Type(d, 885, "10");
      Type(d, 886, "8");
      Type(d, 887, "100");
      Type(d, 888, "90");
      Click(d, IDOK);
      ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
      EXPECT_EQ(Hooks::messageBoxes()[0].text, CString(L"End angle must be greater than start angle"));
      EXPECT_EQ(Hooks::messageBoxes()[0].caption, CString(L"Points At Radius"));
      EXPECT_EQ(Hooks::messageBoxes()[0].type & MB_ICONMASK, MB_ICONSTOP);
      EXPECT_TRUE(d.IsShown());

      // A start equal to the end (90 and 90) is accepted, so only an end below the start is
      // refused.
      Type(d, 887, "90");
      Click(d, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  EXPECT_EQ(dialog.logic().m_start, 90.0);
  EXPECT_EQ(dialog.logic().m_end, 90.0);
  EXPECT_EQ(dialog.logic().m_radius, 10.0);

  ModalScript cancel([](CDialog& d) { Click(d, IDCANCEL); });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// Opened twice on the same info. Cancel writes neither the profile nor the info; OK writes both.
TEST_F(GuiCommonDialogs, PrintInformation) {
  CPrintInfoDlg info;
  info.m_titleLocation = CPrintInfoDlg::Bottom;
  info.m_company = L"Old company";
  {
    // Cancel writes nothing.
    PrintInfoWindow dialog(info);
    ModalScript script([](CDialog& d) {
      Type(d, 359, "Ignored");
      Click(d, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // "absent" comes back only because no field0 entry was written to the profile.
    EXPECT_EQ(Settings::GetProfileString(L"Print Information", L"field0", L"absent"), CString(L"absent"));
    EXPECT_EQ(info.m_field[0], CString());
    EXPECT_EQ(info.m_company, CString(L"Old company"));
  }

  PrintInfoWindow dialog(info);
  ModalScript script([](CDialog& d) {
    EXPECT_EQ(d.GetTitle(), wxString("Print Information"));
    EXPECT_EQ(d.GetRadio(186), 1);  // opening sets Top
    EXPECT_EQ(d.GetDlgItemText(243), CString(L"Old company"));
    const int labels[] = {460, 461, 462, 463, 464, 465, 466};
    const int values[] = {359, 360, 361, 362, 363, 364, 365};
    // Seven label and value boxes in pairs: labels[i] is saved as label<i> and values[i] as
    // field<i>.
    for (int i = 0; i < 7; ++i) {
      Type(d, labels[i], wxString::Format("Label %d", i));
      Type(d, values[i], wxString::Format("Value %d", i));
    }
    Type(d, 243, "Company");
    Type(d, 680, "Preparer");
    Type(d, 684, "Line one\nLine two");
    dialog_test::Tick(d, 292);
    dialog_test::Tick(d, 683);
    dialog_test::Tick(d, 683, false);  // its click does nothing more
    gui_test::SaveWindowPng(d, "dialog_print_information");

    Press(d, WXK_RETURN, 359);  // Enter does nothing
    EXPECT_TRUE(d.IsShown());
    // Nothing reaches the profile before the dialog is ended, as the missing label0 shows.
    EXPECT_EQ(Settings::GetProfileString(L"Print Information", L"label0", L"absent"), CString(L"absent"));
    // Button 200 ends the dialog; DoModal returns IDOK for it.
    Click(d, 200);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // Each of the seven pairs is read back under its numbered key, for example label3 as "Label 3"
  // and field3 as "Value 3".
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(Settings::GetProfileString(L"Print Information", CString(L"label") + CString(std::to_string(i))),
              CString(L"Label ") + CString(std::to_string(i)));
    EXPECT_EQ(Settings::GetProfileString(L"Print Information", CString(L"field") + CString(std::to_string(i))),
              CString(L"Value ") + CString(std::to_string(i)));
  }
  EXPECT_EQ(Settings::GetProfileString(L"Print Information", L"company", L"absent"), CString(L"Company"));
  EXPECT_EQ(info.m_company, CString(L"Company"));
  EXPECT_EQ(info.m_preparedBy, CString(L"Preparer"));
  EXPECT_EQ(info.m_title, CString(L"Line one\nLine two"));
  EXPECT_EQ(info.m_constructionInfo, TRUE);
  EXPECT_EQ(info.m_materials, FALSE);
  // The title location is now 1, not Bottom, because opening set Top and OK wrote it back.
  EXPECT_EQ(info.m_titleLocation, 1);
}

TEST_F(GuiCommonDialogs, Units) {
  // The global is set to SI to show that the dialog returns only the choice and never changes
  // gUnitSystem.
  gUnitSystem = SI;
  CUnits dialog;
  {
    ModalScript script([](CDialog& d) {
      EXPECT_EQ(d.GetTitle(), wxString("Units"));
      EXPECT_EQ(d.GetRadio(397), 1);               // USCS (in,lbf)
      EXPECT_EQ(d.FindWindow(IDCANCEL), nullptr);  // no Cancel button
      gui_test::SaveWindowPng(d, "dialog_units");
      Click(d, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  EXPECT_EQ(dialog.logic().m_selection, 1);
  EXPECT_EQ(gUnitSystem, SI);  // only the choice is returned

  {
    ModalScript script([](CDialog& d) {
      // Ticking 397 selects it, giving selection 0; Enter on the radio button then acts as OK.
      dialog_test::Tick(d, 397);
      Press(d, WXK_RETURN, 397);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  EXPECT_EQ(dialog.logic().m_selection, 0);
  EXPECT_EQ(gUnitSystem, SI);

  // A selection of -1 opens with no radio button checked. OK is refused with "Selection is
  // required", and Escape leaves -1 in place.
  dialog.logic().m_selection = -1;
  ModalScript none([](CDialog& d) {
    EXPECT_EQ(d.GetRadio(397), -1);
    Click(d, IDOK);
    ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
    EXPECT_EQ(Hooks::messageBoxes()[0].text, CString(L"Selection is required"));
    EXPECT_EQ(Hooks::messageBoxes()[0].caption, CString(L"Units Selection"));
    EXPECT_TRUE(d.IsShown());
    Press(d, WXK_ESCAPE);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.logic().m_selection, -1);
}

TEST_F(GuiCommonDialogs, ModalBaseFormatsAndGroups) {
  GroupedDialog dialog;
  {
    ModalScript script([](CDialog& d) {
      EXPECT_EQ(d.GetDlgItemText(GroupedDialog::IDC_FORMATTED), CString(L"1.235"));
      EXPECT_EQ(d.GetDlgItemText(GroupedDialog::IDC_GROUPED), CString(L"3"));
      // Under the German locale "12.500" reads as twelve thousand five hundred.
      Type(d, GroupedDialog::IDC_GROUPED, "12.500");  // German grouping
      Type(d, GroupedDialog::IDC_FORMATTED, "");      // an empty box keeps its value
      Click(d, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  EXPECT_EQ(dialog.m_grouped, 12500.0);
  // The emptied box left the exact 1.23456, not the shown 1.235.
  EXPECT_EQ(dialog.m_formatted, 1.23456);

  ModalScript again([](CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(GroupedDialog::IDC_GROUPED), CString(L"12.500"));
    gui_test::SaveWindowPng(d, "dialog_modal_base");
    // The box holds "12.500" again, grouped with the German separator; "1.234.567" with two group
    // points reads as 1234567.
    Type(d, GroupedDialog::IDC_GROUPED, "1.234.567");
    Click(d, IDOK);
    EXPECT_EQ(d.GetDlgItemText(GroupedDialog::IDC_GROUPED), CString(L"1234567"));  // cleaned text put back
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_grouped, 1234567.0);
}

TEST_F(GuiCommonDialogs, ATableOfBoxesHasOneLabelARowHeadingsAndAUnitBox) {
  using T = TableRules;
  TableWindow dialog;
  ModalScript script([](CDialog& d) {
    const auto rect = [&d](int id) { return d.GetDlgItem(id)->GetScreenRect(); };
    // The columns of boxes: the second starts a column gap after the first
    // (no label cell between them), and each row keeps them.
    EXPECT_EQ(rect(T::IDC_A_LT).x, rect(T::IDC_A_L).GetRight() + 1 + 4);
    EXPECT_EQ(rect(T::IDC_B_L).x, rect(T::IDC_A_L).x);
    EXPECT_EQ(rect(T::IDC_B_LT).x, rect(T::IDC_A_LT).x);
    EXPECT_GT(rect(T::IDC_B_L).y, rect(T::IDC_A_L).y);
    // Each heading is centred over its column, above the first row.
    const std::pair<const char*, int> headings[] = {{"Lengthwise direction", T::IDC_A_L}, {"LT", T::IDC_A_LT}};
    for (const auto& [text, id] : headings) {
      wxWindow* heading = wxWindow::FindWindowByLabel(text, &d);
      ASSERT_NE(heading, nullptr) << text;
      // Each heading's centre must lie within one pixel of the centre of its column's box.
      EXPECT_NEAR(heading->GetScreenRect().GetX() + heading->GetScreenRect().GetWidth() / 2.0,
                  rect(id).x + rect(id).width / 2.0, 1.0)
          << text;
      EXPECT_LE(heading->GetScreenRect().GetBottom(), rect(T::IDC_A_L).y) << text;
    }
    // The unit word: a read-only box after the first row's last box.
    auto* unit = dynamic_cast<wxTextCtrl*>(d.GetDlgItem(T::IDC_UNIT));
    ASSERT_NE(unit, nullptr);
    EXPECT_FALSE(unit->IsEditable());
    EXPECT_EQ(d.GetDlgItemText(T::IDC_UNIT), CString(L"psi"));
    // At least the 60 pixels that unitInBox asked for.
    EXPECT_GE(unit->GetSize().x, 60);
    EXPECT_GT(rect(T::IDC_UNIT).x, rect(T::IDC_A_LT).GetRight());
    EXPECT_EQ(rect(T::IDC_UNIT).y, rect(T::IDC_A_LT).y);
    // The row's label is the coloured kind, left of the row's boxes.
    auto* label = dynamic_cast<CColorStatic*>(d.GetDlgItem(T::IDC_A_LABEL));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetLabel(), wxString("First row"));
    EXPECT_LT(label->GetScreenRect().GetRight(), rect(T::IDC_A_L).x);
    // Only the box marked alignedRight carries wxTE_RIGHT; the second row's first box keeps the
    // default alignment.
    EXPECT_TRUE(d.GetDlgItem(T::IDC_A_L)->HasFlag(wxTE_RIGHT));
    EXPECT_FALSE(d.GetDlgItem(T::IDC_B_L)->HasFlag(wxTE_RIGHT));
    EXPECT_EQ(d.GetDlgItemText(T::IDC_B_LT), CString(L"4"));
  });
  // The script presses no button, and DoModal is expected to return IDCANCEL.
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(GuiCommonDialogs, BoundsAreShownOnlyAndNeverBlockOk) {
  // Bounds that "%.15g" cannot give back exactly: the largest double
  // (shown as a text beyond the double range) and 0.1 + 0.2.
  CGetReal dialog;
  // 0.1 + 0.2 is just above 0.3 and shows as "0.3". The max double shows as
  // "1.79769313486232e+308", which is above the double range. The checks after OK show that
  // neither box is read back: the exact bounds stay, and no message comes up.
  dialog.logic().m_lower = 0.1 + 0.2;
  dialog.logic().m_upper = std::numeric_limits<double>::max();
  ModalScript script([](CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(396), CString(L"1.79769313486232e+308"));
    Type(d, 394, "5");
    Click(d, IDOK);
    EXPECT_TRUE(Hooks::messageBoxes().empty());
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.logic().m_value, 5.0);
  EXPECT_EQ(dialog.logic().m_lower, 0.1 + 0.2);
  EXPECT_EQ(dialog.logic().m_upper, std::numeric_limits<double>::max());
}

TEST_F(GuiCommonDialogs, LongPromptsKeepTheDialogOnTheScreen) {
  std::wstring question;
  // Forty copies of the sentence make a prompt far wider than any display, so it must wrap onto
  // many lines.
  for (int i = 0; i < 40; ++i) question += L"Thickness of the web & flange of the extruded profile ";
  CAskValueDlg value;
  value.logic().m_prompt = question.c_str();
  CGetStringDlg text;
  text.logic().m_prompt = question.c_str();
  for (CDialog* dialog : {static_cast<CDialog*>(&value), static_cast<CDialog*>(&text)}) {
    ModalScript script([&](CDialog& d) {
      const wxRect screen(wxPoint(0, 0), wxGetDisplaySize());
      // The whole dialog must lie inside the display rectangle; on failure the message gives its
      // size.
      EXPECT_TRUE(screen.Contains(d.GetScreenRect())) << d.GetSize().x << " x " << d.GetSize().y;
      // The whole question shows, on lines of its own.
      auto* prompt = d.GetDlgItem(dialog == &value ? 889 : 401);
      EXPECT_GE(prompt->GetSize().x, prompt->GetBestSize().x);
      EXPECT_GE(prompt->GetSize().y, prompt->GetBestSize().y);
      // A prompt taller than five character heights shows that the text was wrapped onto several
      // lines.
      EXPECT_GT(prompt->GetSize().y, 5 * prompt->GetCharHeight());
      EXPECT_TRUE(d.GetClientRect().Contains(prompt->GetRect()));
      std::wstring shown = d.GetDlgItemText(dialog == &value ? 889 : 401).str();
      // The wrapped text differs from the question only where line breaks replaced spaces, so
      // swapping them back must give the question exactly.
      std::replace(shown.begin(), shown.end(), L'\n', L' ');
      EXPECT_EQ(shown, question);
      gui_test::SaveWindowPng(d, dialog == &value ? "dialog_ask_value_long" : "dialog_get_string_long");
    });
    // The script presses no button, and DoModal is expected to return IDCANCEL for both dialogs.
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
  }
  EXPECT_EQ(value.logic().m_prompt.str(), question);  // the opener's text, unwrapped
  EXPECT_EQ(text.logic().m_prompt.str(), question);
}
