// The finite-element model: tables, the static solve against closed forms
// and a dense reference, failures, lookups, the combo and the bulk data.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <locale>
#include <sstream>

#include "analysis/geometry/LinearSystem.h"
#include "analysis/model/Globals.h"
#include "drevoline/mesh/CFEModelAnalysis.h"
#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/CFEQuad4.h"
#include "drevoline/mesh/CFETrng3.h"
#include "drevoline/tests/test_mesher_support.h"
#include "platform/core/CComboBox.h"
#include "platform/core/Exceptions.h"
#include "test_mesh_support.h"

using mesh_test::node;

namespace {

// Freedom codes as fix(), removeIndex() and the index tables take them. A node's six codes run
// from 367 to 372, so a node with index k owns rows 6k to 6k + 5 of the full table, with U first.
constexpr int U = 367, V = 368, W = 369;

// The text of a wide-string exception thrown by fn, or "" when none is.
template <class F>
std::wstring wideText(F fn) {
  // Solve failures come out as raw wide-character pointers rather than exception objects, so only
  // that type is caught here; any other exception passes through to the caller.
  try {
    fn();
  } catch (const wchar_t* text) {
    return text;
  }
  return L"";
}

// A plate of nx x ny nodes over [0, width] x [0, height], two triangles
// per cell, interior nodes moved by `jitter` so that the mesh is irregular.
struct Plate {
  CFEModelAnalysis model;
  // The elements built below keep only the raw metal.get() pointer, so the material stays owned
  // here.
  std::shared_ptr<CMetal> metal;
  int nx, ny;

  // Needs nx and ny of at least 2, since the spacing divides by nx - 1 and ny - 1. Node ids run 1,
  // 2, … row by row, so at(i, j) finds node i + nx·j in model.nodes as long as addNode appends in
  // order.
  Plate(int nx_, int ny_, double width, double height, double E, double jitter = 0.0)
      : metal(mesh_test::metal("M", E, 0.3)), nx(nx_), ny(ny_) {
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        double x = width * i / (nx - 1), y = height * j / (ny - 1);
        // Only interior nodes move, so the four edges stay straight and whole edges can be fixed
        // or loaded. The offset is (k mod 5 − 2)/4 of a spacing, at most half a spacing: for i =
        // 1, j = 1 on a 5-wide plate of width 2 with jitter 1, x moves by −2 · 0.5 / 4 = −0.25.
        if (i > 0 && i < nx - 1 && j > 0 && j < ny - 1) {
          x += jitter * ((i * 7 + j * 3) % 5 - 2) * width / (nx - 1) / 4;
          y += jitter * ((i * 3 + j * 5) % 5 - 2) * height / (ny - 1) / 4;
        }
        model.addNode(node(j * nx + i + 1, x, y));
      }
    // Each cell a, b, c, d (counter-clockwise from its lower left) is cut along the diagonal a–c.
    // Element ids count from 1, two per cell, so a 3 × 2 plate has elements 1 to 4.
    int id = 1;
    for (int j = 0; j + 1 < ny; ++j)
      for (int i = 0; i + 1 < nx; ++i) {
        auto a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
        auto lower = std::make_unique<CFETrng3>(a, b, c, metal.get(), 1.0);
        auto upper = std::make_unique<CFETrng3>(a, c, d, metal.get(), 1.0);
        lower->id = id++;
        upper->id = id++;
        model.addElement(std::move(lower));
        model.addElement(std::move(upper));
      }
  }
  // Looks up by position in model.nodes, which holds the nodes in the row-by-row order the
  // constructor added them.
  std::shared_ptr<CFENodeAnalysis> at(int i, int j) const { return model.nodes[j * nx + i]; }
  const CLoadCondition* loads() const { return model.holder->curAppLC().get(); }
  // The magnitude passed is the length of (fx, fy), the direction is (fx, fy) itself, and the
  // force is placed at the node's current position.
  void force(int i, int j, double fx, double fy) {
    Point<double> p = at(i, j)->position;
    Point<double> d(fx, fy, 0);
    model.applyPtForce(CString("F"), p, std::sqrt(fx * fx + fy * fy), d);
  }
};

// Records what buildLdCdnCombo hands it: every added string, with a null data pointer until
// SetItemDataPtr fills it, and the last selection and top index.
class FakeCombo : public CComboBox {
 public:
  int AddString(const wchar_t* text) override {
    items.emplace_back(text);
    data.push_back(nullptr);
    return static_cast<int>(items.size()) - 1;
  }
  // Returns the first item after startAfter whose text begins with prefix (rfind at 0 is a prefix
  // test), so −1 searches from the first item; it returns −1 when none matches.
  int FindString(int startAfter, const wchar_t* prefix) const override {
    for (int i = startAfter + 1; i < static_cast<int>(items.size()); ++i)
      if (items[i].rfind(prefix, 0) == 0) return i;
    return -1;
  }
  int SetItemDataPtr(int i, void* d) override { return data[i] = d, 0; }
  int SetCurSel(int i) override { return selected = i; }
  int SetTopIndex(int i) override { return top = i; }

  std::vector<std::wstring> items;
  std::vector<void*> data;
  int selected = -1, top = -1;
};

// A decimal comma, as some users' locales have.
struct CommaPoint : std::numpunct<char> {
  // Installed in the global locale while the bulk data is written, to show that numbers still come
  // out with a decimal point.
  char do_decimal_point() const override { return ','; }
};

// A file that cannot be opened reads as an empty string.
std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// Constructing and destroying a model leaves the global gModel pointer as it was. The model's
// holder starts with its own finite-element load condition, which clear() keeps as the only one.
TEST(FEModel, ANewModelHoldsItsLoadsAndLeavesTheCurrentModel) {
  CModel* const before = gModel;
  {
    CFEModelAnalysis model;
    EXPECT_EQ(gModel, before);
    ASSERT_NE(model.holder->curAppLC(), nullptr);
    EXPECT_EQ(model.holder->curAppLC()->name(), CString("Finite Element Loads"));
    EXPECT_EQ(model.holder->curAppLC()->type(), FEMLoadCase);
    EXPECT_EQ(model.solved, 0);
    model.clear();
    EXPECT_EQ(model.holder->loadConditions.size(), 1u);
  }
  EXPECT_EQ(gModel, before);
}

TEST(FEModel, IndexTables) {
  CFEModelAnalysis model;
  auto a = node(1, 0, 0), b = node(2, 1, 0);
  model.addNode(a);
  model.addNode(b);
  model.indexNodes();
  EXPECT_EQ(b->index, 1);
  // With two nodes indexed 0 and 1, the table has 6 × 2 = 12 rows. Row 7 = 6 · 1 + 1 is the second
  // node's V.
  EXPECT_EQ(model.solutionSize(), 12);
  model.setIndices();
  ASSERT_EQ(model.activeTable.GetSize(), 12);
  EXPECT_EQ(model.activeTable[7].code, V);
  EXPECT_EQ(model.activeTable[7].node, b.get());

  // Removing row 7 lists it as removed and shifts the rows after it down, so row 7 now holds that
  // node's W.
  model.removeIndex(b.get(), V);
  EXPECT_EQ(model.removedList[0], 7);
  EXPECT_EQ(model.removedCount, 1);
  EXPECT_EQ(model.activeTable.GetSize(), 11);
  EXPECT_EQ(model.activeTable[7].code, W);
  EXPECT_EQ(model.isRemoved(b.get(), V), 1);
  EXPECT_EQ(model.isRemoved(a.get(), V), 0);

  // u of the first node fixed; the out-of-plane freedoms always go.
  model.fix(a.get(), U, 1);
  // reduceIndices starts over from the fixes rather than from the earlier removeIndex. It removes
  // a's U (row 0) and rows 2–5 and 8–11, but not row 7, so b's V comes back. Left are rows 1, 6
  // and 7: a's V, b's U and b's V.
  model.reduceIndices();
  const int removed[] = {0, 2, 3, 4, 5, 8, 9, 10, 11};
  ASSERT_EQ(model.removedList.GetSize(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(model.removedList[i], removed[i]) << i;
  EXPECT_EQ(model.removedCount, 9);
  ASSERT_EQ(model.activeTable.GetSize(), 3);
  EXPECT_TRUE((model.activeTable[0] == FEIndexSet{V, a.get()}));
  EXPECT_TRUE((model.activeTable[1] == FEIndexSet{U, b.get()}));
  EXPECT_TRUE((model.activeTable[2] == FEIndexSet{V, b.get()}));
  EXPECT_EQ(model.isRemoved(a.get(), U), 1);
}

// A uniform tension on an irregular mesh of a rectangle: every constant-
// strain triangle reproduces u = σx/E, v = −νσy/E exactly.
TEST(FEModel, UniformTensionPatchTestIsExact) {
  const double E = 1000.0, nu = 0.3, sigma = 1.0;
  Plate plate(5, 3, 2.0, 1.0, E, 1.0);
  // The left edge is held in u and one corner in v. This takes out the rigid-body motions without
  // restraining the lateral contraction.
  for (int j = 0; j < 3; ++j) plate.model.fix(plate.at(0, j).get(), U, 1);
  plate.model.fix(plate.at(0, 0).get(), V, 1);
  // Consistent nodal forces of σ on the right edge (height 1, thickness 1).
  const double share[3] = {0.25, 0.5, 0.25};
  // The right edge has three nodes 0.5 apart, and each takes half of every edge segment beside it:
  // 0.25, 0.5 and 0.25, adding up to σ times the height of 1.
  for (int j = 0; j < 3; ++j) plate.force(4, j, sigma * share[j], 0.0);
  plate.model.solveStatic(plate.loads());
  EXPECT_EQ(plate.model.solved, 1);
  for (const auto& n : plate.model.nodes) {
    if (n->fixed(U) == 0) {
      // Constant-strain triangles reproduce a linear displacement field however irregular the mesh
      // is, so only rounding is left. v is measured from the bottom edge, where the corner holds
      // it at 0.
      EXPECT_NEAR(n->getValue(plate.loads(), U), sigma * n->position.x / E, 1e-15) << n->id();
    }
    if (n->fixed(V) == 0) {
      EXPECT_NEAR(n->getValue(plate.loads(), V), -nu * sigma * n->position.y / E, 1e-15) << n->id();
    }
  }
}

// The same patch test on a rectangle meshed by the mesher: consistent
// edge forces from the spacing of the right edge's nodes.
TEST(FEModel, UniformTensionOnAMesherRectangleIsExact) {
  using mesher_test::P;
  // A 3 × 1 rectangle. Only nodes on x = 0 are held in u, and only the node at the origin is held
  // in v.
  mesher_test::Outline o{mesher_test::polygonCurve({P(0, 0), P(3, 0), P(3, 1), P(0, 1)}), {}};
  auto mesh = mesher_test::meshOutline(o, 80, 0.25);
  mesh->create2DFEM(1.0);
  const double E = 1000.0, nu = 0.3, sigma = 2.0;
  auto steel = mesh_test::metal("S", E, nu);
  CFEModelAnalysis model;
  for (const auto& n : mesh->nodes) model.addNode(n);
  for (const auto& t : mesh->trng3Elements)
    model.addElement(std::make_unique<CFETrng3>(t->n1(), t->n2(), t->n3(), steel.get(), 1.0));
  ASSERT_GT(model.elements.size(), 6u);

  std::vector<CFENodeAnalysis*> right;
  for (const auto& n : model.nodes) {
    if (std::fabs(n->position.x) < 1e-12) model.fix(n.get(), U, 1);
    if (n->position.lengthSquared() < 1e-24) model.fix(n.get(), V, 1);
    if (std::fabs(n->position.x - 3.0) < 1e-12) right.push_back(n.get());
  }
  std::sort(right.begin(), right.end(), [](auto* a, auto* b) { return a->position.y < b->position.y; });
  // With a single right-edge node, both gaps would be zero and it would get no force.
  ASSERT_GE(right.size(), 2u);
  for (std::size_t k = 0; k < right.size(); ++k) {
    // Each right-edge node takes σ times half the gaps to its neighbours. For nodes at y = 0, 0.25
    // and 0.5, the middle one gets σ · (0.25 + 0.25)/2 and each end gets half a gap, so the shares
    // add up to σ times the edge height.
    const double below = k > 0 ? right[k]->position.y - right[k - 1]->position.y : 0.0;
    const double above = k + 1 < right.size() ? right[k + 1]->position.y - right[k]->position.y : 0.0;
    Point<double> at = right[k]->position;
    Point<double> along(1, 0, 0);
    model.applyPtForce(CString("F"), at, sigma * (below + above) / 2.0, along);
  }
  const CLoadCondition* lc = model.holder->curAppLC().get();
  model.solveStatic(lc);
  for (const auto& n : model.nodes) {
    if (n->fixed(U) == 0) {
      EXPECT_NEAR(n->getValue(lc, U), sigma * n->position.x / E, 1e-12) << n->id();
    }
    if (n->fixed(V) == 0) {
      EXPECT_NEAR(n->getValue(lc, V), -nu * sigma * n->position.y / E, 1e-12) << n->id();
    }
  }
}

// A cantilever plate under a tip load against a dense solve of the same
// stiffness (assembled with Matrix::load and reduced with Matrix::reduce).
TEST(FEModel, CantileverAgreesWithADenseReferenceSolve) {
  Plate plate(9, 3, 4.0, 1.0, 1e4, 0.5);
  // The left edge is held in both u and v. The top-right corner is then pushed down by 1 and the
  // middle-right node along x by 0.3.
  for (int j = 0; j < 3; ++j) {
    plate.model.fix(plate.at(0, j).get(), U, 1);
    plate.model.fix(plate.at(0, j).get(), V, 1);
  }
  plate.force(8, 2, 0.0, -1.0);
  plate.force(8, 1, 0.3, 0.0);
  plate.model.solveStatic(plate.loads());

  const int n = plate.model.solutionSize();
  Matrix K(n, n);
  CArray<int, int> idx;
  for (const auto& e : plate.model.elements) {
    // Each element's Kg is added into a full n × n matrix at the rows and columns globalIndices
    // gives, that is, at the full-table rows before any removal.
    plate.model.globalIndices(e.get(), &idx);
    K.load(&e->Kg.get(), &idx, &idx);
  }
  // Dropping the removed rows and columns leaves rows that follow activeTable, which the loop
  // below relies on; the size check confirms that the counts agree.
  Matrix Kr = K.reduce(&plate.model.removedList);
  Matrix rr = plate.model.loadVector->rowReduce(&plate.model.removedList);
  // −1 means there is no zero row, so the dense system can be solved.
  ASSERT_EQ(Kr.zeroRow(), -1);
  LinearSystem dense(&Kr, &rr);
  ASSERT_EQ(dense.solve(), 0);
  ASSERT_EQ(plate.model.activeTable.GetSize(), Kr.nrows());
  double tipV = 0.0;
  for (int i = 0; i < Kr.nrows(); ++i) {
    const FEIndexSet& dof = plate.model.activeTable[i];
    const double banded = dof.node->getValue(plate.loads(), dof.code);
    EXPECT_NEAR(banded, dense.solution(i), 1e-10) << i;
    // The force at the top-right corner points down, so its V must come out negative.
    if (dof.node == plate.at(8, 2).get() && dof.code == V) tipV = banded;
  }
  EXPECT_LT(tipV, 0.0);
}

TEST(FEModel, MissingConstraintsAndLoadsAreRefused) {
  Plate plate(2, 2, 1.0, 1.0, 1.0);
  // Fixing u and v at one bottom corner and v at the other holds the plate against all three
  // in-plane rigid motions.
  plate.model.fix(plate.at(0, 0).get(), U, 1);
  plate.model.fix(plate.at(0, 0).get(), V, 1);
  plate.model.fix(plate.at(1, 0).get(), V, 1);
  // A free node that no element stiffens: its u is the first zero row.
  auto loose = node(9, 5, 5);
  // The loose node is the fifth node, index 4, so its u sits at row 4 × 6 + 0 = 24 of the full
  // table, which is the number the message gives after knot.
  plate.model.addNode(loose);
  EXPECT_EQ(wideText([&] { plate.model.solveStatic(plate.loads()); }),
            L"Possible lack of constraint -- node:9, dof:u,  knot:24");
  // zeroColumnMessage formats the same fault for a given freedom, writing nodeID where the solve
  // writes node.
  EXPECT_EQ(std::wstring(CFEModelAnalysis::zeroColumnMessage(FEIndexSet{V, loose.get()})),
            L"Possible lack of constraint -- nodeID:9, dof:v");
  EXPECT_EQ(plate.model.solved, 0);

  plate.model.removeNode(loose.get());
  // With the loose node gone and no force applied yet, the solve is refused with this message.
  EXPECT_EQ(wideText([&] { plate.model.solveStatic(plate.loads()); }), L"Inadequate constraints");

  // A soft plate under a large load moves further than a tenth of its size.
  plate.force(1, 1, 0.0, 100.0);
  EXPECT_EQ(wideText([&] { plate.model.solveStatic(plate.loads()); }),
            L"Solution is unreasonable. Check boundary conditions.");
  // The loose node was already removed, so removing it again throws.
  EXPECT_THROW(plate.model.removeNode(loose.get()), CInvalidArgException);
}

TEST(FEModel, QuadrilateralModelsAreRefusedUnchanged) {
  CFEModelAnalysis model;
  auto m = mesh_test::metal("M");
  std::shared_ptr<CFENodeAnalysis> n[4] = {node(1, 0, 0), node(2, 1, 0), node(3, 1, 1), node(4, 0, 1)};
  for (auto& each : n) model.addNode(each);
  model.addElement(std::make_unique<CFEQuad4>(1, n[0], n[1], n[2], n[3], m.get()));
  const CLoadCondition* lc = model.holder->curAppLC().get();
  EXPECT_EQ(wideText([&] { model.solveStatic(lc); }),
            L"Quadrilateral elements have no stiffness; solve a triangle mesh.");
  // A model of quadrilaterals only is refused before anything is set up: no node gets a value set
  // for the load condition, the table stays empty, and no load vector is made.
  EXPECT_EQ(n[0]->lcDiscrete->find(lc), nullptr);
  EXPECT_EQ(model.activeTable.GetSize(), 0);
  EXPECT_EQ(model.loadVector, nullptr);
}

TEST(FEModel, LookupsAndExtents) {
  Plate plate(3, 2, 2.0, 1.0, 1.0);
  // Both lookups agree for every id from 0 to 5, including 0 and 5, which no element of this
  // four-element plate has.
  for (int id = 0; id <= 5; ++id) EXPECT_EQ(plate.model.findElement(id), plate.model.findElementID(id)) << id;
  EXPECT_EQ(plate.model.findElement(3)->id, 3);
  // A 3 × 2 plate has 2 cells, so it has 4 elements and 6 nodes.
  EXPECT_EQ(plate.model.maxElementID(), 4);
  EXPECT_EQ(plate.model.maxNodeID(), 6);
  // The point lies 1e-7 off node 5 at (1, 1) and still finds it. findNode(int) looks up the id,
  // here 1 · 3 + 1 + 1 = 5.
  Point<double> p(1.0 + 1e-7, 1.0, 0.0);
  EXPECT_EQ(plate.model.findNode(p), plate.at(1, 1).get());
  EXPECT_EQ(plate.model.findNode(5), plate.at(1, 1).get());
  EXPECT_EQ(plate.model.findSameStiffness(plate.model.elements[0].get()), nullptr);
  CFEElementAnalysis* first = plate.model.elements[0].get();
  plate.model.removeElement(first);
  EXPECT_EQ(plate.model.findElement(1), nullptr);
  // Removing an element that is no longer in the model throws.
  EXPECT_THROW(plate.model.removeElement(first), CInvalidArgException);

  CFEModelAnalysis single;
  single.addNode(node(1, 1, 2));
  Point<double> lo, hi;
  // For a single node at (1, 2, 0), the extents run from its position to 10 further on each axis,
  // ending at (11, 12, 10). length() is the box's diagonal, √(3 · 10²) = √300.
  single.extents(&lo, &hi);
  EXPECT_EQ(lo.x, 1.0);
  EXPECT_EQ(hi.x, 11.0);
  EXPECT_EQ(hi.y, 12.0);
  EXPECT_EQ(hi.z, 10.0);
  EXPECT_NEAR(single.length(), std::sqrt(300.0), 1e-12);
}

TEST(FEModel, ComboShowsWhetherEachConditionIsSolved) {
  Plate plate(2, 2, 1.0, 1.0, 1e4);
  plate.model.fix(plate.at(0, 0).get(), U, 1);
  plate.model.fix(plate.at(0, 0).get(), V, 1);
  plate.model.fix(plate.at(1, 0).get(), V, 1);
  plate.force(1, 1, 1.0, 0.0);
  // A second condition of another type; its label's type part comes out empty.
  plate.model.holder->addLoadCondition(LoadCase, CString("Other"));

  FakeCombo before;
  // Labels read "name (Solved or Unsolved, type text)". Each entry's data is its load condition,
  // and the first entry is both selected and scrolled to.
  plate.model.buildLdCdnCombo(&before);
  ASSERT_EQ(before.items.size(), 2u);
  EXPECT_EQ(before.items[0], L"Finite Element Loads (Unsolved, Finite Element Load Case)");
  EXPECT_EQ(before.items[1], L"Other (Unsolved, )");
  EXPECT_EQ(before.data[1], plate.model.holder->loadConditions[1].get());
  EXPECT_EQ(before.selected, 0);
  EXPECT_EQ(before.top, 0);

  plate.model.solveStatic(plate.loads());
  FakeCombo after;
  plate.model.buildLdCdnCombo(&after);
  EXPECT_EQ(after.items[0], L"Finite Element Loads (Solved, Finite Element Load Case)");

  // Adding a node marks the model unsolved again, and the label follows.
  plate.model.addNode(node(7, 3, 3));
  FakeCombo changed;
  plate.model.buildLdCdnCombo(&changed);
  EXPECT_EQ(changed.items[0], L"Finite Element Loads (Unsolved, Finite Element Load Case)");
}

TEST(FEModel, BulkDataFileInTheClassicLocale) {
  CFEModelAnalysis model;
  auto n = node(12, 1.5, 0);
  model.addNode(n);
  // Fixing u, v and w shows as 123 in the last GRID field.
  for (int code : {U, V, W}) model.fix(n.get(), code, 1);
  const std::string path = ::testing::TempDir() + "lorimant_grid.bdf";
  CString wide(path.c_str());
  // std::locale takes ownership of the facet. The comma locale is global only while writing and is
  // restored before the file is read, so the expected "1.5" shows that the writer ignores the
  // global decimal point.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  model.writeBDF(wide);
  std::locale::global(previous);
  EXPECT_EQ(fileText(path), "BULK DATA\nGRID,12,,1.5,0,0,,123\nEND DATA");

  auto all = node(3, -0.25, 2e6);
  auto free = node(4, 1.0 / 3.0, 0);
  // Fixing all six codes writes 123456, while a free node leaves the field empty. Values print in
  // six significant digits, so 2e6 becomes 2e+06 and 1/3 becomes 0.333333.
  for (int code = 367; code <= 372; ++code) all->fix(code, 1);
  CFEModelAnalysis two;
  two.addNode(all);
  two.addNode(free);
  // Writing to the same path replaces the earlier text.
  two.writeBDF(wide);
  EXPECT_EQ(fileText(path), "BULK DATA\nGRID,3,,-0.25,2e+06,0,,123456\nGRID,4,,0.333333,0,0,,\nEND DATA");
  std::remove(path.c_str());

  CString nowhere(L"/nonexistent-folder/x.bdf");
  // A file that cannot be created throws std::runtime_error.
  EXPECT_THROW(model.writeBDF(nowhere), std::runtime_error);
}
