// The critical-point dialog.
#include "lorimant/shapes/CAddCriticalPoint.h"

#include <cmath>

#include "analysis/model/CLog.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CSubSection.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/view/services/ServiceParts.h"
#include "lorimant/view/services/ViewPicking.h"

namespace {
// A strain smaller than this is no strain.
constexpr double kNoStrain = 1e-20;
}  // namespace

CAddCriticalPoint::CAddCriticalPoint(SectionViewServices& services, CSubSection* sub, std::function<void()> added)
    : CAddCriticalPoint(ContextOf(services), PickingOf(services), sub, std::move(added)) {}

CAddCriticalPoint::CAddCriticalPoint(ViewContext& view, ViewPicking& picking, CSubSection* sub,
                                     std::function<void()> added)
    : ModelessDialogLogic(IDD, L"Add Critical Point", view),
      m_picking(picking),
      m_sub(sub),
      m_added(std::move(added)) {}

CAddCriticalPoint::~CAddCriticalPoint() { releaseReceiverSlot(); }

void CAddCriticalPoint::show() {
  ViewPicking& v = m_picking;
  // Only the first show takes the slot; a second show would otherwise record this dialog as its
  // own previous receiver.
  if (!m_holdsSlot) {
    m_previousReceiver = v.shapeSelectionDialog();
    v.setShapeSelectionDialog(this);
    m_holdsSlot = true;
  }
  ModelessDialogLogic::show();
}

void CAddCriticalPoint::releaseReceiverSlot() {
  if (!m_holdsSlot) return;
  m_holdsSlot = false;
  ViewPicking& v = m_picking;
  // The previous receiver is restored only while this dialog still holds the slot; a dialog that
  // took it since is left in place.
  if (v.shapeSelectionDialog() == this) v.setShapeSelectionDialog(m_previousReceiver);
  m_previousReceiver = nullptr;
}

void CAddCriticalPoint::DescribeFields(DialogFields& f) {
  f.number(IDC_X, L"X", m_x);
  f.number(IDC_Y, L"Y", m_y);
  f.number(IDC_STRAIN, L"Allowable Strain ", m_strain);
}

void CAddCriticalPoint::pointPicked(Point<double> location) {
  // Reads the boxes first, so a strain already typed survives the write-back of the picked X and
  // Y.
  UpdateData(TRUE);
  m_x = location.x;
  m_y = location.y;
  UpdateData(FALSE);
}

void CAddCriticalPoint::OnOK() {
  // Without a window, the members are taken as they were set.
  if (window() != nullptr && !UpdateData(TRUE)) return;
  if (std::fabs(m_strain) < kNoStrain) {
    message(L"Critical strain value may not be zero", L"Critical Points", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // A null sub-section stops here, after the strain check, and the dialog stays open.
  if (m_sub == nullptr) return;
  Point<double> p(m_x, m_y, 0.0);
  m_sub->addCriticalPoint(p, m_strain);
  // The slot is given back before the journal and the opener's callback, so both run with the
  // previous receiver restored.
  releaseReceiverSlot();
  if (CXSectionAnalysisDoc* doc = document()) {
    gLogMsg.Format(L"xscn.AddCriticalPoint \"%s\",%s,%s,%s",
                   static_cast<const wchar_t*>(JournalQuotedText(m_sub->name())), JournalNumber(m_x),
                   JournalNumber(m_y), JournalNumber(m_strain));
    doc->LogIt();
  }
  if (m_added) m_added();
  CloseDialog();
}
