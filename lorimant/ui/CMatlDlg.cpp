// The material definition dialog's window.
#include "lorimant/ui/CMatlDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <array>
#include <span>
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

// The width of a number box: a grouped modulus of ten digits fits.
constexpr int kMaterialNumberWidth = 96;
// The width of the boxes that show converted numbers with their decimals
// (density and the bearing allowables): fifteen digits fit.
constexpr int kWideNumberWidth = 136;

// One row of a group of numbers: its label (a coloured one when labelId is
// set), up to four number boxes (0 past the last), the unit word beside
// them (0: none) and whether the boxes are the wide ones.
struct NumberRow {
  int labelId;
  const char* label;
  std::array<int, 4> boxes;
  int unitWord;
  bool wide = false;
};

constexpr NumberRow kElastic[] = {
    {Dlg::IDC_E_LABEL, "Tension  (E)", {Dlg::IDC_E}, Dlg::IDC_E_UNITS},
    {0, "Compression (Ec)", {Dlg::IDC_EC}, Dlg::IDC_EC_UNITS},
    {0, "Shear Modulus (G)", {Dlg::IDC_G}, Dlg::IDC_G_UNITS},
    {Dlg::IDC_NU_LABEL, "Poisson's Ratio", {Dlg::IDC_NU}, 0},
    {0, "Density", {Dlg::IDC_DENSITY}, Dlg::IDC_DENSITY_UNITS, true},
};
constexpr NumberRow kStrains[] = {
    {0, "Maximum tensile strain", {Dlg::IDC_MAX_TENSILE_STRAIN}, 0},
    {0, "Maximum compression strain", {Dlg::IDC_MAX_COMPRESSION_STRAIN}, 0},
};
// The allowables, yield rows first: L and LT, the unit word of the group
// on the group's first row.
constexpr NumberRow kAllowables[] = {
    {0, "Tension yield (Fty)", {Dlg::IDC_FTY_L, Dlg::IDC_FTY_LT}, Dlg::IDC_YIELD_UNITS},
    {0, "Compression yield (Fcy)", {Dlg::IDC_FCY_L, Dlg::IDC_FCY_LT}, 0},
    {0, "Tension ultimate (Ftu)", {Dlg::IDC_FTU_L, Dlg::IDC_FTU_LT}, Dlg::IDC_ULTIMATE_UNITS},
    {0, "Compression ultimate (Fcu)", {Dlg::IDC_FCU_L, Dlg::IDC_FCU_LT}, 0},
    {0, "Shear ultimate (Fsu)", {Dlg::IDC_FSU_L, Dlg::IDC_FSU_LT}, 0},
};
// The bearing allowables at the two edge distances, in the wide boxes.
constexpr NumberRow kBearing[] = {
    {0, "Ultimate (Fbru)", {Dlg::IDC_FBRU15, Dlg::IDC_FBRU20}, Dlg::IDC_BEARING_UNITS, true},
    {0, "Yield (Fbry)", {Dlg::IDC_FBRY15, Dlg::IDC_FBRY20}, 0, true},
};
constexpr NumberRow kRambergOsgood[] = {
    {0,
     "n, initial to yield",
     {Dlg::IDC_N_YIELD_TL, Dlg::IDC_N_YIELD_TLT, Dlg::IDC_N_YIELD_CL, Dlg::IDC_N_YIELD_CLT},
     0},
    {0, "alpha", {Dlg::IDC_ALPHA_TL, Dlg::IDC_ALPHA_TLT, Dlg::IDC_ALPHA_CL, Dlg::IDC_ALPHA_CLT}, 0},
    {0,
     "n, yield to ultimate",
     {Dlg::IDC_N_ULTIMATE_TL, Dlg::IDC_N_ULTIMATE_TLT, Dlg::IDC_N_ULTIMATE_CL, Dlg::IDC_N_ULTIMATE_CLT},
     0},
};

constexpr const char* kAllowableHeadings[] = {"L", "LT"};
constexpr const char* kBearingHeadings[] = {"e/D = 1.5", "e/D = 2.0"};
constexpr const char* kRambergOsgoodHeadings[] = {"Tension L", "Tension LT", "Compression L", "Compression LT"};

// The boxes whose F1 shows the short text of their help id.
constexpr int kHelpBoxes[] = {Dlg::IDC_E, Dlg::IDC_DENSITY, Dlg::IDC_NU, Dlg::IDC_G};

constexpr int kMaterialGap = 4;

// How many boxes a row has.
std::size_t boxCount(const NumberRow& row) {
  return static_cast<std::size_t>(std::count_if(row.boxes.begin(), row.boxes.end(), [](int id) { return id != 0; }));
}

}  // namespace

// A titled group of rows of numbers: a grid of a label column, the box
// columns and, when the group has one, a column of unit words; headings
// over the box columns when given.
struct CMatlDlg::NumberGroup {
  const char* title;
  std::span<const NumberRow> rows;
  std::span<const char* const> headings;
  bool unitColumn;
  // Pixels between the columns.
  int columnGap = kMaterialGap;
};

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
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(makeDescription(), 0, wxEXPAND | wxBOTTOM, 6);
  left->Add(makeNumbers({"Elastic Properties", kElastic, {}, true}), 0, wxEXPAND | wxBOTTOM, 6);
  left->Add(makeNumbers({"Strain Limits", kStrains, {}, false}), 0, wxEXPAND);
  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(makeNumbers({"Allowables", kAllowables, kAllowableHeadings, true}), 0, wxEXPAND | wxBOTTOM, 6);
  right->Add(makeNumbers({"Bearing Allowables", kBearing, kBearingHeadings, true}), 0, wxEXPAND | wxBOTTOM, 6);
  right->Add(makeNumbers({"Ramberg-Osgood", kRambergOsgood, kRambergOsgoodHeadings, false, 3 * kMaterialGap}), 0,
             wxEXPAND);
  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  columns->Add(left, 0, wxEXPAND | wxRIGHT, 8);
  columns->Add(right, 1, wxEXPAND);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(columns, 1, wxEXPAND | wxALL, 10);
  top->Add(makeBottom(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizer(top);
  bindEvents();
}

wxWindow* CMatlDlg::makeLabel(int id, const wxString& text, wxWindow* parent) {
  if (id == 0) return AddLabel(wxID_STATIC, text, parent);
  // The coloured labels: red until their value is defined.
  auto* label = new CColorStatic(parent, id, text);
  label->SetBkColor(toColorref(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  label->SetTextColor(m_logic.LabelTextColour(id));
  return label;
}

wxWindow* CMatlDlg::makeNumber(int id, wxWindow* parent, bool wide) {
  wxTextCtrl* box = AddEdit(id, wxTE_RIGHT, parent);
  box->SetMinSize(wxSize(wide ? kWideNumberWidth : kMaterialNumberWidth, -1));
  return box;
}

wxWindow* CMatlDlg::makeUnitWord(int id, wxWindow* parent) {
  wxTextCtrl* box = AddEdit(id, wxTE_READONLY, parent);
  box->SetMinSize(wxSize(72, -1));
  return box;
}

wxSizer* CMatlDlg::makeDescription() {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Material");
  wxWindow* box = group->GetStaticBox();
  auto* grid = new wxFlexGridSizer(2, wxSize(kMaterialGap, kMaterialGap));
  grid->AddGrowableCol(1);
  const std::pair<int, const char*> rows[] = {
      {Dlg::IDC_NAME, "Name "}, {Dlg::IDC_FAMILY, "Family"}, {Dlg::IDC_SPEC, "Specification"}, {Dlg::IDC_UNS, "UNS"}};
  for (const auto& [id, text] : rows) {
    grid->Add(makeLabel(id == Dlg::IDC_NAME ? Dlg::IDC_NAME_LABEL : 0, text, box), 0, wxALIGN_CENTER_VERTICAL);
    wxTextCtrl* edit = AddEdit(id, 0, box);
    edit->SetMinSize(wxSize(240, -1));
    grid->Add(edit, 1, wxEXPAND);
  }
  group->Add(grid, 1, wxEXPAND | wxALL, kMaterialGap);
  return group;
}

wxSizer* CMatlDlg::makeNumbers(const NumberGroup& spec) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, spec.title);
  wxWindow* box = group->GetStaticBox();
  const std::size_t boxes = boxCount(spec.rows.front());
  const int columns = static_cast<int>(1 + boxes + (spec.unitColumn ? 1 : 0));
  auto* grid = new wxFlexGridSizer(columns, wxSize(spec.columnGap, kMaterialGap));
  if (!spec.headings.empty()) {
    grid->AddSpacer(0);
    for (const char* heading : spec.headings) grid->Add(makeLabel(0, heading, box), 0, wxALIGN_CENTER_HORIZONTAL);
    if (spec.unitColumn) grid->AddSpacer(0);
  }
  for (const NumberRow& row : spec.rows) {
    grid->Add(makeLabel(row.labelId, row.label, box), 0, wxALIGN_CENTER_VERTICAL);
    for (std::size_t i = 0; i < boxes; ++i) grid->Add(makeNumber(row.boxes[i], box, row.wide), 0, wxEXPAND);
    if (!spec.unitColumn) continue;
    if (row.unitWord != 0)
      grid->Add(makeUnitWord(row.unitWord, box), 0);
    else
      grid->AddSpacer(0);
  }
  group->Add(grid, 0, wxALL, kMaterialGap);
  return group;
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
