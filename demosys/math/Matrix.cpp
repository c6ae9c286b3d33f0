/*
 * Implements the 4×4 column-major matrix for float. It provides builders for translation, scaling,
 * rotation and look-at, the product, the 3×3 vector transform and the rigid inverse. Every builder
 * starts from the identity and overwrites only the entries it needs. at(row, col) maps to m[col*4
 * + row].
 */
#include "demosys/math/Matrix.h"

#include <cmath>

template <typename T, int Rows, int Cols, int Size>
Matrix<T, Rows, Cols, Size>::Matrix() : m{} {
    // m{} zeroes all 16 entries first. Indices 0, 5, 10 and 15 are the diagonal (0,0), (1,1),
    // (2,2), (3,3).
    m[0] = m[5] = m[10] = m[15] = 1;
}

template <typename T, int Rows, int Cols, int Size>
Matrix<T, Rows, Cols, Size>::Matrix(const T* values) {
    for (int i = 0; i < Size; ++i)
        m[i] = values[i];
}

template <typename T, int Rows, int Cols, int Size>
Matrix<T, Rows, Cols, Size> Matrix<T, Rows, Cols, Size>::translation(const Vector<T, 3>& t) {
    Matrix r;
    r.setTranslation(t);
    return r;
}

template <typename T, int Rows, int Cols, int Size>
Matrix<T, Rows, Cols, Size> Matrix<T, Rows, Cols, Size>::scaling(const Vector<T, 3>& s) {
    Matrix r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

template <typename T, int Rows, int Cols, int Size>
Matrix<T, Rows, Cols, Size> Matrix<T, Rows, Cols, Size>::planeRotation(int a, int b, T radians) {
    Matrix r;
    T c = std::cos(radians), s = std::sin(radians);
    // For rotationZ(π/2): a = 0, b = 1, c = 0, s = 1, so at(1,0) = 1 and the x axis maps onto y.
    // rotationY passes (2, 0), turning z toward x, which matches glRotate's sign about y.
    r.at(a, a) = c;
    r.at(b, a) = s;
    r.at(a, b) = -s;
    r.at(b, b) = c;
    return r;
}

template <typename T, int Rows, int Cols, int Size>
Matrix<T, Rows, Cols, Size> Matrix<T, Rows, Cols, Size>::rotationX(T radians) {
    return planeRotation(1, 2, radians);
}

template <typename T, int Rows, int Cols, int Size>
Matrix<T, Rows, Cols, Size> Matrix<T, Rows, Cols, Size>::rotationY(T radians) {
    return planeRotation(2, 0, radians);
}

template <typename T, int Rows, int Cols, int Size>
Matrix<T, Rows, Cols, Size> Matrix<T, Rows, Cols, Size>::rotationZ(T radians) {
    return planeRotation(0, 1, radians);
}

template <typename T, int Rows, int Cols, int Size>
Matrix<T, Rows, Cols, Size> Matrix<T, Rows, Cols, Size>::lookAt(const Vector<T, 3>& eye,
                                                                const Vector<T, 3>& centre,
                                                                const Vector<T, 3>& up) {
    Vector<T, 3> d = centre - eye;
    d.normalize();
    Vector<T, 3> s = cross(up, d);
    s.normalize();
    Vector<T, 3> u = cross(s, d);
    u.normalize();
    Matrix r;
    // The rows of the upper 3×3 are s, u and −d, the transposed camera basis. The translation by
    // −eye sits on the right of the product, so it applies to points first.
    for (int col = 0; col < 3; ++col) {
        r.at(0, col) = s[col];
        r.at(1, col) = u[col];
        r.at(2, col) = -d[col];
    }
    return r.mult(translation(-eye));
}

template <typename T, int Rows, int Cols, int Size>
Matrix<T, Rows, Cols, Size> Matrix<T, Rows, Cols, Size>::mult(const Matrix& b) const {
    Matrix r;
    // r(row, col) = Σ this(row, k) · b(k, col). r starts as the identity, but every entry is
    // overwritten.
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            T sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += at(row, k) * b.at(k, col);
            r.at(row, col) = sum;
        }
    return r;
}

template <typename T, int Rows, int Cols, int Size>
Vector<T, 3> Matrix<T, Rows, Cols, Size>::transformVector(const Vector<T, 3>& v) const {
    return Vector<T, 3>(m[0] * v.x + m[4] * v.y + m[8] * v.z,
                        m[1] * v.x + m[5] * v.y + m[9] * v.z,
                        m[2] * v.x + m[6] * v.y + m[10] * v.z);
}

template <typename T, int Rows, int Cols, int Size>
Matrix<T, Rows, Cols, Size> Matrix<T, Rows, Cols, Size>::getInverse() const {
    Matrix r;
    // Transposes the 3×3 rotation. r's translation is still zero from the identity, so
    // transformVector below sees only Rᵀ. With identity rotation and translation (1, 2, 3), the
    // result has translation (−1, −2, −3).
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r.at(row, col) = at(col, row);
    Vector<T, 3> t = r.transformVector(getTranslation());
    r.setTranslation(-t);
    return r;
}

template <typename T, int Rows, int Cols, int Size>
void Matrix<T, Rows, Cols, Size>::setTranslation(const Vector<T, 3>& t) {
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
}

// Only float is compiled here. The header declares this instantiation extern, so other element
// types have no member definitions.
template class Matrix<float, 4, 4, 16>;
