// A digest of a mesh's finite-element model: every node and element in
// list order, with each node's element list and each element's nodes as
// places in the model's lists. A change to how the model is built (for
// speed or memory) shows with it that the very same model comes out.
#pragma once

#include <cstdio>
#include <string>
#include <unordered_map>

#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/CFEQuad4.h"
#include "drevoline/mesh/CFETrng3.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/tests/mesh_identity_support.h"

namespace element_model_digest {

// Counts and a digest: per node its order of making (unique id from the
// first node's), number, own number, vertex (array index), position bits,
// index, constraints and its element list; per element its id, kind,
// freedoms, material, thickness, welded flag and nodes. Nodes and elements
// are named by their place in the model's lists (the first place of a node
// listed twice); -2 for one not in them.
inline std::string digest(const CMesh& m) {
  mesh_identity::IndexOf<CVertex> vertexAt(m.vertices, m.nNodes);
  std::unordered_map<const CFENodeAnalysis*, int> nodeAt;
  for (std::size_t i = m.nodes.size(); i-- > 0;) nodeAt[m.nodes[i].get()] = static_cast<int>(i);
  std::unordered_map<const CFEElementAnalysis*, int> elementAt;
  for (std::size_t i = 0; i < m.trng3Elements.size(); ++i) elementAt[m.trng3Elements[i].get()] = static_cast<int>(i);
  for (std::size_t i = 0; i < m.quad4Elements.size(); ++i)
    elementAt[m.quad4Elements[i].get()] = static_cast<int>(m.trng3Elements.size() + i);
  const auto node = [&](const std::shared_ptr<CFENodeAnalysis>& n) {
    if (!n) return -1;
    const auto it = nodeAt.find(n.get());
    return it == nodeAt.end() ? -2 : it->second;
  };
  const auto element = [&](const CFEElementAnalysis* e) {
    const auto it = elementAt.find(e);
    return it == elementAt.end() ? -2 : it->second;
  };
  mesh_identity::Fnv h;
  const int firstUnique = m.nodes.empty() || !m.nodes[0] ? 0 : m.nodes[0]->uniqueId;
  std::size_t listed = 0;
  for (const auto& n : m.nodes) {
    if (!n) {
      h.add(-1);
      continue;
    }
    h.add(n->uniqueId - firstUnique), h.add(n->number), h.add(n->id()), h.add(vertexAt(n->vertex));
    h.add(n->position.x), h.add(n->position.y), h.add(n->position.z), h.add(n->index);
    for (int f : n->fixedFlags) h.add(f);
    h.add(n->elements.size()), h.add(n->elementResults.size()), h.add(n->results.size());
    for (const CFEElementAnalysis* e : n->elements) h.add(element(e));
    listed += n->elements.size();
  }
  const auto common = [&](const CFEElementAnalysis& e) {
    h.add(e.id), h.add(e.kind), h.add(e.nDof), h.add(e.material != nullptr);
    h.add(e.nodes.size());
    for (const auto& n : e.nodes) h.add(node(n));
  };
  for (const auto& t : m.trng3Elements) {
    common(*t);
    h.add(t->thickness), h.add(t->welded);
  }
  for (const auto& q : m.quad4Elements) {
    common(*q);
    for (int k = 0; k < 4; ++k) h.add(node(q->node(k)));
  }
  char text[160];
  std::snprintf(text, sizeof text, "n%zu t%zu q%zu l%zu %016llx", m.nodes.size(), m.trng3Elements.size(),
                m.quad4Elements.size(), listed, static_cast<unsigned long long>(h.value()));
  return text;
}

}  // namespace element_model_digest
