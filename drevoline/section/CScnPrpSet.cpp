// The section-property record set: defaults, connection and column binding.
#include "drevoline/section/CScnPrpSet.h"

#include "analysis/model/CModel.h"
#include "analysis/model/Globals.h"
#include "platform/sqldb/CFieldExchange.h"

// Maps one row of the section-property table onto the members of a record set. The constructor
// fixes the field count and the default description. GetDefaultConnect and GetDefaultSQL name the
// data source and the table. DoFieldExchange binds the three text columns and then each entry of
// kDoubleColumns to its member, so the field count and the table have to agree.
IMPLEMENT_DYNAMIC(CScnPrpSet, CRecordset)

namespace {
// Three text columns plus the 63 entries of kDoubleColumns: 3 + 63 = 66. A new double column means
// raising this count, the array's declared size and adding its member together.
constexpr UINT kFieldCount = 66;
// Largest length passed to RFX_Text for each of the three text columns.
constexpr int kTextLength = 255;
}  // namespace

// The entry order here is the binding order, with the mass-weighted moments before the
// modulus-weighted ones. Each entry pairs a bracketed column name with a pointer to the double
// member it fills.
const CScnPrpSet::DoubleColumn CScnPrpSet::kDoubleColumns[63] = {
    {L"[Area]", &CScnPrpSet::m_Area},
    {L"[MArea]", &CScnPrpSet::m_MArea},
    {L"[EArea]", &CScnPrpSet::m_EArea},
    {L"[CGxA]", &CScnPrpSet::m_CGxA},
    {L"[CGyA]", &CScnPrpSet::m_CGyA},
    {L"[CGxM]", &CScnPrpSet::m_CGxM},
    {L"[CGyM]", &CScnPrpSet::m_CGyM},
    {L"[CGxE]", &CScnPrpSet::m_CGxE},
    {L"[CGyE]", &CScnPrpSet::m_CGyE},
    {L"[Pang]", &CScnPrpSet::m_Pang},
    {L"[MPang]", &CScnPrpSet::m_MPang},
    {L"[EPang]", &CScnPrpSet::m_EPang},
    {L"[CellCount]", &CScnPrpSet::m_CellCount},
    {L"[Sx]", &CScnPrpSet::m_Sx},
    {L"[Sy]", &CScnPrpSet::m_Sy},
    {L"[MSx]", &CScnPrpSet::m_MSx},
    {L"[MSy]", &CScnPrpSet::m_MSy},
    {L"[ESx]", &CScnPrpSet::m_ESx},
    {L"[ESy]", &CScnPrpSet::m_ESy},
    {L"[ESxp]", &CScnPrpSet::m_ESxp},
    {L"[ESyp]", &CScnPrpSet::m_ESyp},
    {L"[IxxCA]", &CScnPrpSet::m_IxxCA},
    {L"[IxyCA]", &CScnPrpSet::m_IxyCA},
    {L"[IyyCA]", &CScnPrpSet::m_IyyCA},
    {L"[IxxCM]", &CScnPrpSet::m_IxxCM},
    {L"[IxyCM]", &CScnPrpSet::m_IxyCM},
    {L"[IyyCM]", &CScnPrpSet::m_IyyCM},
    {L"[IxxCE]", &CScnPrpSet::m_IxxCE},
    {L"[IxyCE]", &CScnPrpSet::m_IxyCE},
    {L"[IyyCE]", &CScnPrpSet::m_IyyCE},
    {L"[IxxGA]", &CScnPrpSet::m_IxxGA},
    {L"[IxyGA]", &CScnPrpSet::m_IxyGA},
    {L"[IyyGA]", &CScnPrpSet::m_IyyGA},
    {L"[IxxGM]", &CScnPrpSet::m_IxxGM},
    {L"[IxyGM]", &CScnPrpSet::m_IxyGM},
    {L"[IyyGM]", &CScnPrpSet::m_IyyGM},
    {L"[IxxGE]", &CScnPrpSet::m_IxxGE},
    {L"[IxyGE]", &CScnPrpSet::m_IxyGE},
    {L"[IyyGE]", &CScnPrpSet::m_IyyGE},
    {L"[Dxx]", &CScnPrpSet::m_Dxx},
    {L"[Dxy]", &CScnPrpSet::m_Dxy},
    {L"[Dyy]", &CScnPrpSet::m_Dyy},
    {L"[Nxp]", &CScnPrpSet::m_Nxp},
    {L"[Nyp]", &CScnPrpSet::m_Nyp},
    {L"[ESCxJon]", &CScnPrpSet::m_ESCxJon},
    {L"[ESCyJon]", &CScnPrpSet::m_ESCyJon},
    {L"[ESCxAlf]", &CScnPrpSet::m_ESCxAlf},
    {L"[ESCyAlf]", &CScnPrpSet::m_ESCyAlf},
    {L"[JJon]", &CScnPrpSet::m_JJon},
    {L"[GJJon]", &CScnPrpSet::m_GJJon},
    {L"[JAlf]", &CScnPrpSet::m_JAlf},
    {L"[GJAlf]", &CScnPrpSet::m_GJAlf},
    {L"[RpA]", &CScnPrpSet::m_RpA},
    {L"[RxA]", &CScnPrpSet::m_RxA},
    {L"[RyA]", &CScnPrpSet::m_RyA},
    {L"[RpM]", &CScnPrpSet::m_RpM},
    {L"[RxM]", &CScnPrpSet::m_RxM},
    {L"[RyM]", &CScnPrpSet::m_RyM},
    {L"[RpE]", &CScnPrpSet::m_RpE},
    {L"[RxE]", &CScnPrpSet::m_RxE},
    {L"[RyE]", &CScnPrpSet::m_RyE},
    {L"[WJon]", &CScnPrpSet::m_WJon},
    {L"[WAlf]", &CScnPrpSet::m_WAlf},
};

// Only Description gets a non-empty default; Name and Units start empty and every double starts at
// 0.
CScnPrpSet::CScnPrpSet(CDatabase* pDatabase) : CRecordset(pDatabase), m_Description(L"No Description") {
  m_nFields = kFieldCount;
}

CScnPrpSet::~CScnPrpSet() { Close(); }

CString CScnPrpSet::GetDefaultConnect() {
  CString connect;
  const CString dataSource = gModel ? gModel->unitLabels[kDatabaseNameLabel] : CString();
  // Without a current model the data-source name is empty, which gives just "ODBC; DSN=".
  connect.Format(L"ODBC; DSN=%s", dataSource.GetString());
  return connect;
}

CString CScnPrpSet::GetDefaultSQL() { return L"[tblSectionProperties]"; }

void CScnPrpSet::DoFieldExchange(CFieldExchange* pFX) {
  // Every column is bound as an output column, so the field type is set once before any binding
  // call.
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Text(pFX, L"[Name]", m_Name, kTextLength, SQL_VARCHAR, 0);
  RFX_Text(pFX, L"[Description]", m_Description, kTextLength, SQL_VARCHAR, 0);
  RFX_Text(pFX, L"[Units]", m_Units, kTextLength, SQL_VARCHAR, 0);
  // this->*d.member selects this record's own double, so the one static table serves every
  // instance.
  for (const DoubleColumn& d : kDoubleColumns) RFX_Double(pFX, d.column, this->*d.member);
}
