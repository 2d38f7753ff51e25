// The profile dialogs' pictures: each member's drawing is the profile its
// builder makes from the dialog's defaults, numbered as the builder numbers
// its defining points, and its cells lie over the picture without overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/shapes/CFormedExtrudedDlg.h"
#include "lorimant/shapes/ProfilePictures.h"
#include "test_basic_shape_dialog_support.h"

namespace profile_pictures_test {

constexpr double kPi = 3.14159265358979323846;
// What a fillet of radius 1 adds to a square inside corner, and what a bend
// of inside radius 1 and outside 2 adds to (or takes from) the sharp corner.
constexpr double kFillet = 1.0 - kPi / 4.0;
constexpr double kBend = 3.0 * kPi / 4.0;

struct DefaultProfile {
  int kind;
  std::size_t numbered;  // the builder's defining points that carry a place
  double area;           // of the default profile, in closed form
};

// Areas: the straight plates of thickness 1 plus the fillets or bends (the
// formed profiles' legs are measured to the outer faces, so each bend
// shortens both its legs by 2).
const DefaultProfile kProfiles[] = {
    {11, 8, 10 + 11 + 2 * kFillet},  // T: flange 10, web 11
    {12, 6, 10 + 11 + kFillet},      // L: flange 10, web 11
    {13, 6, 8 + 10 + kBend},         // formed L: straight legs 8 and 10
    {14, 12, 30 + 4 * kFillet},      // I: flanges 10 and 10, web 10 (point 13 is unused)
    {15, 8, 30 + 2 * kFillet},       // C: flanges 10 and 10, web 10
    {16, 8, 30 + 2 * kFillet},       // Z: flanges 10 and 10, web 10
    {17, 8, 8 + 8 + 8 + 2 * kBend},  // formed C: straight flanges 8, web 8
    {18, 8, 8 + 9 + 8 + 2 * kBend},  // formed Z: straight flanges 8, web 9
    {19, 10, 30 + 3 * kFillet},      // J: lower flange 10, web 10, upper flange 10
};

class ProfilePictures : public basic_shape_test::BasicShapeTest {
 protected:
  // The union shape of member kind built from a new dialog's values.
  CShapeAnalysis* buildDefault(int kind) {
    const ProfileMember& member = *ProfileMemberOf(kind);
    CFormedExtrudedDlg dialog(member, services());
    CString name;
    name.Format(L"D%d", kind);
    member.builder(*doc, L"root", name, dialog.builderValues());
    return model()->findShape(name);
  }
};

TEST_F(ProfilePictures, EachPictureIsTheProfileItsBuilderMakesFromTheDefaults) {
  for (const DefaultProfile& row : kProfiles) {
    SCOPED_TRACE(row.kind);
    const ProfilePicture picture = ProfilePictureOf(row.kind);
    CShapeAnalysis* shape = buildDefault(row.kind);
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(picture.points.size(), row.numbered);
    ASSERT_GE(shape->definingPoints.size(), row.numbered);
    for (std::size_t i = 0; i < row.numbered; ++i) {
      EXPECT_NEAR(picture.points[i].x, shape->definingPoints[i].x, 1e-9) << "point " << i + 1;
      EXPECT_NEAR(picture.points[i].y, shape->definingPoints[i].y, 1e-9) << "point " << i + 1;
    }
    // (The I-beam's upper fillets sweep 0.001 degree past square: 1e-5 off.)
    EXPECT_NEAR(shape->area(), row.area, 1e-4);
    // The outline runs counter-clockwise along the profile's boundary: a
    // step of 1e-4 to its left is inside, one to its right outside.
    const std::vector<Point<double>> outline = PictureOutline(picture.outline, 32);
    double area = 0.0;
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
      const Point<double>& prev = outline[i == 0 ? outline.size() - 2 : i - 1];
      Point<double> d = outline[i + 1] - prev;
      d = d / d.length();
      const Point<double> left(-d.y * 1e-4, d.x * 1e-4, 0.0);
      Point<double> in = outline[i] + left, out = outline[i] - left;
      EXPECT_TRUE(shape->isInsideNotOn(in) && !shape->isInsideOrOn(out)) << "outline point " << i;
      area += 0.5 * (outline[i].x * outline[i + 1].y - outline[i + 1].x * outline[i].y);
    }
    EXPECT_NEAR(area, row.area, 2e-3 * row.area);
  }
}

TEST(ProfilePictureCells, EveryCellLiesInsideThePictureAndNoTwoOverlap) {
  constexpr int kWidth = 400, kHeight = 584;  // the picture area of the dialog
  for (const ProfileMember& member : ProfileMembers()) {
    SCOPED_TRACE(std::string(CStringA(member.caption).GetString()));
    const ProfilePicture picture = ProfilePictureOf(member.kind);
    std::set<int> cells;
    for (const ProfileCell& c : member.dimensions) cells.insert(c.id);
    for (const ProfileCell& c : member.trailing) cells.insert(c.id);
    std::set<int> placed;
    const std::vector<ProfileCellBox> boxes = LayProfileCells(picture, kWidth, kHeight);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const PictureRect unit = boxes[i].unit();
      placed.insert(boxes[i].id);
      EXPECT_TRUE(unit.inside(kWidth, kHeight)) << boxes[i].id;
      // Beside the dimension it stands for: its anchor is near the cell.
      const double dx = std::max({unit.x - boxes[i].anchor.x, 0.0, boxes[i].anchor.x - (unit.x + unit.width)});
      const double dy = std::max({unit.y - boxes[i].anchor.y, 0.0, boxes[i].anchor.y - (unit.y + unit.height)});
      EXPECT_LT(std::hypot(dx, dy), 110.0) << boxes[i].id;
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_FALSE(boxes[j].unit().intersects(unit)) << boxes[i].id << " " << boxes[j].id;
    }
    EXPECT_EQ(placed, cells);
    EXPECT_EQ(boxes.size(), cells.size());
  }
}

}  // namespace profile_pictures_test
