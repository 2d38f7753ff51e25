// IGES import end to end: hand-written files read into a section model,
// checked by the shapes and areas they give.

#include <gtest/gtest.h>
#include <numbers>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/model/Globals.h"
#include "drevoline/iges/IgesImport.h"
#include "drevoline/section/CXSectionAnalysis.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

std::string importPath(const std::string& name) { return std::string(LORIMANT_TEST_DATA) + "/iges/import/" + name; }

// A fresh model reading one fixture into its current sub-section, in
// inches (the fixtures' unit) unless told otherwise.
struct Imported {
  CXSectionAnalysis model;
  std::wstring failure;  // the wide text the import threw, if any

  explicit Imported(const std::string& name, bool intoCurrent = true, EUnitSystem units = USCS) {
    CString path(name.empty() ? L"" : CString(importPath(name).c_str()));
    const EUnitSystem saved = gUnitSystem;
    gUnitSystem = units;
    try {
      model.readIGES(path, intoCurrent);
    } catch (const wchar_t* text) {
      failure = text;
    } catch (const std::exception& e) {
      failure = CString::FromUtf8(e.what()).GetString();
    }
    gUnitSystem = saved;
  }
  ~Imported() {
    for (CShapeAnalysis* s : shapes()) delete s;
  }
  std::vector<CShapeAnalysis*> shapes() const {
    std::vector<CShapeAnalysis*> out;
    POSITION pos = model.shapes.GetHeadPosition();
    while (pos) out.push_back(model.shapes.GetNext(pos));
    return out;
  }
  // The signed sum of the outlines' areas (holes count negative).
  double netArea() const {
    double a = 0.0;
    for (const CShapeAnalysis* s : shapes()) a += s->area();
    return a;
  }
};

TEST(IgesImport, ShapesAndNetAreas) {
  struct Case {
    const char* file;
    int shapes;
    double area;
  } cases[] = {
      {"circle.igs", 1, 4.0 * std::numbers::pi},              // full circle r = 2
      {"rectangle_102.igs", 1, 8.0},                          // open 126s closed by a 102, drawn clockwise
      {"blanked_102_catia.igs", 1, 8.0},                      // CATIA files have no blanking
      {"plate_hole.igs", 2, 8.0 - std::numbers::pi / 4.0},    // the circle inside the plate is a hole
      {"assoc_402.igs", 1, 4.0 * std::numbers::pi},           // 5000 associativity members passed over
      {"shared_member.igs", 2, 16.0},                         // one curve in two composites: two copies
      {"surface_no_trim.igs", 1, 4.0 * std::numbers::pi},     // surfaces without trimming: curve route
      {"trimmed_hole.igs", 2, 8.0 - std::numbers::pi / 4.0},  // the inner boundary is a hole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Imported in(c.file);
    EXPECT_EQ(in.failure, L"");
    ASSERT_EQ(in.shapes().size(), static_cast<size_t>(c.shapes));
    EXPECT_NEAR(in.netArea(), c.area, 1e-6);
    for (const CShapeAnalysis* s : in.shapes()) {
      EXPECT_EQ(s->kind, qhtShapeCurve);
      EXPECT_EQ(s->area() > 0.0, s->boundary->sign() == 1);  // solids counter-clockwise
      EXPECT_NE(s->subSection(), nullptr);
    }
  }
}

TEST(IgesImport, PlateWithHoleGivesOneSolidAndOneHole) {
  Imported in("plate_hole.igs");
  const std::vector<CShapeAnalysis*> s = in.shapes();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0]->boundary->sign(), 1);
  EXPECT_EQ(s[1]->boundary->sign(), -1);
  EXPECT_NEAR(in.netArea(), 7.214602, 1e-6);
}

// Four groups of three concentric circles (radii 1, 2, 3; centres 7 apart,
// so that the boxes of neighbouring groups overlap), listed out of order:
// in each group the outer and the inner circle are solids and the middle
// one a hole, 6 pi of material per group.
TEST(IgesImport, NestedOutlinesAlternateSolidAndHole) {
  Imported in("nested_rings.igs");
  EXPECT_EQ(in.failure, L"");
  const std::vector<CShapeAnalysis*> s = in.shapes();
  ASSERT_EQ(s.size(), 12u);
  for (const CShapeAnalysis* shape : s) {
    const double radius = std::sqrt(std::fabs(shape->area()) / std::numbers::pi);
    EXPECT_EQ(shape->boundary->sign(), std::lround(radius) == 2 ? -1 : 1) << radius;
  }
  EXPECT_NEAR(in.netArea(), 24.0 * std::numbers::pi, 1e-6);
}

// A refusal ends the import with its text and keeps nothing. A composite
// curve that cannot be assembled would lose its outline: the import fails
// naming the first such entry and why, and logs the failure.
TEST(IgesImport, RefusalsEndTheImportWithTheirText) {
  struct Case {
    const char* file;
    const wchar_t* text;
    const char* logged;  // a line the import writes on standard error, or null
  } cases[] = {
      {"conic_104.igs", L"Conics (type 104) are currently not supported.", nullptr},
      {"start_g.igs", L"Not an IGES file", nullptr},
      {"no_linefeeds.igs", L"Not an IGES file", nullptr},
      {"bad_members.igs", L"Failed to read composite curve 11: member 99 is not in the file", "Read102:FAILURE"},
      {"bad_join.igs", L"Failed to read composite curve 13: member 9: Composite curve not contiguous",
       "Read102:FAILURE"},
      // An open curve makes no outline, nor does a blanked composite: an
      // import of nothing is no success.
      {"open_126.igs", L"The IGES file holds no closed outline to import.", nullptr},
      {"blanked_102.igs", L"The IGES file holds no closed outline to import.", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CaptureStderr();
    Imported in(c.file);
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(in.failure, c.text);
    if (c.logged) {
      EXPECT_NE(err.find(c.logged), std::string::npos);
    }
    EXPECT_TRUE(in.shapes().empty());
    EXPECT_TRUE(importedShapes.empty());
  }
}

// A file that cannot be opened is named, with the reason.
TEST(IgesImport, AFileThatCannotBeOpenedIsNamedWithTheReason) {
  Imported in("no_such_file.igs");
  EXPECT_EQ(in.failure, L"Can't open IGES file \"" + CString(importPath("no_such_file.igs").c_str()).ToStdWString() +
                            L"\": No such file or directory.");
  EXPECT_TRUE(in.shapes().empty());
}

TEST(IgesImport, TransformationMatricesMoveTheirCurves) {
  {
    SCOPED_TRACE("matrix on the member of a 102");
    Imported in("member_matrix.igs");
    ASSERT_EQ(in.shapes().size(), 1u);  // the member has no outline of its own
    Point<double> lo, hi;
    in.shapes()[0]->boundary->extents(lo, hi);
    EXPECT_NEAR(lo.x, 10.0, 1e-9);
    EXPECT_NEAR(lo.y, 5.0, 1e-9);
    EXPECT_NEAR(hi.x, 14.0, 1e-9);
    EXPECT_NEAR(hi.y, 7.0, 1e-9);
  }
  {
    SCOPED_TRACE("the curve's own matrix: a unit circle about the origin turned and moved to x = 7");
    Imported in("own_matrix.igs");
    ASSERT_EQ(in.shapes().size(), 1u);
    Point<double> lo, hi;
    in.shapes()[0]->boundary->extents(lo, hi);
    EXPECT_NEAR(lo.x, 6.0, 1e-3);  // extents are sampled
    EXPECT_NEAR(hi.x, 8.0, 1e-3);
    EXPECT_NEAR(lo.y, -1.0, 1e-3);
    EXPECT_NEAR(in.netArea(), std::numbers::pi, 1e-6);
  }
}

TEST(IgesImport, TrimmedSurfaceOutlineIsMovedIntoTheXYPlane) {
  Imported in("trimmed_yz.igs");
  EXPECT_EQ(in.failure, L"");
  ASSERT_EQ(in.shapes().size(), 1u);
  POSITION pos = in.shapes()[0]->boundary->arcs().GetHeadPosition();
  while (pos) {
    const Bspline* arc = in.shapes()[0]->boundary->arcs().GetNext(pos);
    for (int i = 0; i < arc->nPts(); ++i) EXPECT_NEAR(arc->cpts(i).z, 0.0, 1e-9);
  }
  EXPECT_NEAR(in.netArea(), 8.0, 1e-9);
}

TEST(IgesImport, KnotsStartingBelowZeroAreShiftedToZero) {
  Imported in("knots_minus1.igs");
  ASSERT_EQ(in.shapes().size(), 1u);
  const Bspline* arc = in.shapes()[0]->boundary->arcs().GetHead();
  EXPECT_EQ(arc->knotVector()[0], 0.0);
  EXPECT_EQ(arc->knotVector()[arc->nKts() - 1], 6.0);
}

// A weight of 0 leaves a point of the curve undefined and a negative one
// sends it through infinity: such a curve is skipped, named, and builds no
// shape; the same outline with weights 1 builds one.
TEST(IgesImport, CurvesWithWeightsNotPositiveAreSkipped) {
  for (const char* name : {"weight_zero_126.igs", "weight_negative_126.igs"}) {
    CaptureStderr();
    Imported in(name);
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(in.shapes().size(), 0u) << name;
    EXPECT_NE(err.find("IGES entity 126: weights not all positive; curve skipped\n"), std::string::npos) << name;
  }
}

TEST(IgesImport, IntoTheUnionListMarksHoles) {
  Imported in("plate_hole.igs", false);
  const CSubSection* current = in.model.currentSubSection();
  ASSERT_NE(current, nullptr);
  ASSERT_NE(current->getUnionShapes(), nullptr);
  EXPECT_EQ(current->getUnionShapes()->GetCount(), 2);
  EXPECT_NEAR(in.netArea(), 8.0 - std::numbers::pi / 4.0, 1e-6);
}

TEST(IgesImport, LengthsAreConvertedToTheSectionsUnit) {
  // The circle of radius 2 in a file's unit, read into the section's:
  // its area scales by the square of the unit ratio.
  const double circle = 4.0 * std::numbers::pi;
  const struct {
    const char* file;
    EUnitSystem units;
    double area;
    const char* said;  // the one line on standard error, or empty
  } cases[] = {
      {"circle.igs", USCS, circle, ""},
      {"circle.igs", SI, circle * 2.54 * 2.54, "IGES lengths converted from IN to CM\n"},
      {"circle_mm.igs", SI, circle * 0.01, "IGES lengths converted from MM to CM\n"},
      {"circle_mm.igs", USCS, circle / (25.4 * 25.4), "IGES lengths converted from MM to IN\n"},
      {"circle_named_ft.igs", USCS, circle * 144.0, "IGES lengths converted from FT to IN\n"},
      {"circle_no_unit.igs", SI, circle,
       "IGES file gives no known length unit (flag 0, name \"\"); lengths taken as CM\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.units == SI ? " into cm" : " into in"));
    CaptureStderr();
    Imported in(c.file, true, c.units);
    EXPECT_EQ(GetCapturedStderr(), c.said);
    EXPECT_EQ(in.failure, L"");
    ASSERT_EQ(in.shapes().size(), 1u);
    // The fixture's circle is within 3e-8 of its area in any unit.
    EXPECT_NEAR(in.netArea(), c.area, 1e-7 * c.area);
  }
}

}  // namespace
