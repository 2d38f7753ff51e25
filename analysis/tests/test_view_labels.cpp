// Where the texts of a picture go: strokes against boxes, the first free
// wanted place, the nearest free one, never outside the viewport.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/views/LabelLayout.h"

namespace {

TEST(LabelLayout, StrokeTouchesTheBoxesItCrossesOrComesWithinItsHalfWidthOf) {
  const PixelBox box{10, 10, 20, 20};
  const struct {
    PixelBand band;
    bool touches;
  } cases[] = {
      {{0, 15, 30, 15, 1}, true},     // straight through
      {{0, 25, 30, 25, 1}, false},    // 5 above, half-width 1
      {{0, 25, 30, 25, 6}, true},     // 5 above, half-width 6
      {{0, 15, 9, 15, 0.5}, false},   // ends before the box
      {{0, 15, 9.8, 15, 0.5}, true},  // ends within its half-width
      {{0, 0, 30, 30, 1}, true},      // the diagonal
      {{0, 8, 8, 0, 1}, false},       // across the corner's far side
      {{0, 22, 22, 0, 1}, true},      // across the corner itself
      {{15, 15, 15, 15, 0}, true},    // a point inside
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.band.touches(box), c.touches)
        << c.band.x0 << "," << c.band.y0 << " " << c.band.x1 << "," << c.band.y1 << " w " << c.band.halfWidth;
}

TEST(LabelLayout, TakesTheFirstFreeWantedPlace) {
  LabelLayout layout(100, 100);
  layout.reserve(PixelBox{0, 0, 20, 20});
  layout.reserve(PixelBand{50, 0, 50, 100, 1});
  const PixelBox onBox{5, 5, 15, 10}, onBand{45, 40, 55, 45}, outside{95, 40, 105, 45}, free{60, 60, 70, 65};
  EXPECT_FALSE(layout.isFree(onBox));
  EXPECT_FALSE(layout.isFree(onBand));
  EXPECT_FALSE(layout.isFree(outside));
  EXPECT_TRUE(layout.isClear(outside));
  const PixelBox got = layout.place(10, 5, {onBox, onBand, outside, free});
  EXPECT_EQ(got.left, 60);
  EXPECT_EQ(got.bottom, 60);
  // The same place again is taken now: the next label goes elsewhere.
  const PixelBox next = layout.place(10, 5, {free});
  EXPECT_FALSE(next.intersects(got));
  EXPECT_TRUE(next.within(layout.viewport()));
  ASSERT_EQ(layout.labels().size(), 2u);
}

// A label keeps kLabelClearance (2 pixels) from a reserved box, a stroke and
// a label placed before it: touching, or a pixel apart, is taken.
TEST(LabelLayout, KeepsTwoPixelsFromEverythingElse) {
  LabelLayout layout(200, 200);
  layout.reserve(PixelBox{0, 0, 50, 50});             // a bar
  layout.reserve(PixelBand{100, 0, 100, 50, 1});      // a shaft at x 99..101
  layout.place(20, 10, {PixelBox{0, 100, 20, 110}});  // a label
  const struct {
    const char* name;
    PixelBox box;
    bool free;
  } cases[] = {
      {"touching the bar", {50, 10, 60, 20}, false},
      {"a pixel from the bar", {51, 10, 61, 20}, false},
      {"two pixels from the bar", {52, 10, 62, 20}, true},
      {"a pixel below the bar's corner", {10, -20, 20, -1}, false},
      {"touching the shaft", {101, 10, 111, 20}, false},
      {"two pixels from the shaft", {103, 10, 113, 20}, true},
      {"touching the label", {20, 100, 30, 110}, false},
      {"a pixel above the label", {0, 111, 20, 121}, false},
      {"two pixels above the label", {0, 112, 20, 122}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(layout.isClear(c.box), c.free) << c.name;
  // The next label wanted on the first one's edge moves clear of it.
  const PixelBox next = layout.place(20, 10, {PixelBox{20, 100, 40, 110}});
  EXPECT_FALSE(next.intersects(layout.labels()[0].grown(kLabelClearance - 1e-9)));
}

// A place wanted at a fraction of a pixel is taken on the nearest whole
// one, so that the box drawn covers exactly the pixels laid out.
TEST(LabelLayout, PlacesOnWholePixels) {
  LabelLayout layout(100, 100);
  const PixelBox got = layout.place(20, 10, {PixelBox{10.4, 20.6, 30.4, 30.6}});
  EXPECT_EQ(got.left, 10);
  EXPECT_EQ(got.bottom, 21);
  EXPECT_EQ(got.right, 30);
  EXPECT_EQ(got.top, 31);
}

// Wanted places all taken: the free place nearest the first, found by the
// rings around it; a first place past the view's edge comes back inside.
TEST(LabelLayout, FallsBackToTheNearestFreePlaceInsideTheView) {
  const struct {
    const char* name;
    PixelBox wanted;
  } cases[] = {
      {"on the reserved box", {40, 40, 60, 50}},
      {"past the right edge", {190, 40, 210, 50}},
      {"below the bottom", {40, -8, 60, 2}},
      {"past the top corner", {195, 195, 215, 205}},
  };
  for (const auto& c : cases) {
    LabelLayout layout(200, 200);
    layout.reserve(PixelBox{30, 30, 70, 60});
    const PixelBox got = layout.place(20, 10, {c.wanted});
    EXPECT_TRUE(got.within(layout.viewport())) << c.name;
    EXPECT_FALSE(got.intersects(PixelBox{30, 30, 70, 60})) << c.name;
    EXPECT_DOUBLE_EQ(got.width(), 20) << c.name;
    EXPECT_DOUBLE_EQ(got.height(), 10) << c.name;
    // Near: within a few rings of where it was wanted.
    EXPECT_LT(std::hypot(got.left - c.wanted.left, got.bottom - c.wanted.bottom), 40) << c.name;
  }
}

TEST(LabelLayout, WhereNothingIsFreeTheLabelStaysInsideTheView) {
  LabelLayout layout(50, 20);
  layout.reserve(PixelBox{0, 0, 50, 20});
  const PixelBox got = layout.place(30, 10, {{40, 15, 70, 25}});
  EXPECT_TRUE(got.within(layout.viewport()));
  EXPECT_EQ(got.left, 20);
  EXPECT_EQ(got.bottom, 10);
}

// The first two places beside a stroke lie on either side of its middle,
// clear of it; none of the places touches it, at any angle.
TEST(LabelLayout, PlacesBesideAStrokeLeaveItVisible) {
  for (const double degrees : {0.0, 30.0, 90.0, 135.0, 180.0, 270.0}) {
    const double a = degrees * std::acos(-1.0) / 180.0;
    const PixelBand shaft{100, 100, 100 + 120 * std::cos(a), 100 + 120 * std::sin(a), 1};
    const auto places = placesBeside(shaft, 60, 14, 2);
    ASSERT_GE(places.size(), 4u);
    for (const PixelBox& p : places) EXPECT_FALSE(shaft.touches(p)) << degrees;
    const double mx = (shaft.x0 + shaft.x1) / 2, my = (shaft.y0 + shaft.y1) / 2;
    const double side0 = -std::sin(a) * ((places[0].left + places[0].right) / 2 - mx) +
                         std::cos(a) * ((places[0].bottom + places[0].top) / 2 - my);
    const double side1 = -std::sin(a) * ((places[1].left + places[1].right) / 2 - mx) +
                         std::cos(a) * ((places[1].bottom + places[1].top) / 2 - my);
    EXPECT_GT(side0, 0) << degrees;
    EXPECT_LT(side1, 0) << degrees;
    EXPECT_DOUBLE_EQ(places[0].width(), 60);
    EXPECT_DOUBLE_EQ(places[0].height(), 14);
  }
}

TEST(LabelLayout, PlacesAroundAPointGoRightAboveThenMirrored) {
  const auto p = placesAround(50, 50, 20, 10, 4, 3);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].left, 54);
  EXPECT_EQ(p[0].bottom, 53);
  EXPECT_EQ(p[1].right, 46);
  EXPECT_EQ(p[1].bottom, 53);
  EXPECT_EQ(p[2].left, 54);
  EXPECT_EQ(p[2].top, 47);
  EXPECT_EQ(p[3].right, 46);
  EXPECT_EQ(p[3].top, 47);
}

}  // namespace
