// The material definition dialog's window.
#include "lorimant/ui/CMatlDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <iterator>
#include <utility>

#include "lorimant/ui/Calculator.h"
#include "platform/ui/CColorStatic.h"
#include "platform/ui/WxConvert.h"

namespace {

using Dlg = CMatlDlgLogic;

CMatlDlg::ColourRunner& colourRunner() {
  static CMatlDlg::ColourRunner runner;
  return runner;
}

COLORREF toColorref(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }

using wx_convert::toWx;

// The width of a text box, of a number box (a grouped modulus of ten
// digits fits) and of the boxes that show converted numbers with their
// decimals (density and the bearing allowables: fifteen digits fit).
constexpr int kTextWidth = 240;
constexpr int kNumberWidth = 96;
constexpr int kWideNumberWidth = 136;

// The rules' groups of fields in the window's two columns, top to bottom,
// each with the width of its boxes: the material, the elastic properties
// and the strain limits on the left, the allowables, the bearing
// allowables and the Ramberg-Osgood values on the right.
struct PlacedGroup {
  int column;
  int boxWidth;
};
constexpr PlacedGroup kGroups[] = {{0, kTextWidth},   {0, kWideNumberWidth}, {0, kNumberWidth},
                                   {1, kNumberWidth}, {1, kWideNumberWidth}, {1, kNumberWidth}};

// The boxes whose F1 shows the short text of their help id.
constexpr int kHelpBoxes[] = {Dlg::IDC_E, Dlg::IDC_DENSITY, Dlg::IDC_NU, Dlg::IDC_G};

constexpr int kMaterialGap = 4;

}  // namespace

CMatlDlg::CMatlDlg(wxWindow* parent)
    : AttachedWindow(nullptr, Dlg::IDD, parent, "Material Specification"),
      m_logic(static_cast<CDialogControls&>(*this), this) {
  attach(m_logic);
}

CMatlDlg::~CMatlDlg() {
  // The rules are a member and go before the window half.
  detach();
}

void CMatlDlg::SetColourRunner(ColourRunner runner) { colourRunner() = std::move(runner); }

// --- Building -------------------------------------------------------------------------

void CMatlDlg::CreateControls() {
  wxBoxSizer* columns[] = {new wxBoxSizer(wxVERTICAL), new wxBoxSizer(wxVERTICAL)};
  for (std::size_t i = 0; i < std::size(kGroups); ++i) {
    const bool lastInColumn = i + 1 == std::size(kGroups) || kGroups[i + 1].column != kGroups[i].column;
    columns[kGroups[i].column]->Add(MakeFieldGroupAt(i, kGroups[i].boxWidth), 0,
                                    lastInColumn ? int(wxEXPAND) : wxEXPAND | wxBOTTOM, 6);
  }
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(columns[0], 0, wxEXPAND | wxRIGHT, 8);
  row->Add(columns[1], 1, wxEXPAND);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(row, 1, wxEXPAND | wxALL, 10);
  top->Add(makeBottom(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizer(top);
  bindEvents();
}

wxSizer* CMatlDlg::makeBottom() {
  auto* units = new wxBoxSizer(wxHORIZONTAL);
  units->Add(AddLabel(wxID_STATIC, "Units"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kMaterialGap);
  wxArrayString systems;
  systems.Add("SIcm");
  systems.Add("USCSin");
  units->Add(AddCombo(Dlg::IDC_UNITS, systems, false), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kMaterialGap);
  // The two conversions share one place: the logic shows one of them.
  units->Add(AddButton(Dlg::IDC_USCS_TO_SI, "Convert USCSin SIcm"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kMaterialGap);
  units->Add(AddButton(Dlg::IDC_SI_TO_USCS, "Convert SIcm to USCSin"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
             kMaterialGap);
  units->Add(AddButton(Dlg::IDC_CALCULATOR, "Calculator"), 0, wxALIGN_CENTER_VERTICAL);

  auto* colour = new wxBoxSizer(wxHORIZONTAL);
  m_swatch = new wxWindow(this, Dlg::IDC_SWATCH, wxDefaultPosition, wxSize(44, 24), wxBORDER_SIMPLE);
  m_swatch->SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_swatch->SetToolTip("Click to choose the material's colour");
  colour->Add(m_swatch, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kMaterialGap);
  colour->Add(AddButton(Dlg::IDC_COLOUR, "Material Color"), 0, wxALIGN_CENTER_VERTICAL);

  auto* checks = new wxBoxSizer(wxVERTICAL);
  checks->Add(AddCheck(Dlg::IDC_ISOTROPIC, "Is Isotropic"), 0, wxBOTTOM, kMaterialGap);
  checks->Add(AddCheck(Dlg::IDC_LOCK, "Lock Material (prevent change)"), 0);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(units, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
  row->Add(colour, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
  row->Add(checks, 0, wxALIGN_CENTER_VERTICAL);
  row->AddStretchSpacer();
  row->Add(AddButton(Dlg::IDC_OK, "OK"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kMaterialGap);
  row->Add(AddButton(IDCANCEL, "Cancel"), 0, wxALIGN_CENTER_VERTICAL);
  return row;
}

void CMatlDlg::bindEvents() {
  const auto button = [this](int id, void (CMatlDlgLogic::*handler)()) {
    Bind(
        wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (m_logic.*handler)(); }, id);
  };
  button(Dlg::IDC_OK, &CMatlDlgLogic::OnClickedOK);
  button(Dlg::IDC_SI_TO_USCS, &CMatlDlgLogic::OnBnClickedSItoUSCS);
  button(Dlg::IDC_USCS_TO_SI, &CMatlDlgLogic::OnBnClickedUSCStoSI);
  button(Dlg::IDC_COLOUR, &CMatlDlgLogic::OnMatlClr);
  Bind(
      wxEVT_BUTTON, [](wxCommandEvent&) { LaunchCalculator(); }, Dlg::IDC_CALCULATOR);
  Bind(
      wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_logic.OnBnClickedIsotropic(); }, Dlg::IDC_ISOTROPIC);
  Bind(
      wxEVT_CHOICE, [this](wxCommandEvent&) { m_logic.OnCbnSelChangeUnits(); }, Dlg::IDC_UNITS);
  // The required labels turn black as their boxes are filled.
  for (int id : {Dlg::IDC_NAME, Dlg::IDC_E, Dlg::IDC_NU})
    Bind(
        wxEVT_TEXT, [this](wxCommandEvent&) { m_logic.OnRequiredBoxChanged(); }, id);
  m_swatch->Bind(wxEVT_PAINT, &CMatlDlg::onSwatchPaint, this);
  m_swatch->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
    if (m_logic.IsControlEnabled(Dlg::IDC_SWATCH)) m_logic.OnMatlClr();
  });
  for (int id : kHelpBoxes)
    GetDlgItem(id)->Bind(wxEVT_KEY_DOWN, [this, id](wxKeyEvent& event) {
      if (event.GetKeyCode() != WXK_F1 || !m_logic.OnHelpInfo(0x10000u + static_cast<UINT>(id))) event.Skip();
    });
  Bind(wxEVT_HELP, [this](wxHelpEvent& event) {
    if (event.GetId() <= 0 || !m_logic.OnHelpInfo(0x10000u + static_cast<UINT>(event.GetId()))) event.Skip();
  });
}

// --- Logic to window -----------------------------------------------------------------------

BOOL CMatlDlg::OnInitDialog() { return m_logic.OnInitDialog(); }

void CMatlDlg::OnOK() { m_logic.OnOK(); }

void CMatlDlg::OnCancel() {
  if (m_pOwnedWindow != nullptr) {
    m_pOwnedWindow->Destroy();
    m_pOwnedWindow = nullptr;
  }
  m_logic.OnCancel();
}

void CMatlDlg::layoutChanged() {
  bool relayout = false;
  std::function<void(wxWindow&)> apply = [&](wxWindow& parent) {
    for (wxWindow* window : parent.GetChildren()) {
      const int id = window->GetId();
      window->Enable(m_logic.IsControlEnabled(id));
      if (window->IsShown() != m_logic.IsControlShown(id)) {
        window->Show(m_logic.IsControlShown(id));
        relayout = true;
      }
      apply(*window);
    }
  };
  apply(*this);
  for (const auto& [id, colour] : m_logic.LabelColours())
    if (auto* label = dynamic_cast<CColorStatic*>(FindWindow(id))) label->SetTextColor(colour);
  if (m_swatch != nullptr) m_swatch->Refresh();
  if (relayout) Layout();
}

bool CMatlDlg::chooseColour(COLORREF initial, COLORREF& chosen) {
  wxColour colour = toWx(initial);
  bool ok = false;
  if (colourRunner()) {
    ok = colourRunner()(colour);
  } else {
    wxColourData data;
    data.SetColour(colour);
    wxColourDialog dialog(this, &data);
    ok = dialog.ShowModal() == wxID_OK;
    if (ok) colour = dialog.GetColourData().GetColour();
  }
  if (ok) chosen = toColorref(colour);
  return ok;
}

void CMatlDlg::onSwatchPaint(wxPaintEvent&) {
  wxPaintDC dc(m_swatch);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(toWx(m_logic.SwatchColour())));
  dc.DrawRectangle(wxRect(m_swatch->GetClientSize()));
}
