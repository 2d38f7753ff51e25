// A matrix of an element that most elements never fill: the stiffness
// pipeline's matrices are made only when the static solver runs, while the
// section analyses read nothing of them. Holding a pointer until first use
// keeps the element model of a large mesh small; until then it reads as an
// empty (0 x 0) matrix.
#pragma once

#include <memory>

#include "analysis/geometry/Matrix.h"

class LazyMatrix {
public:
    LazyMatrix() = default;
    // A deep copy (an unmade matrix stays unmade).
    LazyMatrix(const LazyMatrix& other) : m_matrix(other.m_matrix ? std::make_unique<Matrix>(*other.m_matrix) : nullptr) {}
    LazyMatrix& operator=(const LazyMatrix& other)
    {
        if (this != &other)
            m_matrix = other.m_matrix ? std::make_unique<Matrix>(*other.m_matrix) : nullptr;
        return *this;
    }
    // The matrix := m (made when needed).
    LazyMatrix& operator=(const Matrix& m)
    {
        get() = m;
        return *this;
    }

    // The matrix, made empty on first use.
    Matrix& get()
    {
        if (!m_matrix)
            m_matrix = std::make_unique<Matrix>();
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
    static const Matrix& empty()
    {
        static const Matrix none;
        return none;
    }

    std::unique_ptr<Matrix> m_matrix;
};
