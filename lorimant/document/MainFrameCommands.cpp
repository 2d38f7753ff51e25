// The window-free half of the main frame's own commands.
#include "lorimant/document/MainFrameCommands.h"

#include "analysis/model/CVersionInfo.h"
#include "analysis/model/Globals.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/document/LorimantApplication.h"
#include "lorimant/document/LorimantVersion.h"
#include "platform/core/Hooks.h"

CString AboutProgramName() { return CString(kApplicationName); }

CString AboutVersionText() {
  CVersionInfo info;
  CString version = kLorimantProductVersion;
  // The product version comes from the loaded version information only when Load returns non-zero
  // and its string is not empty; otherwise the built-in kLorimantProductVersion stands.
  if (info.Load(kApplicationName) != 0 && !info.GetProductVersionAsString().IsEmpty())
    version = info.GetProductVersionAsString();
  return CString(L"Version ") + version;
}

CString AboutBuiltOnText() { return CString(L"Built On: ") + kLorimantBuiltOn; }

CString UnitSystemJournalLine(int selection) {
  return CString(selection != 0 ? L"xscn.SetUnitSystem QHT_USCS" : L"xscn.SetUnitSystem QHT_SI");
}

void ApplyUnitsChoice(CXSectionAnalysisDoc* doc, int selection) {
  // Any non-zero selection counts as 1, so 5 and 1 both mean US customary and only 0 means SI.
  const int units = selection != 0 ? 1 : 0;
  if (doc == nullptr) {
    gUnitSystem = static_cast<EUnitSystem>(units);
    return;
  }
  const int kept = doc->unitSystem();
  // Only a document whose unit system is already 0 or 1 can refuse; any other stored value lets
  // the choice through.
  if ((kept == 0 || kept == 1) && kept != units) {
    // A change is not offered: the line would be refused when replayed.
    AfxMessageBox(ILorimant::UnitSystemKeptText(kept), L"Units", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // This runs before gLogMsg and LogIt, so a throw from it leaves nothing written to the journal.
  ILorimant::SetUnitsystem(*doc, units);
  gLogMsg = UnitSystemJournalLine(units);
  doc->LogIt();
}
