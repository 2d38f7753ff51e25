// The two Cozzone dialogs' rules on the meshed 4 x 2 rectangle (corners
// (0,0) and (4,2), US units) of one complete metal, their controls held in
// memory and their modal run scripted.
#include <gtest/gtest.h>

#include <cmath>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "analysis/model/CLog.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CSubSection.h"
#include "lorimant/analyses/CozzoneLogic.h"
#include "lorimant/automation/JournalInterpreter.h"
#include "lorimant/automation/MaterialAssignment.h"
#include "lorimant/view/SectionViewHandle.h"
#include "test_cozzone_support.h"
#include "test_view_png.h"

namespace cozzone_dialog_test {

using cozzone_test::addRectangle;
using cozzone_test::buildRectangle;
using cozzone_test::completeMetal;
using cozzone_test::meshRoot;
using S = CozzoneLogic;
using U = CozzoneUnsymmetricLogic;
using Script = std::function<void(CMemoryControls&)>;

// A symmetric dialog whose solution throws, as a failing sub-section would.
class ThrowingCozzone : public CozzoneLogic {
 public:
  using CozzoneLogic::CozzoneLogic;

 protected:
  void solve(CSubSection&) override { throw std::logic_error("The solution broke down"); }
};

// Names the user's locale (LC_ALL) while it lives: grouped numbers follow it.
class CozzoneLocale {
 public:
  explicit CozzoneLocale(const char* name) {
    if (const char* old = std::getenv("LC_ALL")) m_saved = old, m_had = true;
    ::setenv("LC_ALL", name, 1);
  }
  ~CozzoneLocale() { m_had ? void(::setenv("LC_ALL", m_saved.c_str(), 1)) : void(::unsetenv("LC_ALL")); }

 private:
  std::string m_saved;
  bool m_had = false;
};

class CozzoneDialog : public cozzone_test::CozzoneViewTest {
 protected:
  void build(double deg = 0.0, bool meshed = true) {
    buildRectangle(*doc, deg, meshed);
    view->RebuildAndRedraw();
  }
  std::shared_ptr<CMetal> metal() { return doc->model()->materials.GetHead(); }

  // Runs dialog d modally with its controls in memory; script plays the user.
  static void run(CozzoneDialogLogic& d, const Script& script) {
    CMemoryControls c;
    if (d.templateId() == S::IDD) {
      for (int id = S::IDC_FO_SOURCE; id <= S::IDC_CLOSE; ++id)
        if (id != S::IDC_FO_SOURCE && id != S::IDC_FM_SOURCE) c.Add(id);
      c.AddCombo(S::IDC_FO_SOURCE, S::foSources(), false);
      c.AddCombo(S::IDC_FM_SOURCE, S::fmSources(), false);
    } else {
      for (int id = U::IDC_Y; id <= U::IDC_CLOSE; ++id) c.Add(id);
    }
    d.setModalRunner([&](CozzoneDialogLogic& logic) {
      logic.attach(&c);
      script(c);
      return IDCANCEL;
    });
    d.runModal();
  }
  // fm and a given fo typed, Solve pressed.
  static void solveGiven(S& d, CMemoryControls& c, const wchar_t* fm, const wchar_t* fo) {
    c.SetText(S::IDC_FM, CString(fm));
    c.SetCurSel(S::IDC_FO_SOURCE, S::kFoGiven);
    d.OnCommand(S::IDC_FO_SOURCE);
    c.SetText(S::IDC_FO, CString(fo));
    Hooks::clearRecords();
    d.OnCommand(S::IDC_SOLVE);
  }
  static std::vector<std::pair<CString, CString>> messages() {
    std::vector<std::pair<CString, CString>> out;
    for (const MessageBoxCall& m : Hooks::messageBoxes()) out.emplace_back(m.text, m.caption);
    return out;
  }
  std::vector<std::string> xscnLines() const {
    std::vector<std::string> out;
    for (const std::string& line : lines(doc->journal()->path()))
      if (line.find("xscn.") != std::string::npos && line != "xscn.ClearAll") out.push_back(line);
    return out;
  }
  // The journal's xscn lines, run on a fresh copy of the rectangle, give
  // the same Cozzone moment.
  void expectReplayedMoment(double moment) {
    std::ostringstream macro;
    for (const std::string& line : xscnLines()) macro << line << "\n";
    CXSectionAnalysisDoc other(&frame);
    other.OnNewDocument();
    auto otherView = CThickSectionView::createFor(other);
    otherView->EnsureRootSubSection();
    buildRectangle(other);
    std::istringstream in(macro.str());
    std::ostringstream out;
    JournalInterpreter interpreter(DocumentAutomationObject(other), out);
    const JournalRunResult result = interpreter.Run(in);
    ASSERT_TRUE(result.ok) << result.line << ": " << result.description << "\n" << macro.str();
    EXPECT_DOUBLE_EQ(other.model()->rootSubSection()->cozzoneMoment, moment);
  }
  static double number(const CMemoryControls& c, int id) {
    CString text = c.GetText(id);
    text.Remove(L',');
    return std::stod(text.str());
  }
};

using Messages = std::vector<std::pair<CString, CString>>;
const CString kPlastic(L"Cozzone Plastic Bending");

TEST_F(CozzoneDialog, StartsWithUserDefinedFmAndTheFixedControlsOff) {
  build();
  S d(ServicesOf(*view));
  run(d, [&](CMemoryControls& c) {
    EXPECT_EQ(c.GetCurSel(S::IDC_FM_SOURCE), S::kFmUser);
    EXPECT_EQ(c.GetCurSel(S::IDC_FO_SOURCE), S::kFoTension);
    EXPECT_FALSE(d.layout().enabled(S::IDC_FO));
    EXPECT_TRUE(d.layout().enabled(S::IDC_FM));
    EXPECT_FALSE(d.layout().enabled(S::IDC_MAX_SHEAR));
    EXPECT_EQ(d.m_ultimateStrain, 0.016);
    EXPECT_EQ(c.GetText(S::IDC_MOMENT), CString());

    // Each allowable fills fm and locks it; User Defined unlocks it.
    const std::pair<int, const wchar_t*> sources[] = {
        {S::kFmFty, L"60000.0000"}, {S::kFmFtu, L"70000.0000"}, {S::kFmFcy, L"61000.0000"}, {S::kFmFcu, L"71000.0000"}};
    metal()->Fcy_L = 61000;
    metal()->Fcu_L = 71000;
    for (const auto& [source, shown] : sources) {
      c.SetCurSel(S::IDC_FM_SOURCE, source);
      d.OnCommand(S::IDC_FM_SOURCE);
      EXPECT_EQ(c.GetText(S::IDC_FM), CString(shown)) << source;
      EXPECT_FALSE(d.layout().enabled(S::IDC_FM));
    }
    c.SetCurSel(S::IDC_FM_SOURCE, S::kFmUser);
    d.OnCommand(S::IDC_FM_SOURCE);
    EXPECT_TRUE(d.layout().enabled(S::IDC_FM));
    c.SetCurSel(S::IDC_FO_SOURCE, S::kFoGiven);
    d.OnCommand(S::IDC_FO_SOURCE);
    EXPECT_TRUE(d.layout().enabled(S::IDC_FO));
  });
}

TEST_F(CozzoneDialog, RefusesInTheOrderOfItsChecks) {
  const CString notSingle(L"Cozzone's method assumes a single material. Use the numerical method for plastic bending.");
  struct Case {
    const char* what;
    std::function<void()> section;
    const wchar_t* fm;
    const wchar_t* fo;
    Messages expected;
  };
  const Case cases[] = {
      {"fm too small, before the mesh",
       [this] { build(0.0, false); },
       L"0.0005",
       L"40000",
       {{CString(L"Solution requires a nonzero value for fm"), kPlastic}}},
      {"no mesh",
       [this] { build(0.0, false); },
       L"60000",
       L"40000",
       {{CString(L"Solution requires a mesh."), kPlastic}}},
      {"turned 0.002 degrees",
       [this] { build(0.002); },
       L"60000",
       L"40000",
       {{CString(L"Rotate the section to make a principal axis horizontal"), kPlastic}}},
      {"no Ec",
       [this] { build(), metal()->Ec = -99999; },
       L"60000",
       L"40000",
       {{CString(L"A definition for Ec is required"), kPlastic}}},
      {"two materials",
       [this] {
         addRectangle(*doc, L"a", 0, 0, 2, 2, completeMetal(L"A"));
         addRectangle(*doc, L"b", 2, 0, 2, 2, completeMetal(L"B"));
         meshRoot(*doc);
       },
       L"60000",
       L"40000",
       {{notSingle, kPlastic}}},
      {"not symmetric about X",
       [this] {
         auto m = completeMetal();
         addRectangle(*doc, L"web", 0, 0, 4, 2, m);
         addRectangle(*doc, L"flange", 1.5, 2, 1, 1, m);
         meshRoot(*doc);
       },
       L"60000",
       L"40000",
       {{CString(L"This form of Cozzone's method assumes symmetry about the X axis.  Use the Unsymmetric form of "
                 L"Cozzone's method."),
         kPlastic}}},
      {"given fo below 1",
       [this] { build(); },
       L"60000",
       L"0.5",
       {{CString(L"At a minimum you must provide a value for fo "), CString(L"Cozzone Method")}}},
      {"given fo above fm",
       [this] { build(); },
       L"60000",
       L"60000.5",
       {{CString(L"fo should be less than fm"), CString(L"Cozzone Analysis")}}},
      {"turned 0.0005 degrees", [this] { build(0.0005); }, L"60000", L"40000", {}},
      {"fo equal to fm", [this] { build(); }, L"60000", L"60000", {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TearDown();
    SetUp();
    k.section();
    S d(ServicesOf(*view));
    run(d, [&](CMemoryControls& c) {
      solveGiven(d, c, k.fm, k.fo);
      EXPECT_EQ(messages(), k.expected);
      EXPECT_EQ(d.solved(), k.expected.empty());
      EXPECT_EQ(xscnLines().size(), k.expected.empty() ? 1u : 0u);
    });
  }
}

// Boxes that hold no number are refused one at a time, fo before fm
// though fm is shown above it, then V; nothing is solved until all read.
TEST_F(CozzoneDialog, UnreadableBoxesAreRefusedFoFirst) {
  build();
  S d(ServicesOf(*view));
  run(d, [&](CMemoryControls& c) {
    solveGiven(d, c, L"60000", L"40000");
    ASSERT_TRUE(d.solved());
    const std::pair<int, const wchar_t*> refusals[] = {{S::IDC_FO, L"40000"}, {S::IDC_FM, L"60000"}, {S::IDC_V, L"0"}};
    for (const auto& [id, number] : refusals) c.SetText(id, L"x");
    for (const auto& [id, number] : refusals) {
      SCOPED_TRACE(id);
      Hooks::clearRecords();
      d.OnCommand(S::IDC_SOLVE);
      EXPECT_EQ(messages(), (Messages{{CString(L"Please enter a number."), CString()}}));
      EXPECT_EQ(c.Focused(), id);
      c.SetText(id, number);
    }
    Hooks::clearRecords();
    d.OnCommand(S::IDC_SOLVE);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(xscnLines().size(), 2u);
  });
}

TEST_F(CozzoneDialog, SolvesTheRectangleAndJournalsIt) {
  // k = 1.5 for a rectangle: fb = fm + (k - 1) fo = 80000; M = fb b h^2 / 6.
  CozzoneLocale locale("en_US.UTF-8");
  build();
  S d(ServicesOf(*view));
  run(d, [&](CMemoryControls& c) {
    solveGiven(d, c, L"60000", L"40000");
    ASSERT_TRUE(messages().empty());
    CSubSection& sub = *root();
    // The shape factor comes from sums over the elements, exact for straight
    // sides, and an axis found to 1e-5 of area: 1e-6 of the values.
    EXPECT_NEAR(sub.cozzoneFb, 80000.0, 1e-6 * 80000.0);
    const double expected = 80000.0 * 4.0 * 2.0 * 2.0 / 6.0;
    EXPECT_NEAR(sub.cozzoneMoment, expected, 1e-6 * expected);
    EXPECT_NE(c.GetText(S::IDC_MOMENT).Find(L','), -1) << c.GetText(S::IDC_MOMENT).str();
    EXPECT_NEAR(number(c, S::IDC_MOMENT), expected, 0.5);  // the box's whole units
    EXPECT_EQ(c.GetText(S::IDC_SHEAR), CString(L"0.0000"));
    EXPECT_EQ(c.GetText(S::IDC_MS), CString(L"0.0000"));
    EXPECT_FALSE(c.GetText(S::IDC_SHEAR_FACTOR).IsEmpty());
    EXPECT_TRUE(d.layout().enabled(S::IDC_MAX_SHEAR));
    EXPECT_EQ(sub.resultKind, 3);
    EXPECT_EQ(xscnLines(), std::vector<std::string>{"xscn.ComputeCozzonePlasticMomentsGivenFo 60000,40000"});
    EXPECT_FALSE(d.Ended());
    d.OnCommand(S::IDC_CLOSE);
    EXPECT_EQ(sub.resultKind, 0);
    EXPECT_TRUE(d.Ended());
    EXPECT_EQ(d.EndCode(), IDCANCEL);
  });
}

TEST_F(CozzoneDialog, ComputedFoFollowsTheCurveItsSourceNames) {
  build();
  // Compression with its own exponent, so that the two curves differ.
  metal()->nYield[2] = metal()->nUltimate[2] = 20;
  S d(ServicesOf(*view));
  run(d, [&](CMemoryControls& c) {
    for (int source : {S::kFoTension, S::kFoCompression}) {
      c.SetText(S::IDC_FM, CString(L"65000"));
      c.SetCurSel(S::IDC_FO_SOURCE, source);
      d.OnCommand(S::IDC_FO_SOURCE);
      d.OnCommand(S::IDC_SOLVE);
      CString shown;
      shown.Format(L"%.4f", root()->foTanabe(65000, source == S::kFoTension));
      EXPECT_EQ(c.GetText(S::IDC_FO), shown) << source;
    }
    EXPECT_NE(root()->foTanabe(65000, true), root()->foTanabe(65000, false));
  });
}

TEST_F(CozzoneDialog, AFailedSolutionShowsItsTextAndLeavesNoResult) {
  build();
  ThrowingCozzone d(ServicesOf(*view));
  S good(ServicesOf(*view));
  run(good, [&](CMemoryControls& c) { solveGiven(good, c, L"60000", L"40000"); });
  ASSERT_TRUE(good.solved());
  root()->resultKind = 0;
  run(d, [&](CMemoryControls& c) {
    solveGiven(d, c, L"60000", L"40000");
    EXPECT_EQ(messages(), (Messages{{CString(L"The solution broke down"), kPlastic}}));
    EXPECT_FALSE(d.solved());
    EXPECT_EQ(c.GetText(S::IDC_MOMENT), CString());
    EXPECT_EQ(c.GetText(S::IDC_SHEAR_FACTOR), CString());
    EXPECT_FALSE(d.layout().enabled(S::IDC_MAX_SHEAR));
    EXPECT_EQ(root()->resultKind, 0);
    d.OnCommand(S::IDC_MAX_SHEAR);  // refused while nothing is solved
    EXPECT_EQ(xscnLines().size(), 1u);
  });
}

TEST_F(CozzoneDialog, MaxShearAndItsMarginOfSafety) {
  build();
  S d(ServicesOf(*view));
  run(d, [&](CMemoryControls& c) {
    solveGiven(d, c, L"60000", L"40000");
    // V ratio Q / (I b) with ratio 1, Q = I = b h^3 / 12 of the rectangle:
    // the shear is V / b.
    CSubSection& sub = *root();
    ASSERT_NEAR(sub.getValue(142), 4.0 * 8.0 / 12.0, 1e-9);
    sub.shearRatio = 1.0;
    sub.shearQ = sub.getValue(142);
    c.SetText(S::IDC_V, CString(L"10000"));
    c.SetText(S::IDC_B, CString(L"1"));
    d.OnCommand(S::IDC_MAX_SHEAR);
    EXPECT_EQ(c.GetText(S::IDC_SHEAR), CString(L"10000.0000"));
    EXPECT_EQ(c.GetText(S::IDC_MS), CString(L"3.0000"));  // 40000 / 10000 - 1

    metal()->Fsu_L = 0;
    c.SetText(S::IDC_V, CString(L"1000"));
    c.SetText(S::IDC_B, CString(L"0.5"));
    d.OnCommand(S::IDC_MAX_SHEAR);
    EXPECT_EQ(c.GetText(S::IDC_SHEAR), CString(L"2000.0000"));
    EXPECT_EQ(c.GetText(S::IDC_MS), CString(L"3.0000"));
    const std::vector<std::string> all = lines(doc->journal()->path());
    EXPECT_EQ(all.back(), "maxShear = xscn.CozzoneMaxShear(1000,0.5,1)");
  });
}

TEST_F(CozzoneDialog, TheJournalReplaysToTheSameMoment) {
  build();
  S d(ServicesOf(*view));
  run(d, [&](CMemoryControls& c) { solveGiven(d, c, L"60000", L"40000"); });
  expectReplayedMoment(root()->cozzoneMoment);
}

// ---- the unsymmetric dialog ----

// The strain box starts at the strain at Ftu, as its note says: on the
// curve Ftu / E + alpha (Ftu / Fty)^n, not the metal's largest tensile
// strain; Solve with that default finds the solution.
TEST_F(CozzoneDialog, UnsymmetricStartsAtTheCentroidAndTheStrainAtFtu) {
  build();
  root()->singleMaterial()->maxTensileStrain = 0.1;
  const double strainAtFtu = 70000.0 / 10.5e6 + 0.002 * std::pow(7.0 / 6.0, 10);
  U d(ServicesOf(*view));
  run(d, [&](CMemoryControls& c) {
    EXPECT_EQ(c.GetText(U::IDC_Y), CString(L"1.0000"));
    EXPECT_NEAR(number(c, U::IDC_STRAIN), strainAtFtu, 1e-7);
    for (int id : U::kResultIds) {
      EXPECT_FALSE(d.layout().enabled(id)) << id;
      EXPECT_EQ(c.GetText(id), CString()) << id;
    }
    Hooks::clearRecords();
    d.OnCommand(U::IDC_SOLVE);
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(c.GetText(U::IDC_MOMENT).IsEmpty());
  });
}

TEST_F(CozzoneDialog, UnsymmetricRefusesInTheOrderOfItsChecks) {
  const CString method(L"Cozzone's Method");
  const CString multiple(L"Cozzone's method does not apply to sections with multiple materials");
  const CString noRambergOsgood(
      L"RambergOsgood material parameters must be defined in the longitudinal direction for both tension and "
      L"compression");
  struct Case {
    const char* what;
    std::function<void()> section;
    Messages expected;
  };
  const Case cases[] = {
      {"two materials, not meshed",
       [this] {
         addRectangle(*doc, L"a", 0, 0, 2, 2, completeMetal(L"A"));
         addRectangle(*doc, L"b", 2, 0, 2, 2, completeMetal(L"B"));
       },
       {{multiple, method}}},
      {"not meshed, turned", [this] { build(0.002, false); }, {{CString(L"Solution requires a mesh."), kPlastic}}},
      {"turned, no Ramberg-Osgood values",
       [this] { build(0.002), metal()->alpha[2] = 0; },
       {{CString(L"Rotate the section to make a principal axis horizontal"), kPlastic}}},
      {"no Ramberg-Osgood values, no Ec",
       [this] { build(), metal()->alpha[2] = 0, metal()->Ec = -99999; },
       {{noRambergOsgood, method}}},
      {"no Ec", [this] { build(), metal()->Ec = -99999; }, {{CString(L"A definition for Ec is required"), kPlastic}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TearDown();
    SetUp();
    k.section();
    U d(ServicesOf(*view));
    run(d, [&](CMemoryControls&) {
      Hooks::clearRecords();
      d.OnCommand(U::IDC_SOLVE);
      EXPECT_EQ(messages(), k.expected);
      EXPECT_FALSE(d.solved());
      EXPECT_TRUE(xscnLines().empty());
    });
  }
}

TEST_F(CozzoneDialog, UnsymmetricSolvesAndShowsBothStrains) {
  build();
  U d(ServicesOf(*view));
  run(d, [&](CMemoryControls& c) {
    c.SetText(U::IDC_Y, CString(L"1"));
    c.SetText(U::IDC_STRAIN, CString(L"0.01"));
    Hooks::clearRecords();
    d.OnCommand(U::IDC_SOLVE);
    ASSERT_TRUE(messages().empty());
    EXPECT_EQ(xscnLines(), std::vector<std::string>{"xscn.ComputeCozzoneUnsymmetricMethod 1,0.01"});
    // The axis halves the rectangle: both extreme fibres strain alike.
    EXPECT_EQ(c.GetText(U::IDC_TENSILE), CString(L"0.01"));
    EXPECT_EQ(c.GetText(U::IDC_COMPRESSIVE), CString(L"0.01"));
    EXPECT_FALSE(c.GetText(U::IDC_MOMENT).IsEmpty());
    for (int id : U::kResultIds) EXPECT_TRUE(d.layout().enabled(id)) << id;
    EXPECT_EQ(root()->resultKind, 3);

    // At y 0.5 the top fibre lies 1.5 from the axis and the bottom 0.5:
    // the tension strain is three times the compression strain.
    c.SetText(U::IDC_Y, CString(L"0.5"));
    c.SetText(U::IDC_STRAIN, CString(L"0.004"));
    d.OnCommand(U::IDC_SOLVE);
    ASSERT_TRUE(messages().empty());
    EXPECT_NEAR(number(c, U::IDC_TENSILE), 0.012, 1e-12);
    EXPECT_NEAR(number(c, U::IDC_COMPRESSIVE), 0.004, 1e-12);
    EXPECT_NEAR(root()->cozzoneTensileStrain, 0.012, 1e-12);
  });
}

}  // namespace cozzone_dialog_test

namespace cozzone_dialog_test {

// Stood on its short side (2 wide, 4 tall) the rectangle still has a
// horizontal principal axis, now its strong one: M = fb b h^2 / 6 with
// b 2 and h 4.
// A Cozzone solution shows one blue arrow, "Mr" with its moment M, from
// the centroid (2, 1) along the principal x axis: in a 1000-pixel view of
// x -0.4..4.4 (1000 / 4.8 pixels a unit) from pixel (500, 500) to
// (620, 500), the shaft blue all along, its label's black box beside the
// middle as wide as the six-digit moment needs (past 585; "Mr 0" would
// end near 575).
TEST_F(CozzoneDialog, ASolutionDrawsTheMomentArrowAlongThePrincipalAxis) {
  host.client = CRect(0, 0, 1000, 1000);
  view->OnSize(0, 1000, 1000);
  view->SetGridPosition(GridPosition::NoShow);
  build();
  view->fullView();
  S d(ServicesOf(*view));
  run(d, [&](CMemoryControls& c) {
    solveGiven(d, c, L"60000", L"40000");
    ASSERT_TRUE(messages().empty());
    const auto blue = [](const Rgba8& p) { return p.blue > 200 && p.red < 40 && p.green < 40; };
    const auto black = [](const Rgba8& p) { return p.blue < 20 && p.red < 20 && p.green < 20; };
    EXPECT_GT(countPixels(610, 499, 619, 501, blue), 3);
    EXPECT_EQ(countPixels(380, 499, 390, 501, blue), 0);
    EXPECT_EQ(countPixels(508, 499, 606, 500, blue), 2 * 99);
    EXPECT_GT(countPixels(585, 503, 589, 516, black) + countPixels(585, 484, 589, 497, black), 5);
    EXPECT_EQ(countPixels(512, 510, 608, 514, blue) + countPixels(512, 486, 608, 490, blue), 0);
    view_test::SaveViewPng(*view, "view_cozzone");
  });
}

// What is drawn from the solution goes with it: an edit of the material
// puts the solution out of date and the arrow is no longer drawn, also once
// the properties are computed again; solving again draws it again.
TEST_F(CozzoneDialog, TheArrowGoesWhenAMaterialEditPutsTheSolutionOutOfDate) {
  host.client = CRect(0, 0, 1000, 1000);
  view->OnSize(0, 1000, 1000);
  view->SetGridPosition(GridPosition::NoShow);
  build();
  view->fullView();
  S d(ServicesOf(*view));
  run(d, [&](CMemoryControls& c) {
    const auto blue = [](const Rgba8& p) { return p.blue > 200 && p.red < 40 && p.green < 40; };
    solveGiven(d, c, L"60000", L"40000");
    ASSERT_TRUE(messages().empty());
    ASSERT_EQ(countPixels(508, 499, 606, 500, blue), 2 * 99);
    CMetal edited = *metal();
    edited.Fcy_L = edited.Fcy_LT = 0.9 * edited.Fcy_L;
    ASSERT_TRUE(TakeEditedMaterial(*doc->model(), edited));
    // The dialog shows the new MxMax: the properties are computed again,
    // which does not make the solution current.
    ASSERT_TRUE(doc->model()->rootSubSection()->forceRecalcProperties());
    view->RebuildAndRedraw();
    EXPECT_EQ(countPixels(508, 499, 606, 500, blue), 0);
    solveGiven(d, c, L"60000", L"40000");
    ASSERT_TRUE(messages().empty());
    EXPECT_EQ(countPixels(508, 499, 606, 500, blue), 2 * 99);
  });
}

TEST_F(CozzoneDialog, SolvesTheRectangleStoodUpright) {
  build(90.0);
  S d(ServicesOf(*view));
  run(d, [&](CMemoryControls& c) {
    solveGiven(d, c, L"60000", L"40000");
    ASSERT_TRUE(messages().empty()) << messages().front().first.str();
    const double expected = 80000.0 * 2.0 * 4.0 * 4.0 / 6.0;
    EXPECT_NEAR(root()->cozzoneMoment, expected, 1e-6 * expected);
  });
}

// The unsymmetric dialog's journal, and a max shear after a symmetric
// solution, replay to the same results.
TEST_F(CozzoneDialog, UnsymmetricAndMaxShearJournalReplay) {
  build();
  S s(ServicesOf(*view));
  run(s, [&](CMemoryControls& c) {
    solveGiven(s, c, L"60000", L"40000");
    c.SetText(S::IDC_V, CString(L"1000"));
    c.SetText(S::IDC_B, CString(L"0.5"));
    s.OnCommand(S::IDC_MAX_SHEAR);
  });
  U d(ServicesOf(*view));
  run(d, [&](CMemoryControls& c) {
    c.SetText(U::IDC_Y, CString(L"0.7"));
    c.SetText(U::IDC_STRAIN, CString(L"0.007714"));
    d.OnCommand(U::IDC_SOLVE);
  });
  ASSERT_TRUE(d.solved());
  ASSERT_EQ(xscnLines().size(), 3u);
  expectReplayedMoment(root()->cozzoneMoment);
}

}  // namespace cozzone_dialog_test
