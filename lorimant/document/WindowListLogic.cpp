// The rules of the windows dialog.
#include "lorimant/document/WindowListLogic.h"

void WindowListLogic::DoDataExchange(CDataExchange* pDX) { DDX_LBIndex(pDX, IDC_WINDOWS, m_selection); }

int WindowListLogic::Chosen() const {
  return m_selection >= 0 && m_selection < static_cast<int>(m_windows.size()) ? m_selection : -1;
}
