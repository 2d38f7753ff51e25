// The rules of the print information dialog.
#include "analysis/views/PrintInfoLogic.h"

#include <string>
#include <vector>

#include "platform/core/Settings.h"

// Any title location m_info already holds is replaced here when the dialog opens.
void PrintInfoLogic::OnInit() { m_info.m_titleLocation = CPrintInfoDlg::Top; }

void PrintInfoLogic::DoDataExchange(CDataExchange* pDX) {
  // Index i of kLabelIds and index i of kValueIds are the label and value controls of the same
  // cell.
  for (int i = 0; i < 7; ++i) {
    DDX_Text(pDX, kLabelIds[i], m_info.m_label[i]);
    DDX_Text(pDX, kValueIds[i], m_info.m_field[i]);
  }
  DDX_Text(pDX, IDC_COMPANY, m_info.m_company);
  DDX_Text(pDX, IDC_PREPARED_BY, m_info.m_preparedBy);
  DDX_Text(pDX, IDC_TITLE, m_info.m_title);
  // DDX_Radio binds the index of the checked button in the group that begins at IDC_BOTTOM.
  DDX_Radio(pDX, IDC_BOTTOM, m_info.m_titleLocation);
  DDX_Check(pDX, IDC_CONSTRUCTION_INFO, m_info.m_constructionInfo);
  DDX_Check(pDX, IDC_MATERIALS, m_info.m_materials);
}

namespace {

// The settings besides the title-block cells, with their keys.
constexpr const wchar_t* kCompanyKey = L"company";
constexpr const wchar_t* kPreparedByKey = L"preparedBy";
constexpr const wchar_t* kTitleKey = L"title";
constexpr const wchar_t* kTitleLocationKey = L"titleLocation";
constexpr const wchar_t* kConstructionInfoKey = L"constructionInfo";
constexpr const wchar_t* kMaterialsKey = L"materials";

// A key's text, or fallback when the key was never written.
CString readText(const wchar_t* key, const CString& fallback) {
  // A sentinel default: GetProfileString returns it only when the key is missing. That lets a
  // stored empty text still replace the fallback.
  const CString absent(L"\x1F");
  const CString text = Settings::GetProfileString(PrintInfoLogic::kSection, key, absent);
  return text == absent ? fallback : text;
}

// The fallback is passed as GetProfileInt's default, so a missing key gives it back unchanged.
int readInt(const wchar_t* key, int fallback) {
  return static_cast<int>(Settings::GetProfileInt(PrintInfoLogic::kSection, key, fallback));
}

}  // namespace

void PrintInfoLogic::WriteProfile() const {
  // In one write: a report printed later takes the whole of one setting.
  std::vector<Settings::ProfileEntry> entries;
  CString key;
  for (int i = 0; i < 7; ++i) {
    key.Format(L"field%d", i);
    entries.push_back({key, m_info.m_field[i]});
  }
  for (int i = 0; i < 7; ++i) {
    key.Format(L"label%d", i);
    entries.push_back({key, m_info.m_label[i]});
  }
  entries.push_back({kCompanyKey, m_info.m_company});
  entries.push_back({kPreparedByKey, m_info.m_preparedBy});
  entries.push_back({kTitleKey, m_info.m_title});
  // The location is written as decimal text so that readInt can parse it back on reading.
  entries.push_back({kTitleLocationKey, CString(std::to_wstring(m_info.m_titleLocation))});
  // The checks are stored as "1" or "0". On reading, any nonzero number becomes TRUE.
  entries.push_back({kConstructionInfoKey, CString(m_info.m_constructionInfo ? L"1" : L"0")});
  entries.push_back({kMaterialsKey, CString(m_info.m_materials ? L"1" : L"0")});
  // A failed write only produces a message naming the subject; nothing is thrown.
  if (!Settings::WriteProfileStrings(kSection, entries)) Settings::ReportWriteFailure(L"The print information");
}

void PrintInfoLogic::ReadProfile(CPrintInfoDlg& info) {
  CString key;
  for (int i = 0; i < 7; ++i) {
    key.Format(L"field%d", i);
    // Each key's fallback is the value info already holds, so keys never written leave info as it
    // was.
    info.m_field[i] = readText(key, info.m_field[i]);
    key.Format(L"label%d", i);
    info.m_label[i] = readText(key, info.m_label[i]);
  }
  info.m_company = readText(kCompanyKey, info.m_company);
  info.m_preparedBy = readText(kPreparedByKey, info.m_preparedBy);
  info.m_title = readText(kTitleKey, info.m_title);
  // No range is checked: whatever number is stored comes back as the radio index.
  info.m_titleLocation = readInt(kTitleLocationKey, info.m_titleLocation);
  info.m_constructionInfo = readInt(kConstructionInfoKey, info.m_constructionInfo) != 0 ? TRUE : FALSE;
  info.m_materials = readInt(kMaterialsKey, info.m_materials) != 0 ? TRUE : FALSE;
}
