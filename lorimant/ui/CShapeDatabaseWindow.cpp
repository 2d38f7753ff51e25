// The standard steel shape browser's window.
#include "lorimant/ui/CShapeDatabaseWindow.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <exception>

#include "lorimant/shapes/CFormedExtrudedDlg.h"
#include "lorimant/ui/CQHTDialogEx.h"
#include "lorimant/ui/ExceptionReport.h"
#include "platform/core/Hooks.h"

namespace {

constexpr int kBoundWidth = 130;
constexpr int kGridWidth = 620;
constexpr int kGridHeight = 420;
// Room beside a grid label: the margin and the cell padding.
constexpr int kLabelPadding = 40;

// When the key was typed: the window system's time of the key (the pause a
// user left between keys, however late a busy program takes them), or the
// time it is taken for a key made by the program itself.
long long typedMs(const wxKeyEvent& event) {
  if (event.GetTimestamp() != 0) return event.GetTimestamp();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

CShapeDatabaseWindow::CShapeDatabaseWindow(int family, CFormedExtrudedDlg* owner, int databaseIndex, wxWindow* parent)
    : HeldRulesWindow(CShapeDatabase::IDD, parent, CShapeDatabase::kCaption, family, owner, databaseIndex) {
  logic().setDisplay(this);
}

CShapeDatabaseWindow::~CShapeDatabaseWindow() { logic().setDisplay(nullptr); }

wxSizer* CShapeDatabaseWindow::makeFilterGroup() {
  using D = CShapeDatabase;
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Filter the Section List by Section Properties");
  m_properties = new wxChoice(this, D::IDC_PROPERTY_LIST);
  group->Add(m_properties, 0, wxEXPAND | wxALL, 5);
  auto* range = new wxBoxSizer(wxHORIZONTAL);
  range->Add(AddLabel(wxID_STATIC, "between"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  range->Add(AddEdit(D::IDC_LOWER_BOUND), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  range->Add(AddLabel(wxID_STATIC, "and"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  range->Add(AddEdit(D::IDC_UPPER_BOUND), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
  range->AddStretchSpacer();
  range->Add(AddButton(D::IDC_FILTER_SECTIONS, "Filter Sections"), 0, wxALIGN_CENTER_VERTICAL);
  FindWindow(D::IDC_LOWER_BOUND)->SetMinSize(wxSize(kBoundWidth, -1));
  FindWindow(D::IDC_UPPER_BOUND)->SetMinSize(wxSize(kBoundWidth, -1));
  group->Add(range, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
  group->Add(AddLabel(wxID_STATIC, "Edit the range to define a filter"), 0, wxALL, 5);
  return group;
}

void CShapeDatabaseWindow::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(AddLabel(wxID_STATIC, "Select Section From Database"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
  m_sections =
      new wxChoice(this, CShapeDatabase::IDC_SECTION_LIST, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
  top->Add(m_sections, 0, wxEXPAND | wxALL, 10);
  top->Add(makeFilterGroup(), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  top->Add(AddLabel(wxID_STATIC, "Section Properties from Database (more conservative than computed values)"), 0,
           wxLEFT | wxRIGHT | wxTOP, 10);
  // Rows in the order the database gives them; the names column fixed wide.
  m_grid = new wxPropertyGridManager(this, CShapeDatabase::IDC_PROPERTY_GRID, wxDefaultPosition,
                                     wxSize(kGridWidth, kGridHeight), wxPG_STATIC_SPLITTER);
  // The grid learns its size before it lays out its parts (GTK tells it
  // late), and only then gets its description area: laid out before, the
  // area would be given a negative width.
  m_grid->SendSizeEvent();
  m_grid->SetWindowStyleFlag(m_grid->GetWindowStyleFlag() | wxPG_DESCRIPTION);
  m_grid->AddPage();
  m_grid->SetDescBoxHeight(kDescriptionRows * GetCharHeight() + 8);
  m_grid->ShowHeader();
  m_grid->SetColumnTitle(0, "Property");
  m_grid->SetColumnTitle(1, "Value");
  m_grid->SetSplitterPosition(kNameColumnWidth);
  top->Add(m_grid, 1, wxEXPAND | wxALL, 10);
  top->Add(MakeOkCancelRow(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);
  bindEvents();
}

void CShapeDatabaseWindow::bindEvents() {
  m_sections->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    RunGuarded([this] { logic().OnSelchangeSectionList(CString(m_sections->GetStringSelection().ToStdWstring())); });
  });
  // A key typed while the closed section list has the focus jumps to a name.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (!typeAhead(event)) event.Skip();
  });
  m_properties->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    RunGuarded([this] { logic().OnSelchangePropertyList(CString(m_properties->GetStringSelection().ToStdWstring())); });
  });
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        RunGuarded([this] {
          if (!logic().columnName().empty() && UpdateData(TRUE)) logic().OnFilterSections();
        });
      },
      CShapeDatabase::IDC_FILTER_SECTIONS);
}

bool CShapeDatabaseWindow::typeAhead(const wxKeyEvent& event) {
  const wxChar ch = event.GetUnicodeKey();
  if (wxWindow::FindFocus() != m_sections || ch == WXK_NONE || !wxIsprint(ch) || event.HasModifiers()) return false;
  std::vector<CString> items;
  for (const wxString& item : m_sections->GetStrings()) items.emplace_back(item.ToStdWstring().c_str());
  const int found = m_typeAhead.Type(items, m_sections->GetSelection(), static_cast<wchar_t>(ch), typedMs(event));
  if (found >= 0 && found != m_sections->GetSelection()) {
    m_sections->SetSelection(found);
    // As if chosen from the list: the grid and the profile dialog follow.
    RunGuarded([this] { logic().OnSelchangeSectionList(CString(m_sections->GetStringSelection().ToStdWstring())); });
  }
  return true;
}

BOOL CShapeDatabaseWindow::OnInitDialog() {
  CDialog::OnInitDialog();
  try {
    logic().InitialiseLists();
  } catch (const std::exception& e) {
    AfxMessageBox(CString::FromUtf8(e.what()), CShapeDatabase::kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
    EndDialog(IDCANCEL);
    return TRUE;
  }
  m_properties->Clear();
  for (const CString& entry : logic().properties()) m_properties->Append(wxString(entry.GetString()));
  return TRUE;
}

void CShapeDatabaseWindow::showSections() {
  if (m_sections == nullptr) return;
  wxArrayString labels;
  for (const CString& label : logic().sections()) labels.Add(wxString(label.GetString()));
  m_sections->Set(labels);
}

void CShapeDatabaseWindow::showRange() { UpdateData(FALSE); }

void CShapeDatabaseWindow::showGrid() {
  if (m_grid == nullptr) return;
  m_grid->GetPage(0)->Clear();
  int widest = 0;
  for (const ShapePropertyRow& row : logic().grid()) {
    const wxString label(row.label.GetString());
    widest = std::max(widest, m_grid->GetGrid()->GetTextExtent(label).x);
    wxPGProperty* p = row.value ? static_cast<wxPGProperty*>(new wxFloatProperty(label, label, *row.value))
                                : new wxStringProperty(label, label, wxEmptyString);
    m_grid->Append(p);
    p->SetHelpString(label);
    m_grid->SetPropertyReadOnly(p);
  }
  // The names column is 300 pixels, wider when a label needs it. The rows
  // of a grid that was empty until now are drawn at the width it had, so
  // they are drawn again at the new one.
  m_grid->SetSplitterPosition(std::max(kNameColumnWidth, widest + kLabelPadding));
  m_grid->GetGrid()->Refresh();
}

void RunShapeDatabase(CFormedExtrudedDlg& owner, int databaseIndex, wxWindow* parent) {
  CShapeDatabaseWindow browser(owner.member().shapeType, &owner, databaseIndex, parent);
  browser.DoModal();
}

void BindStandardShapeButtons(CQHTDialogEx& window) {
  auto* dialog = dynamic_cast<CFormedExtrudedDlg*>(window.logic());
  if (dialog == nullptr) return;
  for (const ProfileShapeButton& b : dialog->member().shapeButtons) {
    wxWindow* button = window.FindWindow(b.id);
    if (button == nullptr) continue;
    const int index = b.databaseIndex;
    button->Show(index == CShapeDatabase::kAmerican || CShapeDatabase::DatabaseFileExists(index));
    // Bound on the button itself: the click goes no further.
    button->Bind(wxEVT_BUTTON, [&window, index](wxCommandEvent&) {
      auto* owner = dynamic_cast<CFormedExtrudedDlg*>(window.logic());
      if (owner == nullptr) return;
      RunGuarded([&] {
        if (owner->UpdateData(TRUE)) RunShapeDatabase(*owner, index, &window);
      });
    });
  }
}
