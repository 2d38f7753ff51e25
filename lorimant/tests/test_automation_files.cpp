// The automation methods for files, IGES export and the unit system.
#include <fstream>
#include <sstream>

#include "lorimant/automation/LorimantTypeLibrary.h"
#include "lorimant/document/ActiveSectionView.h"
#include "lorimant/tests/test_view_handle.h"
#include "test_automation_analyses_support.h"

using analysis_methods_test::AnalysisMethodsTest;

namespace {

class AutomationFiles : public AnalysisMethodsTest {
 protected:
  // An I section of three rectangles (no material: the file keeps only
  // material names, which a database would have to supply).
  void iSection() {
    bare(root(), L"bottom", 0, 0, 10, 1);
    bare(root(), L"top", 0, 9, 10, 1);
    bare(root(), L"web", 4.75, 1, 0.5, 8);
  }
  // Computes the geometric properties and reads six of them in a fixed order, so two calls compare
  // as vectors; EXPECT_EQ rather than ASSERT lets it still return a vector after a refusal.
  std::vector<double> properties() {
    EXPECT_EQ(invoke(L"ComputeGeomSectionProperties", {}), S_OK) << CString(excep.bstrDescription).ToUtf8();
    std::vector<double> out;
    for (int id : {SA_Area, SA_AreaCGx, SA_AreaCGy, SA_Area2ndMomentOfInertiaAboutXc, SA_Area2ndMomentOfInertiaAboutYc,
                   SA_AreaPolarRadiusGyration})
      out.push_back(value(L"GetValue", {I2(id)}));
    return out;
  }
  // Builds a path under the fixture's folder root_, passed as a wide string.
  COleVariant path(const char* name) { return COleVariant(CString((root_ / name).wstring().c_str())); }
};

TEST_F(AutomationFiles, SavedSectionOpensWithTheSameValues) {
  iSection();
  const std::vector<double> before = properties();
  EXPECT_NEAR(before[0], 24, 1e-9);
  ASSERT_EQ(invoke(L"FileSave", {path("i.lor")}), S_OK) << CString(excep.bstrDescription).ToUtf8();
  ASSERT_EQ(invoke(L"ClearAll", {}), S_OK);
  ASSERT_EQ(invoke(L"FileOpen", {path("i.lor")}), S_OK) << CString(excep.bstrDescription).ToUtf8();
  // Compared exactly, not to a tolerance: the reopened section must give the same doubles.
  EXPECT_EQ(properties(), before);
  // The journal line carries the path in double quotes.
  EXPECT_TRUE(journalled("xscn.FileOpen \"" + (root_ / "i.lor").string() + "\""));
}

TEST_F(AutomationFiles, FilesThatCannotBeWrittenOrReadAreRefusedAndTheSectionStays) {
  iSection();
  // The folder "missing" is never created, so the save cannot write and is refused with code 1.
  EXPECT_EQ(invoke(L"FileSave", {path("missing/i.lor")}), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.wCode, 1);
  // nothing.lor was never saved.
  EXPECT_EQ(invoke(L"FileOpen", {path("nothing.lor")}), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.wCode, 1);
  ASSERT_NE(model(), nullptr);
  // Neither refusal touched the section built before.
  EXPECT_NE(model()->findShape(L"web"), nullptr);
}

// A main frame whose new-file command opens a section view.
class WindowFrame : public HeadlessSectionFrame {
 public:
  // Counts the calls and keeps the view so the test can match it against the document's active
  // view.
  void OpenDocumentWindow(CXSectionAnalysisDoc& doc) override {
    ++opened;
    view = MakeSectionView(doc, 100, 100);
  }
  int opened = 0;
  SectionViewPtr view;
};

TEST_F(AutomationFiles, FileOpenWithoutAWindowOpensOne) {
  iSection();
  ASSERT_EQ(invoke(L"FileSave", {path("i.lor")}), S_OK);
  WindowFrame windows;
  {
    CXSectionAnalysisDoc other(&windows);
    other.OnNewDocument();
    // A new document has no view before FileOpen.
    ASSERT_EQ(other.activeView(), nullptr);
    // excep is cleared so a failure message cannot show an older description.
    excep = EXCEPINFO();
    const auto& table = ILorimantDispatchTable();
    // The call goes through the dispatch table to other, not to the fixture's document.
    ASSERT_EQ(table.Invoke(other, table.GetIDOfName(L"FileOpen"), DISPATCH_METHOD, {path("i.lor")}, nullptr, &excep),
              S_OK)
        << CString(excep.bstrDescription).ToUtf8();
    EXPECT_EQ(windows.opened, 1);
    EXPECT_EQ(other.activeView(), view_test::ActiveViewOf(windows.view.get()));
    EXPECT_NE(other.model()->findShape(L"web"), nullptr);
    // The view is released inside the block, before other is destroyed at the closing brace.
    windows.view.reset();
  }
  // The fixture's document is made current again for the rest of the fixture.
  doc->MakeCurrent();
}

TEST_F(AutomationFiles, WriteIgesPassesTheProgramVersion) {
  bare(root(), L"plate", 0, 0, 4, 2);
  ASSERT_EQ(invoke(L"WriteIGES", {path("plate.igs")}), S_OK) << CString(excep.bstrDescription).ToUtf8();
  std::ifstream in(root_ / "plate.igs");
  std::stringstream text;
  text << in.rdbuf();
  // On failure the first 400 characters of the file are printed.
  EXPECT_NE(text.str().find("3H2.0,32,38"), std::string::npos) << text.str().substr(0, 400);
}

// A document keeps the unit system it was given: another is refused, the
// same one again is taken, and the numbers are never converted.
TEST_F(AutomationFiles, SetUnitsystemKeepsTheDocumentsUnits) {
  // Unit system 0 is set before any shape exists.
  doc->setUnitSystem(0);
  iSection();
  const std::vector<double> before = properties();
  // The journal's length is taken before either call.
  const size_t lines = journalLines().size();
  EXPECT_EQ(invoke(L"SetUnitsystem", {I2(QHT_USCS)}), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.wCode, 1);
  EXPECT_EQ(CString(excep.bstrDescription),
            CString(L"The unit system of this document is already QHT_SI (centimetres): a document keeps the unit "
                    L"system it was given and its numbers are never converted. Start a new document for the other "
                    L"unit system."));
  // The global unit system stays SI after the refusal.
  EXPECT_EQ(gUnitSystem, SI);
  EXPECT_EQ(doc->unitSystem(), 0);
  EXPECT_EQ(invoke(L"SetUnitsystem", {I2(QHT_SI)}), S_OK);
  // Neither the refused call nor the accepted one added a journal line.
  EXPECT_EQ(journalLines().size(), lines);
  // The properties are unchanged: nothing was converted.
  EXPECT_EQ(properties(), before);
}

}  // namespace
