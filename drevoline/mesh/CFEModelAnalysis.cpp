// CFEModelAnalysis: construction, building, tables, lookups, the load
// condition combo and the bulk-data file.
#include "drevoline/mesh/CFEModelAnalysis.h"

#include "platform/core/CSafeFile.h"
#include "platform/core/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "analysis/geometry/BandSystem.h"
#include "analysis/model/CPointForce.h"
#include "analysis/model/Globals.h"
#include "analysis/model/Utilities.h"
#include "drevoline/mesh/CFEElementAnalysis.h"
#include "drevoline/mesh/CFENodeAnalysis.h"
#include "platform/core/CComboBox.h"
#include "platform/core/Exceptions.h"

IMPLEMENT_SERIAL(CFEModelAnalysis, CModel, 1)

namespace {

const wchar_t* const kLoadsName = L"Finite Element Loads";

}  // namespace

CFEModelAnalysis::CFEModelAnalysis() : CFEModelAnalysis(gModel) {}

CFEModelAnalysis::CFEModelAnalysis(CModel* previous) : holder(std::make_unique<CBaseSubSection>()) {
  // The model base made this model current; a finite-element model is a
  // helper of the section model and leaves the current model alone.
  gModel = previous;
  initialize();
}

CFEModelAnalysis::~CFEModelAnalysis() {
  // Clearing the elements first runs each element's destructor, which takes it out of its nodes'
  // element lists before the model releases its node references.
  holder->deleteLoadConditions();
  elements.clear();
  nodes.clear();
}

void CFEModelAnalysis::Serialize(CArchive& ar) { CModel::Serialize(ar); }

void CFEModelAnalysis::initialize() {
  elements.clear();
  nodes.clear();
  holder->addLoadCondition(FEMLoadCase, CString(kLoadsName));
  holder->curAppLC(holder->findLoadCondition(CString(kLoadsName)));
  changed();
}

void CFEModelAnalysis::clear() {
  holder->deleteLoadConditions();
  // The current condition is reset because the conditions it pointed into have just been deleted;
  // initialize then makes the new "Finite Element Loads" current.
  holder->curAppLC(nullptr);
  initialize();
}

void CFEModelAnalysis::changed() {
  // Every change to nodes, elements, constraints or loads comes through here, so isSolved reports
  // false for every condition until it is solved again.
  solved = 0;
  m_solvedNames.clear();
}

void CFEModelAnalysis::addNode(std::shared_ptr<CFENodeAnalysis> node) {
  // The index is the node's position at insertion. removeNode does not renumber, so after a
  // removal indexNodes must run before the freedom tables are built. For example, nodes 0, 1, 2
  // with node 1 removed keep indices 0 and 2.
  node->index = static_cast<int>(nodes.size());
  nodes.push_back(std::move(node));
  changed();
}

void CFEModelAnalysis::addElement(std::unique_ptr<CFEElementAnalysis> element) {
  elements.push_back(std::move(element));
  changed();
}

void CFEModelAnalysis::fix(CFENodeAnalysis* node, DiscreteSetValue code, int flag) {
  node->fix(code, flag);
  changed();
}

namespace {

// Takes the entry holding p out of the list; CInvalidArgException when none does.
template <class List, class T>
void eraseEntry(List& list, const T* p) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == p; });
  // The throw comes before changed(), so a failed removal leaves the model and its solved state as
  // they were.
  if (it == list.end()) AfxThrowInvalidArgException();
  list.erase(it);
}

}  // namespace

void CFEModelAnalysis::removeElement(CFEElementAnalysis* element) {
  eraseEntry(elements, element);
  changed();
}

void CFEModelAnalysis::removeNode(CFENodeAnalysis* node) {
  eraseEntry(nodes, node);
  changed();
}

CPointForce* CFEModelAnalysis::applyPtForce(CString name, Point<double>& position, double magnitude,
                                            Point<double>& direction) {
  std::shared_ptr<CLoadCondition> current = holder->curAppLC();
  // The current condition is looked up again by name to reach the holder's writable entry. A
  // missing current condition, or a name that is not found, ends in std::logic_error.
  CLoadCondition* lc = current ? holder->findLoadConditionMutable(current->name()) : nullptr;
  if (!lc) throw std::logic_error("No current load condition");
  auto* force = new CPointForce(name, position.x, position.y, position.z, magnitude, &direction);
  lc->append(force);
  changed();
  return force;
}

void CFEModelAnalysis::indexNodes() {
  for (std::size_t k = 0; k < nodes.size(); ++k) nodes[k]->index = static_cast<int>(k);
}

void CFEModelAnalysis::initLCDiscrete(const CLoadCondition* lc) {
  for (const auto& n : nodes) n->initLCDiscrete(lc);
}

void CFEModelAnalysis::setIndices() {
  activeTable.SetSize(solutionSize());
  int k = 0;
  for (const auto& n : nodes)
    for (int c = 0; c < kFreedomsPerNode; ++c) activeTable[k++] = FEIndexSet{kFirstFreedomCode + c, n.get()};
  removedCount = 0;
  removedTable.RemoveAll();
  // The removed table is sized to every freedom, so reduceIndices can write by removedCount
  // without growing it.
  removedTable.SetSize(solutionSize());
}

void CFEModelAnalysis::removeIndex(CFENodeAnalysis* node, DiscreteSetValue code) {
  // The global number is 6·index + (code − 367). Example: node index 2, code 369 gives 14.
  removedList.Add(kFreedomsPerNode * node->index + (code - kFirstFreedomCode));
  if (removedCount >= removedTable.GetSize()) removedTable.SetSize(removedCount + 1);
  removedTable[removedCount++] = FEIndexSet{code, node};
  const FEIndexSet entry{code, node};
  // Only the first matching active entry is removed. If none matches, the active table is left as
  // it is, but the freedom is still recorded as removed.
  for (INT_PTR i = 0; i < activeTable.GetSize(); ++i) {
    if (activeTable[i] == entry) {
      activeTable.RemoveAt(i);
      break;
    }
  }
}

void CFEModelAnalysis::reduceIndices() {
  setIndices();
  removedList.RemoveAll();
  // Each freedom is listed once, so one pass that keeps the others in
  // order gives the tables that removing them one by one would.
  CArray<FEIndexSet> kept;
  kept.SetSize(0, solutionSize());
  for (const auto& n : nodes) {
    for (int c = 0; c < kFreedomsPerNode; ++c) {
      const DiscreteSetValue code = kFirstFreedomCode + c;
      // Plane triangles give the out-of-plane freedoms no stiffness.
      const bool removed = n->eliminated(code) != 0 || code > kFirstFreedomCode + 1;
      if (!removed) {
        kept.Add(FEIndexSet{code, n.get()});
        continue;
      }
      removedList.Add(kFreedomsPerNode * n->index + c);
      // Each freedom is visited once, so removedCount never exceeds the solutionSize() entries
      // that setIndices allocated.
      removedTable[removedCount++] = FEIndexSet{code, n.get()};
    }
  }
  activeTable.Copy(kept);
}

int CFEModelAnalysis::isRemoved(CFENodeAnalysis* node, DiscreteSetValue code) const {
  const FEIndexSet entry{code, node};
  // Only the first removedCount entries are live; the slots after them are the empty defaults left
  // by setIndices.
  for (int i = 0; i < removedCount; ++i) {
    if (removedTable[i] == entry) return 1;
  }
  return 0;
}

int CFEModelAnalysis::solutionSize() const { return kFreedomsPerNode * static_cast<int>(nodes.size()); }

void CFEModelAnalysis::globalIndices(const CFEElementAnalysis* element, CArray<int, int>* indices) const {
  indices->RemoveAll();
  for (const auto& n : element->nodes) {
    // Numbers are in the full six-per-node numbering, not positions in the reduced table. Example:
    // node index 3 gives 18 and 19.
    indices->Add(kFreedomsPerNode * n->index);
    indices->Add(kFreedomsPerNode * n->index + 1);
  }
}

void CFEModelAnalysis::extents(Point<double>* min, Point<double>* max) {
  *min = nodes.empty() ? Point<double>() : nodes.front()->position;
  *max = *min;
  for (const auto& n : nodes) {
    const Point<double>& p = n->position;
    *min = Point<double>(std::min(min->x, p.x), std::min(min->y, p.y), std::min(min->z, p.z));
    *max = Point<double>(std::max(max->x, p.x), std::max(max->y, p.y), std::max(max->z, p.z));
  }
  // An empty model, or a single node at (1, 2, 3), gives a flat box. It becomes min to min + 10 on
  // each axis, here (1, 2, 3) to (11, 12, 13).
  if ((*max - *min).length() < 0.001) *max = *min + Point<double>(10.0, 10.0, 10.0);
}

double CFEModelAnalysis::length() {
  Point<double> lo, hi;
  extents(&lo, &hi);
  return (hi - lo).length();
}

CFEElementAnalysis* CFEModelAnalysis::findElement(int id) const {
  for (const auto& e : elements) {
    if (e->id == id) return e.get();
  }
  return nullptr;
}

CFEElementAnalysis* CFEModelAnalysis::findElementID(int id) const { return findElement(id); }

CFENodeAnalysis* CFEModelAnalysis::findNode(Point<double>& p) const {
  for (const auto& n : nodes) {
    // Nodes are tried in list order, so with several within 1e-6 the earliest one is returned.
    if ((n->position - p).length() < 1e-6) return n.get();
  }
  return nullptr;
}

CFENodeAnalysis* CFEModelAnalysis::findNode(int id) const {
  for (const auto& n : nodes) {
    if (n->id() == id) return n.get();
  }
  return nullptr;
}

CFEElementAnalysis* CFEModelAnalysis::findSameStiffness(CFEElementAnalysis*) const { return nullptr; }

int CFEModelAnalysis::maxElementID() const {
  // Starting from the first id instead of 0 gives the true largest id even when every id is
  // negative; an empty list gives 0.
  int largest = elements.empty() ? 0 : elements.front()->id;
  for (const auto& e : elements) largest = std::max(largest, e->id);
  return largest;
}

int CFEModelAnalysis::maxNodeID() const {
  int largest = nodes.empty() ? 0 : nodes.front()->id();
  for (const auto& n : nodes) largest = std::max(largest, n->id());
  return largest;
}

bool CFEModelAnalysis::isSolved(const CLoadCondition* lc) const {
  // Conditions are matched by name, so a null lc, or a condition never solved since the last
  // change, gives false.
  return lc && std::find(m_solvedNames.begin(), m_solvedNames.end(), lc->name()) != m_solvedNames.end();
}

void CFEModelAnalysis::buildLdCdnCombo(CComboBox* combo) const {
  for (const auto& lc : holder->loadConditions) {
    const wchar_t* status = isSolved(lc.get()) ? L"Solved" : L"Unsolved";
    // Conditions of other types get an empty kind, so their label ends in ", )".
    const wchar_t* kind = lc->type() == FEMLoadCase ? L"Finite Element Load Case" : L"";
    CString label;
    label.Format(L"%s (%s, %s)", lc->name().GetString(), status, kind);
    combo->AddString(label.GetString());
    // FindString finds the first item whose text starts with the name. When no item matches, the
    // entry is listed without a data pointer and cannot become the selection.
    const int item = combo->FindString(-1, lc->name().GetString());
    if (item < 0) continue;
    combo->SetItemDataPtr(item, lc.get());
    if (lc == holder->curAppLC()) {
      combo->SetCurSel(item);
      combo->SetTopIndex(item);
    }
  }
}

void CFEModelAnalysis::writeBDF(CString& path) const {
  // The UTF-8 form of the path serves only the error message below.
  const std::string file = utf8_encode(std::wstring(path.GetString()));
  std::ostringstream out;
  // Numbers in files never follow the user's locale.
  out.imbue(std::locale::classic());
  out << "BULK DATA\n";
  for (const auto& n : nodes) {
    // Fields are the node number, an empty field, x, y, z and another empty field. Then come the
    // 1-based numbers of the fixed freedoms run together. Example: node 4 at (0, 1, 0) with u and
    // v fixed gives "GRID,4,,0,1,0,,12".
    out << "GRID," << n->id() << ",," << n->position.x << "," << n->position.y << "," << n->position.z << ",,";
    for (int c = 0; c < kFreedomsPerNode; ++c) {
      if (n->fixed(kFirstFreedomCode + c)) out << (c + 1);
    }
    out << "\n";
  }
  out << "END DATA";
  // Written whole beside the file and put in its place, or not at all.
  const std::string text = out.str();
  try {
    WriteWholeFile(path.GetString(), text.data(), text.size());
  } catch (const CFileException& e) {
    // A CFileException is turned into std::runtime_error carrying the file name and the file
    // error's text.
    throw std::runtime_error("Can't write the bulk data file " + file + ": " + e.ErrorText().ToUtf8());
  }
}
