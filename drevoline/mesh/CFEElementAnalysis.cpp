// CFEElementAnalysis: node bookkeeping, index list and transformed stiffness.
#include "drevoline/mesh/CFEElementAnalysis.h"

#include <algorithm>

#include "drevoline/mesh/CFENodeAnalysis.h"

IMPLEMENT_SERIAL(CFEElementAnalysis, CObject, 1)

CFEElementAnalysis::CFEElementAnalysis() = default;

// A copy starts empty, with no nodes, so it joins no node's element list and its destructor has
// nothing to leave.
CFEElementAnalysis::CFEElementAnalysis(const CFEElementAnalysis&) : CObject() {}

CFEElementAnalysis::~CFEElementAnalysis() { leaveNodes(nodes); }

void CFEElementAnalysis::leaveNodes(const NodeRefs& list) {
  for (const auto& n : list) {
    if (!n) continue;
    auto& e = n->elements;
    // Erase-remove drops every entry of this element from the node's list, so a node listed twice
    // in `nodes` is cleaned by the first pass.
    e.erase(std::remove(e.begin(), e.end(), this), e.end());
  }
}

void CFEElementAnalysis::Serialize(CArchive&) {}
void CFEElementAnalysis::stiffness() {}
void CFEElementAnalysis::localGlobalTransform() {}
void CFEElementAnalysis::read(CArchive&) {}
void CFEElementAnalysis::write(CArchive&) {}

void CFEElementAnalysis::loadIndices(CArray<int, int>* indices) const {
  const int n = static_cast<int>(nodes.size());
  const int d = nDof;
  indices->SetSize(n * d);
  for (int i = 0; i < n * d; ++i) (*indices)[i] = 0;
  // Slots 1 to 3 are the element's own nodes for two- and three-node
  // elements; each slot's block of d entries takes the running offset.
  const CFENodeAnalysis* slot[3] = {nullptr, nullptr, nullptr};
  if (n == 2 || n == 3) {
    for (int s = 0; s < n; ++s) slot[s] = nodes[s].get();
  }
  // Each node takes a block of d positions. Example with three nodes and d = 2: node k matches
  // slot k at offset 2k, so positions 0 to 5 get 0 to 5. With one node, or more than three, no
  // slot is set and every entry stays 0.
  int offset = 0;
  for (const auto& node : nodes) {
    for (int s = 0; s < 3; ++s) {
      if (slot[s] && slot[s] == node.get()) {
        for (int i = 0; i < d; ++i) (*indices)[s * d + i] = offset + i;
        break;
      }
    }
    offset += d;
  }
}

void CFEElementAnalysis::transformStiffness() {
  localGlobalTransform();
  // T is read only after localGlobalTransform has filled it.
  Kg = T.get().transpose() * K.get() * T.get();
}
