// Delete and Undo Union of the section view, reached through the automation
// methods DeleteSelected, SelectShape and BreakUnion.
#include "analysis/model/CDot.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/tests/test_view_handle.h"
#include "lorimant/tests/test_view_probe.h"
#include "test_view_support.h"

using view_test::SectionViewTest;

namespace {

class SectionEditCommands : public SectionViewTest {
 protected:
  // Looks up the member's DISPID by name and invokes it as a method on the fixture's document.
  // excep is cleared first, so a description read after the call belongs to this call and not to
  // an earlier refusal. The HRESULT is returned as is, for example DISP_E_EXCEPTION when the
  // method refuses.
  HRESULT invoke(const wchar_t* name, std::vector<COleVariant> args = {}) {
    excep = EXCEPINFO();
    const auto& table = ILorimantDispatchTable();
    return table.Invoke(*doc, table.GetIDOfName(name), DISPATCH_METHOD, std::move(args), nullptr, &excep);
  }
  // Returns the lines of the most recent journal that contain text anywhere, in journal order. The
  // tests use it to count how many times a command was journalled.
  std::vector<std::string> linesWith(const char* text) {
    std::vector<std::string> out;
    for (const std::string& l : lines(journals().back()))
      if (l.find(text) != std::string::npos) out.push_back(l);
    return out;
  }
  // The dot record of shape's defining point at (x, y).
  DspRecord* dotRecord(CShapeAnalysis* shape, double x, double y) {
    // Only dot-kind records are scanned, and the static_cast relies on each of them holding a
    // CDot.
    for (DspRecord* r : records(SectionRecord::kDot)) {
      auto* dot = static_cast<CDot*>(r->object);
      // Both coordinates are compared within 1e-9, so a point recomputed by the rebuild still
      // matches the literal coordinates the test passes in.
      if (dot->client == shape && std::abs(dot->location.x - x) < 1e-9 && std::abs(dot->location.y - y) < 1e-9)
        return r;
    }
    // Null when the shape has no dot at that point, including when the view was not rebuilt after
    // the shape was made.
    return nullptr;
  }
  // Filled by invoke; bstrDescription carries the text of a refusal.
  EXCEPINFO excep;
};

}  // namespace

TEST_F(SectionEditCommands, DeleteSelectedDeletesEachTargetOnceAndJournalsOnce) {
  openView();
  CShapeAnalysis* a = rectangle(L"A", 0, 0, 2, 1);
  rectangle(L"B", 5, 0, 1, 1);
  // A profile of two pieces: picking both deletes the profile once.
  auto* profile = new CSubSection(model(), root());
  profile->name(L"P");
  profile->sectionKind = 11;
  root()->addChildSubSection(profile);
  model()->subSections.push_back(profile);
  for (const wchar_t* piece : {L"P1", L"P2"}) {
    auto* s = new CShapeAnalysis(model());
    CString n(piece);
    s->sector(profile, model(), n, piece[1] == L'1' ? 10 : 12, 0, 1, 1, 0, 90, 90, qhtShapeRectangle, 0, 1, 0.0, false);
  }
  // Rebuilding gives the new shapes their display records; without it dotRecord finds nothing and
  // SelectShape is refused, as the next test shows.
  view_test::ActiveOf(*view).RebuildAndRedraw();
  DspRecord* vertex = dotRecord(a, 0, 0);
  ASSERT_NE(vertex, nullptr);
  // A is picked twice, once through its vertex and once by name below, so DeleteSelected has to
  // collapse repeated targets.
  view_test::AddPick(*view, vertex);
  ASSERT_EQ(invoke(L"SelectShape", {COleVariant(L"A")}), S_OK);
  ASSERT_EQ(invoke(L"SelectShape", {COleVariant(L"P")}), S_OK);
  // The vertex, A and the profile's pieces give at least four picks for three targets.
  ASSERT_GE(view_test::PickCountOf(*view), 4);

  ASSERT_EQ(invoke(L"DeleteSelected"), S_OK);
  EXPECT_EQ(model()->findShape(L"A"), nullptr);
  EXPECT_EQ(model()->findShape(L"P1"), nullptr);
  EXPECT_EQ(model()->findShape(L"P2"), nullptr);
  EXPECT_EQ(model()->findSubSection(L"P"), nullptr);
  EXPECT_NE(model()->findShape(L"B"), nullptr);
  // Deleting also empties the view's pick list.
  EXPECT_EQ(view_test::PickCountOf(*view), 0);
  // The document's own deletion line is held back by the block.
  EXPECT_EQ(linesWith("xscn.Delete"), std::vector<std::string>{"xscn.DeleteSelected"});
}

TEST_F(SectionEditCommands, SelectingAShapeWithoutARecordIsRefused) {
  openView();
  rectangle(L"A", 0, 0, 2, 1);
  // Not rebuilt: the shape has no record yet.
  EXPECT_EQ(invoke(L"SelectShape", {COleVariant(L"A")}), DISP_E_EXCEPTION);
  // The refusal reaches the caller as a dispatch exception whose description invoke stored in
  // excep.
  EXPECT_EQ(excep.bstrDescription, CString(L"Selection of shape failed, object not found in display list."));
}

TEST_F(SectionEditCommands, BreakUnionIsRefusedWithAMeshAndJournalledOnlyWhenDone) {
  openView();
  CShapeAnalysis* a = rectangle(L"A", 0, 0, 2, 1);
  rectangle(L"B", 1, 0, 2, 1);
  // A spans x 0..2 and B spans x 1..3, so they overlap and Union leaves union shapes for
  // BreakUnion to split.
  ASSERT_EQ(invoke(L"Union"), S_OK);
  ASSERT_TRUE(root()->isUnionOn());
  mesh(a);
  ASSERT_FALSE(root()->meshes.empty());

  // A refusal still returns S_OK; its reason goes to the host's message list, not into an
  // exception.
  ASSERT_EQ(invoke(L"BreakUnion"), S_OK);
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back(), CString(L"Meshes must be deleted before breaking section apart"));
  EXPECT_TRUE(root()->isUnionOn());
  // A refused BreakUnion writes no journal line.
  EXPECT_TRUE(linesWith("BreakUnion").empty());

  // With the mesh gone, the second call can proceed.
  root()->deleteMesh();
  ASSERT_EQ(invoke(L"BreakUnion"), S_OK);
  // The union counts as broken whether its list is gone or only empty.
  EXPECT_FALSE(root()->getUnionShapes() != nullptr && !root()->getUnionShapes()->IsEmpty());
  EXPECT_NE(root()->findShape(L"A"), nullptr);
  EXPECT_NE(root()->findShape(L"B"), nullptr);
  // Exactly one BreakUnion line over both calls: only the call that did the work was journalled.
  EXPECT_EQ(linesWith("BreakUnion"), std::vector<std::string>{"xscn.BreakUnion"});
}
