// Band storage, its Cholesky solve through LAPACK and the reverse
// Cuthill-McKee ordering.
#include "analysis/geometry/BandSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/geometry/Lapack.h"
#include "platform/core/Exceptions.h"

SymmetricBandSystem::SymmetricBandSystem(int n, int kd) : m_n(n), m_kd(kd) {
  // n must be non-negative and kd below n (any kd is accepted when n is 0); m_ab keeps kd + 1
  // zeroed entries per column, column after column, so n = 4, kd = 1 allocates 8 doubles.
  if (n < 0 || kd < 0 || (n > 0 && kd >= n)) AfxThrowInvalidArgException();
  m_ab.assign(static_cast<std::size_t>(kd + 1) * static_cast<std::size_t>(n), 0.0);
  m_b.assign(static_cast<std::size_t>(n), 0.0);
}

void SymmetricBandSystem::add(int i, int j, double v) {
  // Only the upper triangle is stored, so adding at (2, 1) or at (1, 2) changes the same entry.
  if (i > j) std::swap(i, j);
  if (i < 0 || j >= m_n || j - i > m_kd) AfxThrowInvalidArgException();
  band(i, j) += v;
}

double SymmetricBandSystem::at(int i, int j) const {
  if (i > j) std::swap(i, j);
  if (i < 0 || j >= m_n) AfxThrowInvalidArgException();
  // Unlike add, an element outside the band reads as 0 instead of throwing.
  if (j - i > m_kd) return 0.0;
  // A(i, j) sits in row kd + i - j of column j; with kd = 2, A(1, 3) is index 0 + 3 * 3 = 9.
  return m_ab[static_cast<std::size_t>(m_kd + i - j) + static_cast<std::size_t>(j) * (m_kd + 1)];
}

double& SymmetricBandSystem::rhs(int i) {
  if (i < 0 || i >= m_n) AfxThrowInvalidArgException();
  return m_b[static_cast<std::size_t>(i)];
}

std::vector<double> SymmetricBandSystem::rowMagnitudes() const {
  std::vector<double> largest(static_cast<std::size_t>(m_n), 0.0);
  for (int j = 0; j < m_n; ++j) {
    // Each stored entry counts for row i and, by symmetry, row j.
    for (int i = std::max(0, j - m_kd); i <= j; ++i) {
      const double a =
          std::fabs(m_ab[static_cast<std::size_t>(m_kd + i - j) + static_cast<std::size_t>(j) * (m_kd + 1)]);
      largest[i] = std::max(largest[i], a);
      largest[j] = std::max(largest[j], a);
    }
  }
  return largest;
}

int SymmetricBandSystem::solve() {
  if (m_n == 0) return 0;
  const char uplo = 'U';
  const int nrhs = 1;
  const int ldab = m_kd + 1;
  int info = 0;
  // DPBSV overwrites m_ab with the Cholesky factor and m_b with the solution, so afterwards at()
  // reads the factor, not A; the trailing 1 is the length of the uplo text.
  dpbsv_(&uplo, &m_n, &m_kd, &nrhs, m_ab.data(), &ldab, m_b.data(), &m_n, &info, 1);
  return info;
}

std::vector<int> reverseCuthillMcKee(const std::vector<std::vector<int>>& neighbours) {
  const int n = static_cast<int>(neighbours.size());
  std::vector<int> visitOrder;
  visitOrder.reserve(static_cast<std::size_t>(n));
  std::vector<char> seen(static_cast<std::size_t>(n), 0);
  auto degree = [&](int v) { return neighbours[v].size(); };
  // Each connected part starts at its unseen vertex of least degree.
  std::vector<int> byDegree(static_cast<std::size_t>(n));
  for (int v = 0; v < n; ++v) byDegree[v] = v;
  // The stable sort leaves equal degrees in vertex order.
  std::stable_sort(byDegree.begin(), byDegree.end(), [&](int a, int b) { return degree(a) < degree(b); });
  for (int start : byDegree) {
    if (seen[start]) continue;
    std::size_t head = visitOrder.size();
    visitOrder.push_back(start);
    seen[start] = 1;
    // visitOrder doubles as the breadth-first queue; head is the next vertex to expand.
    while (head < visitOrder.size()) {
      const int v = visitOrder[head++];
      std::vector<int> next;
      for (int w : neighbours[v]) {
        // Marking on enqueue keeps each vertex once in visitOrder.
        if (!seen[w]) {
          seen[w] = 1;
          next.push_back(w);
        }
      }
      std::stable_sort(next.begin(), next.end(), [&](int a, int b) { return degree(a) < degree(b); });
      visitOrder.insert(visitOrder.end(), next.begin(), next.end());
    }
  }
  std::vector<int> position(static_cast<std::size_t>(n));
  // Path 0-1-2 visits 0, 1, 2, giving positions 2, 1, 0.
  for (int k = 0; k < n; ++k) position[visitOrder[k]] = n - 1 - k;
  return position;
}
