// CFEModelAnalysis: load vector, banded assembly, the static solve and the
// storing of displacements.
#include <algorithm>
#include <cmath>
#include <cwchar>

#include "analysis/geometry/BandSystem.h"
#include "analysis/geometry/LinearSystem.h"
#include "analysis/model/CLoadCase.h"
#include "analysis/model/CPointForce.h"
#include "drevoline/mesh/CFEElementAnalysis.h"
#include "drevoline/mesh/CFEModelAnalysis.h"
#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/CFEQuad4.h"

namespace {

// Maps a code to its name by its offset from kFirstFreedomCode; a code outside the table gives the
// empty name.
const wchar_t* codeName(DiscreteSetValue code) {
  static const wchar_t* const names[kFreedomsPerNode] = {L"u", L"v", L"w", L"thetaX", L"thetaY", L"thetaZ"};
  const int i = code - kFirstFreedomCode;
  return i >= 0 && i < kFreedomsPerNode ? names[i] : L"";
}

// The message of a freedom without stiffness, kept in storage that outlives
// the throw (the program runs one solve at a time).
const wchar_t* lackOfConstraint(bool zeroRow, const FEIndexSet& dof) {
  // Every call overwrites this one buffer, and swprintf cuts the text at 220 wide characters
  // including the terminator.
  static wchar_t text[220];
  const int number = dof.node->id();
  // The knot is the freedom's row in the full load vector: with six freedoms per node, node index
  // 3 and code offset 2 give 20.
  const int knot = kFreedomsPerNode * dof.node->index + (dof.code - kFirstFreedomCode);
  if (zeroRow)
    std::swprintf(text, 220, L"Possible lack of constraint -- node:%d, dof:%ls,  knot:%d", number, codeName(dof.code),
                  knot);
  else
    std::swprintf(text, 220, L"Possible lack of constraint -- nodeID:%d, dof:%ls", number, codeName(dof.code));
  return text;
}

}  // namespace

void CFEModelAnalysis::rightHandSide(const CLoadCondition* lc) {
  // Rebuilt on every call and sized to all freedoms of all nodes, so reducedSystem finds a vector
  // even when no load case is given.
  loadVector = std::make_unique<Matrix>(solutionSize(), 1);
  if (!lc || !lc->isLoadCase() || !lc->ldCase()) return;
  const CList<CLoad*>& loads = lc->ldCase()->loads();
  for (POSITION pos = loads.GetHeadPosition(); pos;) {
    CLoad* load = loads.GetNext(pos);
    auto* force = dynamic_cast<CPointForce*>(load);
    // Only point forces of load type 0 contribute; other loads in the case are skipped without
    // notice.
    if (!force || load->type() != 0) continue;
    Point<double> at = *force->position();
    CFENodeAnalysis* node = findNode(at);
    // A force between nodes would silently vanish from the solution.
    if (!node) throw L"Point force is not at a node.";
    // pointForceRHS adds into the node's rows, so several forces at one node sum.
    node->pointForceRHS(force, loadVector.get());
  }
}

std::vector<int> CFEModelAnalysis::bandOrder() const {
  // Lists are indexed by node index, so the nodes must be numbered first; every two nodes that
  // share an element are neighbours.
  std::vector<std::vector<int>> neighbours(nodes.size());
  for (const auto& e : elements) {
    for (const auto& a : e->nodes)
      for (const auto& b : e->nodes)
        if (a != b) neighbours[static_cast<std::size_t>(a->index)].push_back(b->index);
  }
  for (auto& list : neighbours) {
    std::sort(list.begin(), list.end());
    // Pairs shared by adjacent elements appear twice; sort and unique keep each neighbour once.
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  // The reverse Cuthill-McKee order, unless the nodes' own order is
  // narrower already (structured grids numbered row by row).
  auto width = [&](const std::vector<int>& rank) {
    int w = 0;
    for (std::size_t v = 0; v < neighbours.size(); ++v)
      for (int u : neighbours[v]) w = std::max(w, std::abs(rank[v] - rank[static_cast<std::size_t>(u)]));
    return w;
  };
  std::vector<int> own(nodes.size());
  for (std::size_t v = 0; v < own.size(); ++v) own[v] = static_cast<int>(v);
  std::vector<int> rcm = reverseCuthillMcKee(neighbours);
  // A tie keeps the nodes' own order.
  return width(own) <= width(rcm) ? own : rcm;
}

void CFEModelAnalysis::assemble() {
  // Active freedoms in band order: nodes by their bandwidth-reducing
  // rank, the codes of a node together.
  const int n = static_cast<int>(activeTable.GetSize());
  const std::vector<int> rank = bandOrder();
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[i] = i;
  // stable_sort keeps the freedoms of one node in their activeTable order, next to each other.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return rank[activeTable[a].node->index] < rank[activeTable[b].node->index]; });
  m_bandRow.assign(static_cast<std::size_t>(n), 0);
  // m_bandRow maps an active position to its band row: node ranks 1, 0, 1 for entries 0, 1, 2 give
  // order 1, 0, 2 and m_bandRow 1, 0, 2.
  for (int r = 0; r < n; ++r) m_bandRow[order[r]] = r;
  // Freedoms missing from activeTable stay −1 and are kept out of the band.
  std::vector<int> activeOf(static_cast<std::size_t>(solutionSize()), -1);
  for (int i = 0; i < n; ++i)
    activeOf[kFreedomsPerNode * activeTable[i].node->index + (activeTable[i].code - kFirstFreedomCode)] = m_bandRow[i];

  CArray<int, int> global;
  // kd, the half-bandwidth, is the largest band-row gap between two active freedoms of one
  // element, the only pairs the assembly writes.
  int kd = 0;
  for (const auto& e : elements) {
    globalIndices(e.get(), &global);
    for (INT_PTR i = 0; i < global.GetSize(); ++i)
      for (INT_PTR j = 0; j < global.GetSize(); ++j)
        if (activeOf[global[i]] >= 0 && activeOf[global[j]] >= 0)
          kd = std::max(kd, std::abs(activeOf[global[i]] - activeOf[global[j]]));
  }
  m_system = std::make_unique<SymmetricBandSystem>(n, n > 0 ? std::min(kd, n - 1) : 0);
  for (const auto& e : elements) {
    // Emptying Kg makes stiffness() rebuild it on every assembly; an element whose Kg then does
    // not match its index count adds nothing.
    e->Kg.get().setSize(0, 0);
    e->stiffness();
    globalIndices(e.get(), &global);
    const int m = static_cast<int>(global.GetSize());
    if (e->Kg.nrows() != m || e->Kg.ncols() != m) continue;
    for (int i = 0; i < m; ++i) {
      for (int j = 0; j < m; ++j) {
        const int ri = activeOf[global[i]];
        const int rj = activeOf[global[j]];
        // The band keeps the upper triangle: each pair once.
        if (ri >= 0 && rj >= 0 && ri <= rj) m_system->add(ri, rj, e->Kg(i, j));
      }
    }
  }
}

const SymmetricBandSystem& CFEModelAnalysis::reducedSystem(const CLoadCondition* lc) {
  for (const auto& e : elements) {
    if (dynamic_cast<const CFEQuad4*>(e.get()))
      throw L"Quadrilateral elements have no stiffness; solve a triangle mesh.";
  }
  // rightHandSide and assemble address rows by node index and read activeTable, so they come after
  // the indexing and reduction steps.
  indexNodes();
  initLCDiscrete(lc);
  reduceIndices();
  rightHandSide(lc);
  assemble();

  const int n = static_cast<int>(activeTable.GetSize());
  const std::vector<double> rows = m_system->rowMagnitudes();
  for (int i = 0; i < n; ++i) {
    // A row of magnitude at most 1e-10 has no stiffness; the first such row in activeTable order
    // is reported with its knot.
    if (rows[m_bandRow[i]] <= 1e-10) throw lackOfConstraint(true, activeTable[i]);
  }
  bool zeroLoads = true;
  for (int i = 0; i < n; ++i) {
    const FEIndexSet& dof = activeTable[i];
    // A load on a freedom that is not active has no band row and is dropped here.
    const double f = (*loadVector)(kFreedomsPerNode * dof.node->index + (dof.code - kFirstFreedomCode), 0);
    m_system->rhs(m_bandRow[i]) = f;
    zeroLoads = zeroLoads && std::fabs(f) <= 1e-11;
  }
  if (zeroLoads) throw L"Inadequate constraints";
  return *m_system;
}

void CFEModelAnalysis::solveStatic(const CLoadCondition* lc) {
  reducedSystem(lc);
  const int n = static_cast<int>(activeTable.GetSize());
  if (m_system->solve() != 0) throw L"Can't solve the linear system.";
  std::vector<double> x(static_cast<std::size_t>(n));
  // values() is in band order; reading it through m_bandRow gives activeTable order, the order
  // storeResults pairs with nodes.
  for (int i = 0; i < n; ++i) x[i] = m_system->values()[m_bandRow[i]];
  storeResults(x, lc);
  solved = 1;
  // A load condition's name is recorded once, on its first solve.
  if (lc && !isSolved(lc)) m_solvedNames.push_back(lc->name());
}

void CFEModelAnalysis::storeResults(const std::vector<double>& x, const CLoadCondition* lc) {
  // Any displacement above a tenth of length() aborts, e.g. length 50 allows 5; entries before it
  // are already stored on their nodes.
  const double limit = length() / 10.0;
  const int n = std::min(static_cast<int>(x.size()), static_cast<int>(activeTable.GetSize()));
  for (int i = 0; i < n; ++i) {
    if (std::fabs(x[i]) > limit) throw L"Solution is unreasonable. Check boundary conditions.";
    activeTable[i].node->setValue(lc, activeTable[i].code, x[i]);
  }
}

void CFEModelAnalysis::storeResults(LinearSystem* system, const CLoadCondition* lc) {
  std::vector<double> x(static_cast<std::size_t>(activeTable.GetSize()));
  // The solution is read by activeTable position directly, with no band reordering.
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = system->solution(static_cast<int>(i));
  storeResults(x, lc);
}

// Shares its buffer with every other constraint message here.
const wchar_t* CFEModelAnalysis::zeroColumnMessage(const FEIndexSet& dof) { return lackOfConstraint(false, dof); }
