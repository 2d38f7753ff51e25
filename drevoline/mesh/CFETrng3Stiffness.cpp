// CFETrng3: plane-stress stiffness, local axes and the element record.
#include <cmath>
#include <stdexcept>

#include "analysis/model/CMetal.h"
#include "analysis/model/CModel.h"
#include "analysis/model/Globals.h"
#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/CFETrng3.h"
#include "drevoline/mesh/LoadedMaterial.h"
#include "platform/core/CArchive.h"

void CFETrng3::stiffness() {
  if (!material) throw std::logic_error("material is not defined for element");
  const Point<double> p[3] = {pos(0), pos(1), pos(2)};
  // These are the constant-strain coefficients: b[i] = y_j − y_k and c[i] = x_k − x_j, with i, j,
  // k cycling through 0, 1, 2, so the strains are sums of these over 2A.
  const double b[3] = {p[1].y - p[2].y, p[2].y - p[0].y, p[0].y - p[1].y};
  const double c[3] = {p[2].x - p[1].x, p[0].x - p[2].x, p[1].x - p[0].x};
  const double A = area();
  // Zero, negative or NaN areas all fail this test, before the factors below divide by A.
  if (!(A > 0.0)) throw std::logic_error("Element has no area");
  const double t = thickness;
  const double E = material->E();
  const double nu = material->nu();

  // Shear part: gᵀ·g with g = (c1, b1, c2, b2, c3, b3), lower triangle then mirrored.
  const double g[6] = {c[0], b[0], c[1], b[1], c[2], b[2]};
  // This equals G·t / (4A) with G = E / (2(1 + ν)), the factor of g gᵀ from G·t·A·(1/2A)².
  const double shearFactor = t * E / ((1.0 + nu) * 8.0 * A);
  Matrix& shear = Ks.get();
  shear.setSize(6, 6);
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j <= i; ++j) shear.ref(i, j) = g[i] * g[j] * shearFactor;
  }
  shear.mirrorUp();
  shear.sym(1);

  // Normal-stress part.
  const double normalFactor = t * E / ((1.0 - nu * nu) * 4.0 * A);
  Matrix& normal = Kn.get();
  normal.setSize(6, 6);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Even rows and columns are the u freedoms (from b) and odd ones the v freedoms (from c);
      // the two ν terms couple u of one node to v of another.
      normal.ref(2 * i, 2 * j) = b[i] * b[j] * normalFactor;
      normal.ref(2 * i + 1, 2 * j + 1) = c[i] * c[j] * normalFactor;
      normal.ref(2 * i + 1, 2 * j) = nu * c[i] * b[j] * normalFactor;
      normal.ref(2 * i, 2 * j + 1) = nu * b[i] * c[j] * normalFactor;
    }
  }
  normal.sym(1);
  Matrix& sum = Ksum.get();
  // Ksum must be formed after both parts are filled, since the stiffness passed on for assembly is
  // copied from it.
  sum = normal + shear;
  sum.sym(1);
  // The plane triangle's freedoms are already the global u and v of its
  // nodes: its stiffness needs no transformation before assembly.
  K = sum;
  Kg = sum;
}

void CFETrng3::localGlobalTransform() {
  auto unit = [](Point<double> v) {
    // Vectors shorter than 1e-12 are left unscaled, so a zero edge stays zero instead of dividing
    // by zero.
    if (v.length() >= 1e-12) v = v / v.length();
    return v;
  };
  const Point<double> e1 = unit(pos(1) - pos(0));
  const Point<double> v = unit(pos(2) - pos(0));
  const Point<double> w = cross(v, e1);
  // For counter-clockwise nodes (0,0), (1,0), (0,1): e1 = (1,0,0), w = (0,0,−1), and this in-plane
  // axis is (0,−1,0), perpendicular to edge 1-2.
  const Point<double> a = unit(cross(w, e1));
  const double first[3] = {a.x, a.y, a.z};
  const double second[3] = {e1.x, e1.y, e1.z};
  for (int i = 0; i < 3; ++i) {
    axis1[i] = first[i];
    axis2[i] = second[i];
    // axis3 is always zero for this plane element.
    axis3[i] = 0.0;
  }
  Matrix& t = T.get();
  t.setSize(9, 9);
  // Only rows 0 to 5 are written: for node k, row 2k holds the first axis and row 2k+1 the second,
  // across that node's three global columns 3k to 3k+2.
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 3; ++i) {
      t.ref(2 * k, 3 * k + i) = first[i];
      t.ref(2 * k + 1, 3 * k + i) = second[i];
    }
  }
}

void CFETrng3::Serialize(CArchive& ar, NodeList* list, const NodeIndex* index) {
  // The base record comes first, so load and store must keep this order.
  CFEElementAnalysis::Serialize(ar);
  if (ar.IsStoring()) {
    if (nodes.size() != 3) throw std::logic_error("null node point in triangle creation");
    // Node numbers are stored, not pointers; loading resolves them against the given node list.
    ar << id << nodes[0]->id() << nodes[1]->id() << nodes[2]->id();
    ar << static_cast<BYTE>(material ? 1 : 0);
    if (material) writeMaterialName(ar, material->name);
    return;
  }
  int numbers[3] = {0, 0, 0};
  // The read order mirrors the write: id, the three node numbers, then the material flag byte.
  ar >> id >> numbers[0] >> numbers[1] >> numbers[2];
  BYTE hasMaterial = 0;
  ar >> hasMaterial;
  leaveNodes(nodes);
  nodes.clear();
  nodes.reserve(3);  // one allocation, not one per growth step
  for (int number : numbers) {
    std::shared_ptr<CFENodeAnalysis> n = findNode(list, number, index);
    // An element cannot stand on a node the file does not hold.
    if (!n) throw std::logic_error("Element node is not recovered.");
    // Each node is entered as it is found, in node order, as set would do.
    n->elements.push_back(this);
    nodes.push_back(std::move(n));
  }
  // The material is cleared first, so a record with a zero flag leaves none.
  material = nullptr;
  if (hasMaterial) {
    material = readLoadedMaterial(ar, "Element material is not recovered.");
  }
}
