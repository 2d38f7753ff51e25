// The rules of the print information dialog.
#include "analysis/views/CPrintInfoForm.h"

#include "platform/core/Settings.h"

void CPrintInfoForm::OnInit()
{
    // A fresh dialog starts with the title block at the top; DoDataExchange then shows this
    // location in the radio group.
    m_info.m_titleLocation = CPrintInfoDlg::Top;
}

void CPrintInfoForm::DoDataExchange(CDataExchange* pDX)
{
    // Index i pairs label control kLabelIds[i] with value control kValueIds[i]. These are the same
    // cells that the profile stores under label<i> and field<i>.
    for (int i = 0; i < 7; ++i) {
        DDX_Text(pDX, kLabelIds[i], m_info.m_label[i]);
        DDX_Text(pDX, kValueIds[i], m_info.m_field[i]);
    }
    DDX_Text(pDX, IDC_COMPANY, m_info.m_company);
    DDX_Text(pDX, IDC_PREPARED_BY, m_info.m_preparedBy);
    DDX_Text(pDX, IDC_TITLE, m_info.m_title);
    // DDX_Radio counts from IDC_BOTTOM, so the first button is 0 (Bottom) and the next is 1 (Top),
    // matching TitleLocation; -1 leaves no button checked.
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
CString readText(const wchar_t* key, const CString& fallback)
{
    // The stored text is not expected to equal this default. So a key written as an empty string
    // still replaces the fallback, and only a key that was never written keeps it.
    const CString absent(L"\x1F");
    const CString text = Settings::GetProfileString(CPrintInfoForm::kSection, key, absent);
    return text == absent ? fallback : text;
}

int readInt(const wchar_t* key, int fallback)
{
    // GetProfileInt returns the fallback itself for a missing key, so unlike readText no marker is
    // needed.
    return static_cast<int>(Settings::GetProfileInt(CPrintInfoForm::kSection, key, fallback));
}

}  // namespace

void CPrintInfoForm::WriteProfile() const
{
    CString key;
    for (int i = 0; i < 7; ++i) {
        key.Format(L"field%d", i);
        // Cells go under field<i> and label<i>. ReadProfile reads the same keys, so the key
        // formats in both methods must stay in step.
        Settings::WriteProfileString(kSection, key, m_info.m_field[i]);
    }
    for (int i = 0; i < 7; ++i) {
        key.Format(L"label%d", i);
        Settings::WriteProfileString(kSection, key, m_info.m_label[i]);
    }
    Settings::WriteProfileString(kSection, kCompanyKey, m_info.m_company);
    Settings::WriteProfileString(kSection, kPreparedByKey, m_info.m_preparedBy);
    Settings::WriteProfileString(kSection, kTitleKey, m_info.m_title);
    Settings::WriteProfileInt(kSection, kTitleLocationKey, m_info.m_titleLocation);
    // Checks are stored as 1 or 0, and ReadProfile takes any nonzero value as TRUE.
    Settings::WriteProfileInt(kSection, kConstructionInfoKey, m_info.m_constructionInfo ? 1 : 0);
    Settings::WriteProfileInt(kSection, kMaterialsKey, m_info.m_materials ? 1 : 0);
}

void CPrintInfoForm::ReadProfile(CPrintInfoDlg& info)
{
    CString key;
    for (int i = 0; i < 7; ++i) {
        key.Format(L"field%d", i);
        // The object's current text is the fallback, so a key never written leaves that cell as it
        // was.
        info.m_field[i] = readText(key, info.m_field[i]);
        key.Format(L"label%d", i);
        info.m_label[i] = readText(key, info.m_label[i]);
    }
    info.m_company = readText(kCompanyKey, info.m_company);
    info.m_preparedBy = readText(kPreparedByKey, info.m_preparedBy);
    info.m_title = readText(kTitleKey, info.m_title);
    // The current location is the fallback, and the stored value is taken as it stands.
    info.m_titleLocation = readInt(kTitleLocationKey, info.m_titleLocation);
    info.m_constructionInfo = readInt(kConstructionInfoKey, info.m_constructionInfo) != 0 ? TRUE : FALSE;
    info.m_materials = readInt(kMaterialsKey, info.m_materials) != 0 ? TRUE : FALSE;
}
