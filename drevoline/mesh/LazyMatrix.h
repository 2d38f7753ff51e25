// Element data that most elements never fill: the stiffness pipeline's
// matrices and the local axes are made only when the static solver runs,
// while the section analyses read nothing of them. Holding a pointer until
// first use keeps the element model of a large mesh small; until then a
// matrix reads as empty (0 x 0) and an axis as (0, 0, 0).
#pragma once

#include <array>
#include <memory>

#include "analysis/geometry/Matrix.h"

class LazyMatrix {
 public:
  LazyMatrix() = default;
  // A deep copy (an unmade matrix stays unmade).
  LazyMatrix(const LazyMatrix& other)
      : m_matrix(other.m_matrix ? std::make_unique<Matrix>(*other.m_matrix) : nullptr) {}
  LazyMatrix& operator=(const LazyMatrix& other) {
    if (this != &other) m_matrix = other.m_matrix ? std::make_unique<Matrix>(*other.m_matrix) : nullptr;
    return *this;
  }
  // The matrix := m (made when needed).
  LazyMatrix& operator=(const Matrix& m) {
    get() = m;
    return *this;
  }

  // The matrix, made empty on first use.
  Matrix& get() {
    if (!m_matrix) m_matrix = std::make_unique<Matrix>();
    return *m_matrix;
  }
  // The matrix, or an empty one when it was never made.
  const Matrix& get() const { return m_matrix ? *m_matrix : empty(); }
  operator Matrix&() { return get(); }
  operator const Matrix&() const { return get(); }

  // As the matrix's own.
  int nrows() const { return get().nrows(); }
  int ncols() const { return get().ncols(); }
  MatrixProxy operator()(int i, int j) { return get()(i, j); }
  double operator()(int i, int j) const { return get()(i, j); }

 private:
  static const Matrix& empty() {
    static const Matrix none;
    return none;
  }

  std::unique_ptr<Matrix> m_matrix;
};

// Three doubles (an element's local axis), made on first write.
class LazyTriple {
 public:
  LazyTriple() = default;
  // A deep copy (an unmade triple stays unmade).
  LazyTriple(const LazyTriple& other)
      : m_values(other.m_values ? std::make_unique<std::array<double, 3>>(*other.m_values) : nullptr) {}
  LazyTriple& operator=(const LazyTriple& other) {
    if (this != &other) m_values = other.m_values ? std::make_unique<std::array<double, 3>>(*other.m_values) : nullptr;
    return *this;
  }

  // Value i (0, 1, 2) for writing: the triple is made, zeroed, on first use.
  double& operator[](int i) {
    if (!m_values) m_values = std::make_unique<std::array<double, 3>>(std::array<double, 3>{0.0, 0.0, 0.0});
    return (*m_values)[static_cast<std::size_t>(i)];
  }
  // Value i; 0 when the triple was never made.
  double operator[](int i) const { return m_values ? (*m_values)[static_cast<std::size_t>(i)] : 0.0; }

 private:
  std::unique_ptr<std::array<double, 3>> m_values;
};
