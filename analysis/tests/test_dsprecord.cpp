// Display records: annotations, and drawing and picking on an off-screen
// OpenGL context.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/model/DspRecord.h"
#include "analysis/model/LightProperties.h"
#include "platform/gl/COffscreenContext.h"

namespace {

// A view that draws picked records in white and records its labels.
class FakeView : public DspRecordView {
 public:
  // One captured text3D call, with its arguments kept field for field; placement and text are
  // copied into std::string so they stay valid after the call returns.
  struct Label {
    double x, y, z;
    float r, g, b;
    std::string placement;
    std::string text;
    int font;
  };

  // A white highlight, so a picked record reads back as kWhitePixel.
  FakeView() : highlight_(1.0f, 1.0f, 1.0f) {}
  const LightProperties& highlight() const override { return highlight_; }
  // Records every call and draws nothing; the tests count labels to tell whether a record's
  // annotations were passed to the view.
  void text3D(double x, double y, double z, float r, float g, float b, const char* placement, CStringA text,
              int fontList) override {
    labels.push_back({x, y, z, r, g, b, placement, text.str(), fontList});
  }

  // Grows across every display in a test and is never cleared, so a later check on its size also
  // covers the drawing passes before it.
  std::vector<Label> labels;

 private:
  LightProperties highlight_;
};

// Expected read-backs; alpha is 255 because the clear colour's alpha is 1.
const Rgba8 kClearPixel{0, 0, 0, 255};
const Rgba8 kRedPixel{255, 0, 0, 255};
const Rgba8 kWhitePixel{255, 255, 255, 255};

// Every type bit set, so the type filter passes a record of any type.
constexpr unsigned kAllTypes = 0xFFFFFFFFu;

// The counter is static so the object pointer stays valid after return; the default type 32 is the
// bit the mask 32u selects in the drawing test, and the record takes over the list, since
// destroying it deletes the list (see DeletingARecordDeletesItsList).
std::unique_ptr<DspRecord> makeRecord(GLuint list, LightProperties* material, int type = 32) {
  static int shown;
  return std::make_unique<DspRecord>(L"test", &shown, nullptr, type, static_cast<int>(list), material, 1);
}

// A 16 x 16 context with identity matrices; each record's list is a quad
// over the whole viewport that sets no colour of its own.
class DspRecordGl : public ::testing::Test {
 protected:
  // ASSERT stops the test if the context cannot be made current; the viewport matches the 16 x 16
  // context so the quad covers every pixel.
  void SetUp() override {
    ASSERT_TRUE(context_.makeCurrent());
    glViewport(0, 0, 16, 16);
    clear();
  }

  // The quad spans the clip square from -1 to 1, which with identity matrices fills the viewport;
  // it sets no colour, so the pixel shows whatever colour the record or the caller left current.
  GLuint newQuadList() {
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    glEndList();
    return list;
  }

  // Resetting the current colour to black keeps a colour set earlier from showing through a record
  // that sets none.
  void clear() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(0, 0, 0);
  }

  // glFinish makes all queued drawing complete before the read; pixel (8, 8) lies inside the quad.
  Rgba8 centre() {
    glFinish();
    return context_.pixel(8, 8);
  }

  // Draws the records in selection mode and returns the names of the hits.
  std::vector<GLuint> selectNames(const std::vector<DspRecord*>& records) {
    // Each hit record takes 3 + count entries (count, minimum depth, maximum depth, then the
    // names); with one name per hit that is 4 entries, so 64 entries hold 16 hits.
    GLuint buffer[64] = {};
    glSelectBuffer(64, buffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    // Puts one entry on the name stack so the record has a slot to load its name into.
    glPushName(0);
    for (DspRecord* r : records) r->display(&view_, -1, kAllTypes, GL_SELECT, 0, -1);
    // Leaving GL_SELECT returns the number of hit records, or a negative count on overflow, in
    // which case the loop below runs zero times.
    const GLint hits = glRenderMode(GL_RENDER);
    std::vector<GLuint> names;
    // Walks the hit records in order; for count 1 at offset 0 the name is buffer[3] and the next
    // record starts at 4.
    for (GLint h = 0, at = 0; h < hits; ++h) {
      const GLuint count = buffer[at];
      // Keeps only the top of the name stack, the last name of each hit.
      if (count > 0) names.push_back(buffer[at + 3 + count - 1]);
      at += 3 + static_cast<int>(count);
    }
    return names;
  }

  // Sixteen by sixteen with RGBA pixel order, matching the kRedPixel and kWhitePixel layouts.
  COffscreenContext context_{16, 16, PixelOrder::RGBA};
  FakeView view_;
  // The three-float constructor sets the diffuse colour, here pure red.
  LightProperties red_{1.0f, 0.0f, 0.0f};
};

}  // namespace

// A new record starts posted, visible, pickable and unpicked, on layer 0 with overlay mask 31;
// priority() sets the draw and pick priorities together.
TEST(DspRecord, ConstructionGivesAPostedPickableRecord) {
  LightProperties light;
  int shown = 0;
  DspRecord record(L"COpenGLView::dot", &shown, nullptr, 4, 0, &light, 7);
  EXPECT_EQ(record.name, L"COpenGLView::dot");
  EXPECT_EQ(record.object, &shown);
  EXPECT_EQ(record.type, 4u);
  EXPECT_EQ(record.visible, 1);
  EXPECT_EQ(record.posted, 1);
  EXPECT_EQ(record.pickable(), 1);
  EXPECT_EQ(record.picked, 0);
  EXPECT_EQ(record.layer, 0);
  EXPECT_EQ(record.overlayMask, 31);
  EXPECT_EQ(record.annotationCount, 0);
  record.priority(9);
  EXPECT_EQ(record.drawPriority, 9);
  EXPECT_EQ(record.pickPriority, 9);
}

// Values are formatted as with %g, so 0.5 gives "0.5" and 1e-7 gives "1e-07"; the annotation
// colour starts at zero.
TEST(DspRecord, AnnotationsFormatWithPercentGAndStopAtTwenty) {
  // A null object and material are enough for annotations, which touch no OpenGL state.
  DspRecord record(L"r", nullptr, nullptr, 32, 0, nullptr, 1);
  const Point<double> p(1.0, 2.0, 3.0);
  record.annotation(&p, 0.5, "cc");
  record.annotation(&p, 1e-7, "lbx");  // only two placement letters are kept
  EXPECT_EQ(record.annotations[0].text, "0.5");
  EXPECT_EQ(record.annotations[1].text, "1e-07");
  EXPECT_STREQ(record.annotations[1].placement, "lb");
  EXPECT_EQ(record.annotations[1].position.z, 3.0);
  EXPECT_EQ(record.annotations[1].colour[0], 0.0f);

  // Fills slots 2 to 19, reaching the limit of 20.
  for (int i = 2; i < 20; ++i) record.annotationText(&p, "label", "cb");
  EXPECT_EQ(record.annotationCount, 20);
  record.annotationText(&p, "twenty-first", "cb");
  record.annotation(&p, 21.0, "cb");
  // Both the text and the value forms are dropped once 20 are held, and the last slot keeps its
  // text.
  EXPECT_EQ(record.annotationCount, 20);
  EXPECT_EQ(record.annotations[19].text, "label");
}

// Each case defeats one filter: posted, visible, type (32 shares no bit with 4), layer (1 against
// the requested 0) or priority (5 against 0); a requested priority or layer of -1 lets every
// record through.
TEST_F(DspRecordGl, FilteredRecordsDrawNothingAndLoadNoName) {
  struct Case {
    const char* what;
    void (*change)(DspRecord&);
    unsigned mask;
    int priority;
    int layer;
  };
  const Case cases[] = {
      {"unposted", [](DspRecord& r) { r.posted = 0; }, kAllTypes, -1, -1},
      {"invisible", [](DspRecord& r) { r.visible = 0; }, kAllTypes, -1, -1},
      {"type outside the mask", [](DspRecord&) {}, 4u, -1, -1},
      {"other layer", [](DspRecord& r) { r.layer = 1; }, kAllTypes, -1, 0},
      {"other priority", [](DspRecord& r) { r.priority(5); }, kAllTypes, 0, -1},
  };
  // A fresh list and record per case; the record is destroyed at the end of each pass, which
  // deletes its list.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto record = makeRecord(newQuadList(), &red_);
    c.change(*record);
    clear();
    record->display(&view_, c.priority, c.mask, GL_RENDER, 0, c.layer);
    EXPECT_EQ(centre(), kClearPixel);

    GLuint buffer[16] = {};
    glSelectBuffer(16, buffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    record->display(&view_, c.priority, c.mask, GL_SELECT, 0, c.layer);
    // Zero hits means the record neither drew in selection mode nor loaded a name.
    EXPECT_EQ(glRenderMode(GL_RENDER), 0);
  }
}

// Layer and priority both match the request, so the record draws in its material's diffuse red.
TEST_F(DspRecordGl, PostedRecordDrawsInItsDiffuseColourAndPickedInTheHighlight) {
  auto record = makeRecord(newQuadList(), &red_);
  record->layer = 2;
  record->priority(3);
  record->display(&view_, 3, 32u, GL_RENDER, 0, 2);
  EXPECT_EQ(centre(), kRedPixel);

  clear();
  record->pick();
  // Once picked, the view's highlight replaces the material colour, here white.
  record->display(&view_, -1, 32u, GL_RENDER, 0, -1);
  EXPECT_EQ(centre(), kWhitePixel);
  // The lit material takes the highlight too.
  GLfloat diffuse[4] = {};
  // The back face is read to check that the highlight reaches the lit material as well as the
  // current colour.
  glGetMaterialfv(GL_BACK, GL_DIFFUSE, diffuse);
  EXPECT_EQ(std::vector<GLfloat>(diffuse, diffuse + 4), (std::vector<GLfloat>{1, 1, 1, 1}));
}

// With a null material the record sets no colour, so the red set just before shows.
TEST_F(DspRecordGl, RecordWithoutMaterialKeepsTheCurrentColour) {
  auto record = makeRecord(newQuadList(), nullptr);
  glColor3f(1, 0, 0);
  record->display(&view_, -1, kAllTypes, GL_RENDER, 0, -1);
  EXPECT_EQ(centre(), kRedPixel);
}

// The label takes the annotation's point, its zero colour, its placement and its text, and is
// passed font -1.
TEST_F(DspRecordGl, LabelsAreDrawnOutsideSelectionModeOnly) {
  auto record = makeRecord(newQuadList(), &red_);
  const Point<double> p(1.5, -2.0, 0.0);
  record->annotation(&p, 0.25, "cc");
  record->display(&view_, -1, kAllTypes, GL_RENDER, 0, -1);
  ASSERT_EQ(view_.labels.size(), 1u);
  const FakeView::Label& label = view_.labels[0];
  EXPECT_EQ(label.x, 1.5);
  EXPECT_EQ(label.y, -2.0);
  EXPECT_EQ(label.r + label.g + label.b, 0.0f);
  EXPECT_EQ(label.placement, "cc");
  EXPECT_EQ(label.text, "0.25");
  EXPECT_EQ(label.font, -1);

  selectNames({record.get()});
  // Still one label: a selection pass draws no annotations.
  EXPECT_EQ(view_.labels.size(), 1u);
}

// A pickable record's hit name is its list id, and a record made unpickable gives no hit at all.
TEST_F(DspRecordGl, SelectionLoadsTheListIdOrZeroAndSkipsUnpickableRecords) {
  auto named = makeRecord(newQuadList(), &red_);
  auto unpickable = makeRecord(newQuadList(), &red_);
  unpickable->pickable(0);
  auto bare = makeRecord(newQuadList(), nullptr);

  EXPECT_EQ(selectNames({named.get()}), (std::vector<GLuint>{GLuint(named->listId)}));
  EXPECT_TRUE(selectNames({unpickable.get()}).empty());
  // Drawn after a named record, the record without material is a hit of
  // its own with name 0, not part of the other's hit.
  EXPECT_EQ(selectNames({named.get(), bare.get()}), (std::vector<GLuint>{GLuint(named->listId), 0u}));
}

// glEnd outside glBegin leaves GL_INVALID_OPERATION pending; display reports the pending error as
// a logic_error, and FAIL catches a return without one.
TEST_F(DspRecordGl, APendingGlErrorThrows) {
  auto record = makeRecord(newQuadList(), &red_);
  glEnd();  // GL_INVALID_OPERATION outside glBegin
  try {
    record->display(&view_, -1, kAllTypes, GL_RENDER, 0, -1);
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "OpenGL display failure");
  }
}

// Destroying the record deletes its display list, so glIsList turns false.
TEST_F(DspRecordGl, DeletingARecordDeletesItsList) {
  const GLuint list = newQuadList();
  auto record = makeRecord(list, &red_);
  ASSERT_TRUE(glIsList(list));
  record.reset();
  EXPECT_FALSE(glIsList(list));
}
