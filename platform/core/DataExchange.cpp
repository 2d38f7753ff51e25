// Dialog data exchange over CDialogControls, and controls held in memory.
#include "platform/core/DataExchange.h"

#include "platform/core/DigitGrouping.h"
#include "platform/core/Hooks.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// The standard prompts of a refused value.
constexpr const wchar_t* kNotInteger = L"Please enter an integer.";
constexpr const wchar_t* kNotNumber = L"Please enter a number.";
constexpr const wchar_t* kTooLong = L"Enter no more than %d characters.";
constexpr const wchar_t* kIntegerRange = L"Please enter an integer between %d and %d.";
constexpr const wchar_t* kNumberRange = L"Please enter a number between %g and %g.";

// Fail throws CDataExchangeFailure, so nothing after a call to refuse runs and the caller's target
// value stays as it was.
[[noreturn]] void refuse(CDataExchange* pDX, const CString& prompt) {
  AfxMessageBox(prompt.GetString(), MB_ICONEXCLAMATION);
  pDX->Fail();
}

// Parses a whole text (blanks around it allowed) as an int.
bool parseInt(const CString& text, int& value) {
  // Trims a copy so that blanks around the number are accepted without changing the caller's text.
  CString t(text);
  t.Trim();
  const std::wstring& s = t.str();
  std::size_t i = (!s.empty() && (s[0] == L'-' || s[0] == L'+')) ? 1 : 0;
  // An empty text or a sign alone is no integer.
  if (i == s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < L'0' || s[i] > L'9') return false;
    v = v * 10 + (s[i] - L'0');
    // Stops as soon as the magnitude passes INT_MAX + 1, so the long long can never overflow. One
    // more than INT_MAX is let through so that "-2147483648" can reach INT_MIN.
    if (v > static_cast<long long>(INT_MAX) + 1) return false;
  }
  // After trimming, s[0] is the sign when there is one. For "+2147483648", v stays 2147483648 and
  // the range check below refuses it.
  if (s[0] == L'-') v = -v;
  if (v < INT_MIN || v > INT_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

bool isBlank(const CString& text) {
  // Trim works in place, so it is applied to a copy.
  CString t(text);
  return t.Trim().IsEmpty();
}

// Reads a double from the prepared box, or refuses it.
void readDouble(CDataExchange* pDX, const CString& text, double& value) {
  // Parses into a local so that a refused text leaves the caller's value unchanged.
  double parsed = 0.0;
  if (!ParseCDouble(text, parsed)) refuse(pDX, kNotNumber);
  value = parsed;
}

// Format checks the argument against the conversions, so a format that does not take a T throws
// CInvalidArgException. This covers the caller-supplied format of DDX_FMTDBL.
template <class T>
CString formatted(const wchar_t* format, T value) {
  CString s;
  s.Format(format, value);
  return s;
}

}  // namespace

CDataExchange::CDataExchange(CDialogControls& controls, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pControls(&controls) {}

void CDataExchange::PrepareCtrl(int id) {
  m_idLastControl = id;
  m_bEditLastControl = false;
}

void CDataExchange::PrepareEditCtrl(int id) {
  m_idLastControl = id;
  m_bEditLastControl = true;
}

// The control gets the focus only while reading and only if one was prepared; 0 means none. The
// thrown failure carries the id either way.
void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_idLastControl != 0) m_pControls->FocusControl(m_idLastControl, m_bEditLastControl);
  CDataExchangeFailure failure;
  failure.m_controlId = m_idLastControl;
  throw failure;
}

// Only CDataExchangeFailure is caught; anything else, such as the logic_error for an unknown id,
// passes through.
BOOL RunDataExchange(CDialogControls& controls, BOOL saveAndValidate,
                     const std::function<void(CDataExchange*)>& exchange) {
  CDataExchange dx(controls, saveAndValidate);
  try {
    exchange(&dx);
  } catch (const CDataExchangeFailure&) {
    return FALSE;
  }
  return TRUE;
}

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
  pDX->PrepareEditCtrl(id);
  if (pDX->m_bSaveAndValidate)
    value = pDX->m_pControls->GetText(id);
  else
    pDX->m_pControls->SetText(id, value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value) {
  pDX->PrepareEditCtrl(id);
  if (!pDX->m_bSaveAndValidate) {
    pDX->m_pControls->SetText(id, formatted(L"%d", value));
    return;
  }
  int parsed = 0;
  // The value is assigned only after a successful parse, so a refusal keeps the old int.
  if (!parseInt(pDX->m_pControls->GetText(id), parsed)) refuse(pDX, kNotInteger);
  value = parsed;
}

void DDX_Text(CDataExchange* pDX, int id, float& value) {
  pDX->PrepareEditCtrl(id);
  if (!pDX->m_bSaveAndValidate) {
    // Six significant digits: 3.14159265 is shown as "3.14159".
    pDX->m_pControls->SetText(id, formatted(L"%.6g", static_cast<double>(value)));
    return;
  }
  double parsed = 0.0;
  // Example: "1e39" is a valid double but exceeds FLT_MAX (about 3.4e38), so the check below
  // refuses it.
  readDouble(pDX, pDX->m_pControls->GetText(id), parsed);
  // A number beyond the float range is no float.
  if (std::fabs(parsed) > FLT_MAX) refuse(pDX, kNotNumber);
  value = static_cast<float>(parsed);
}

void DDX_Text(CDataExchange* pDX, int id, double& value) {
  pDX->PrepareEditCtrl(id);
  if (!pDX->m_bSaveAndValidate) {
    pDX->m_pControls->SetText(id, formatted(L"%.15g", value));
    return;
  }
  // readDouble writes value only when the text parses.
  readDouble(pDX, pDX->m_pControls->GetText(id), value);
}

CString ResultText(double value, double scale) {
  // Zero of either sign, or noise, shows as "0" (never "-0").
  if (value == 0.0 || std::fabs(value) < 1e-12 * std::fabs(scale)) value = 0.0;
  return formatted(L"%.6g", value);
}

void DDX_Result(CDataExchange* pDX, int id, double& value, double scale) {
  pDX->PrepareEditCtrl(id);
  // Reading does nothing, but the control is still noted for a later DDV call.
  if (!pDX->m_bSaveAndValidate) pDX->m_pControls->SetText(id, ResultText(value, scale));
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars) {
  if (!pDX->m_bSaveAndValidate) {
    // Uses the last prepared control, so this must follow the DDX call for the same box.
    pDX->m_pControls->LimitText(pDX->m_idLastControl, maxChars);
    return;
  }
  // Example: with maxChars 5, "abcdef" (6 characters) is refused with "Enter no more than 5
  // characters.".
  if (value.GetLength() > maxChars) {
    CString prompt;
    prompt.Format(kTooLong, maxChars);
    refuse(pDX, prompt);
  }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue) {
  // Bounds are inclusive and only checked while reading. With 1 and 10, a value of 0 prompts
  // "Please enter an integer between 1 and 10.".
  if (pDX->m_bSaveAndValidate && (value < minValue || value > maxValue)) {
    CString prompt;
    prompt.Format(kIntegerRange, minValue, maxValue);
    refuse(pDX, prompt);
  }
}

void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minValue, float maxValue) {
  // Widened to double, so the prompt shows the bounds through %g.
  DDV_MinMaxDouble(pDX, value, minValue, maxValue);
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minValue, double maxValue) {
  if (pDX->m_bSaveAndValidate && (value < minValue || value > maxValue)) {
    CString prompt;
    prompt.Format(kNumberRange, minValue, maxValue);
    refuse(pDX, prompt);
  }
}

void DDX_Radio(CDataExchange* pDX, int firstId, int& index) {
  // A radio group is no edit box: on failure it gets the focus without text selection.
  pDX->PrepareCtrl(firstId);
  if (pDX->m_bSaveAndValidate)
    index = pDX->m_pControls->GetRadio(firstId);
  else
    pDX->m_pControls->SetRadio(firstId, index);
}

void DDX_Check(CDataExchange* pDX, int id, int& state) {
  pDX->PrepareCtrl(id);
  if (pDX->m_bSaveAndValidate)
    state = pDX->m_pControls->GetCheck(id);
  else
    pDX->m_pControls->SetCheck(id, state);
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index) {
  pDX->PrepareCtrl(id);
  if (pDX->m_bSaveAndValidate)
    index = pDX->m_pControls->GetCurSel(id);
  else
    pDX->m_pControls->SetCurSel(id, index);
}

void DDX_LBIndex(CDataExchange* pDX, int id, int& index) {
  // A list box keeps its selection as a combo box does.
  DDX_CBIndex(pDX, id, index);
}

void DDX_CBString(CDataExchange* pDX, int id, CString& value) {
  pDX->PrepareEditCtrl(id);
  if (pDX->m_bSaveAndValidate)
    value = pDX->m_pControls->GetText(id);
  else
    pDX->m_pControls->SetText(id, value);
}

void DDX_FMTDBL(CDataExchange* pDX, int id, double& value, const CString& format, bool force) {
  pDX->PrepareEditCtrl(id);
  if (!pDX->m_bSaveAndValidate) {
    pDX->m_pControls->SetText(id, formatted(format.GetString(), value));
    return;
  }
  const CString text = pDX->m_pControls->GetText(id);
  // isBlank ignores white space. A blank box keeps the old value unless force sends it on to
  // readDouble.
  if (!isBlank(text) || force) readDouble(pDX, text, value);
}

void DDX_FMTCOMMA(CDataExchange* pDX, int id, double& value, bool force) {
  pDX->PrepareEditCtrl(id);
  if (!pDX->m_bSaveAndValidate) {
    // Beyond the range of a whole number the value is shown as it is.
    const bool whole = std::isfinite(value) && std::fabs(value) < 9.2e18;
    // Example: 1234567.6 rounds to 1234568 before grouping, so the fraction is never shown.
    pDX->m_pControls->SetText(id, whole ? commatize(std::llround(value)) : formatted(L"%.15g", value));
    return;
  }
  const CString text = pDX->m_pControls->GetText(id);
  const CString clean = RemoveGroupSeparators(text);
  // A blank box keeps the old value unless force is set.
  if (clean.IsEmpty() && !force) return;
  // The cleaned text is written back before parsing, so a refused box shows it without separators.
  pDX->m_pControls->SetText(id, clean);
  if (!ReadGroupedNumber(clean, value)) refuse(pDX, kNotNumber);
}

// --- Controls held in memory ---------------------------------------------

void CMemoryControls::Add(int id, const CString& text) { m_controls[id].text = text; }

void CMemoryControls::AddRadioGroup(const std::vector<int>& ids) {
  // Each button is created if absent. The group is keyed by its first id, and a second group with
  // that first id replaces the first.
  if (ids.empty()) throw std::logic_error("a radio group needs buttons");
  for (int id : ids) m_controls[id];
  m_groups[ids.front()] = ids;
}

void CMemoryControls::AddCombo(int id, const std::vector<CString>& items, bool editable) {
  // An existing id keeps its text, check state and selection; only the combo fields are set.
  Control& c = m_controls[id];
  c.combo = true;
  c.editable = editable;
  c.items = items;
}

int CMemoryControls::TextLimit(int id) const { return find(id).limit; }

CMemoryControls::Control& CMemoryControls::find(int id) {
  auto it = m_controls.find(id);
  // An unknown id is a programming error and is reported by number.
  if (it == m_controls.end()) throw std::logic_error("the dialog has no control " + std::to_string(id));
  return it->second;
}

const CMemoryControls::Control& CMemoryControls::find(int id) const {
  // Reuses the non-const lookup, which only reads.
  return const_cast<CMemoryControls*>(this)->find(id);
}

const std::vector<int>& CMemoryControls::group(int firstId) const {
  auto it = m_groups.find(firstId);
  if (it == m_groups.end()) throw std::logic_error("the dialog has no radio group " + std::to_string(firstId));
  return it->second;
}

CString CMemoryControls::GetText(int id) const {
  const Control& c = find(id);
  // A list without a text of its own reports the selected item's text, or empty when nothing is
  // selected.
  if (c.combo && !c.editable) return c.selection >= 0 ? c.items[static_cast<std::size_t>(c.selection)] : CString();
  return c.text;
}

void CMemoryControls::SetText(int id, const CString& text) {
  Control& c = find(id);
  if (!c.combo || c.editable) {
    c.text = text;
    return;
  }
  // A list without a text of its own selects the item of that text.
  c.selection = -1;
  // Matching ignores case and the first matching item wins. With no match the selection stays -1.
  for (std::size_t i = 0; i < c.items.size(); ++i)
    if (c.items[i].CompareNoCase(text) == 0) {
      c.selection = static_cast<int>(i);
      break;
    }
}

void CMemoryControls::LimitText(int id, int chars) { find(id).limit = chars; }

int CMemoryControls::GetCheck(int id) const { return find(id).check; }

void CMemoryControls::SetCheck(int id, int state) { find(id).check = state; }

int CMemoryControls::GetRadio(int firstId) const {
  const std::vector<int>& ids = group(firstId);
  // Returns the position in the group's order of the first checked button.
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (find(ids[i]).check == BST_CHECKED) return static_cast<int>(i);
  return -1;
}

void CMemoryControls::SetRadio(int firstId, int index) {
  const std::vector<int>& ids = group(firstId);
  for (std::size_t i = 0; i < ids.size(); ++i)
    find(ids[i]).check = static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED;
}

int CMemoryControls::GetCurSel(int id) const { return find(id).selection; }

void CMemoryControls::SetCurSel(int id, int index) {
  Control& c = find(id);
  // Out-of-range indices become -1, matching "no selection".
  c.selection = (index >= 0 && index < static_cast<int>(c.items.size())) ? index : -1;
  // An editable combo mirrors the selected item into its own text, and clears it when nothing is
  // selected.
  if (c.editable) c.text = c.selection >= 0 ? c.items[static_cast<std::size_t>(c.selection)] : CString();
}

void CMemoryControls::FocusControl(int id, bool selectAll) {
  (void)selectAll;
  // Called only to throw for an unknown id; there is no text to select in memory.
  find(id);
  m_focused = id;
}
