/*
 * Builds the modal "Section Properties" sheet of a sub-section. Each page lays out its table of
 * PageBox rows in columns, with rows grouped into boxed grids by runs of the same group name. Each
 * text box is stored at its row's table index, so TransferDataToWindow can write the texts from
 * PageTexts in table order. The sheet adds the pages its plan lists and fills them at once. OK,
 * Cancel and the close box all go through close(), which records the end code that DoModal
 * returns, whether a real modal loop or the static hook ran the sheet.
 */
#include "lorimant/ui/CSectionalProperties.h"

#include <wx/bookctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <utility>

#include "drevoline/section/CSubSection.h"
#include "platform/core/Hooks.h"
#include "platform/ui/WxConvert.h"

namespace {

// A function-local static, made on first use and shared by every sheet; SetModalHook replaces it
// and an empty hook means the real modal loop.
CSectionalProperties::ModalHook& modalHook() {
  static CSectionalProperties::ModalHook hook;
  return hook;
}

// Wide enough for the largest values at the usual precisions.
constexpr int kPropertyBoxWidth = 120;
// Room beside a group box's title.
constexpr int kTitleMargin = 30;
// Room beside a page's title on its tab.
constexpr int kTabMargin = 48;
// Where the plastic page's note wraps.
constexpr int kNoteWidth = 600;

using wx_convert::toWx;

// A grid of label and box pairs.
wxFlexGridSizer* makeGrid() {
  // Two columns (label, box) with a 4 px vertical and an 8 px horizontal gap; only the box column
  // grows.
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  grid->AddGrowableCol(1);
  return grid;
}

}  // namespace

CSectionPropertyPage::CSectionPropertyPage(wxWindow* parent, int templateId, std::span<const PageBox> boxes,
                                           CSubSection& sub, int decimals)
    : wxPanel(parent, templateId), m_table(boxes), m_decimals(decimals), m_sub(&sub), m_boxes(boxes.size(), nullptr) {
  m_top = new wxBoxSizer(wxVERTICAL);
  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  // Columns run from 0 to the largest column number in the table, so rows in columns 0 and 2 give
  // three columns, the middle one an empty sizer.
  int last = 0;
  for (const PageBox& row : m_table) last = std::max(last, row.column);
  for (int column = 0; column <= last; ++column) columns->Add(makeColumn(column), 1, wxEXPAND | wxALL, 6);
  m_top->Add(columns, 1, wxEXPAND | wxALL, 4);
  SetSizer(m_top);
}

// Only the column's first row decides whether the whole column is framed: a nonempty columnTitle
// there makes a titled box, and its controls become children of that box.
wxSizer* CSectionPropertyPage::makeColumn(int column) {
  wxSizer* sizer = nullptr;
  wxWindow* parent = this;
  for (const PageBox& row : m_table) {
    if (row.column != column) continue;
    if (row.columnTitle != nullptr && *row.columnTitle != L'\0') {
      auto* framed = new wxStaticBoxSizer(wxVERTICAL, this, shown(row.columnTitle));
      parent = framed->GetStaticBox();
      sizer = framed;
    }
    break;
  }
  if (sizer == nullptr) sizer = new wxBoxSizer(wxVERTICAL);
  const wchar_t* group = nullptr;
  wxFlexGridSizer* grid = nullptr;
  wxWindow* gridParent = parent;
  std::vector<wxStaticText*> labels;
  for (const PageBox& row : m_table) {
    if (row.column != column) continue;
    const bool alone = row.group == nullptr || *row.group == L'\0';
    // A new grid starts at the column's first row, at every row without a group, and wherever the
    // group name changes; rows A, A, none, A give three grids, the last in a second box titled A.
    if (grid == nullptr || alone || group == nullptr || wxString(group) != toWx(row.group)) {
      grid = makeGrid();
      if (alone) {
        gridParent = parent;
        sizer->Add(grid, 0, wxEXPAND | wxALL, 6);
      } else {
        auto* groupBox = new wxStaticBoxSizer(wxVERTICAL, parent, shown(row.group));
        gridParent = groupBox->GetStaticBox();
        // The box's title is not counted in its size: the box is made wide enough for it.
        gridParent->SetMinSize(wxSize(gridParent->GetTextExtent(shown(row.group)).x + kTitleMargin, -1));
        groupBox->Add(grid, 0, wxEXPAND | wxALL, 4);
        sizer->Add(groupBox, 0, wxEXPAND | wxALL, 4);
      }
      group = alone ? nullptr : row.group;
    }
    labels.push_back(addRow(gridParent, grid, row));
  }
  // One width for the labels of a column, so that its boxes line up.
  int widest = 0;
  for (wxStaticText* label : labels) widest = std::max(widest, label->GetBestSize().x);
  for (wxStaticText* label : labels) label->SetMinSize(wxSize(widest, -1));
  return sizer;
}

wxStaticText* CSectionPropertyPage::addRow(wxWindow* parent, wxSizer* grid, const PageBox& row) {
  auto* label = new wxStaticText(parent, wxID_ANY, shown(row.label));
  grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
  auto* box = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(kPropertyBoxWidth, -1),
                             wxTE_READONLY | wxTE_RIGHT);
  if (row.tooltip != nullptr) box->SetToolTip(toWx(row.tooltip));
  grid->Add(box, 1, wxEXPAND);
  // The slot is the row's index in the table, found from its address, which works because row
  // refers into m_table itself; so m_boxes follows table order whatever the column layout.
  m_boxes[static_cast<size_t>(&row - m_table.data())] = box;
  return label;
}

void CSectionPropertyPage::AddNote(const wxString& text) {
  auto* note = new wxStaticText(this, wxID_ANY, text);
  note->Wrap(kNoteWidth);
  // Inserted at position 0 of the top sizer, so the note sits above the columns.
  m_top->Insert(0, note, 0, wxEXPAND | wxALL, 10);
}

bool CSectionPropertyPage::TransferDataToWindow() {
  // With no sub-section there is nothing to read, and the exchange still reports success.
  if (m_sub == nullptr) return true;
  const std::vector<CString> texts = PageTexts(m_table, *m_sub, m_decimals);
  // Text i goes into the box of table row i; ChangeValue sets the text without sending a
  // text-changed event.
  for (size_t i = 0; i < texts.size(); ++i) m_boxes[i]->ChangeValue(wxString(texts[i].GetString()));
  return true;
}

wxString CSectionPropertyPage::shown(const wchar_t* text) const {
  return wxString(PageUnitText(text, *m_sub).GetString());
}

// The search starts at from, so a caller reaches a later row with the same label by passing the
// index after the first match.
wxTextCtrl* CSectionPropertyPage::boxLabelled(const wxString& label, size_t from) const {
  for (size_t i = from; i < m_table.size(); ++i)
    if (toWx(m_table[i].label) == label) return m_boxes[i];
  return nullptr;
}

CGeometricPropsPage::CGeometricPropsPage(wxWindow* parent, CSubSection& sub, int decimals)
    : CSectionPropertyPage(parent, IDD, GeometricPageBoxes(), sub, decimals) {}

CElasticPropPage::CElasticPropPage(wxWindow* parent, CSubSection& sub, int decimals)
    : CSectionPropertyPage(parent, IDD, ElasticPageBoxes(), sub, decimals) {}

CPlasticPropsDlg::CPlasticPropsDlg(wxWindow* parent, CSubSection& sub, int decimals)
    : CSectionPropertyPage(parent, IDD, PlasticPageBoxes(), sub, decimals) {
  AddNote(toWx(kPlasticPageNote));
}

CSectionalProperties::CSectionalProperties(wxWindow* parent, CSubSection& sub, const SectionSheetPlanResult& plan,
                                           int decimals)
    : m_endCode(IDCANCEL) {
  Create(parent, wxID_ANY, toWx(kSectionSheetCaption));
  wxBookCtrlBase* book = GetBookCtrl();
  for (SectionSheetPage kind : plan.pages) {
    CSectionPropertyPage* page = nullptr;
    const wchar_t* caption = nullptr;
    switch (kind) {
      case SectionSheetPage::geometric:
        page = new CGeometricPropsPage(book, sub, decimals);
        caption = kGeometricPageCaption;
        break;
      case SectionSheetPage::elastic:
        page = new CElasticPropPage(book, sub, decimals);
        caption = kElasticPageCaption;
        break;
      case SectionSheetPage::plastic:
        page = new CPlasticPropsDlg(book, sub, decimals);
        caption = kPlasticPageCaption;
        break;
    }
    book->AddPage(page, toWx(caption));
    page->SetSubSection(&sub);
    page->TransferDataToWindow();
    m_pages.push_back(page);
  }
  // Every tab shows its whole title, and every page its whole width: a
  // minimum width stands in for the best one, so it takes the larger.
  int tabs = 0;
  // Each tab needs its text width plus a margin: tabs of 80, 60 and 70 px give 210 + 3×48 = 354
  // px, and the book's minimum is the larger of that and its best width.
  for (size_t i = 0; i < book->GetPageCount(); ++i) tabs += book->GetTextExtent(book->GetPageText(i)).x + kTabMargin;
  book->SetMinSize(wxSize(std::max(tabs, book->GetBestSize().x), -1));
  CreateButtons(wxOK | wxCANCEL);
  LayoutDialog();
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { close(IDOK); }, wxID_OK);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { close(IDCANCEL); }, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { close(IDCANCEL); });
}

void CSectionalProperties::SetModalHook(ModalHook hook) { modalHook() = std::move(hook); }

int CSectionalProperties::DoModal() {
  // Reset so that a sheet run again does not return the code of its last run.
  m_endCode = IDCANCEL;
  // With a hook, the sheet is shown modeless and the hook may press its buttons; a sheet still
  // shown afterwards is closed as cancelled.
  if (const ModalHook& hook = modalHook()) {
    Show();
    hook(*this);
    if (IsShown()) close(IDCANCEL);
    return m_endCode;
  }
  // ShowModal's own result is not used; the button and close handlers have already set m_endCode
  // through close.
  ShowModal();
  return m_endCode;
}

void CSectionalProperties::close(int code) {
  m_endCode = code;
  // Only a modal sheet has a loop to end; the sheet a hook drives is hidden instead.
  if (IsModal())
    EndModal(code == IDOK ? wxID_OK : wxID_CANCEL);
  else
    Hide();
}

int ShowSectionPropertySheet(wxWindow* parent, CSubSection& sub, int decimals) {
  const SectionSheetPlanResult plan = SectionSheetPlan(sub);
  // The message comes before the sheet is built, at most once per call.
  if (plan.plasticMessage) AfxMessageBox(kPlasticSheetMessage, kPlasticSheetCaption, MB_OK | MB_ICONINFORMATION);
  CSectionalProperties sheet(parent, sub, plan, decimals);
  return sheet.DoModal();
}
