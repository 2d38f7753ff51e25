// The names the macro reference documents do what it says: the settable
// properties are set with "=", a polygon's PointCount counts its corners,
// and the names of tagSectionAnalysisValue that give no value are refused
// with the reason, as --list and the reference say.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/automation/LorimantTypeLibrary.h"
#include "lorimant/automation/MacroReference.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/view/HeadlessRun.h"
#include "test_automation_analyses_support.h"

using analysis_methods_test::AnalysisMethodsTest;

namespace documented_names_test {

// What one headless macro run gives back: its result (whether it ran through, the failing line and
// that line's description) and everything it printed.
struct MacroRun {
  JournalRunResult result;
  std::string printed;
};

// Runs the lines as `lorimant --run` runs a macro; inspect sees the document.
MacroRun runMacro(const std::vector<std::string>& lines,
                  const std::function<void(CXSectionAnalysisDoc&)>& inspect = {}) {
  // Each line gets a newline after it, the last one included, so the stream reads like a macro
  // file whose every line ends.
  std::ostringstream macro;
  for (const std::string& line : lines) macro << line << "\n";
  std::istringstream in(macro.str());
  std::ostringstream out;
  MacroRun run;
  run.result = RunMacroHeadless(in, out, nullptr, inspect);
  run.printed = out.str();
  return run;
}

// A whole printed line must match: the newlines on both sides keep "c = 3" from matching inside "c
// = 30". A line at the very start of the output has no newline before it and is not found.
bool printed(const MacroRun& run, const std::string& line) {
  return run.printed.find("\n" + line + "\n") != std::string::npos;
}

// A US customary section with a 4 by 2 rectangle R on root and a sub-section S1 under root. Tests
// append their own lines to a copy of it.
const std::vector<std::string> kTwoSubSections = {
    "xscn.SetUnitSystem QHT_USCS",
    "xscn.AddRectangle \"root\",\"R\",4,2,0,0,0,1,0,1",
    "xscn.CreateSubSection \"S1\",\"root\"",
};

TEST(DocumentedNames, SettablePropertiesAreSetWithAnEqualsSign) {
  std::vector<std::string> lines = kTwoSubSections;
  lines.insert(lines.end(), {
                                "Set sh = xscn.FindShape(\"R\")",
                                "sh.name = \"Q\"",
                                "n = sh.name",
                                "xscn.GroupCurrent = \"S1\"",
                                "g = xscn.GroupCurrent",
                            });
  CString current;
  bool renamed = false;
  // The lambda reads the document after the macro's lines, so current and renamed hold the final
  // state: the current sub-section, and whether R became Q rather than gaining a copy.
  const MacroRun run = runMacro(lines, [&](CXSectionAnalysisDoc& d) {
    current = d.model()->currentSubSection()->name();
    renamed = d.model()->findShape(CString(L"Q")) != nullptr && d.model()->findShape(CString(L"R")) == nullptr;
  });
  ASSERT_TRUE(run.result.ok) << run.result.line << ": " << run.result.description;
  // Assignments are checked through their echo, in the form name = value with strings in quotes.
  EXPECT_TRUE(printed(run, "n = \"Q\"")) << run.printed;
  EXPECT_TRUE(printed(run, "g = \"S1\"")) << run.printed;
  EXPECT_EQ(current, CString(L"S1"));
  EXPECT_TRUE(renamed);
}

TEST(DocumentedNames, APropertyThatCannotBeSetIsRefusedSayingSo) {
  const struct {
    const char* line;
    const char* description;
  } cases[] = {
      {"sh.PointCount = 3", "PointCount of Shape cannot be set: it is read only or a method."},
      {"sh.Colour = 3", "Shape has no property Colour."},
      {"xscn.GroupCurrent = \"nowhere\"", "Group not found. (error 1001)"},
  };
  // Each case is a fresh run of the shared set-up, so one refused line cannot affect the next
  // case.
  for (const auto& c : cases) {
    std::vector<std::string> lines = kTwoSubSections;
    lines.insert(lines.end(), {"Set sh = xscn.FindShape(\"R\")", c.line});
    const MacroRun run = runMacro(lines);
    EXPECT_FALSE(run.result.ok) << c.line;
    EXPECT_EQ(run.result.line, c.line);
    // rfind from position 0 only tests that the description starts with the expected text, so any
    // detail after it still passes.
    EXPECT_EQ(run.result.description.rfind(c.description, 0), 0u) << run.result.description;
  }
}

// A polygon keeps no defining points: its outline's corners are its points.
TEST(DocumentedNames, PointCountOfALinearFitPolygonCountsItsCorners) {
  // The fitted triangle has corners (0,0), (4,0) and (0,3). PointCoord counts from 1, in the order
  // the points were added, so point 2 is (4,0) and point 3 is (0,3).
  const MacroRun run = runMacro({
      "xscn.SetUnitSystem QHT_USCS",
      "Set polygon = xscn.AddArbitraryShape(\"P\", 1)",
      "polygon.AddPoint 0, 0",
      "polygon.AddPoint 4, 0",
      "polygon.AddPoint 0, 3",
      "polygon.LinearFit \"root\"",
      "Set polygon = Nothing",
      "Set sh = xscn.FindShape(\"P\")",
      "c = sh.PointCount",
      "sh.PointCoord 2, x, y",
      "sh.PointCoord 3, u, v",
  });
  ASSERT_TRUE(run.result.ok) << run.result.line << ": " << run.result.description << "\n" << run.printed;
  EXPECT_TRUE(printed(run, "c = 3")) << run.printed;
  EXPECT_TRUE(printed(run, "x = 4") && printed(run, "y = 0")) << run.printed;
  EXPECT_TRUE(printed(run, "u = 0") && printed(run, "v = 3")) << run.printed;
  // A second run asks for point 4 of 3 corners. The error states the valid range of 1 to 3.
  const MacroRun beyond = runMacro({
      "xscn.SetUnitSystem QHT_USCS",
      "Set polygon = xscn.AddArbitraryShape(\"P\", 1)",
      "polygon.AddPoint 0, 0",
      "polygon.AddPoint 4, 0",
      "polygon.AddPoint 0, 3",
      "polygon.LinearFit \"root\"",
      "Set sh = xscn.FindShape(\"P\")",
      "sh.PointCoord 4, x, y",
  });
  EXPECT_EQ(beyond.result.description, "index must be between 1 and 3 (error 1001)");
}

class ValuelessIds : public AnalysisMethodsTest {};

// The nine names without a value are refused with the reason, after the
// established text; any other unknown identifier keeps that text alone.
TEST_F(ValuelessIds, AreRefusedWithTheReasonAndListedAsSuch) {
  // A bare 10 by 5 rectangle whose geometric properties are computed, so GetValue has results to
  // read. The refusals below then come from the IDs themselves.
  bare(root(), L"R", 0, 0, 10, 5);
  ASSERT_EQ(invoke(L"ComputeGeomSectionProperties", {}), S_OK);
  const struct {
    int id;
    const char* name;
  } ids[] = {{12, "SA_AreaBalanceInertiaAboutPrincipalMin"},
             {13, "SA_AreaBalanceInertiaAboutPrincipalMax"},
             {26, "SA_AreaPlasticCentroidXc"},
             {27, "SA_AreaPlasticCentroidYc"},
             {28, "SA_AreaIPolar"},
             {32, "SA_PlasticPrincipalPointNeutralAxisX_PNAxp"},
             {33, "SA_PlasticPrincipalPointNeutralAxisY_PNAyp"},
             {62, "SA_PlasticMomentAboutCentroidalX_MxResult"},
             {63, "SA_PlasticMomentAboutCentroidalY_MyResult"}};
  // The --list text. Every valueless name must appear in it as name = id, followed by the refusal
  // note.
  const std::string list = MacroListText();
  for (const auto& v : ids) {
    COleVariant r;
    // Each refusal is DISP_E_EXCEPTION with the reason in the description. For example, ID 28 must
    // start with "GetValue has unrecognized valueID: 28 (SA_AreaIPolar) names no value this
    // program computes".
    EXPECT_EQ(invoke(L"GetValue", {I2(v.id)}, &r), DISP_E_EXCEPTION) << v.id;
    const std::string text = CString(excep.bstrDescription).ToUtf8();
    EXPECT_EQ(text.rfind("GetValue has unrecognized valueID: " + std::to_string(v.id) + " (" + v.name +
                             ") names no value this program computes",
                         0),
              0u)
        << text;
    EXPECT_NE(list.find(std::string(v.name) + " = " + std::to_string(v.id) + "  (no value: GetValue refuses it)"),
              std::string::npos)
        << v.name;
  }
  // A value that is given is not marked.
  EXPECT_NE(list.find("SA_AreaPolarMomentOfInertia = 18\n"), std::string::npos);
  COleVariant r;
  // ID 99 is not in the table above, so it is checked against the established text only.
  expectRefused(invoke(L"GetValue", {I2(99)}, &r), 1, L"GetValue has unrecognized valueID");
}

}  // namespace documented_names_test
