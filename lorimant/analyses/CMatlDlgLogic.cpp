// The material definition dialog's state: its controls and their exchange,
// the start, the unit systems and their conversion, the isotropic and
// locked states, the colour, the help texts and the copy to and from a metal.
#include "lorimant/analyses/CMatlDlgLogic.h"

#include <cmath>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "analysis/model/CMetal.h"
#include "analysis/model/LightProperties.h"
#include "lorimant/automation/MaterialRecord.h"
#include "platform/core/DigitGrouping.h"
#include "platform/core/Hooks.h"
#include "platform/sqldb/CSQLDatabase.h"

namespace {

using Dlg = CMatlDlgLogic;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

const wchar_t* const kSIcm = L"SIcm";
const wchar_t* const kUSCSin = L"USCSin";

// The boxes whose numbers show digit grouping (an empty box keeps the value).
constexpr int kGroupedIds[] = {Dlg::IDC_E,      Dlg::IDC_EC,     Dlg::IDC_G,     Dlg::IDC_FTU_L,  Dlg::IDC_FTU_LT,
                               Dlg::IDC_FTY_L,  Dlg::IDC_FTY_LT, Dlg::IDC_FCY_L, Dlg::IDC_FCY_LT, Dlg::IDC_FCU_L,
                               Dlg::IDC_FCU_LT, Dlg::IDC_FSU_L,  Dlg::IDC_FSU_LT};

// The boxes that show nothing for an undefined number (empty reads as undefined).
constexpr int kBlankIds[] = {Dlg::IDC_NU,
                             Dlg::IDC_DENSITY,
                             Dlg::IDC_N_YIELD_TL,
                             Dlg::IDC_N_YIELD_TLT,
                             Dlg::IDC_N_YIELD_CL,
                             Dlg::IDC_N_YIELD_CLT,
                             Dlg::IDC_ALPHA_TL,
                             Dlg::IDC_ALPHA_TLT,
                             Dlg::IDC_ALPHA_CL,
                             Dlg::IDC_ALPHA_CLT,
                             Dlg::IDC_N_ULTIMATE_TL,
                             Dlg::IDC_N_ULTIMATE_TLT,
                             Dlg::IDC_N_ULTIMATE_CL,
                             Dlg::IDC_N_ULTIMATE_CLT,
                             Dlg::IDC_FBRU15,
                             Dlg::IDC_FBRU20,
                             Dlg::IDC_FBRY15,
                             Dlg::IDC_FBRY20,
                             Dlg::IDC_MAX_TENSILE_STRAIN,
                             Dlg::IDC_MAX_COMPRESSION_STRAIN};

// Texts without a box of their own, checked when the boxes are read.
struct HiddenText {
  CString Dlg::*text;
  int limit;
};
constexpr HiddenText kHiddenTexts[] = {{&Dlg::m_temper, 20}, {&Dlg::m_size, 50}, {&Dlg::m_units, 10}};

// The text boxes, read first, in the order they are shown.
constexpr int kTextIds[] = {Dlg::IDC_NAME, Dlg::IDC_FAMILY, Dlg::IDC_SPEC, Dlg::IDC_UNS};

// The Ramberg-Osgood boxes by row (n to yield, alpha, n to ultimate) and case.
constexpr int kRambergOsgoodIds[3][4] = {
    {Dlg::IDC_N_YIELD_TL, Dlg::IDC_N_YIELD_TLT, Dlg::IDC_N_YIELD_CL, Dlg::IDC_N_YIELD_CLT},
    {Dlg::IDC_ALPHA_TL, Dlg::IDC_ALPHA_TLT, Dlg::IDC_ALPHA_CL, Dlg::IDC_ALPHA_CLT},
    {Dlg::IDC_N_ULTIMATE_TL, Dlg::IDC_N_ULTIMATE_TLT, Dlg::IDC_N_ULTIMATE_CL, Dlg::IDC_N_ULTIMATE_CLT}};

// How the groups of numbers are spaced: 4 pixels between cells and
// around them, the Ramberg-Osgood columns 12 apart.
constexpr DialogFieldSpacing kNumberSpacing{0, 4, 4, 4};
constexpr DialogFieldSpacing kWideColumnSpacing{0, 12, 4, 4};
// The width of a box showing a unit word.
constexpr int kUnitWordWidth = 72;

struct UnitWord {
  int id;
  CString Dlg::*word;
  bool density;
};
constexpr UnitWord kUnitWords[] = {{Dlg::IDC_E_UNITS, &Dlg::m_unitsE, false},
                                   {Dlg::IDC_EC_UNITS, &Dlg::m_unitsEc, false},
                                   {Dlg::IDC_G_UNITS, &Dlg::m_unitsG, false},
                                   {Dlg::IDC_YIELD_UNITS, &Dlg::m_unitsYield, false},
                                   {Dlg::IDC_ULTIMATE_UNITS, &Dlg::m_unitsUltimate, false},
                                   {Dlg::IDC_BEARING_UNITS, &Dlg::m_unitsBearing, false},
                                   {Dlg::IDC_DENSITY_UNITS, &Dlg::m_unitsDensity, true}};

// The LT boxes: the isotropic box disables the first four and empties all five.
constexpr int kLtIds[] = {Dlg::IDC_FCY_LT, Dlg::IDC_FTU_LT, Dlg::IDC_FTY_LT, Dlg::IDC_FCU_LT, Dlg::IDC_FSU_LT};
constexpr double Dlg::*kLtValues[] = {&Dlg::m_Fcy_lt, &Dlg::m_Ftu_lt, &Dlg::m_Fty_lt, &Dlg::m_Fcu_lt, &Dlg::m_Fsu_lt};

// What a locked material or view mode disables besides every number box.
constexpr int kLockedIds[] = {
    Dlg::IDC_NAME,        Dlg::IDC_FAMILY,         Dlg::IDC_SPEC,       Dlg::IDC_UNS,
    Dlg::IDC_E_UNITS,     Dlg::IDC_EC_UNITS,       Dlg::IDC_G_UNITS,    Dlg::IDC_DENSITY_UNITS,
    Dlg::IDC_YIELD_UNITS, Dlg::IDC_ULTIMATE_UNITS, Dlg::IDC_ISOTROPIC,  Dlg::IDC_LOCK,
    Dlg::IDC_UNITS,       Dlg::IDC_SWATCH,         Dlg::IDC_NAME_LABEL, Dlg::IDC_USCS_TO_SI};

// Factors of the two conversions, SIcm to USCSin and back.
struct Factor {
  double toUSCS;
  double toSI;
};
constexpr Factor kStressFactor{0.14503773773, 6.894757293178};
constexpr Factor kDensityFactor{0.03612729, 27.6801};
constexpr Factor kLengthFactor{1.0 / 2.54, 2.54};

// The short texts of the help ids, in the order of kHelpIds.
const wchar_t* const kHelpTexts[] = {
    L"Young's modulus (E): the slope of the tension stress-strain curve in its elastic range, in the stress "
    L"units shown beside it.",
    L"Density: the mass per unit volume of the metal, in g/cm^3 for SIcm or lbf/in^3 for USCSin.",
    L"Poisson's ratio: the lateral contraction over the axial extension under a uniaxial stress, between 0 and "
    L"1. Leave it empty to have it computed from E and G as E / (2 G) - 1.",
    L"Shear modulus (G): the shear stress over the shear strain in the elastic range. Leave it empty to have it "
    L"computed from E and Poisson's ratio as E / (2 (1 + nu)).",
};

// A number shown empty when undefined, read as undefined when empty.
void DDX_Blank(CDataExchange* pDX, int id, double& value) {
  pDX->PrepareEditCtrl(id);
  if (!pDX->m_bSaveAndValidate) {
    if (!Dlg::IsDefined(value))
      pDX->m_pControls->SetText(id, CString());
    else
      DDX_FMTDBL(pDX, id, value, L"%.15g", false);
    return;
  }
  CString text = pDX->m_pControls->GetText(id);
  if (text.Trim().IsEmpty())
    value = Dlg::kUndefined;
  else
    DDX_FMTDBL(pDX, id, value, L"%.15g", true);
}

// A text in box id, refused past limit characters.
void exchangeText(CDataExchange* pDX, int id, CString& value, int limit) {
  DDX_Text(pDX, id, value);
  DDV_MaxChars(pDX, value, limit);
}

// A length limit of a text that has no box: checked when reading.
void checkLength(CDataExchange* pDX, const CString& text, int limit) {
  if (pDX->m_bSaveAndValidate) DDV_MaxChars(pDX, text, limit);
}

// The values setData and getData copy unchanged between the dialog and a
// metal: G and seven of the allowables.
struct MetalField {
  double CMatlDlgLogic::*dialog;
  double CMetal::*metal;
};
constexpr MetalField kMetalFields[] = {
    {&CMatlDlgLogic::m_G, &CMetal::G},           {&CMatlDlgLogic::m_Fsu_l, &CMetal::Fsu_L},
    {&CMatlDlgLogic::m_Fcy_l, &CMetal::Fcy_L},   {&CMatlDlgLogic::m_Fty_l, &CMetal::Fty_L},
    {&CMatlDlgLogic::m_Ftu_l, &CMetal::Ftu_L},   {&CMatlDlgLogic::m_Fcy_lt, &CMetal::Fcy_LT},
    {&CMatlDlgLogic::m_Fty_lt, &CMetal::Fty_LT}, {&CMatlDlgLogic::m_Ftu_lt, &CMetal::Ftu_LT},
};

}  // namespace

CMatlDlgLogic::CMatlDlgLogic(CDialogControls& controls, ColourChooser* chooser)
    : m_controls(controls), m_chooser(chooser) {}

CMatlDlgLogic::~CMatlDlgLogic() = default;

bool CMatlDlgLogic::IsDefined(double value) { return !(value > -100000.0 && value <= -99999.0); }

std::vector<int> CMatlDlgLogic::ControlIds() {
  std::vector<int> ids(std::begin(kGroupedIds), std::end(kGroupedIds));
  ids.insert(ids.end(), std::begin(kBlankIds), std::end(kBlankIds));
  ids.insert(ids.end(), std::begin(kTextIds), std::end(kTextIds));
  for (const UnitWord& word : kUnitWords) ids.push_back(word.id);
  for (int id :
       std::initializer_list<int>{IDC_OK, IDCANCEL, IDC_CALCULATOR, IDC_SWATCH, IDC_COLOUR, IDC_ISOTROPIC, IDC_LOCK,
                                  IDC_UNITS, IDC_USCS_TO_SI, IDC_SI_TO_USCS, IDC_NAME_LABEL, IDC_E_LABEL, IDC_NU_LABEL})
    ids.push_back(id);
  return ids;
}

void CMatlDlgLogic::AddControls(CMemoryControls& controls) {
  for (int id : ControlIds())
    if (id != IDC_UNITS) controls.Add(id);
  controls.AddCombo(IDC_UNITS, {kSIcm, kUSCSin}, false);
}

// --- Exchange ------------------------------------------------------------------

BOOL CMatlDlgLogic::Exchange(BOOL saveAndValidate) {
  const BOOL done = RunDataExchange(m_controls, saveAndValidate, [this](CDataExchange* pDX) { DoDataExchange(pDX); });
  // The boxes show new values: the labels follow them.
  if (!saveAndValidate) OnRequiredBoxChanged();
  return done;
}

namespace {

// True when text reads as a number above 0, as the dialog reads its boxes
// (digit grouping allowed).
bool positiveNumber(const CString& text) {
  double value = -1.0;
  return ReadGroupedNumber(text, value) && value > 0.0;
}

}  // namespace

void CMatlDlgLogic::OnRequiredBoxChanged() {
  CString name = m_controls.GetText(IDC_NAME);
  name.Trim();
  const std::pair<int, bool> labels[] = {{IDC_NAME_LABEL, !name.IsEmpty()},
                                         {IDC_E_LABEL, positiveNumber(m_controls.GetText(IDC_E))},
                                         {IDC_NU_LABEL, positiveNumber(m_controls.GetText(IDC_NU))}};
  for (const auto& [id, filled] : labels)
    if (LabelTextColour(id) != (filled ? kBlack : kRed)) setLabelColour(id, filled ? kBlack : kRed);
}

std::array<double*, 37> CMatlDlgLogic::recordValues() {
  return {&m_E,
          &m_Ec,
          &m_density,
          &m_thickness,
          &m_Ftu_l,
          &m_Ftu_lt,
          &m_Fty_l,
          &m_Fty_lt,
          &m_Fcy_l,
          &m_Fcy_lt,
          &m_Fcu_l,
          &m_Fcu_lt,
          &m_Fsu_lt,
          &m_Fsu_l,
          &m_nu,
          &m_G,
          &m_Fbru15,
          &m_Fbru20,
          &m_Fbry15,
          &m_Fbry20,
          &m_red,
          &m_green,
          &m_blue,
          &m_alpha[0],
          &m_alpha[1],
          &m_alpha[2],
          &m_alpha[3],
          &m_nYield[0],
          &m_nYield[1],
          &m_nYield[2],
          &m_nYield[3],
          &m_nUltimate[0],
          &m_nUltimate[1],
          &m_nUltimate[2],
          &m_nUltimate[3],
          &m_maxTensileStrain,
          &m_maxCompressionStrain};
}

std::array<double*, 13> CMatlDlgLogic::groupedValues() {
  static_assert(std::size(kGroupedIds) == 13);
  return {&m_E,     &m_Ec,     &m_G,     &m_Ftu_l,  &m_Ftu_lt, &m_Fty_l, &m_Fty_lt,
          &m_Fcy_l, &m_Fcy_lt, &m_Fcu_l, &m_Fcu_lt, &m_Fsu_l,  &m_Fsu_lt};
}

void CMatlDlgLogic::DescribeFields(DialogFields& f) {
  const auto text = [&](int id, const wchar_t* label, CString& value, int limit) -> DialogFields& {
    return f.custom(id, label, [id, &value, limit](CDataExchange* pDX) { exchangeText(pDX, id, value, limit); });
  };
  // A number shown with digit grouping (an empty box keeps the value).
  const auto grouped = [&](int id, const wchar_t* label, double& value) -> DialogFields& {
    return f.custom(id, label, [this, id, &value](CDataExchange* pDX) { exchangeGrouped(pDX, id, value); })
        .alignedRight()
        .keepWidth();
  };
  // A number shown empty when undefined.
  const auto blank = [&](int id, const wchar_t* label, double& value) -> DialogFields& {
    return f.custom(id, label, [id, &value](CDataExchange* pDX) { DDX_Blank(pDX, id, value); })
        .alignedRight()
        .keepWidth();
  };

  f.group(L"Material").spaced(kNumberSpacing);
  text(IDC_NAME, L"Name ", m_name, 120).colouredLabel(IDC_NAME_LABEL);
  text(IDC_FAMILY, L"Family", m_family, 50);
  text(IDC_SPEC, L"Specification", m_spec, 120);
  // The texts without a box of their own are refused at the last text box.
  f.custom(IDC_UNS, L"UNS", [this](CDataExchange* pDX) {
    exchangeText(pDX, IDC_UNS, m_uns, 50);
    for (const HiddenText& hidden : kHiddenTexts) checkLength(pDX, this->*hidden.text, hidden.limit);
  });

  f.group(L"Elastic Properties").spaced(kNumberSpacing);
  grouped(IDC_E, L"Tension  (E)", m_E).colouredLabel(IDC_E_LABEL).unit(m_unitsE, IDC_E_UNITS).unitInBox(kUnitWordWidth);
  grouped(IDC_EC, L"Compression (Ec)", m_Ec).unit(m_unitsEc, IDC_EC_UNITS).unitInBox(kUnitWordWidth);
  grouped(IDC_G, L"Shear Modulus (G)", m_G).unit(m_unitsG, IDC_G_UNITS).unitInBox(kUnitWordWidth);
  blank(IDC_NU, L"Poisson's Ratio", m_nu).colouredLabel(IDC_NU_LABEL);
  blank(IDC_DENSITY, L"Density", m_density).unit(m_unitsDensity, IDC_DENSITY_UNITS).unitInBox(kUnitWordWidth);

  f.group(L"Strain Limits").spaced(kNumberSpacing);
  blank(IDC_MAX_TENSILE_STRAIN, L"Maximum tensile strain", m_maxTensileStrain);
  blank(IDC_MAX_COMPRESSION_STRAIN, L"Maximum compression strain", m_maxCompressionStrain);

  // The allowables, L and LT on a row, the unit word of the yield and of
  // the ultimate rows on the first row of each.
  f.group(L"Allowables", 2).labelPerRow().headings({L"L", L"LT"}).spaced(kNumberSpacing);
  grouped(IDC_FTY_L, L"Tension yield (Fty)", m_Fty_l);
  grouped(IDC_FTY_LT, L"", m_Fty_lt).unitEndingRow(m_unitsYield, IDC_YIELD_UNITS).unitInBox(kUnitWordWidth);
  grouped(IDC_FCY_L, L"Compression yield (Fcy)", m_Fcy_l);
  grouped(IDC_FCY_LT, L"", m_Fcy_lt);
  grouped(IDC_FTU_L, L"Tension ultimate (Ftu)", m_Ftu_l);
  grouped(IDC_FTU_LT, L"", m_Ftu_lt).unitEndingRow(m_unitsUltimate, IDC_ULTIMATE_UNITS).unitInBox(kUnitWordWidth);
  grouped(IDC_FCU_L, L"Compression ultimate (Fcu)", m_Fcu_l);
  grouped(IDC_FCU_LT, L"", m_Fcu_lt);
  grouped(IDC_FSU_L, L"Shear ultimate (Fsu)", m_Fsu_l);
  grouped(IDC_FSU_LT, L"", m_Fsu_lt);

  // The bearing allowables at the two edge distances.
  f.group(L"Bearing Allowables", 2).labelPerRow().headings({L"e/D = 1.5", L"e/D = 2.0"}).spaced(kNumberSpacing);
  blank(IDC_FBRU15, L"Ultimate (Fbru)", m_Fbru15);
  blank(IDC_FBRU20, L"", m_Fbru20).unitEndingRow(m_unitsBearing, IDC_BEARING_UNITS).unitInBox(kUnitWordWidth);
  blank(IDC_FBRY15, L"Yield (Fbry)", m_Fbry15);
  blank(IDC_FBRY20, L"", m_Fbry20);

  // Each row in the case order tension L, tension LT, compression L, compression LT.
  f.group(L"Ramberg-Osgood", 4)
      .labelPerRow()
      .headings({L"Tension L", L"Tension LT", L"Compression L", L"Compression LT"})
      .spaced(kWideColumnSpacing);
  const std::pair<const wchar_t*, std::array<double, 4>*> rambergOsgood[] = {
      {L"n, initial to yield", &m_nYield}, {L"alpha", &m_alpha}, {L"n, yield to ultimate", &m_nUltimate}};
  for (std::size_t row = 0; row < std::size(rambergOsgood); ++row)
    for (std::size_t c = 0; c < 4; ++c)
      blank(kRambergOsgoodIds[row][c], c == 0 ? rambergOsgood[row].first : L"", (*rambergOsgood[row].second)[c]);

  // Read as the checks have always run: the texts, the grouped numbers,
  // then the numbers that may be blank.
  std::vector<int> order(std::begin(kTextIds), std::end(kTextIds));
  order.insert(order.end(), std::begin(kGroupedIds), std::end(kGroupedIds));
  order.insert(order.end(), std::begin(kBlankIds), std::end(kBlankIds));
  f.readOrder(std::move(order));
}

void CMatlDlgLogic::exchangeGrouped(CDataExchange* pDX, int id, double& value) {
  DDX_FMTCOMMA(pDX, id, value, false);
  if (!pDX->m_bSaveAndValidate) m_shownGrouped[id] = m_controls.GetText(id);
}

void CMatlDlgLogic::DoDataExchange(CDataExchange* pDX) {
  DialogLogic::DoDataExchange(pDX);
  for (const UnitWord& word : kUnitWords) DDX_Text(pDX, word.id, this->*word.word);
}

// --- Start -----------------------------------------------------------------------

BOOL CMatlDlgLogic::OnInitDialog() {
  resetEnd();
  m_conversions.clear();
  // A dialog run again starts with every control enabled.
  editLayout().enableAll();
  tellLayoutChanged();
  for (int id : {IDC_NAME_LABEL, IDC_E_LABEL, IDC_NU_LABEL}) setLabelColour(id, kRed);
  try {
    m_pDB = std::make_unique<CSQLDatabase>(m_databasePath.ToStdWString());
    if (m_mode == kAdd)
      startEmpty();
    else
      startFromDatabase();
  } catch (const sql_exception& e) {
    AfxMessageBox(CString::FromUtf8(e.what()), L"SQL Database Error", MB_OK | MB_ICONSTOP);
  }
  setUnits(m_units);
  showUnitsChoice(m_units == kUSCSin);
  m_colour = {static_cast<float>(m_red), static_cast<float>(m_green), static_cast<float>(m_blue), 1.0f};
  OnBnClickedIsotropic();
  if (m_okDisabled) enableControl(IDC_OK, false);
  if (m_locked || m_mode == kView) disableEdit();
  Exchange(FALSE);
  return TRUE;
}

void CMatlDlgLogic::startFromDatabase() {
  // The name names the stored metal: it is never changed here, also
  // when the database cannot be read.
  enableControl(IDC_NAME, false);
  m_pDB->connect();
  MaterialRecord record;
  if (record.read(*m_pDB, m_name)) {
    const std::array<CString*, 8> texts = record.texts();
    CString* const mine[] = {&m_name, &m_family, &m_form, &m_temper, &m_size, &m_spec, &m_units, &m_uns};
    for (std::size_t i = 0; i < texts.size(); ++i) *mine[i] = *texts[i];
    const auto values = record.values();
    const auto own = recordValues();
    for (std::size_t i = 0; i < own.size(); ++i) *own[i] = *values[i];
    m_isotropic = record.metal.isotropic;
  } else {
    CString message;
    message.Format(L"Material %s does not exist in the database.", static_cast<const wchar_t*>(m_name));
    AfxMessageBox(message, L"SQL Database Error", MB_OK | MB_ICONSTOP);
  }
  m_controls.SetCheck(IDC_ISOTROPIC, m_isotropic ? BST_CHECKED : BST_UNCHECKED);
  m_locked = !m_pDB->IsEditable(m_name.ToStdWString());
  m_controls.SetCheck(IDC_LOCK, m_locked ? BST_CHECKED : BST_UNCHECKED);
}

void CMatlDlgLogic::startEmpty() {
  enableControl(IDC_NAME, true);
  m_name.Empty();
  for (double* value : {&m_thickness, &m_nu, &m_density, &m_Fsu_l, &m_Fcy_l, &m_Fty_l, &m_Ftu_l, &m_E, &m_Fcu_lt,
                        &m_Fsu_lt, &m_Fcu_l, &m_maxTensileStrain, &m_maxCompressionStrain})
    *value = kUndefined;
  m_red = 1.0;
  m_green = 1.0;
  m_blue = 0.0;
  m_controls.SetCheck(IDC_ISOTROPIC, BST_CHECKED);
  m_controls.SetCheck(IDC_LOCK, BST_UNCHECKED);
  m_isotropic = true;
  m_locked = false;
}

// --- Units -------------------------------------------------------------------------

void CMatlDlgLogic::setUnits(const CString& units) {
  const bool uscs = units == kUSCSin;
  for (const UnitWord& word : kUnitWords) {
    this->*word.word = word.density ? (uscs ? L"lbf/in^3" : L"g/cm^3") : (uscs ? L"psi" : L"kPa");
    m_controls.SetText(word.id, this->*word.word);
  }
}

void CMatlDlgLogic::showUnitsChoice(bool uscs) {
  m_controls.SetCurSel(IDC_UNITS, uscs ? 1 : 0);
  m_units = uscs ? kUSCSin : kSIcm;
  showControl(IDC_USCS_TO_SI, uscs);
  showControl(IDC_SI_TO_USCS, !uscs);
}

void CMatlDlgLogic::OnCbnSelChangeUnits() {
  m_units = m_controls.GetCurSel(IDC_UNITS) == 1 ? kUSCSin : kSIcm;
  // Only the unit words change: the boxes keep what the user typed.
  setUnits(m_units);
}

void CMatlDlgLogic::OnBnClickedSItoUSCS() { convert(true); }

void CMatlDlgLogic::OnBnClickedUSCStoSI() { convert(false); }

void CMatlDlgLogic::convert(bool toUSCS) {
  // A grouped box shows its value rounded to a whole number. Where the
  // user left it as shown, the value converts unrounded, so that
  // converting there and back gives the value again.
  const auto grouped = groupedValues();
  std::map<double*, double> untouched;
  for (std::size_t i = 0; i < grouped.size(); ++i) {
    const auto shown = m_shownGrouped.find(kGroupedIds[i]);
    if (shown != m_shownGrouped.end() && shown->second == m_controls.GetText(kGroupedIds[i]))
      untouched[grouped[i]] = *grouped[i];
  }
  if (!Exchange(TRUE)) return;
  for (const auto& [value, exact] : untouched) *value = exact;
  // The bearing allowables are stresses as well: their unit word changes
  // with the others, so their numbers must too.
  double* const stresses[] = {&m_E,      &m_Ec,     &m_G,      &m_Fcy_l,  &m_Fty_l,  &m_Fsu_l,
                              &m_Fcu_l,  &m_Ftu_l,  &m_Fcy_lt, &m_Fty_lt, &m_Fsu_lt, &m_Fcu_lt,
                              &m_Ftu_lt, &m_Fbru15, &m_Fbru20, &m_Fbry15, &m_Fbry20};
  // The two factors are not exact inverses: a value converted back that
  // the user left as the last conversion made it returns to the value it
  // was converted from, so that there and back is the identity.
  std::map<const double*, Conversion> made;
  const auto scale = [&](double& value, const Factor& factor) {
    if (!IsDefined(value)) return;
    const double from = value;
    const auto last = m_conversions.find(&value);
    const bool back = last != m_conversions.end() && m_lastToUSCS != toUSCS &&
                      std::fabs(value - last->second.to) <= 1e-12 * std::fabs(last->second.to);
    value = back ? last->second.from : value * (toUSCS ? factor.toUSCS : factor.toSI);
    made[&value] = {from, value};
  };
  for (double* value : stresses) scale(*value, kStressFactor);
  scale(m_density, kDensityFactor);
  scale(m_thickness, kLengthFactor);
  m_conversions = std::move(made);
  m_lastToUSCS = toUSCS;
  showUnitsChoice(toUSCS);
  setUnits(m_units);
  Exchange(FALSE);
}

// --- Isotropic and locked ---------------------------------------------------------------

void CMatlDlgLogic::OnBnClickedIsotropic() {
  m_isotropic = m_controls.GetCheck(IDC_ISOTROPIC) == BST_CHECKED;
  for (int id : kLtIds)
    if (!m_isotropic || id != IDC_FSU_LT) enableControl(id, !m_isotropic);
  if (!m_isotropic) return;
  // Only the five boxes change: the others keep what the user typed.
  // Each box now shows its undefined value, so a number typed into it
  // later counts as the user's and is read.
  for (std::size_t i = 0; i < std::size(kLtIds); ++i) {
    this->*kLtValues[i] = kUndefined;
    m_controls.SetText(kLtIds[i], CString());
    m_shownGrouped[kLtIds[i]] = CString();
  }
}

void CMatlDlgLogic::disableEdit() {
  for (int id : kGroupedIds) enableControl(id, false);
  for (int id : kBlankIds) enableControl(id, false);
  for (int id : kLockedIds) enableControl(id, false);
}

// --- Colour, help, metal ------------------------------------------------------------------

void CMatlDlgLogic::OnMatlClr() {
  COLORREF chosen = 0;
  if (m_chooser != nullptr && m_chooser->chooseColour(SwatchColour(), chosen)) {
    m_colour = {GetRValue(chosen) / 255.0f, GetGValue(chosen) / 255.0f, GetBValue(chosen) / 255.0f, 1.0f};
    tellLayoutChanged();
  }
  m_colourChanged = true;
}

COLORREF CMatlDlgLogic::SwatchColour() const {
  const auto byte = [](float part) {
    return static_cast<BYTE>(std::lround(std::fmin(std::fmax(part, 0.0f), 1.0f) * 255.0f));
  };
  return RGB(byte(m_colour[0]), byte(m_colour[1]), byte(m_colour[2]));
}

bool CMatlDlgLogic::OnHelpInfo(UINT contextId) {
  for (std::size_t i = 0; i < std::size(kHelpIds); ++i)
    if (kHelpIds[i] == contextId) {
      AfxMessageBox(kHelpTexts[i], L"Material Specification", MB_OK | MB_ICONINFORMATION);
      return true;
    }
  return false;
}

void CMatlDlgLogic::setData(const CMetal* metal) {
  if (metal == nullptr) return;
  m_name = metal->name;
  m_E = metal->E();
  m_Ec = metal->Ec;
  m_nu = metal->nu();
  m_isotropic = metal->isotropic;
  for (const MetalField& field : kMetalFields) this->*field.dialog = metal->*field.metal;
  m_density = metal->density();
  if (metal->colour) {
    const RGBAf& c = metal->colour->diffuse;
    m_red = c.red;
    m_green = c.green;
    m_blue = c.blue;
    m_colour = {c.red, c.green, c.blue, 1.0f};
    tellLayoutChanged();
  }
  m_controls.SetCheck(IDC_ISOTROPIC, m_isotropic ? BST_CHECKED : BST_UNCHECKED);
  Exchange(FALSE);
}

bool CMatlDlgLogic::getData(CMetal* metal) {
  if (metal == nullptr || !Exchange(TRUE)) return false;
  m_isotropic = m_controls.GetCheck(IDC_ISOTROPIC) == BST_CHECKED;
  metal->name = m_name;
  metal->E(m_E);
  metal->nu(m_nu);
  metal->isotropic = m_isotropic;
  for (const MetalField& field : kMetalFields) metal->*field.metal = this->*field.dialog;
  metal->density(m_density);
  metal->setColour(m_colour[0], m_colour[1], m_colour[2]);
  return true;
}

// --- What the window shows ------------------------------------------------------------------

bool CMatlDlgLogic::IsControlEnabled(int id) const { return layout().enabled(id); }

bool CMatlDlgLogic::IsControlShown(int id) const { return layout().shown(id); }

COLORREF CMatlDlgLogic::LabelTextColour(int id) const {
  const auto it = m_labelColours.find(id);
  return it == m_labelColours.end() ? kBlack : it->second;
}

void CMatlDlgLogic::setLabelColour(int id, COLORREF colour) {
  m_labelColours[id] = colour;
  tellLayoutChanged();
}
