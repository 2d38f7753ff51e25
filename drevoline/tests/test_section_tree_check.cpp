// The tree check of a section model, in memory and after a load: a
// sub-section without a parent (a group of its own) stands; a loop of
// parents, a parent the model does not hold and a child that lost its link
// back are "Subsection tree is corrupted". A shape that goes leaves the
// groups that list it as well as its owner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "analysis/tests/TestSupport.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "drevoline/section/CXSectionAnalysisStorage.h"
#include "drevoline/tests/test_section_support.h"

using section_test::child;
using test_support::Bytes;

namespace {

// The message of the logic error fn throws, "" when it throws none. Named
// apart from the other files' failure helpers: in a batch a template of that
// name would take these calls.
std::string treeFailure(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return "";
}

// Replaces the first stored text from by to (both short ASCII names).
void renameStored(Bytes& bytes, const char* from, const char* to) {
  auto encoded = [](const char* s) {
    Bytes out = {0xFF, 0xFE, 0xFF, static_cast<BYTE>(std::strlen(s))};
    for (; *s; ++s) out.insert(out.end(), {static_cast<BYTE>(*s), 0});
    return out;
  };
  const Bytes a = encoded(from), b = encoded(to);
  auto at = std::search(bytes.begin(), bytes.end(), a.begin(), a.end());
  ASSERT_NE(at, bytes.end()) << from;
  at = bytes.erase(at, at + a.size());
  bytes.insert(at, b.begin(), b.end());
}

// root with a child A holding the square s; the group G, without a parent,
// holds s as well (as a mirrored duplicate of a group leaves it).
struct GroupedModel : ::testing::Test {
  CXSectionAnalysis m;
  CSubSection* root = m.rootSubSection();
  CSubSection* a = child(m, root, L"A");
  CSubSection* g = nullptr;
  CShapeAnalysis* s = section_test::unitSquare(L"s", 0, 0, true);

  void SetUp() override {
    m.addShapeToLists(a, s);
    g = new CSubSection(&m, nullptr);
    g->name(L"G");
    g->addShape(s);
    m.subSections.push_back(g);
  }
  Bytes bytes() {
    return test_support::stored([&](CArchive& ar) { m.write(ar); });
  }
};

TEST_F(GroupedModel, AGroupWithoutAParentStandsAndLoadsAsItWas) {
  EXPECT_NO_THROW(m.verifySubsections());
  CXSectionAnalysis loaded;
  ASSERT_EQ(treeFailure([&] {
              test_support::loaded(bytes(), [&](CArchive& ar) { loaded.read(ar); });
              loaded.verifySubsections();
            }),
            "");
  const CSubSection* group = loaded.findSubSection(L"G");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->parent(), nullptr);
  ASSERT_EQ(group->shapeList.GetCount(), 1);
  const CShapeAnalysis* shape = group->shapeList.GetHead();
  // The shape is A's; the group only lists it.
  ASSERT_NE(shape->subSection(), nullptr);
  EXPECT_EQ(shape->subSection()->name(), CString(L"A"));
  EXPECT_EQ(loaded.findSubSection(L"A")->parent(), loaded.rootSubSection());
}

TEST_F(GroupedModel, ADeletedShapeLeavesTheGroupThatListsIt) {
  delete s;
  EXPECT_TRUE(a->shapeList.IsEmpty());
  EXPECT_TRUE(g->shapeList.IsEmpty());
  EXPECT_TRUE(m.shapes.IsEmpty());
}

// Taken out of A's list first (as a group removal does), s outlives A and
// is left without an owner, still listed by G and by a second group H;
// however it is deleted then, no group keeps it.
TEST_F(GroupedModel, AShapeWhoseOwnerWentLeavesEveryGroupThatListsIt) {
  const std::function<void(CXSectionAnalysis&)> deletions[] = {
      [](CXSectionAnalysis& model) { model.deleteShape(L"s"); },
      [](CXSectionAnalysis& model) {
        CString group = L"G";
        model.deleteSubSectionAndChildShapes(group);
      },
  };
  for (const auto& deletion : deletions) {
    CXSectionAnalysis model;
    CSubSection* owner = child(model, model.rootSubSection(), L"A");
    CShapeAnalysis* shape = section_test::unitSquare(L"s", 0, 0, true);
    model.addShapeToLists(owner, shape);
    CSubSection* groups[2] = {};
    for (CSubSection*& group : groups) {
      group = new CSubSection(&model, nullptr);
      group->name(group == groups[0] ? L"G" : L"H");
      group->addShape(shape);
      model.subSections.push_back(group);
    }
    owner->removeChildShape(shape);
    CString name = L"A";
    model.deleteSubSectionAndChildShapes(name);
    model.removeSubsectionReferences(name);
    delete owner;
    ASSERT_EQ(shape->subSection(), nullptr);
    deletion(model);
    for (const CSubSection* group : groups) EXPECT_TRUE(group->shapeList.IsEmpty()) << group->name().ToUtf8();
    EXPECT_TRUE(model.shapes.IsEmpty());
  }
}

TEST_F(GroupedModel, BrokenTreesAreRefusedInMemory) {
  const std::function<void()> breakages[] = {
      // a loop: root under A, A under root
      [&] { root->parent(a); },
      // a parent the model does not hold
      [&] {
        static CSubSection stray;
        a->parent(&stray);
      },
      // a child whose link back to the parent that lists it is lost
      [&] { a->parent(nullptr); },
  };
  for (const auto& breakTree : breakages) {
    breakTree();
    EXPECT_EQ(treeFailure([&] { m.verifySubsections(); }), "Subsection tree is corrupted");
    root->parent(nullptr);
    a->parent(root);
    EXPECT_NO_THROW(m.verifySubsections());
  }
}

TEST_F(GroupedModel, AStoredParentThatNoSubSectionHasIsRefused) {
  Bytes stored = bytes();
  // Records go last to first, so the first "root" stored is the parent
  // that A's record names; renamed, nothing answers to it.
  renameStored(stored, "root", "rot");
  CXSectionAnalysis loaded;
  EXPECT_EQ(treeFailure([&] { test_support::loaded(stored, [&](CArchive& ar) { loaded.read(ar); }); }),
            "Subsection tree is corrupted");
  EXPECT_TRUE(gPendingSubSectionParents.empty());
}

}  // namespace

namespace {

// Links by name cannot tell two sub-sections of one name apart: whichever is
// found first would take the other's children, and deleting one would drop
// the other from the model's list (leaving the first listed once freed).
TEST(SectionTreeLoad, TwoSubSectionsOfOneNameAreRefused) {
  CXSectionAnalysis m;
  CSubSection* root = m.rootSubSection();
  CSubSection* a = child(m, root, L"A");
  CSubSection* b = child(m, root, L"B");
  child(m, a, L"C");
  b->name(L"A");
  const Bytes stored = test_support::stored([&](CArchive& ar) { m.write(ar); });
  b->name(L"B");
  CXSectionAnalysis loaded;
  EXPECT_EQ(treeFailure([&] { test_support::loaded(stored, [&](CArchive& ar) { loaded.read(ar); }); }),
            "Subsection tree is corrupted");
  EXPECT_TRUE(gPendingSubSectionParents.empty());
}

}  // namespace

namespace {

// The tree walks and deletions keep a stack of their own: a chain 20000
// deep, far past what the call stack holds one frame a level for, saves,
// opens and is deleted.
TEST(SectionTreeLoad, ADeepChainSavesOpensAndIsDeleted) {
  const int depth = 20000;
  CXSectionAnalysis m;
  CSubSection* p = m.rootSubSection();
  // Linked directly: adding a child marks every sub-section above it out
  // of date, one step a level, which would make building the chain the
  // test's cost.
  for (int i = 0; i < depth; ++i) {
    CString n;
    n.Format(L"S%d", i);
    auto* s = new CSubSection(&m, p);
    s->name(n);
    p->children.push_back(s);
    m.subSections.push_back(s);
    p = s;
  }
  const Bytes stored = test_support::stored([&](CArchive& ar) { m.write(ar); });
  CXSectionAnalysis loaded;
  test_support::loaded(stored, [&](CArchive& ar) { loaded.read(ar); });
  EXPECT_EQ(loaded.subSections.size(), static_cast<std::size_t>(depth + 1));
  EXPECT_TRUE(loaded.rootSubSection()->getShapesRecursive()->IsEmpty());
  CString root = L"root";
  loaded.deleteSubSectionAndChildShapes(root);
  EXPECT_EQ(loaded.subSections.size(), 1u);
}

}  // namespace
